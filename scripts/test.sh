#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test; prints how long each stage took.
#
# Two builds, each compiling its files once:
#   build/      the programs as they are shipped (gcc, optimised), with the tests that need them:
#               the real voices, the word processors, the namespace harness, the package, and
#               the rule that keeps the lower layers free of widgets (ctest label "system");
#   build-san/  clang with the address and undefined-behaviour sanitizers and the fuzzer's
#               coverage: the unit suites, one ctest test per test class (label "unit"), and a
#               short run of every fuzz target (label "fuzz").
# The system tests mostly wait for timers of the programs and the harness, so the sanitizer
# build compiles beside them at the lowest priority, and its tests follow.
#
# QUILLON_TEST_JOBS sets how many system tests run at once (default 8), QUILLON_UNIT_JOBS how
# many unit tests (default: cores + 2), QUILLON_FUZZ_SECONDS how long each fuzz target runs.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/stages.sh

stage install bash scripts/install-deps.sh --tests
# The sources keep the project's format (.clang-format): a file that does not fails at once.
stage format sh -c "find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run --Werror"

cores="$(nproc)"
system_jobs="${QUILLON_TEST_JOBS:-8}"
unit_jobs="${QUILLON_UNIT_JOBS:-$((cores + 2))}"
stage configure sh -c "
  bash scripts/configure.sh build -DQUILLON_TESTS=ON -DQUILLON_UNIT_TESTS=OFF \
    -DQUILLON_SYSTEM_TESTS=ON -DQUILLON_BENCHMARKS=ON &&
  bash scripts/configure.sh --san build-san -DQUILLON_FUZZ_SECONDS=${QUILLON_FUZZ_SECONDS:-15}"
stage build cmake --build build -j "$cores"

system_log="build/system-tests.log"
(
  began=$SECONDS
  status=0
  (cd build && ctest --output-on-failure -j "$system_jobs" --timeout 900) > "$system_log" 2>&1 ||
    status=$?
  echo $((SECONDS - began)) > build/system-tests.seconds
  exit $status
) &
system_tests=$!

stage build-san nice -n 19 cmake --build build-san -j "$cores"
unit_status=0
stage unit+fuzz sh -c "cd build-san && ASAN_OPTIONS=detect_leaks=0 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --output-on-failure -j $unit_jobs --timeout 900" || unit_status=$?

system_status=0
wait "$system_tests" || system_status=$?
stage_record "system tests (beside)" "$(cat build/system-tests.seconds 2>/dev/null || echo 0)"
echo "== the system tests (build/)"
cat "$system_log"
if [ "$unit_status" -ne 0 ] || [ "$system_status" -ne 0 ]; then
  echo "FAILED: unit and fuzz tests exit $unit_status, system tests exit $system_status"
  exit 1
fi
