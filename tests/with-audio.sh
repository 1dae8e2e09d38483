#!/usr/bin/env bash
# Runs a command with sound and speech against a private PulseAudio server whose only output is
# a null sink, inside a private D-Bus session and private home and runtime folders (so a Speech
# Dispatcher it starts is its own). With --no-audio first, no sound server runs at all.
# Everything started here ends with the command, also a speech server that left its process
# group: each process carries QUILLON_TEST_SESSION in its environment.
set -u
audio=1
if [ "${1:-}" = "--no-audio" ]; then
  audio=0
  shift
fi
work="$(mktemp -d)"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/home/.config"
export QUILLON_TEST_SESSION="$work"
mkdir -p "$HOME" && mkdir -m 700 -p "$XDG_RUNTIME_DIR"
pulse=""
if [ "$audio" = 1 ]; then
  . "$(dirname "$0")/null-sink.sh"
  start_null_sink "$work/pulse.sock" "$work/pulse.log"
  pulse=$null_sink_pid
else
  export PULSE_SERVER="unix:/nonexistent/pulse"
fi
dbus-run-session -- "$@"
status=$?
# What runs from here on is not marked, so that the search finds only the session's processes.
unset QUILLON_TEST_SESSION
marked() {
  grep -lzx "QUILLON_TEST_SESSION=$work" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3
}
for sig in TERM KILL; do
  pids="$(marked)"
  [ -z "$pids" ] && break
  kill -"$sig" $pids 2>/dev/null
  for _ in $(seq 20); do [ -z "$(marked)" ] && break; sleep 0.1; done
done
if [ -n "$pulse" ]; then
  wait "$pulse" 2>/dev/null
fi
rm -rf "$work"
exit $status
