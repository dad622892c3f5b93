# The two commands: `make demo` and `make test`. Each target installs what it needs first.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
CLANG_FORMAT ?= clang-format
SOURCES = $(shell git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | grep -v '^build/')

.PHONY: bootstrap build build-host build-windows test test-host test-asan test-windows test-fuzz \
        demo bench format format-check

bootstrap:
	@scripts/bootstrap.sh

build: bootstrap build-host build-windows

build-host:
	@cmake --preset host >/dev/null
	@cmake --build --preset host -j $(JOBS)

build-windows:
	@cmake --preset win64 >/dev/null
	@cmake --build --preset win64 -j $(JOBS)
	@cmake --preset win32 >/dev/null
	@cmake --build --preset win32 -j $(JOBS)

test: bootstrap format-check test-host test-asan test-windows test-fuzz

test-host: build-host
	@ctest --preset host -j $(JOBS)

test-asan:
	@cmake --preset host-asan >/dev/null
	@cmake --build --preset host-asan -j $(JOBS)
	@ctest --preset host-asan -j $(JOBS)

# The Windows side runs for real under wine64; the 32-bit release build is compiled and linked.
test-windows: build-windows
	@scripts/wine-session.sh ctest --preset win64

test-fuzz:
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@scripts/fuzz.sh

demo: bootstrap build-host
	@scripts/demo.sh

bench: bootstrap build-host
	@bench/run.sh

format:
	@$(CLANG_FORMAT) -i $(SOURCES)

format-check:
	@$(CLANG_FORMAT) --dry-run --Werror $(SOURCES) || \
	  { echo "Unformatted sources: run 'make format'"; exit 1; }
