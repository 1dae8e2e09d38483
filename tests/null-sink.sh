# Sourced by the test scripts that need sound without a sound card.
# start_null_sink <socket> <log file>: starts a private PulseAudio server whose only output is a
# null sink, answering on the socket; exports PULSE_SERVER for it and sets null_sink_pid.
start_null_sink() {
  export PULSE_SERVER="unix:$1"
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --log-target=stderr \
    -L "module-null-sink sink_name=quillon_null" \
    -L "module-native-protocol-unix socket=$1 auth-anonymous=1" 2>"$2" &
  null_sink_pid=$!
  for _ in $(seq 50); do [ -S "$1" ] && break; sleep 0.1; done
}
