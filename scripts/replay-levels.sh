#!/usr/bin/env bash
# Replays the shipped levels through the game's level controller, headless: each level is
# played by automatic play of its stored solution and must end in a win, then Next is pressed.
#   scripts/replay-levels.sh [TINTORA_BINARY] [LEVELS]
#     LEVELS  how many levels from level 1 on (default: every shipped level)
# Exit status 0 when every level played was won.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$root/build/app/tintora/tintora}"
shipped="$(python3 -c 'import json,sys; m=json.load(open(sys.argv[1])); print(sum(s["level_count"] for s in m["stages"]))' "$root/assets/Resources/data/mapdata.json")"
levels="${2:-$shipped}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
echo "autoplay $levels 600" >"$data/script.txt"
start=$(date +%s)
if ! XDG_DATA_HOME="$data" "$bin" --headless --data-dir "$data" --script "$data/script.txt" \
        >"$data/out.txt" 2>"$data/err.txt"; then
    grep -E '^\{"autoplay"' "$data/out.txt" || true
    grep -E 'autoplay: level|tintora:' "$data/err.txt" | head -20
    echo "replay-levels: FAILED"
    exit 1
fi
grep -E '^\{"autoplay"' "$data/out.txt"
echo "replay-levels: $levels of the $shipped shipped levels won by their stored solutions in $(( $(date +%s) - start )) s"
