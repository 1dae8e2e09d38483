#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
# The sources keep the project's format (.clang-format): a file that does not fails at once.
find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run --Werror
# The layers below the window build on their own, without Qt Widgets (Debug: no optimiser, so
# it costs little time).
QUILLON_BUILD_DIR=build-core QUILLON_BUILD_TYPE=Debug bash scripts/build.sh -DQUILLON_CORE_ONLY=ON
bash scripts/build.sh
(cd "${QUILLON_BUILD_DIR:-build}" && ctest --output-on-failure -j "$(nproc)" --timeout 900)
# The unit tests once more, built with the address and undefined-behaviour sanitizers: a use
# after free or a read out of bounds fails them. The real voices stay with the first pass: the
# Speech Dispatcher client library never gets its server's answer in a sanitized process.
# QUILLON_SANITIZER_PASS=0 leaves this out.
if [ "${QUILLON_SANITIZER_PASS:-1}" != 0 ]; then
  QUILLON_BUILD_DIR=build-asan bash scripts/build.sh -DQUILLON_SANITIZE=ON -DQUILLON_BENCHMARKS=OFF
  (cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
     ctest --output-on-failure -j "$(nproc)" --timeout 900 -R '^tst_' -E '^tst_voices')
fi
# A short run of every fuzz target; any crash or sanitizer report fails the tests.
bash scripts/fuzz.sh "${QUILLON_FUZZ_SECONDS:-15}"
