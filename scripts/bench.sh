#!/usr/bin/env bash
# Builds (optimised) and runs the benchmarks, printing their figures.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
QUILLON_BUILD_DIR="${QUILLON_BENCH_DIR:-build-bench}" QUILLON_BUILD_TYPE=Release bash scripts/build.sh
for b in "${QUILLON_BENCH_DIR:-build-bench}"/bench/bench_*; do
  [ -x "$b" ] && [ -f "$b" ] && "$b" "$@"
done
# Between workstations of the namespace harness, which needs root.
if [ "$(id -u)" -eq 0 ]; then
  /usr/bin/python3 bench/message_rtt.py "${QUILLON_BENCH_DIR:-build-bench}/bin/Quillon" 200
  /usr/bin/python3 bench/presence_load.py "${QUILLON_BENCH_DIR:-build-bench}/bin/Quillon" 5000 60
else
  echo "message_rtt.py and presence_load.py skipped: the namespace harness needs root"
fi
