# The two commands: `make run` builds and starts the editor, `make test` builds
# with sanitizers and runs every test, headless and then on a real X server
# (each test process starts its own Xvfb and openbox). Both install what is
# missing first.
JOBS ?= $(shell nproc)
REL := build/release
TST := build/test

.PHONY: all deps build run run-card test-build test test-repeat fuzz bench clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(REL) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRUMO_TESTS=OFF >/dev/null
	cmake --build $(REL) -j$(JOBS)

# The program folder holds the user's library: a data folder of the user's
# own, outside the build tree, seeded once with the starter library.
PROGRAMDIR ?= $(or $(DRUMO_PROGRAMDIR),$(or $(XDG_DATA_HOME),$(HOME)/.local/share)/drumo30)

run: build
	@mkdir -p "$(PROGRAMDIR)"
	@cmake -DSRC=resources/library -DDST="$(PROGRAMDIR)" -P scripts/install_library.cmake
	DRUMO_PROGRAMDIR="$(PROGRAMDIR)" $(REL)/DRUMO30 $(FILE)

run-card: build
	$(REL)/TELVANOR

test-build: deps
	cmake -S . -B $(TST) -DCMAKE_BUILD_TYPE=Debug -DDRUMO_SANITIZE=ON -DDRUMO_TESTS=ON >/dev/null
	cmake --build $(TST) -j$(JOBS)

test: test-build
	cd $(TST) && ctest -L offscreen --output-on-failure -j$(JOBS) --timeout 300
	cd $(TST) && ctest -L xcb --output-on-failure -j$(JOBS) --timeout 300

# One half of the tests RUNS times in a row with half the cores kept busy,
# and how often each test failed: the X server half, or LABEL=offscreen.
RUNS ?= 20
LABEL ?= xcb
test-repeat: test-build
	RUNS=$(RUNS) LABEL=$(LABEL) JOBS=$(JOBS) bash scripts/test-repeat.sh

fuzz: deps
	bash scripts/fuzz.sh

bench: deps
	bash scripts/bench.sh

clean:
	rm -rf build
