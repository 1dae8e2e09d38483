#!/bin/sh
# A Wayland desktop session for one program:  wayland-session.sh <program> [arguments...]
# Runs inside a private D-Bus session: starts weston's headless back-end on a socket in the
# runtime folder and the accessibility bus, then the program on Qt's Wayland platform with the
# accessibility bridge on. Everything started here ends with the program.
set -u
run="$XDG_RUNTIME_DIR"
socket="quillon-wayland"
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --width=1280 --height=1024 \
  >"$run/weston.log" 2>&1 &
weston=$!
for _ in $(seq 100); do
  [ -S "$run/$socket" ] && break
  sleep 0.1
done
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$run/atspi.log" 2>&1 &
atspi=$!
sleep 0.5
export WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland QT_QPA_PLATFORM=wayland
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset DISPLAY
"$@"
status=$?
kill "$atspi" "$weston" 2>/dev/null
wait 2>/dev/null
exit $status
