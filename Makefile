# `make run` and `make test` do all the set-up on a fresh Debian machine.
BUILD_DIR ?= build
CMAKE_FLAGS ?=
ifdef CI
CMAKE_FLAGS += -DQM_WERROR=ON
endif
JOBS ?= $(shell nproc)

.PHONY: deps build test run package clean fuzz crash-loop

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@bash scripts/run-tests.sh $(BUILD_DIR)

# libFuzzer with ASan and UBSan over both harnesses, FUZZ_SECONDS each (default 60).
fuzz:
	@bash scripts/fuzz.sh

# The crash-consistency loop at length: KILLS kills of the writing driver.
KILLS ?= 300
crash-loop: build
	@$(BUILD_DIR)/tests/crash/crash_loop $(BUILD_DIR)/tests/crash/crash_driver $(KILLS)

run: build
	@exec $(BUILD_DIR)/quillamore

# The Debian package, $(BUILD_DIR)/quillamore_<version>_<arch>.deb, the only one there.
package: build
	@rm -f $(BUILD_DIR)/quillamore_*.deb
	@cmake --build $(BUILD_DIR) --target package

clean:
	rm -rf $(BUILD_DIR)
