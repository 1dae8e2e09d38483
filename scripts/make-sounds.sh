#!/usr/bin/env bash
# Generates the eleven event sounds in sounds/ with sox: short, distinct, soft tones, 16-bit
# mono PCM at 22050 Hz. The files are kept in the repository; run this only to change them.
set -euo pipefail
cd "$(dirname "$0")/../sounds"
fmt=(-r 22050 -b 16 -c 1)
note() { # duration frequency [kind]
  echo "synth $1 ${3:-sine} $2 fade q 0.005 -0 0.02"
}
make() { # name effects...
  local name="$1"; shift
  sox -n "${fmt[@]}" "$name.wav" "$@" vol 0.45
}
# Program start: a rising major chord, note by note.
make signin $(note 0.10 523.25 pluck) : $(note 0.10 659.25 pluck) : $(note 0.22 783.99 pluck)
# A message in: a bright two-note chime.
make incoming $(note 0.12 783.99 pluck) : $(note 0.30 1046.50 pluck)
# A message out: the same chime falling.
make outgoing $(note 0.08 1046.50 pluck) : $(note 0.16 783.99 pluck)
# Typing: a very short soft tick.
make typing synth 0.012 pinknoise fade q 0.001 -0 0.008 highpass 1500 vol 0.5
# Someone came online: a rising fourth; went offline: the same falling.
make online $(note 0.10 659.25) : $(note 0.18 880.00)
make offline $(note 0.10 880.00) : $(note 0.18 659.25)
# Someone turned away: one soft tone that wavers.
make away synth 0.35 sine 587.33 tremolo 8 40 fade q 0.01 -0 0.1
# Someone turned busy: two short low tones.
make busy $(note 0.09 440.00 square) : synth 0.05 sine 0 : $(note 0.09 440.00 square)
# Next unread message, closing: a short click.
make click synth 0.02 sine 2000 fade q 0.002 -0 0.015
# A log deleted: a falling sweep.
make delete synth 0.22 sine 900-220 fade q 0.01 -0 0.08
# A message marked read: one soft high chime.
make read $(note 0.20 1318.51 pluck)
ls -l ./*.wav
