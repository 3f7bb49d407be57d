#!/usr/bin/env bash
# Builds the Debian packages (cpack -G DEB in BUILD) and checks them as a user's machine would
# meet them: the game package's Depends names the package of every library the game links or
# opens when first needed (the sonames in engine/**/*OnDemand.cpp) and of every font family it
# draws with (engine/backend/FontLibrary.cpp); both packages unpack (dpkg-deb -x) into an empty
# folder, where the unpacked game, started from /, plays the first level and the unpacked
# levelgen checks the unpacked level set.
# Usage: scripts/check-package.sh [BUILD]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check-package: FAILED: $*" >&2; exit 1; }

rm -f "$build"/tintora*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack -G DEB"; }
game=$(ls "$build"/tintora_*.deb)
tools=$(ls "$build"/tintora-tools_*.deb)
depends=$(dpkg-deb -f "$game" Depends)
echo "check-package: $(basename "$game") Depends: $depends"

# The Debian package that holds FILE (dpkg may know it by another of its names: a link, or
# /lib for /usr/lib on a merged /usr).
package_of() {
    local real
    real=$(readlink -f "$1")
    for name in "$1" "$real" "${real#/usr}" "${1#/usr}"; do
        if dpkg -S "$name" >"$work/owner" 2>/dev/null; then
            head -1 "$work/owner" | cut -d: -f1
            return
        fi
    done
}
needs() {  # needs WHAT FILE: FILE's package is named in Depends
    local pkg
    pkg=$(package_of "$2")
    [ -n "$pkg" ] || fail "no Debian package holds $2 ($1)"
    sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends" | grep -qxF "$pkg" || fail "Depends lacks $pkg ($1: $2)"
    echo "  $1 -> $pkg"
}
for soname in $(grep -rhoE 'LazyLibrary library\("[^"]+"\)' engine | sed 's/.*("\(.*\)")/\1/'); do
    file=$(ldconfig -p | awk -v n="$soname" '$1 == n { print $NF; exit }')
    [ -n "$file" ] || fail "$soname is not installed here"
    needs "opened: $soname" "$file"
done
# What the game itself links (its NEEDED entries; their own needs are their packages' business).
ldd "$build/app/tintora/tintora" >"$work/ldd.txt"
for soname in $(readelf -d "$build/app/tintora/tintora" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    # "name => /path (address)", or for the dynamic loader "/path (address)".
    file=$(awk -v n="$soname" '$1 == n && $3 ~ /^\// { print $3; exit }
                               $1 ~ /^\// && $1 ~ ("/" n "$") { print $1; exit }' "$work/ldd.txt")
    [ -n "$file" ] || fail "$soname is not found here"
    needs "linked: $soname" "$file"
done
while IFS= read -r family; do
    file=$(fc-match -f '%{file}' "$family")
    [ "$(fc-match -f '%{family[0]}' "$family")" = "$family" ] || fail "font $family is not installed here"
    needs "font: $family" "$file"
done < <(grep -oE 'constexpr const char\* k[A-Za-z]*Family = "[^"]+"' engine/backend/FontLibrary.cpp |
         sed 's/.*= "\(.*\)"/\1/')

root="$work/root"
dpkg-deb -x "$game" "$root"
dpkg-deb -x "$tools" "$root"
[ -x "$root/usr/bin/tintora" ] && [ -d "$root/usr/share/tintora/Resources" ] || fail "unpacked layout"
printf 'frames 30\nexpect level 1\nexpect puzzle_id "s01-001"\n' >"$work/script.txt"
(cd / && "$root/usr/bin/tintora" --headless --offline --data-dir "$work/data" \
    --script "$work/script.txt" 2>"$work/err.txt") ||
    { tail -20 "$work/err.txt"; fail "the unpacked game did not play level 1"; }
(cd / && "$root/usr/bin/levelgen" check) || fail "the unpacked levelgen check"
"$root/usr/bin/tintora" --version
echo "check-package: the unpacked game played level 1 from /; $(basename "$tools") unpacked beside it"
