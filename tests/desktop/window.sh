#!/usr/bin/env bash
# The game's window on a virtual X display (Xvfb) of a given size: the first window is the
# largest 9:16 window the usable area holds (at most 540x960) with its top on the screen; F11
# makes it fill the screen and the next start opens that way; Alt+Enter goes back to a window,
# and the start after that opens in a window. The window carries the game's icon
# (_NET_WM_ICON), and its terminal shows only warnings and errors, none of them an error line.
# Skipped (77) without xvfb-run.
# Usage: window.sh TINTORA
set -euo pipefail
bin=$(realpath "$1")
command -v xvfb-run >/dev/null || { echo "window: no xvfb-run, skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "window: FAILED: $*" >&2; exit 1; }

# run SCREEN DATA SCRIPT: the state lines the windowed game printed
run() {
    printf '%b' "$3" >"$work/script.txt"
    timeout -k 5 60 xvfb-run -a -s "-screen 0 ${1}x24" \
        "$bin" --offline --data-dir "$2" --script "$work/script.txt" 2>"$work/err.txt" ||
        { tail -20 "$work/err.txt" >&2; fail "the game on ${1} did not run its script"; }
}
# field STATE_LINE EXPRESSION: a value from one state line (python expression over s)
field() { python3 -c "import json,sys; s=json.loads(sys.argv[1]); print($2)" "$1"; }

# screen   expected window
for c in "1366x768 409x727" "1920x1200 540x960" "800x600 315x560" "3840x2160 540x960"; do
    read -r screen want <<<"$c"
    line=$(run "$screen" "$work/data-$screen" 'frames 5\nstate\nquit\n')
    got=$(field "$line" "f\"{s['window']['w']}x{s['window']['h']}\"")
    [ "$got" = "$want" ] || fail "on $screen the window is $got, wanted $want"
    y=$(field "$line" "s['window']['y']")
    [ "$y" -ge 0 ] || fail "on $screen the window's top is at y = $y"
    [ "$(field "$line" "s['fullscreen']")" = "False" ] || fail "a first start opened fullscreen"
done

data="$work/kept"
mapfile -t lines < <(run 1366x768 "$data" 'frames 5\nkey f11\nframes 10\nstate\nquit\n')
[ "$(field "${lines[0]}" "s['fullscreen'], s['window']['w'], s['window']['h']")" = "True 1366 768" ] ||
    fail "F11 did not fill the screen: ${lines[0]}"
mapfile -t lines < <(run 1366x768 "$data" 'frames 10\nstate\nkey alt+enter\nframes 10\nstate\nquit\n')
[ "$(field "${lines[0]}" "s['fullscreen']")" = "True" ] || fail "the next start was not fullscreen"
[ "$(field "${lines[1]}" "s['fullscreen'], s['window']['w'], s['window']['h']")" = "False 409 727" ] ||
    fail "Alt+Enter did not go back to the window: ${lines[1]}"
mapfile -t lines < <(run 1366x768 "$data" 'frames 5\nstate\nquit\n')
[ "$(field "${lines[0]}" "s['fullscreen']")" = "False" ] || fail "the start after Alt+Enter was fullscreen"
# The icon, read off the open window; the terminal of that windowed start.
printf 'frames 240\nquit\n' >"$work/script.txt"
timeout -k 5 60 xvfb-run -a -s "-screen 0 1366x768x24" bash -c '
    "$0" --offline --data-dir "$1" --script "$2" 2>"$3" &
    for _ in $(seq 50); do
        id=$(xwininfo -root -tree | awk "/\"Tintora\"/ { print \$1; exit }")
        [ -n "$id" ] && break
        sleep 0.1
    done
    sleep 0.5
    xprop -len 600000 -id "$id" -f _NET_WM_ICON 32c _NET_WM_ICON
    wait' "$bin" "$work/data-icon" "$work/script.txt" "$work/err.txt" >"$work/icon.txt"
python3 - "$work/icon.txt" <<'PY' || fail "the window has no icon of the game: $(head -c 200 "$work/icon.txt")"
import sys
text = open(sys.argv[1]).read().split("=", 1)[1]
values = [int(v) for v in text.replace("\n", "").split(",") if v.strip()]
w, h, pixels = values[0], values[1], values[2:]
# 256x256, opaque pixels, and more than one colour among them
opaque = {p for p in pixels if p >> 24 == 0xFF}
sys.exit(0 if (w, h) == (256, 256) and len(pixels) == w * h and len(opaque) > 3 else 1)
PY
grep -q "^\[warning\]" "$work/err.txt" || fail "the windowed start showed no warning line"
if grep -q "^\[error\]" "$work/err.txt"; then fail "an offline windowed start showed an error line"; fi
if grep -q "【Launch】::Inst" "$work/err.txt"; then fail "the windowed start showed info lines"; fi
echo "window: fits 4 screen sizes; F11 and Alt+Enter switch and are kept for the next start; icon set; terminal: warnings only"
