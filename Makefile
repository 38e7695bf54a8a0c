# The two user commands. Both install what is missing first.
#   make run   builds and opens the program
#   make test  builds and runs every test
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build deps configure clean

deps:
	./tools/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD_DIR) --parallel $(JOBS)

run: build
	@echo "The window is not built yet; running the search bench instead."
	./$(BUILD_DIR)/bench/tessaval-bench

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure --parallel $(JOBS)

clean:
	rm -rf $(BUILD_DIR)

# The Debian package, $(BUILD_DIR)/tessaval_<version>_<architecture>.deb.
.PHONY: package
package: build
	cd $(BUILD_DIR) && cpack -G DEB
