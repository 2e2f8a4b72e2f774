# `make run` and `make test` do all the set-up on a fresh Debian machine.
BUILD_DIR ?= build
CMAKE_FLAGS ?=
ifdef CI
CMAKE_FLAGS += -DQM_WERROR=ON
endif
JOBS ?= $(shell nproc)

.PHONY: deps build test run clean

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@bash scripts/run-tests.sh $(BUILD_DIR)

run: build
	@exec $(BUILD_DIR)/quillamore

clean:
	rm -rf $(BUILD_DIR)
