#!/usr/bin/env bash
# Synthesises the game's sound effects with SoX and writes them as small mono Ogg Vorbis
# files into assets/Resources/Sound/. Every sound is made from tones and filtered noise
# here, so the clips are entirely our own. Re-run after changing a recipe:
#   tools/sounds/make-sounds.sh [output-folder]
# SoX runs in repeatable mode (-R), so the noise-based clips come out the same every time.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$here/../../assets/Resources/Sound}"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

rate=44100
# -R: repeatable noise; -V1: only errors.
sox_() { sox -R -V1 "$@"; }
# Final step for every clip: mono, peak at -3 dBFS, Ogg Vorbis at a modest quality.
finish() {
    local in="$1" name="$2"
    sox_ "$in" -r "$rate" -c 1 -C 3 "$out/$name.ogg" norm -3
    echo "$out/$name.ogg"
}

# Button click: a short, soft wooden tick (a plucked high note with a very fast decay over a
# tiny noise transient).
sox_ -n -r $rate -c 1 "$work/click-tone.wav" synth 0.07 pluck A6 fade q 0.001 0.07 0.06
sox_ -n -r $rate -c 1 "$work/click-noise.wav" synth 0.012 pinknoise highpass 2000 fade q 0.0005 0.012 0.01 gain -14
sox_ -m "$work/click-tone.wav" "$work/click-noise.wav" "$work/click.wav" lowpass 6000
finish "$work/click.wav" ButtonClick

# Pouring: filtered noise shaped by a tremolo into a bubbly stream, with a soft start and
# end. Three characters: a full low pour, a brighter steady pour and a light trickle.
pour() {
    local name="$1" noise="$2" centre="$3" width="$4" speed="$5" depth="$6" glug="$7"
    sox_ -n -r $rate -c 1 "$work/$name-stream.wav" synth 1.6 "$noise" \
        band "$centre" "$width" tremolo "$speed" "$depth" fade h 0.08 1.6 0.35
    # Low bubbles: a slow sine glide gated by a second tremolo.
    sox_ -n -r $rate -c 1 "$work/$name-glug.wav" synth 1.6 sine "$glug" \
        tremolo "$(echo "$speed / 2" | bc -l)" 90 fade h 0.1 1.6 0.4 gain -16
    sox_ -m "$work/$name-stream.wav" "$work/$name-glug.wav" "$work/$name.wav" \
        lowpass 5000 reverb 20 50 40
    finish "$work/$name.wav" "$name"
}
pour PourWater1 brownnoise 700 500 11 70 "220-160"
pour PourWater2 pinknoise 1100 700 15 60 "300-240"
pour PourWater3 pinknoise 1900 900 21 80 "420-380"

# Tube full: two rising glassy notes, like a small glass being topped up.
sox_ -n -r $rate -c 2 "$work/full.wav" synth 0.6 pluck E6 pluck B6 delay 0 0.09 \
    remix - fade q 0.002 0.6 0.35 reverb 30 50 60
finish "$work/full.wav" WaterFull

# Win: a bright major arpeggio (C E G C) over a soft sustained chord.
sox_ -n -r $rate -c 4 "$work/win-arp.wav" synth 1.4 pluck C5 pluck E5 pluck G5 pluck C6 \
    delay 0 0.11 0.22 0.33 remix - fade q 0.002 1.4 0.6
sox_ -n -r $rate -c 3 "$work/win-pad.wav" synth 1.4 sine C4 sine E4 sine G4 \
    remix - fade q 0.3 1.4 0.8 gain -14
sox_ -m "$work/win-arp.wav" "$work/win-pad.wav" "$work/win.wav" lowpass 7000 reverb 40 50 70
finish "$work/win.wav" Win

# Peng: a round, muted pop (a fast downward sine sweep with a short noise thump).
sox_ -n -r $rate -c 1 "$work/peng-body.wav" synth 0.18 sine 320-70 fade q 0.002 0.18 0.14
sox_ -n -r $rate -c 1 "$work/peng-thump.wav" synth 0.05 brownnoise lowpass 900 fade q 0.001 0.05 0.045 gain -6
sox_ -m "$work/peng-body.wav" "$work/peng-thump.wav" "$work/peng.wav" reverb 15
finish "$work/peng.wav" Peng
