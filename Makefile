# The two user commands. Both install what is missing first.
#   make run   builds and opens the program
#   make test  builds and runs every test, then builds the tests again with
#              AddressSanitizer and UndefinedBehaviorSanitizer and runs those
#              labelled "sanitize" there
# Each step is a preset of CMakePresets.json, which works without this file:
#   cmake --preset sanitize && cmake --build --preset sanitize && ctest --preset sanitize
# The presets generate Ninja build files and build in unity batches, a few
# sources compiled as one, which read the Qt headers once for all of them; the
# sanitizer tree is optimised at -O1 with line tables only, enough for the
# sanitizers' reports to name file and line. A tree made before with another
# generator is made again after make clean.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build deps configure format-check package translations clean

deps:
	./tools/install-deps

configure: deps
	cmake --preset release

build: configure
	cmake --build --preset release --parallel $(JOBS)

run: build
	./build/app/tessaval

test: build
	ctest --preset release --parallel $(JOBS)
	cmake --preset sanitize
	cmake --build --preset sanitize --parallel $(JOBS)
	ctest --preset sanitize --parallel $(JOBS)

# Brings data/translations/*.ts up to date with the texts marked in the
# sources (lupdate), for translators; the build compiles them into the program.
translations: configure
	cmake --build --preset release --target update_translations

# The Debian package, build/tessaval_<version>_<architecture>.deb.
package: build
	cd build && cpack -G DEB

clean:
	rm -rf build build-sanitize
