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
command -v Xvfb >/dev/null || { echo "window: no Xvfb, skipped"; exit 77; }
work=$(mktemp -d)
xvfb=""
trap 'undisplay; rm -rf "$work"' EXIT
fail() { echo "window: FAILED: $*" >&2; exit 1; }
# In a sanitizer build: the X and graphics driver libraries keep allocations of their own and
# are unloaded before the leak check, which then cannot tell whose they were; the headless
# tests check the game's own memory.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# No session bus: without an address, the D-Bus library that SDL's video start opens would try
# to launch a bus through the X display and can wait on it for good.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus"

# display SCREEN: a virtual display of that size of our own (the server picks a free display
# number itself, so that parallel tests never race for one), as DISPLAY; undisplay stops it.
undisplay() {
    [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true; }
    xvfb=""
}
display() {
    undisplay
    rm -f "$work/displayfd"
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$work/displayfd" \
        </dev/null >/dev/null 2>"$work/xvfb.log" &
    xvfb=$!
    for _ in $(seq 100); do
        [ -s "$work/displayfd" ] && break
        sleep 0.05
    done
    [ -s "$work/displayfd" ] || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
    export DISPLAY=":$(head -1 "$work/displayfd")"
}
# run SCREEN DATA SCRIPT: the state lines the windowed game printed
run() {
    printf '%b' "$3" >"$work/script.txt"
    display "$1"
    timeout -k 5 60 "$bin" --offline --data-dir "$2" --script "$work/script.txt" 2>"$work/err.txt" ||
        { tail -20 "$work/err.txt" >&2; undisplay; fail "the game on ${1} did not run its script"; }
    undisplay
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
display 1366x768
timeout -k 5 60 "$bin" --offline --data-dir "$work/data-icon" --script "$work/script.txt" \
    2>"$work/err.txt" &
game=$!
for _ in $(seq 50); do
    id=$(xwininfo -root -tree | awk '/"Tintora"/ { print $1; exit }')
    [ -n "$id" ] && break
    sleep 0.1
done
for _ in $(seq 50); do
    xprop -len 600000 -id "$id" -f _NET_WM_ICON 32c _NET_WM_ICON >"$work/icon.txt" 2>/dev/null
    grep -q "= 256, 256" "$work/icon.txt" && break
    sleep 0.1
done
wait "$game" || { undisplay; fail "the windowed game did not run its script"; }
undisplay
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
