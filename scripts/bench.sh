#!/usr/bin/env bash
# Builds (optimised) and runs the benchmarks, printing their figures.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
QUILLON_BUILD_DIR="${QUILLON_BENCH_DIR:-build-bench}" QUILLON_BUILD_TYPE=Release bash scripts/build.sh \
  -DQUILLON_TESTS=OFF
for b in "${QUILLON_BENCH_DIR:-build-bench}"/bench/bench_*; do
  [ -x "$b" ] && [ -f "$b" ] && "$b" "$@"
done
# Between workstations of the namespace harness, which needs root.
if [ "$(id -u)" -eq 0 ]; then
  quillon="${QUILLON_BENCH_DIR:-build-bench}/bin/Quillon"
  # Without a sound server, then with one (a private PulseAudio with a null sink).
  /usr/bin/python3 bench/start_idle.py "$quillon" 3 30
  bash tests/with-audio.sh /usr/bin/python3 bench/start_idle.py "$quillon" 3 30
  /usr/bin/python3 bench/message_rtt.py "$quillon" 300
  /usr/bin/python3 bench/options_dialog.py "$quillon" 5
  /usr/bin/python3 bench/presence_load.py "$quillon" 5000 60
  /usr/bin/python3 bench/group_send.py "$quillon" 500
else
  echo "the harness benchmarks (start, receipts, options dialog, load, message to 500) skipped: they need root"
fi
