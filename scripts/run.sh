#!/usr/bin/env bash
# Installs what is needed, builds, and starts Quillon in this desktop session, or under a
# virtual X display when there is none. Quillon announces itself on every local subnet.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The programs only: the tests and benchmarks are built by scripts/test.sh and scripts/bench.sh.
bash scripts/build.sh -DQUILLON_TESTS=OFF -DQUILLON_BENCHMARKS=OFF
BIN="${QUILLON_BUILD_DIR:-build}/bin/Quillon"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$BIN" "$@"
fi
exec xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- "$BIN" "$@"
