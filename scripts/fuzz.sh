#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a while (default 20 s) on its corpus.
# Fails when a target finds a crash or a sanitizer reports anything.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-20}"
BUILD_DIR="${QUILLON_FUZZ_DIR:-build-fuzz}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQUILLON_FUZZ=ON -DQUILLON_TESTS=OFF -DQUILLON_BENCHMARKS=OFF -DQUILLON_PROGRAMS=OFF >/dev/null
if ! cmake --build "$BUILD_DIR" -j "$(nproc)" > "$BUILD_DIR/build.log" 2>&1; then
  tail -n 60 "$BUILD_DIR/build.log"
  exit 1
fi
status=0
for target in textfile rtf logload userdir message; do
  work="$(mktemp -d)"
  cp -r "fuzz/corpus/$target/." "$work/"
  echo "fuzz_$target: ${SECONDS_EACH}s"
  if ! "$BUILD_DIR/fuzz/fuzz_$target" -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 -max_len=65536 \
       -artifact_prefix="$BUILD_DIR/fuzz/crash-$target-" "$work" > "$BUILD_DIR/fuzz/$target.log" 2>&1; then
    tail -n 40 "$BUILD_DIR/fuzz/$target.log"
    status=1
  else
    grep -E "^Done [0-9]+ runs" "$BUILD_DIR/fuzz/$target.log" | tail -n 1 || true
  fi
  rm -rf "$work"
done
exit $status
