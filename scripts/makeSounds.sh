#!/usr/bin/env bash
# Build-time step: synthesises the six game sounds as Ogg Vorbis with sox.
# Usage: makeSounds.sh <output folder>
set -euo pipefail
out="$1"
mkdir -p "$out"
rate=44100
make() { local name="$1"; shift; sox -q -n -r "$rate" -c 1 -C 4 "$out/$name.tmp.ogg" "$@"; mv "$out/$name.tmp.ogg" "$out/$name.ogg"; }

# A short soft blip when the pointer moves onto a column or button.
make button_hover synth 0.07 sine 1320 fade q 0.005 0.07 0.05 gain -8
# A click-like press.
make button_press synth 0.12 sine 880-440 fade q 0.003 0.12 0.09 gain -5
# The falling coin, played in a loop: one second holding exactly 330 cycles of the tone, 660 of
# its octave and 6 of the tremolo. Both ends fade to silence within 20 ms, so the end joins the
# start without a step (the encoder's edge frames would otherwise leave one).
make falling synth 1.0 sine 330 sine 660 remix 1v0.8,2v0.2 tremolo 6 30 fade h 0.02 1.0 0.02 gain -6
# The coin landing: a damped low knock.
make hit synth 0.3 pluck 110 synth 0.3 brownnoise mix fade q 0.002 0.3 0.25 gain -2
# The end of a game: a falling three-note figure.
make gameover synth 1.4 pluck 784 pluck 659 pluck 523 delay 0 0.3 0.6 remix - fade q 0.01 1.4 0.4 gain -3
# The start of a game: a rising three-note figure.
make start synth 0.9 pluck 523 pluck 659 pluck 784 delay 0 0.2 0.4 remix - fade q 0.01 0.9 0.2 gain -3
