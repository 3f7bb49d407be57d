#!/usr/bin/env bash
# Runs the development server in the foreground until Ctrl-C, with the shipped level set
# published under a fresh stamp, and prints where the game's settings file is.
#   scripts/serve.sh [BUILD_DIR] [PORT]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
port="${2:-8765}"
work="$build/serve"
mkdir -p "$work/server" "$work/levels"
base="http://127.0.0.1:$port/"
"$build/tools/levelgen/levelgen" publish "$work/levels" --stamp "$(date +%s%3N)" \
    --storage-prefix "${base}storage/v0/b/tintora-levels.appspot.com/o/"
echo "settings file for the game: $work/settings.json (tintora --settings $work/settings.json)"
echo "announce the set: curl -X POST ${base}admin/remote-config -d \"{\\\"main_levels_config_v2\\\": \$(cat $work/levels/descriptor.json)}\""
exec "$build/tools/devserver/tintora-devserver" --port "$port" --data "$work/server" \
    --levels "$work/levels" --settings-out "$work/settings.json"
