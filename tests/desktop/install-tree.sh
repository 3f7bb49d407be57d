#!/usr/bin/env bash
# `cmake --install` into an empty prefix gives a game that runs from anywhere: every file in its
# place (programs, resources, rasters, desktop entry, metainfo, manual page, icons at each size),
# the desktop entry and the metainfo pass their validators, and the installed game, started
# from /, plays the first level from the installed resources and rasters.
# Usage: install-tree.sh BUILD_DIR APP_ID
set -euo pipefail
build=$(cd "$1" && pwd)
id="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() { echo "install-tree: FAILED: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }

for f in bin/tintora bin/tintora-devserver bin/levelgen; do
    [ -x "$prefix/$f" ] || fail "$f is not installed"
done
for f in share/tintora/Resources/data/mapdata.json share/tintora/Resources/Scenes/Launch.json \
         "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
         share/man/man6/tintora.6 "share/icons/hicolor/scalable/apps/$id.svg"; do
    [ -s "$prefix/$f" ] || fail "$f is not installed"
done
[ -n "$(ls -A "$prefix/share/tintora/SpriteRasters")" ] || fail "no rasters in share/tintora/SpriteRasters"
# Each raster size is a PNG of that size.
for n in 16 22 24 32 48 64 128 256 512; do
    png="$prefix/share/icons/hicolor/${n}x${n}/apps/$id.png"
    [ -s "$png" ] || fail "no ${n}x${n} icon"
    python3 - "$png" "$n" <<'PY' || fail "$png is not a ${n}x${n} PNG"
import struct, sys
data = open(sys.argv[1], 'rb').read(24)
n = int(sys.argv[2])
sys.exit(0 if data[:8] == b'\x89PNG\r\n\x1a\n' and struct.unpack('>II', data[16:24]) == (n, n) else 1)
PY
done

desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
grep -q "^Icon=$id$" "$prefix/share/applications/$id.desktop" || fail "the desktop entry names another icon"
man --warnings -l "$prefix/share/man/man6/tintora.6" >/dev/null 2>"$work/man.err" || fail "man"
[ ! -s "$work/man.err" ] || { cat "$work/man.err"; fail "the manual page has warnings"; }

# The installed game from /, its resources found at ../share/tintora: the first level loads and
# no drawing is rasterised at run time (the installed rasters are found).
printf 'frames 30\nexpect level 1\nexpect puzzle_id "s01-001"\nstate\n' >"$work/script.txt"
(cd / && "$prefix/bin/tintora" --headless --offline --data-dir "$work/data" \
    --script "$work/script.txt" >"$work/state.txt" 2>"$work/err.txt") ||
    { tail -20 "$work/err.txt"; fail "the installed game did not play level 1"; }
grep -q '"level":1' "$work/state.txt" || fail "no state line"
[ ! -e "$work/data/TemporaryCache/sprites" ] || fail "drawings were rasterised at run time"
(cd / && "$prefix/bin/levelgen" check >"$work/check.txt") || fail "installed levelgen check"
grep -q "2000 levels" "$work/check.txt" || fail "installed levelgen checked another set"
# Without the installed rasters, the drawings are rasterised once and kept in the cache folder
# ($XDG_CACHE_HOME/tintora), not in the data folder ($XDG_DATA_HOME/tintora).
rm -rf "$prefix/share/tintora/SpriteRasters"
(cd / && HOME="$work/home" XDG_DATA_HOME="$work/xdg-data" XDG_CACHE_HOME="$work/xdg-cache" \
    "$prefix/bin/tintora" --headless --offline --script "$work/script.txt" >/dev/null \
    2>"$work/err.txt") || { tail -20 "$work/err.txt"; fail "the game without installed rasters"; }
[ -n "$(find "$work/xdg-cache/tintora/sprites" -name '*.rgba' 2>/dev/null)" ] ||
    fail "no rasters in \$XDG_CACHE_HOME/tintora/sprites"
[ -z "$(find "$work/xdg-data" -name '*.rgba')" ] || fail "rasters in the data folder"
[ -d "$work/xdg-data/tintora" ] || fail "the default data folder was not used"
echo "install-tree: installed into an empty prefix; validators passed; the game played level 1 from /"
