#!/usr/bin/env bash
# Runs a command with sound and speech against a private PulseAudio server whose only output is
# a null sink, inside a private D-Bus session and private home and runtime folders (so a Speech
# Dispatcher it starts is its own). With --no-audio first, no sound server runs at all.
# Everything started here ends with the command.
set -u
audio=1
if [ "${1:-}" = "--no-audio" ]; then
  audio=0
  shift
fi
work="$(mktemp -d)"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/home/.config"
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
pkill -f "speech-dispatcher.*$XDG_RUNTIME_DIR" 2>/dev/null
if [ -n "$pulse" ]; then
  kill "$pulse" 2>/dev/null
  wait "$pulse" 2>/dev/null
fi
rm -rf "$work"
exit $status
