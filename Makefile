# make run   build the game and start it (headless when there is no display)
# make test  build with AddressSanitizer and UndefinedBehaviorSanitizer and run every test
# make bench build optimised and run the bench programs
# make soak  the autopilot's long runs under the sanitizers: many routes, every density, an hour
# make fuzz  mutate scene, template and store files under the sanitizers (FUZZ_MUTANTS, FUZZ_SEED)

JOBS ?= $(shell nproc)
RUN_ARGS ?=
WORLD_SEED ?= 1

FUZZ_MUTANTS ?= 400
FUZZ_SEED ?= $(shell date +%s)

.PHONY: run test bench fuzz soak setup build build-asan clean

setup:
	@scripts/setup

build: setup
	@cmake --log-level=WARNING -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DLINTAS_TESTS=OFF -DLINTAS_WORLD_SEED=$(WORLD_SEED)
	@cmake --build build/release -j $(JOBS)

build-asan: setup
	@cmake --log-level=WARNING -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DLINTAS_SANITIZE=ON 
	@cmake --build build/asan -j $(JOBS)

run: build
	@scripts/run-game build/release/src/app/lintas $(RUN_ARGS)

test: build-asan
	@cd build/asan && ctest --output-on-failure -j $(JOBS) --timeout 600

soak: build-asan
	@scripts/soak

fuzz: build-asan
	@echo "fuzz seed $(FUZZ_SEED), $(FUZZ_MUTANTS) mutants a kind (again: make fuzz FUZZ_SEED=$(FUZZ_SEED))"
	@LINTAS_FUZZ_SEED=$(FUZZ_SEED) LINTAS_FUZZ_MUTANTS=$(FUZZ_MUTANTS) build/asan/tests/fuzz/lintas_fuzz_tests

bench: setup
	@cmake --log-level=WARNING -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DLINTAS_TESTS=OFF -DLINTAS_BENCH=ON 
	@cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench/*_bench; do echo "== $$b"; $$b || exit 1; done

clean:
	rm -rf build
