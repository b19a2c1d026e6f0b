# The two commands: `make run` builds and starts the editor, `make test` builds
# with sanitizers and runs every test. Both install what is missing first.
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
	cd $(TST) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS) --timeout 300

fuzz: deps
	bash scripts/fuzz.sh

bench: deps
	bash scripts/bench.sh

clean:
	rm -rf build
