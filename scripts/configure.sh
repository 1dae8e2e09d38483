#!/usr/bin/env bash
# configure.sh [--san] <build folder> [cmake options...]: configures a build of Quillon with
# Ninja. With --san: clang with the address and undefined-behaviour sanitizers and the fuzzer's
# coverage, for the unit suites and the fuzz targets (no programs' tests, no benchmarks).
# The build type is RelWithDebInfo unless QUILLON_BUILD_TYPE says otherwise. The files of each
# library and suite are compiled together (QUILLON_UNITY=0 compiles them one by one, which
# suits repeated small changes better); ccache is used where it is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=()
if [ "${1:-}" = "--san" ]; then
  shift
  preset=(-DCMAKE_CXX_COMPILER=clang++ -DQUILLON_FUZZ=ON -DQUILLON_SYSTEM_TESTS=OFF
          -DQUILLON_BENCHMARKS=OFF)
fi
dir="$1"
shift
if command -v ccache >/dev/null; then
  preset+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${QUILLON_BUILD_TYPE:-RelWithDebInfo}" \
  -DQUILLON_UNITY="$([ "${QUILLON_UNITY:-1}" = 0 ] && echo OFF || echo ON)" \
  "${preset[@]}" "$@" >/dev/null
