# The two user commands. Both install what is missing first.
#   make run   builds and opens the program
#   make test  builds and runs every test, then builds the tests again with
#              AddressSanitizer and UndefinedBehaviorSanitizer and runs those
#              labelled "sanitize" there
# The Windows build, cross-compiled on Linux (tools/install-deps --windows
# installs the toolchain and wine, and builds Qt for Windows once):
#   make windows       builds it into build-windows/, with its installer
#                      and its portable zip beside it
#                      (Tessaval-<version>-win64-setup.exe, -win64.zip)
#   make test-windows  builds it and runs its tests under wine
# Each step is a preset of CMakePresets.json, which works without this file:
#   cmake --preset sanitize && cmake --build --preset sanitize && ctest --preset sanitize
# The presets generate Ninja build files and build in unity batches, a few
# sources compiled as one, which read the Qt headers once for all of them; the
# sanitizer tree is optimised at -O1 with line tables only, enough for the
# sanitizers' reports to name file and line. A tree that an older checkout
# configured with another generator is configured afresh (its cache and
# CMake's files go; what it built is made again).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Forgets a build tree's configuration where another generator made it.
define fresh_if_other_generator
	@if [ -f $(1)/CMakeCache.txt ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$$' $(1)/CMakeCache.txt; then \
		echo "$(1): configured with another generator; configuring it afresh"; \
		rm -rf $(1)/CMakeCache.txt $(1)/CMakeFiles; \
	fi
endef

.PHONY: run test build deps configure format-check package translations clean \
	deps-windows windows test-windows

deps:
	./tools/install-deps

configure: deps
	$(call fresh_if_other_generator,build)
	cmake --preset release

build: configure
	cmake --build --preset release --parallel $(JOBS)

run: build
	./build/app/tessaval

test: build
	ctest --preset release --parallel $(JOBS)
	$(call fresh_if_other_generator,build-sanitize)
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

deps-windows:
	./tools/install-deps --windows

windows: deps-windows
	$(call fresh_if_other_generator,build-windows)
	cmake --preset windows
	cmake --build --preset windows --parallel $(JOBS)

test-windows: windows
	ctest --preset windows --parallel $(JOBS)

clean:
	rm -rf build build-sanitize build-windows
