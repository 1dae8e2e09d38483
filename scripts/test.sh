#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
bash scripts/build.sh
(cd "${QUILLON_BUILD_DIR:-build}" && ctest --output-on-failure -j "$(nproc)" --timeout 900)
# A short run of every fuzz target; any crash or sanitizer report fails the tests.
bash scripts/fuzz.sh "${QUILLON_FUZZ_SECONDS:-15}"
