#!/usr/bin/env bash
# Online play on one machine: starts the development server with a newer level set (published
# by levelgen under a fresh stamp and announced through remote configuration), runs the game
# against it, and stops the server when the game ends.
#   scripts/play-online.sh [BUILD_DIR] [game flags...]
# The game keeps its data in BUILD_DIR/play-online/data (not the offline game's folder);
# PLAY_ONLINE_LEVELS (default 300) levels are generated with PLAY_ONLINE_SEED (default 2).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
shift || true
work="$build/play-online"
rm -rf "$work/levels"  # a fresh set each time; the player's data stays
mkdir -p "$work/data" "$work/server" "$work/levels"

. "$root/tests/support/devserver.sh"
trap devserver_stop EXIT
devserver_start "$build" --data "$work/server" --levels "$work/levels" \
    --settings-out "$work/settings.json"
echo "development server: $DEVSERVER_URL (settings: $work/settings.json)"

stamp="$(date +%s%3N)"
"$build/tools/levelgen/levelgen" publish "$work/levels" --stamp "$stamp" \
    --levels "${PLAY_ONLINE_LEVELS:-300}" --seed "${PLAY_ONLINE_SEED:-2}" \
    --storage-prefix "${DEVSERVER_URL}storage/v0/b/tintora-levels.appspot.com/o/"
# The server keeps non-text values as their JSON text, as the game reads every value.
devserver_admin POST admin/remote-config \
    "{\"main_levels_config_v2\": $(cat "$work/levels/descriptor.json"), \"gate_level\": \"1\"}" \
    >/dev/null

"$build/app/tintora/tintora" --data-dir "$work/data" --settings "$work/settings.json" "$@"
