#!/usr/bin/env bash
# The command lines of tintora, levelgen and tintora-devserver as a table: each row runs one
# command line and checks its exit status, what it printed on standard output and on standard
# error. Usage: command-lines.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
tintora="$build/app/tintora/tintora"
levelgen="$build/tools/levelgen/levelgen"
devserver="$build/tools/devserver/tintora-devserver"
version=$(sed -n 's/^project(Tintora VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'frames 2\nexpect level 1\n' >"$work/level.txt"
: >"$work/a-file"

failures=0 rows=0
# row PROGRAM "ENV" "ARGS" STATUS STDOUT_HAS STDERR_HAS  (ENV: VAR=VALUE ... or -; a pattern
# "-" checks nothing, "=" checks that the stream is empty; ARGS is split by the shell)
row() {
    local program="$1" env="$2" args="$3" want="$4" out_has="$5" err_has="$6"
    local -a envs=()
    [ "$env" != "-" ] && read -r -a envs <<<"$env"
    rows=$((rows + 1))
    # shellcheck disable=SC2086
    (cd / && env "${envs[@]}" timeout -k 5 60 "$program" $args) >"$work/out" 2>"$work/err" </dev/null
    local status=$?
    local why=""
    [ "$status" = "$want" ] || why="status $status, wanted $want"
    if [ "$out_has" = "=" ]; then
        [ -s "$work/out" ] && why="$why; stdout not empty"
    elif [ "$out_has" != "-" ] && ! grep -qF -- "$out_has" "$work/out"; then
        why="$why; stdout lacks \"$out_has\""
    fi
    if [ "$err_has" = "=" ]; then
        [ -s "$work/err" ] && why="$why; stderr not empty"
    elif [ "$err_has" != "-" ] && ! grep -qF -- "$err_has" "$work/err"; then
        why="$why; stderr lacks \"$err_has\""
    fi
    if [ -n "$why" ]; then
        failures=$((failures + 1))
        echo "FAIL: $(basename "$program") $args [$env]: ${why#; }"
        sed 's/^/  out| /' "$work/out" | head -5
        sed 's/^/  err| /' "$work/err" | head -5
    fi
}
d="--data-dir $work/data"

# --- tintora: help, version, flag forms, usage errors (exit 2, one line and a hint)
row "$tintora" - "--help"                          0 "--log-level"           "="
row "$tintora" - "-h"                              0 "Script commands"       "="
row "$tintora" - "--version"                       0 "tintora $version"      "="
row "$tintora" - "--no-such-flag"                  2 "="  "Run tintora --help for the flags."
row "$tintora" - "--headless --frames"             2 "="  "--frames"
row "$tintora" - "--headless --frames=-3"          2 "="  "needs a whole number of frames"
row "$tintora" - "--headless --dt abc"             2 "="  "--dt"
row "$tintora" - "--headless --screen=1080"        2 "="  "WIDTHxHEIGHT"
row "$tintora" - "--headless --log-level loud"     2 "="  "--log-level"
row "$tintora" - "--headless stray"                2 "="  "stray"
# --flag=value and --flag value mean the same
row "$tintora" - "--headless $d --script=$work/level.txt --frames=3"  0 "=" "-"
row "$tintora" - "--headless --data-dir=$work/data --script $work/level.txt" 0 "=" "-"
# a script that cannot be read: 2 before the game starts (no data folder made)
row "$tintora" - "--headless --data-dir $work/never --script /nowhere.txt" 2 "=" "cannot read /nowhere.txt"
# data folders that cannot be used: --data-dir and the default one alike
row "$tintora" - "--headless --data-dir $work/a-file/sub --frames 1" 2 "=" "--data-dir: the data folder"
row "$tintora" "XDG_DATA_HOME=$work/a-file" "--headless --frames 1" 2 "=" "set XDG_DATA_HOME or use --data-dir"
row "$tintora" "XDG_DATA_HOME=/proc/tintora-ro" "--headless --frames 1" 2 "=" "cannot be made"
# terminal output: headless keeps every line, --log-level narrows it; an offline start shows
# no error line
row "$tintora" - "--headless --offline $d --frames 30"                   0 "=" "【Launch】"
row "$tintora" - "--headless --offline $d --frames 30 --log-level warning" 0 "=" "[warning]"
row "$tintora" - "--headless --offline $d --frames 30 --log-level error"   0 "=" "="

# --- levelgen: help three ways, version, subcommands, usage errors
row "$levelgen" - "--help"                  0 "generate"           "="
row "$levelgen" - "-h"                      0 "publish"            "="
row "$levelgen" - "help"                    0 "palette"            "="
row "$levelgen" - "help publish"            0 "--stamp"            "="
row "$levelgen" - "generate --help"         0 "--stage-size"       "="
row "$levelgen" - "--version"               0 "levelgen $version"  "="
row "$levelgen" - ""                        2 "="  "Run levelgen --help for the commands."
row "$levelgen" - "frobnicate"              2 "="  "unknown command \"frobnicate\""
row "$levelgen" - "help frobnicate"         2 "="  "no command \"frobnicate\""
row "$levelgen" - "check --colour-blind"    2 "="  "--colour-blind"
row "$levelgen" - "generate --levels=many"  2 "="  "--levels: wants a whole number of at least 3"
row "$levelgen" - "generate --seed"         2 "="  "--seed"
row "$levelgen" - "publish $work/out"       2 "="  "--stamp"
row "$levelgen" - "check"                   0 "2000 levels"  "="
row "$levelgen" - "check --resources=$work/none" 1 "-" "cannot read the palette"

# --- tintora-devserver: its flags are its own; help and version alike on standard output
row "$devserver" - "--help"                 0 "--port"  "="
row "$devserver" - "-h"                     0 "--port"  "="
row "$devserver" - "--version"              0 "tintora-devserver $version" "="
row "$devserver" - "--port=abc"             2 "="  "--port"
row "$devserver" - "--port"                 2 "="  "--port"
row "$devserver" - "--nope"                 2 "="  "--help"

echo "command lines: $rows rows, $((rows - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
