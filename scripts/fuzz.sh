#!/usr/bin/env bash
# Builds the fuzz targets (clang, sanitizers, in build-san/ or $QUILLON_FUZZ_DIR) and runs each
# for a while (default 20 s) on its corpus. Fails when a target finds a crash or a sanitizer
# reports anything; the input that did it is kept in the build's fuzz/ folder.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-20}"
BUILD_DIR="${QUILLON_FUZZ_DIR:-build-san}"
bash scripts/configure.sh --san "$BUILD_DIR" -DQUILLON_FUZZ_SECONDS="$SECONDS_EACH"
targets=(fuzz_textfile fuzz_rtf fuzz_logload fuzz_userdir fuzz_message)
cmake --build "$BUILD_DIR" -j "$(nproc)" --target "${targets[@]}"
cd "$BUILD_DIR" && ctest --output-on-failure -L '^fuzz$' -j "$(nproc)"
