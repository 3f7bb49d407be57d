#!/usr/bin/env bash
# Start-up figures of the game beside a bare SDL program:
#   1. bench_startup (time from process start to the first frame with the game screen shown,
#      headless and with the window backend rendering off-screen; the bare program as the
#      floor), under Xvfb when it is installed so that the X11 variants run too;
#   2. the peak resident memory of a windowed run (one second of play, then quit) beside the
#      bare program's, from /usr/bin/time -v under Xvfb.
#   bench/startup.sh [BUILD_DIR]        (default: build; build it with -DCMAKE_BUILD_TYPE=Release)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
game="$build/app/tintora/tintora"
bare="$build/bench/bench_bare_sdl"
bench="$build/bench/bench_startup"
for f in "$game" "$bare" "$bench"; do
    [[ -x "$f" ]] || { echo "startup.sh: missing $f (build tintora, bench_startup, bench_bare_sdl)"; exit 2; }
done

xvfb=()
if command -v xvfb-run >/dev/null; then
    xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24")
else
    echo "startup.sh: xvfb-run not installed: the X11 variants and the windowed memory figure are skipped"
fi

echo "== time to first frame (bench_startup)"
"${xvfb[@]}" "$bench" --benchmark_counters_tabular=true

[[ ${#xvfb[@]} -gt 0 ]] || exit 0
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
printf 'frames 60\nquit\n' > "$data/script.txt"
peak() {  # label, command...
    local label="$1"; shift
    "${xvfb[@]}" /usr/bin/time -v "$@" >/dev/null 2>"$data/time.txt" || true
    local kib
    kib="$(grep 'Maximum resident set size' "$data/time.txt" | awk '{print $NF}')"
    printf '%-34s %8s KiB  (%s MiB)\n' "$label" "$kib" "$(awk -v k="$kib" 'BEGIN{printf "%.1f", k/1024}')"
}
echo "== peak resident memory under Xvfb (/usr/bin/time -v)"
"$game" --headless --data-dir "$data/game" --frames 1 >/dev/null 2>&1 || true  # first launch
peak "game, windowed, 60 frames" "$game" --data-dir "$data/game" --script "$data/script.txt"
peak "game, headless, 60 frames" "$game" --headless --data-dir "$data/game" --script "$data/script.txt"
peak "bare SDL window, one frame" "$bare"
