#!/usr/bin/env bash
# Runs every bench/ program of a build, keeps each one's output (text and Google Benchmark JSON)
# in BUILD/bench-results/, then prints the goals of the performance work beside their anchors.
#   bench/run-all.sh [BUILD_DIR] [NAME_FILTER]     (make bench runs it)
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
filter="${2:-}"
out="$build/bench-results"
mkdir -p "$out"
rm -f "$out"/*.json "$out"/*.txt

# The start-up bench's X11 variant needs a display: under Xvfb when there is none.
xvfb=()
if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null; then
    xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi

status=0
for bin in "$build"/bench/bench_*; do
    [[ -x "$bin" && -f "$bin" ]] || continue
    name="$(basename "$bin")"
    [[ -z "$filter" || "$name" == *"$filter"* ]] || continue
    echo "== $name"
    runner=()
    [[ "$name" == bench_startup ]] && runner=("${xvfb[@]}")
    if ! "${runner[@]}" "$bin" --benchmark_out="$out/$name.json" --benchmark_out_format=json \
        2>&1 | tee "$out/$name.txt"; then
        echo "== $name failed"
        status=1
    fi
done
python3 "$here/goals.py" "$out"
exit $status
