# Thin wrapper over CMake. Every target installs missing Debian packages first.
BUILD_DIR  ?= build
BUILD_TYPE ?= Release
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
GENERATOR  ?= $(if $(shell command -v ninja 2>/dev/null),Ninja,Unix Makefiles)
CHECK_DIR  ?= build-check
FUZZ_DIR   ?= build-fuzz
FUZZ_SECONDS ?= 60
STAT_FUZZ_SECONDS ?= 60
NORMS_FUZZ_SECONDS ?= 60

DEB_PACKAGES := cmake g++ make ninja-build pkg-config \
                qt6-base-dev qt6-svg-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev \
                libcli11-dev libtbb-dev libreadstat-dev zlib1g-dev libboost-math-dev nlohmann-json3-dev poppler-utils fonts-dejavu-core xvfb xauth openbox x11-utils xdotool \
                dbus-daemon at-spi2-core python3-pyatspi strace python3-jsonschema \
                clang-format clang-tidy pspp r-base-core r-cran-haven \
                help2man librsvg2-bin dpkg-dev file lintian desktop-file-utils appstream man-db

# The fuzzer: clang with its runtimes (libFuzzer and the sanitizers).
FUZZ_PACKAGES := clang libclang-rt-14-dev
SANITIZE := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer

APP := $(BUILD_DIR)/bin/varnel-prs
# The project's own sources, for the style checks.
SOURCES = $(shell git ls-files '*.cpp' '*.hpp' 2>/dev/null || find src tests bench -name '*.[ch]pp')

.PHONY: all deps fuzz-deps configure build test check fuzz bench run lint format install package clean

all: build

deps: PACKAGES = $(DEB_PACKAGES)
fuzz-deps: PACKAGES = $(FUZZ_PACKAGES)
deps fuzz-deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" -ne 0 ]; then \
	    echo "Missing packages. Run: sudo apt-get update && sudo apt-get install -y$$missing"; exit 1; \
	  fi; \
	  echo "Installing:$$missing"; \
	  apt-get -o DPkg::Lock::Timeout=900 update -qq && DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends $$missing; \
	fi

# Configure once; CMake re-runs itself when its files change.
$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

configure: deps $(BUILD_DIR)/CMakeCache.txt

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The whole test suite once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer; any report fails the run.
check: deps
	cmake -S . -B $(CHECK_DIR) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE)" -DVARNEL_BUILD_BENCH=OFF
	cmake --build $(CHECK_DIR) -j $(JOBS)
	cd $(CHECK_DIR) && QT_QPA_PLATFORM=offscreen UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The batch input fuzzed for FUZZ_SECONDS from the seeds in fuzz/corpus/batch,
# then statistical files for STAT_FUZZ_SECONDS from fuzz/corpus/stat (ReadStat
# itself is Debian's, not instrumented), then norms files for
# NORMS_FUZZ_SECONDS from fuzz/corpus/norms; new inputs go to
# $(FUZZ_DIR)/corpus, $(FUZZ_DIR)/stat-corpus and $(FUZZ_DIR)/norms-corpus, a
# failing one to $(FUZZ_DIR)/artifacts. Keep a failing input in
# fuzz/regressions (stat-NAME for a statistical file, norms-NAME for a norms
# file), where make test replays it.
#
# libFuzzer's -timeout counts wall-clock time, which a loaded machine
# stretches for an input that is not slow. Slowness in reading a statistical
# file is bounded by the reading child's own CPU limit (60 s and 1 s per MiB;
# a child past it ends and the file is refused, which passes the check), and
# an input reads up to three files. The timeout is far above that, so that it
# only ends a run that hangs.
STAT_FUZZ_TIMEOUT ?= 1200
fuzz: deps fuzz-deps
	cmake -S . -B $(FUZZ_DIR) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DVARNEL_BUILD_FUZZ=ON -DVARNEL_BUILD_APP=OFF -DVARNEL_BUILD_TESTS=OFF -DVARNEL_BUILD_BENCH=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target batch_fuzzer stat_fuzzer norms_fuzzer
	mkdir -p $(FUZZ_DIR)/corpus $(FUZZ_DIR)/stat-corpus $(FUZZ_DIR)/norms-corpus $(FUZZ_DIR)/artifacts
	rm -f $(FUZZ_DIR)/artifacts/stat-*
	@echo "Fuzzing varnel-score batch for $(FUZZ_SECONDS) s (log: $(FUZZ_DIR)/fuzz.log)"
	@$(FUZZ_DIR)/bin/batch_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
	  -print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/artifacts/ $(FUZZ_DIR)/corpus fuzz/corpus/batch \
	  > $(FUZZ_DIR)/fuzz.log 2>&1 || { tail -n 40 $(FUZZ_DIR)/fuzz.log; exit 1; }
	@grep -E '^(Done|stat::(number_of_executed_units|peak_rss_mb))' $(FUZZ_DIR)/fuzz.log
	@echo "Fuzzing statistical files for $(STAT_FUZZ_SECONDS) s (log: $(FUZZ_DIR)/stat-fuzz.log)"
	@$(FUZZ_DIR)/bin/stat_fuzzer -max_total_time=$(STAT_FUZZ_SECONDS) -timeout=$(STAT_FUZZ_TIMEOUT) -rss_limit_mb=2048 -max_len=20000 \
	  -dict=fuzz/stat.dict -print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/artifacts/stat- \
	  $(FUZZ_DIR)/stat-corpus fuzz/corpus/stat \
	  > $(FUZZ_DIR)/stat-fuzz.log 2>&1 || { tail -n 40 $(FUZZ_DIR)/stat-fuzz.log; exit 1; }
	@grep -E '^(Done|stat::(number_of_executed_units|peak_rss_mb))' $(FUZZ_DIR)/stat-fuzz.log
	@# A sanitizer report inside the reading child process ends the child, not the fuzzer: its input is kept.
	@if ls $(FUZZ_DIR)/artifacts/stat-* >/dev/null 2>&1; then \
	  grep -E -B2 -A12 'ERROR|runtime error' $(FUZZ_DIR)/stat-fuzz.log | head -n 60; \
	  echo "stat_fuzzer found failing inputs:"; ls $(FUZZ_DIR)/artifacts/stat-*; exit 1; fi
	@echo "Fuzzing norms files for $(NORMS_FUZZ_SECONDS) s (log: $(FUZZ_DIR)/norms-fuzz.log)"
	@$(FUZZ_DIR)/bin/norms_fuzzer -max_total_time=$(NORMS_FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
	  -dict=fuzz/norms.dict -print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/artifacts/norms- \
	  $(FUZZ_DIR)/norms-corpus fuzz/corpus/norms \
	  > $(FUZZ_DIR)/norms-fuzz.log 2>&1 || { tail -n 40 $(FUZZ_DIR)/norms-fuzz.log; exit 1; }
	@grep -E '^(Done|stat::(number_of_executed_units|peak_rss_mb))' $(FUZZ_DIR)/norms-fuzz.log

bench: build
	$(BUILD_DIR)/bin/varnel_bench
	sh bench/BatchMemoryPerThread.sh $(BUILD_DIR)/bin/varnel-score
	$(BUILD_DIR)/bin/varnel_stat_memory $(BUILD_DIR)/bin/varnel-score

# Layout (.clang-format) and naming plus bug-prone constructs (.clang-tidy).
# clang-tidy reads the build's compile commands and generated files.
lint: build
	clang-format --dry-run --Werror $(SOURCES)
	run-clang-tidy -p $(BUILD_DIR) -quiet -j $(JOBS) '$(CURDIR)/(src|tests|bench|fuzz)/' > $(BUILD_DIR)/clang-tidy.log 2>&1 \
	  || { grep -v '^clang-tidy\|warnings generated' $(BUILD_DIR)/clang-tidy.log; exit 1; }
	@echo "lint: clean"

format:
	clang-format -i $(SOURCES)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display to show the windows on: run 'xvfb-run make run' instead."; exit 1; \
	fi
	$(APP)

# Into PREFIX; DESTDIR stages the files elsewhere, as packagers do.
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)" --strip

# The Debian package, in the build folder.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

clean:
	rm -rf $(BUILD_DIR) $(WEB_BUILD_DIR) $(CHECK_DIR) $(FUZZ_DIR)

# The browser edition: Debian's emscripten builds the core into one HTML page.
# Its tests drive Debian's Chromium through playwright-core (pinned in
# tests/web/package-lock.json) and compare the page with the native varnel-score.
WEB_BUILD_DIR    ?= build-web
# nlohmann-json3-dev: the core reads norms files with it (the page gets a copy of its headers).
WEB_DEB_PACKAGES := emscripten chromium nlohmann-json3-dev
WEB_PAGE         := $(WEB_BUILD_DIR)/bin/varnel.html
WEB_NODE_MODULES := tests/web/node_modules/.package-lock.json
# Debian's emcc finds its JavaScript modules (acorn) only through NODE_PATH.
EMSCRIPTEN_ENV   := NODE_PATH=/usr/share/nodejs
WEB_TEST_ENV     := VARNEL_WEB_PAGE=$(abspath $(WEB_PAGE)) VARNEL_SCORE=$(abspath $(BUILD_DIR)/bin/varnel-score)

.PHONY: web web-deps web-test web-bench

web-deps:
	@$(MAKE) --no-print-directory deps DEB_PACKAGES="$(WEB_DEB_PACKAGES)"
	@command -v npm >/dev/null || $(MAKE) --no-print-directory deps DEB_PACKAGES="nodejs npm"

$(WEB_BUILD_DIR)/CMakeCache.txt:
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD_DIR) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Release

web: web-deps $(WEB_BUILD_DIR)/CMakeCache.txt
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD_DIR) -j $(JOBS)
	@echo "The page: $(WEB_PAGE)"

$(WEB_NODE_MODULES): tests/web/package-lock.json
	cd tests/web && npm ci --no-audit --no-fund

web-test: web configure $(WEB_NODE_MODULES)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target varnel-score
	$(WEB_TEST_ENV) node --test tests/web/*Test.mjs

web-bench: web configure $(WEB_NODE_MODULES)
	$(WEB_TEST_ENV) node bench/WebComputeBenchmark.mjs

# The Python package (python/): built against Debian's Python packages into a
# virtual environment in the build folder (no package index is needed), then
# tested with pytest against the native varnel-score; then its sdist, built
# with python3-build, is installed and tested on its own outside the checkout.
# patchelf: meson-python asks for it before it builds a wheel.
PYTHON_DEB_PACKAGES := g++ python3-dev python3-venv python3-pip python3-pybind11 python3-mesonpy python3-numpy python3-pandas \
                       python3-pytest python3-dask python3-distributed python3-build patchelf nlohmann-json3-dev pkg-config
PYTHON_VENV    := $(BUILD_DIR)/python-venv
PYTHON_INSTALL := $(PYTHON_VENV)/bin/pip install --no-build-isolation --no-index --config-settings=compile-args=-j$(JOBS)
PYTHON_ENV     := VARNEL_SCORE=$(abspath $(BUILD_DIR)/bin/varnel-score)

.PHONY: python-deps python-package python-test python-bench

python-deps:
	@$(MAKE) --no-print-directory deps DEB_PACKAGES="$(PYTHON_DEB_PACKAGES)"

$(PYTHON_VENV)/bin/python:
	/usr/bin/python3 -m venv --system-site-packages $(PYTHON_VENV)

python-package: python-deps $(PYTHON_VENV)/bin/python
	$(PYTHON_INSTALL) ./python

python-test: python-package configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target varnel-score
	cd python && $(PYTHON_ENV) $(abspath $(PYTHON_VENV))/bin/python -m pytest -q tests
	$(PYTHON_ENV) JOBS=$(JOBS) sh python/tools/check_sdist.sh

# 1,000,000 rows: the package on a data frame in memory, pandas.merge with a
# conversion table, and the whole varnel-score batch process on the same CSV.
python-bench: python-package configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target varnel-score
	$(PYTHON_ENV) $(PYTHON_VENV)/bin/python python/bench/score_million_rows.py

# The R package (r/): Rcpp over the core. make r-package copies the core's
# sources (those src/CoreSources.txt lists) into the package and writes
# $(BUILD_DIR)/varnel_<version>.tar.gz, which R CMD INSTALL builds with a C++20
# compiler and the nlohmann JSON headers in the compiler's own search path
# (nlohmann-json3-dev puts them in /usr/include); make r-check runs R CMD check
# --as-cran on it, whose testthat tests compare the package with varnel-score.
R_DEB_PACKAGES := r-base-dev r-cran-rcpp r-cran-roxygen2 r-cran-testthat r-cran-knitr r-cran-rmarkdown \
                  r-cran-haven r-cran-data.table r-cran-bit64 pandoc qpdf nlohmann-json3-dev
R_VERSION   = $(shell sed -n 's/^Version: *//p' r/DESCRIPTION)
R_STAGE    := $(BUILD_DIR)/r-package/varnel
R_TARBALL   = $(BUILD_DIR)/varnel_$(R_VERSION).tar.gz
# No network during the check (no CRAN database, no clock server); compile on every core.
R_CHECK_ENV := _R_CHECK_CRAN_INCOMING_REMOTE_=false _R_CHECK_CRAN_INCOMING_=false _R_CHECK_SYSTEM_CLOCK_=false \
               _R_CHECK_FORCE_SUGGESTS_=true MAKEFLAGS=-j$(JOBS)

# R CMD check runs checkbashisms (devscripts) over the package's configure and cleanup.
R_CHECK_DEB_PACKAGES := devscripts

.PHONY: r-deps r-check-deps r-docs r-package r-check

r-deps:
	@$(MAKE) --no-print-directory deps DEB_PACKAGES="$(R_DEB_PACKAGES)"

r-check-deps:
	@$(MAKE) --no-print-directory deps DEB_PACKAGES="$(R_CHECK_DEB_PACKAGES)"

# After changing the package's roxygen comments or its exported C++ functions.
r-docs: r-deps
	Rscript -e 'Rcpp::compileAttributes("r")' \
	  -e 'roxygen2::roxygenise("r", roclets = c("rd", "namespace"), load_code = roxygen2::load_source)'
	clang-format -i r/src/RcppExports.cpp  # make lint checks every C++ file

# The package's configure copies the core into the stage, as an install from
# r/ does in place; the tarball carries that copy.
r-package: r-deps
	rm -rf $(R_STAGE) && mkdir -p $(R_STAGE)
	cp -R r/. $(R_STAGE)/
	rm -rf $(R_STAGE)/src/core $(R_STAGE)/src/*.o $(R_STAGE)/src/*.so
	cd $(R_STAGE) && VARNEL_CORE_SOURCE=$(CURDIR)/src ./configure
	cd $(BUILD_DIR) && MAKEFLAGS=-j$(JOBS) R CMD build --no-manual r-package/varnel
	@echo "The R package: $(R_TARBALL)"

r-check: r-package configure r-check-deps
	cmake --build $(BUILD_DIR) -j $(JOBS) --target varnel-score
	cd $(BUILD_DIR) && rm -rf varnel.Rcheck && \
	  $(R_CHECK_ENV) VARNEL_SCORE=$(abspath $(BUILD_DIR)/bin/varnel-score) \
	  R CMD check --as-cran --no-manual varnel_$(R_VERSION).tar.gz
	@grep '^Status:' $(BUILD_DIR)/varnel.Rcheck/00check.log
	@! grep -qE '^Status:.*(WARNING|ERROR)' $(BUILD_DIR)/varnel.Rcheck/00check.log
	@sed -n 's/.*\[ FAIL \([0-9]*\) | WARN [0-9]* | SKIP \([0-9]*\) | PASS \([0-9]*\) \].*/testthat: \3 passed, \1 failed, \2 skipped/p' \
	  $(BUILD_DIR)/varnel.Rcheck/tests/testthat.Rout | tail -n 1

# score_percentile_ranks() on 1,000,000 rows in memory, the merge() baseline,
# and the whole varnel-score batch process on the same rows as CSV (hyperfine).
R_BENCH_CSV ?= $(BUILD_DIR)/r-bench-study.csv
.PHONY: r-bench r-bench-deps
r-bench-deps:
	@$(MAKE) --no-print-directory deps DEB_PACKAGES="hyperfine"

r-bench: r-package configure r-bench-deps
	cmake --build $(BUILD_DIR) -j $(JOBS) --target varnel-score
	mkdir -p $(BUILD_DIR)/r-lib && R CMD INSTALL -l $(BUILD_DIR)/r-lib $(R_TARBALL) > $(BUILD_DIR)/r-lib/install.log 2>&1
	R_LIBS=$(abspath $(BUILD_DIR)/r-lib) Rscript bench/RScoreBenchmark.R $(R_BENCH_CSV)
	hyperfine --runs 5 --style basic '$(BUILD_DIR)/bin/varnel-score batch $(R_BENCH_CSV) --scale dass21 -o $(BUILD_DIR)/r-bench-scored.csv'

# One table of cases (tests/frontends/Cases.json) through the four front ends:
# varnel-score, the R package installed from its tarball, the Python package
# and the page in headless Chromium. Each driver writes what its front end
# gave into $(FRONTENDS_DIR)/results; the comparer requires the same cells,
# report lines and conversion rows of all, and the values the cases pin. A
# normative sample is counted into norms by each (the page loads varnel-score's
# file), and every norms file built must be the same bytes.
FRONTENDS_DIR          := $(BUILD_DIR)/frontends
FRONTENDS_R_LIB        := $(FRONTENDS_DIR)/r-lib
FRONTENDS_DEB_PACKAGES := pspp r-cran-haven r-cran-jsonlite

.PHONY: frontends-deps frontends-test

frontends-deps:
	@$(MAKE) --no-print-directory deps DEB_PACKAGES="$(FRONTENDS_DEB_PACKAGES)"

frontends-test: frontends-deps web configure $(WEB_NODE_MODULES) python-package r-package
	cmake --build $(BUILD_DIR) -j $(JOBS) --target varnel-score
	rm -rf $(FRONTENDS_DIR) && mkdir -p $(FRONTENDS_R_LIB)
	MAKEFLAGS=-j$(JOBS) R CMD INSTALL -l $(FRONTENDS_R_LIB) $(R_TARBALL) > $(FRONTENDS_DIR)/r-install.log 2>&1 \
	  || { tail -n 40 $(FRONTENDS_DIR)/r-install.log; exit 1; }
	/usr/bin/python3 tests/frontends/WriteInputs.py $(FRONTENDS_DIR)
	@status=0; \
	$(WEB_TEST_ENV) /usr/bin/python3 tests/frontends/BatchDriver.py $(FRONTENDS_DIR) || status=1; \
	R_LIBS=$(abspath $(FRONTENDS_R_LIB)) Rscript tests/frontends/RDriver.R $(FRONTENDS_DIR) || status=1; \
	$(PYTHON_VENV)/bin/python tests/frontends/PythonDriver.py $(FRONTENDS_DIR) || status=1; \
	$(WEB_TEST_ENV) node tests/frontends/PageDriver.mjs $(FRONTENDS_DIR) || status=1; \
	/usr/bin/python3 tests/frontends/Compare.py $(FRONTENDS_DIR) && exit $$status
