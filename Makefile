# The two commands of the README, plus `make web`. Each installs what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: run test web bootstrap build test-native test-web test-e2e

bootstrap:
	@bash scripts/bootstrap.sh

build: bootstrap
	@cmake -S apps/suite/native -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD_DIR)/orvanel-vorne

test: build
	@bash scripts/test.sh $(BUILD_DIR)

web: bootstrap
	@npm run dev
