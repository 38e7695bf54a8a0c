# The two user commands. Both install what is missing first.
#   make run   builds and opens the program
#   make test  builds and runs every test, then builds the tests again with
#              AddressSanitizer and UndefinedBehaviorSanitizer and runs them
#              there (one full search, not both)
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build deps configure clean

deps:
	./tools/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD_DIR) --parallel $(JOBS)

run: build
	./$(BUILD_DIR)/app/tessaval

# Under the sanitizers: every test but the two-search one, those that check
# the install tree and the package, and the reruns on display servers.
SANITIZE_SKIP = ^(FullSearch|Install|Package|WindowsIcon|IconsUpToDate)$$

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure --parallel $(JOBS)
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSAVAL_SANITIZE=ON -DTESSAVAL_BUILD_BENCH=OFF
	cmake --build $(SANITIZE_DIR) --parallel $(JOBS)
	cd $(SANITIZE_DIR) && \
	    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    ctest --output-on-failure --parallel $(JOBS) -E '$(SANITIZE_SKIP)' -LE display

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)

# The Debian package, $(BUILD_DIR)/tessaval_<version>_<architecture>.deb.
.PHONY: package
package: build
	cd $(BUILD_DIR) && cpack -G DEB
