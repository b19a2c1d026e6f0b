# The two commands: `make run` builds and starts the editor, `make test` builds
# with sanitizers and runs every test, headless and then on a real X server
# (each test process starts its own Xvfb and openbox). Both install what is
# missing first.
JOBS ?= $(shell nproc)
REL := build/release
TST := build/test

.PHONY: all deps build run run-card test fuzz bench clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(REL) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRUMO_TESTS=OFF >/dev/null
	cmake --build $(REL) -j$(JOBS)

run: build
	$(REL)/DRUMO30 $(FILE)

run-card: build
	$(REL)/TELVANOR

test: deps
	cmake -S . -B $(TST) -DCMAKE_BUILD_TYPE=Debug -DDRUMO_SANITIZE=ON -DDRUMO_TESTS=ON >/dev/null
	cmake --build $(TST) -j$(JOBS)
	cd $(TST) && ctest -L offscreen --output-on-failure -j$(JOBS) --timeout 300
	cd $(TST) && ctest -L xcb --output-on-failure -j$(JOBS) --timeout 300

fuzz: deps
	bash scripts/fuzz.sh

bench: deps
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DDRUMO_BENCH=ON -DDRUMO_TESTS=OFF >/dev/null
	cmake --build build/bench -j$(JOBS)
	@for b in build/bench/bench_*; do QT_QPA_PLATFORM=offscreen $$b; done

clean:
	rm -rf build
