#!/bin/sh
# A desktop session with the real Orca screen reader, for one program:
#   orca-session.sh <orca debug file> <program> [arguments...]
# Runs inside a private D-Bus session on an X display (DISPLAY) with a window manager. Starts a
# PulseAudio server whose only output is a null sink (Orca hangs without a sound server), the
# accessibility bus and Orca writing what it says to the debug file; once Orca speaks, the
# program runs with the accessibility bridge on. Everything started here ends with the program.
set -u
debug="$1"
shift
run="$XDG_RUNTIME_DIR"
. "$(dirname "$0")/../null-sink.sh"
start_null_sink "$run/pulse.sock" "$run/pulse.log"
pulse=$null_sink_pid
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$run/atspi.log" 2>&1 &
atspi=$!
sleep 0.5
# Orca writes its debug file in blocks, so what it said last could stay unwritten while it
# waits: it runs here with that file written line by line. The interpreter is started under
# the name "orca", as the program looks for a process of that name.
ln -sf "$(command -v python3)" "$run/orca"
"$run/orca" -c '
import builtins, runpy, sys
path = sys.argv[1]
real = builtins.open
def line_buffered(file, mode="r", *args, **kwargs):
    if file == path and "w" in mode:
        kwargs["buffering"] = 1
    return real(file, mode, *args, **kwargs)
builtins.open = line_buffered
sys.argv = ["orca", "--replace", "--debug-file=" + path]
runpy.run_path("/usr/bin/orca", run_name="__main__")
' "$debug" >"$run/orca.out" 2>&1 &
orca=$!
# Orca is ready once it has said that it is on.
for _ in $(seq 300); do
  grep -q "SPEECH OUTPUT" "$debug" 2>/dev/null && break
  sleep 0.1
done
sleep 1
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
"$@"
status=$?
kill "$orca" "$atspi" "$pulse" 2>/dev/null
pkill -u "$(id -u)" -f "speech-dispatcher" 2>/dev/null
wait 2>/dev/null
exit $status
