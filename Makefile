# Two commands matter: `make play` and `make test`. Both install what is missing first.
BUILD ?= build
CMAKE_ARGS ?=
JOBS ?= $(shell nproc)
CTEST_ARGS ?=

.PHONY: deps configure build play serve play-online test bench install package clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/app/tintora/tintora

# The development server on 127.0.0.1:$(PORT) with the shipped level set published.
PORT ?= 8765
serve: build
	bash scripts/serve.sh $(BUILD) $(PORT)

# The game against the development server, with a newer level set; the server stops with it.
play-online: build
	bash scripts/play-online.sh $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS)

# Installs the game (and the development server and level tool) below $(PREFIX), e.g.
# `make install PREFIX=$$HOME/.local`; DESTDIR works as usual.
PREFIX ?= /usr/local
install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian packages tintora and tintora-tools in $(BUILD), checked (scripts/check-package.sh).
package: build
	bash scripts/check-package.sh $(BUILD)

bench: build
	@bash bench/run-all.sh $(BUILD)

clean:
	rm -rf $(BUILD)
