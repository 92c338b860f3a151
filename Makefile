# The two commands a newcomer needs: `make run` and `make test`; and
# `make install` (PREFIX, DESTDIR) and `make deb` to install the package.
PACKAGES := cmake ninja-build g++ pkg-config libncurses-dev libgtest-dev \
            ansilove groff-base libpng-dev \
            libgmock-dev libvterm-dev libbenchmark-dev tmux \
            libchafa-dev libglib2.0-dev hershey-fonts-data strace \
            abook xterm xvfb imagemagick \
            dpkg-dev lintian
# Only `make fuzz` needs these: clang++ and its libFuzzer runtime.
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev
# The peers the benchmarks measure beside (`make bench`, not part of `make test`).
BENCH_PACKAGES := joe vim nano dash strace
BUILD    ?= build
JOBS     ?= $(shell nproc)

.PHONY: run test deps build install uninstall deb deb-check examples pictures bench fuzz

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

# VORNAX runs in a copy of examples/ made at the first run, so the tour's
# changes (a painted screen, NONAME.BAT, the settings) stay out of the
# repository and out of what `make install` and `make deb` ship.
TOUR := $(BUILD)/tour
run: build
	@[ -d $(TOUR) ] || cp -r examples $(TOUR)
	@if [ -x $(BUILD)/vornax ]; then cd $(TOUR) && ../vornax; \
	else cd $(TOUR) && ../tests/console_demo; fi

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Every benchmark, each figure beside its peer in one run: the editors beside
# joe, vim and nano, the interpreter beside dash, VXSHOW beside cat, QNT beside
# a sequential read. The peers are installed first when missing.
BENCHES := terminal_bench editors_bench editor_bench vornax_bench interpreter_bench vxcmd_bench \
           screens_bench qnt_bench find_bench vxmenu_bench
bench: build
	@$(MAKE) --no-print-directory deps PACKAGES="$(BENCH_PACKAGES)"
	cmake --build $(BUILD) -j $(JOBS) --target $(BENCHES)
	@for b in $(BENCHES); do \
	  echo "== $$b"; VORNAX_BUILD_DIR=$(CURDIR)/$(BUILD) VORNAX_SOURCE_DIR=$(CURDIR) $(BUILD)/bench/$$b || exit 1; \
	done

# The fuzz targets of fuzz/, built by clang++ with libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer in build-fuzz/, each run FUZZ_SECONDS
# (default 60) on its seed corpus; see fuzz/README.md.
FUZZ_BUILD ?= build-fuzz
fuzz:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PACKAGES) $(FUZZ_PACKAGES)"
	@[ -f $(FUZZ_BUILD)/build.ninja ] || cmake -S . -B $(FUZZ_BUILD) -G Ninja \
	  -DCMAKE_CXX_COMPILER=clang++-14 -DVORNAX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) --target fuzzers -j $(JOBS)
	FUZZ_BUILD=$(FUZZ_BUILD) fuzz/run.sh

# `make install` installs stripped programs and keeps the list of what it
# wrote in $(BUILD)/installed-files.txt; `make uninstall` removes just those
# files (and the package's documentation directories left empty).
PREFIX ?= /usr/local
install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX) --strip
	cp $(BUILD)/install_manifest.txt $(BUILD)/installed-files.txt

uninstall:
	DESTDIR=$(DESTDIR) cmake -DMANIFEST=$(BUILD)/installed-files.txt -P cmake/uninstall.cmake

# The Debian package, build/vornax_<version>_<arch>.deb; dpkg-shlibdeps
# (package dpkg-dev) works out what it depends on. DEB_MAINTAINER="Name
# <address>" names its maintainer.
deb: build
	cd $(BUILD) && DEB_MAINTAINER="$(DEB_MAINTAINER)" cpack -G DEB

# The package in a clean Debian root (minutes; not part of `make test`):
# debootstrap makes a minimal root from the Debian mirror, apt installs
# the package there, and each program runs (tools/deb-check.sh; as root).
deb-check: deb
	@$(MAKE) --no-print-directory deps PACKAGES="debootstrap"
	tools/deb-check.sh $(BUILD)

# Paints examples/MENUS.SCR and enters examples/VxMenu.dta with VORNAX itself,
# driven through the pseudo-terminal harness, so they can be made again.
examples: build
	$(BUILD)/tools/paint_examples examples

# The README's pictures, from VXSHOW's ANSI file (drawn by ansilove) and
# VXMENU's PNG frame.
pictures: build
	tools/make-pictures.sh $(BUILD)
