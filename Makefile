# The two commands a newcomer needs: `make run` and `make test`.
PACKAGES := cmake ninja-build g++ pkg-config libncurses-dev libgtest-dev \
            libgmock-dev libvterm-dev libbenchmark-dev tmux
BUILD    ?= build
JOBS     ?= $(shell nproc)

.PHONY: run test deps build

deps:
	@missing=$$(for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	done); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing: $$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else \
	    echo "Missing build packages. Install them with:"; \
	    echo "  sudo apt-get install $$missing"; \
	    exit 1; \
	  fi; \
	fi

build: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -x $(BUILD)/vornax ]; then cd examples && ../$(BUILD)/vornax; \
	else cd examples && ../$(BUILD)/tests/console_demo; fi

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
