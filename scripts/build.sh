#!/usr/bin/env bash
# Configures and builds Quillon, QuillonStarter and the tests into build/ (or $QUILLON_BUILD_DIR);
# further arguments are options for cmake (scripts/configure.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${QUILLON_BUILD_DIR:-build}"
bash scripts/configure.sh "$BUILD_DIR" "$@"
cmake --build "$BUILD_DIR" -j "$(nproc)"
