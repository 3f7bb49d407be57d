#!/usr/bin/env bash
# Kills the game at every rename and unlink of a level-set update and checks, after each kill,
# that the next launch plays the old complete set or the new complete set and strands nothing.
#   tests/levels/kill_during_swap.sh [TINTORA_BINARY [BUILD_DIR]]
# (BUILD_DIR, for the development server and levelgen: by default the build folder of the
# binary.)
# The update is the real one: the development server announces a set published by levelgen
# ("main_levels_config_v2"), the game wins the gate level, downloads the set into
# "cache/savecfg/" and swaps it into "cache/cfg/". strace injects SIGKILL at the N-th rename,
# renameat, renameat2, unlink, unlinkat or rmdir (each call counted apart, and per thread), for
# N = 1, 2, ... until a run goes through unkilled:
#   launch   a launch that finds the downloaded set complete and swaps it in; only the calls
#            on the level folders count (strace -P), which are all the swap's, so every one of
#            them is hit; the kill must never cost the download: the next launch plays the
#            new set;
#   lookup   the win, the download and the swap at the next look-up in one run, again only
#            the calls on the level folders counted: every call of the swap in play is hit;
#   whole    the same run with every call counted: the first launch's copy of the shipped set
#            and the records' saves (on the storage worker) are hit as well;
#   download the same run killed (without strace) as each downloaded file has landed.
# After lookup, whole and download kills the next launch plays the old set or the new set, whole.
# Exit status 0 when every kill held; prints the count of kills and their outcomes.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
bin="${1:-$root/build/app/tintora/tintora}"
build="${2:-$(cd "$(dirname "$bin")/../.." && pwd)}"
command -v strace >/dev/null || { echo "kill_during_swap: strace is missing (scripts/install-deps.sh)"; exit 1; }

old_stamp=1650241434419
new_stamp=1766448000555
work="$(mktemp -d -t tintora-swapkill.XXXXXX)"
. "$root/tests/support/devserver.sh"
cleanup() { devserver_stop; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/levels"
devserver_start "$build" --data "$work/server" --levels "$work/levels" \
    --settings-out "$work/settings.json" || exit 1
"$build/tools/levelgen/levelgen" publish "$work/levels" --stamp "$new_stamp" --levels 12 \
    --stage-size 6 --storage-prefix "${DEVSERVER_URL}storage/v0/b/tintora-levels.appspot.com/o/" \
    >/dev/null || { echo "FAIL levelgen publish"; exit 1; }
devserver_admin POST admin/remote-config \
    "{\"gate_level\": \"1\", \"main_levels_config_v2\": $(cat "$work/levels/descriptor.json")}" \
    >/dev/null || { echo "FAIL admin/remote-config"; exit 1; }

# The win at the gate level and the download, without the look-up that would swap.
cat >"$work/download.txt" <<'EOF'
wait_online 3
tap_tube 0
settle
tap_tube 1
settle 60
expect won true
expect level_set.updating false
EOF
# The same, then Next: the look-up swaps the set in.
cp "$work/download.txt" "$work/update.txt"
cat >>"$work/update.txt" <<'EOF'
tap UIRoot/PopupRoot/ResultView/NextBtn
settle
expect level_set.stamp "1766448000555"
EOF
# The launch after a kill: its state as one line.
printf 'frames 10\nstate\n' >"$work/look.txt"

run_game() {  # DATA SCRIPT [strace args...]
    local data="$1" script="$2"
    shift 2
    XDG_DATA_HOME="$data" "$@" "$bin" --headless --script "$script" --data-dir "$data" \
        --settings "$work/settings.json" >"$data.out" 2>"$data.err"
}

# The game in place of the shell that runs it (for a pid to kill).
exec_game() {  # DATA SCRIPT
    XDG_DATA_HOME="$1" exec "$bin" --headless --script "$2" --data-dir "$1" \
        --settings "$work/settings.json" >"$1.out" 2>"$1.err"
}

# The data folder of a launch with a complete download waiting.
mkdir "$work/base"
run_game "$work/base" "$work/download.txt" || { echo "FAIL the download run"; tail -5 "$work/base.err"; exit 1; }

published_files=("$work/levels/levels/$new_stamp"/*.json)
# Every path strace watches: the three folders and each file of both sets in each of them.
watch=()
names=(mapdata)
for f in "$root"/assets/Resources/data/stages/*.json "$work/levels/levels/$new_stamp"/*.json; do
    names+=("$(basename "$f" .json)")
done
for folder in cfg savecfg oldcfg; do
    watch+=(-P "DATA/cache/$folder")
    for name in "${names[@]}"; do
        watch+=(-P "DATA/cache/$folder/${name}_RELEASE.data")
    done
done

# The judgement after a kill: prints "old" or "new" (the set the launch plays), or FAIL and
# what is wrong.
cat >"$work/judge.py" <<'PY'
import json, os, sys

data, out, shipped, published, old, new, variant = sys.argv[1:]
cache = os.path.join(data, "cache")
problems = []

def stored(path):
    # A stored text: the JSON document inside the record.
    raw = open(path, "rb").read()
    decoder = json.JSONDecoder()
    start = raw.find(b"{")
    while start >= 0:
        try:
            value, _ = decoder.raw_decode(raw[start:].decode("utf-8", "replace"))
            return value
        except ValueError:
            start = raw.find(b"{", start + 1)
    raise ValueError("no JSON in " + path)

def expected(stamp, name):
    folder = published if stamp == new else shipped
    if name == "mapdata":
        return json.load(open(os.path.join(folder, "mapdata.json")))
    sub = "" if stamp == new else "stages"
    return json.load(open(os.path.join(folder, sub, name + ".json")))

def files(folder):
    path = os.path.join(cache, folder)
    return sorted(os.listdir(path)) if os.path.isdir(path) else None

extra = sorted(set(os.listdir(cache)) - {"cfg", "savecfg"})
if extra:
    problems.append("left in cache/: " + ", ".join(extra))
stamp = None
try:
    level_map = stored(os.path.join(cache, "cfg", "mapdata_RELEASE.data"))
    stamp = level_map.get("update_at")
    if stamp not in (old, new):
        problems.append("the working map has stamp %r" % stamp)
    else:
        if level_map != expected(stamp, "mapdata"):
            problems.append("the working map is not the one of set %s" % stamp)
        ids = [s["stage_id"] for s in level_map["stages"]]
        want = sorted(["mapdata_RELEASE.data"] + [i + "_RELEASE.data" for i in ids])
        if files("cfg") != want:
            problems.append("cache/cfg/ holds %s, its map lists %s" % (files("cfg"), want))
        for i in ids:
            path = os.path.join(cache, "cfg", i + "_RELEASE.data")
            if os.path.exists(path) and stored(path) != expected(stamp, i):
                problems.append("stage %s is not the one of set %s" % (i, stamp))
except (OSError, ValueError, KeyError) as e:
    problems.append("the working map cannot be read: %s" % e)

waiting = files("savecfg") or []
if stamp == new and waiting:
    problems.append("the new set is in use, and cache/savecfg/ still holds %s" % waiting)
if waiting and "mapdata_RELEASE.data" not in waiting:
    problems.append("stage files without their map in cache/savecfg/: %s" % waiting)
for name in waiting:
    base = name[: -len("_RELEASE.data")] if name.endswith("_RELEASE.data") else None
    try:
        if base is None or stored(os.path.join(cache, "savecfg", name)) != expected(new, base):
            problems.append("cache/savecfg/%s is not a file of the downloaded set" % name)
    except (OSError, ValueError) as e:
        problems.append("cache/savecfg/%s: %s" % (name, e))

state = None
for line in open(out):
    if line.startswith("{"):
        state = json.loads(line)
if state is None:
    problems.append("no state line")
elif stamp is not None:
    level_set = state["level_set"]
    if level_set["stamp"] != stamp or level_set["stages"] != len(level_map.get("stages", [])):
        problems.append("the game plays %s, the working map is %s" % (level_set, stamp))
if variant == "launch" and stamp != new:
    problems.append("the complete download was lost (set %s in use)" % stamp)

if problems:
    print("FAIL " + "; ".join(problems))
else:
    print("new" if stamp == new else "old")
PY

kills=0
failures=0
declare -A outcomes=()
# after_kill VARIANT LABEL: the launch after a kill on "$work/run", and the judgement of
# what it plays and what the data folder holds.
after_kill() {
    local variant="$1" label="$2" data="$work/run" outcome
    kills=$((kills + 1))
    if ! run_game "$data" "$work/look.txt"; then
        echo "FAIL $label: the launch after the kill failed"
        tail -3 "$data.err"
        failures=$((failures + 1))
        return
    fi
    outcome="$(python3 "$work/judge.py" "$data" "$data.out" "$root/assets/Resources/data" \
        "$work/levels/levels/$new_stamp" "$old_stamp" "$new_stamp" "$variant")"
    case "$outcome" in
        old | new) outcomes[$variant/$outcome]=$((${outcomes[$variant/$outcome]:-0} + 1)) ;;
        *)
            echo "FAIL $label: $outcome"
            failures=$((failures + 1))
            ;;
    esac
}

for variant in launch lookup whole; do
    for call in rename renameat renameat2 unlink unlinkat rmdir; do
        for ((n = 1; n <= 400; n++)); do
            data="$work/run"
            rm -rf "$data" "$data.out" "$data.err" "$data.trace"
            if [ "$variant" = launch ]; then
                cp -a "$work/base" "$data"
                script="$work/look.txt"
                paths=("${watch[@]//DATA/$data}")
            elif [ "$variant" = lookup ]; then
                mkdir "$data"
                script="$work/update.txt"
                paths=("${watch[@]//DATA/$data}")
            else
                mkdir "$data"
                script="$work/update.txt"
                paths=()
            fi
            # (In a subshell of its own, whose report of the kill is not wanted. A sanitizer
            # build's leak check cannot run under strace.)
            (ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" run_game "$data" \
                "$script" strace -f -qq -o "$data.trace" "${paths[@]}" -e trace="$call" \
                -e inject="$call:signal=KILL:when=$n") 2>/dev/null
            status=$?
            if [ $status -ne 137 ]; then
                if [ $status -ne 0 ]; then
                    echo "FAIL $variant $call #$n: the unkilled run failed ($status)"
                    tail -3 "$data.err"
                    failures=$((failures + 1))
                fi
                break
            fi
            # The call the kill came at, as strace saw it (the last one it traced).
            at="$(grep -v '+++' "$data.trace" | tail -n 1 | sed 's/^[0-9]* *//; s/ *= ?$//')"
            [ -n "${VERBOSE:-}" ] && echo "$variant $call #$n: $at"
            after_kill "$variant" "$variant $call #$n"
        done
    done
done

# download: the stores of the download run on threads of their own (each a first call to
# strace), so the kills between them come from here: SIGKILL as soon as the k-th downloaded
# file is in "cache/savecfg/" (the next stage is fetched at least 0.3 s later).
for ((k = 1; k <= ${#published_files[@]}; k++)); do
    data="$work/run"
    rm -rf "$data" "$data.out" "$data.err"
    mkdir "$data"
    # (exec: the pid is the game's own.)
    exec_game "$data" "$work/update.txt" &
    game=$!
    landed=0
    for ((tries = 0; tries < 6000; tries++)); do
        landed="$(find "$data/cache/savecfg" -maxdepth 1 -name '*_RELEASE.data' 2>/dev/null | wc -l)"
        [ "$landed" -ge "$k" ] && break
        kill -0 "$game" 2>/dev/null || break
        sleep 0.005
    done
    kill -KILL "$game" 2>/dev/null
    wait "$game" 2>/dev/null
    if [ "$landed" -lt "$k" ]; then
        echo "FAIL download #$k: the game ended before $k files were downloaded"
        failures=$((failures + 1))
        continue
    fi
    [ -n "${VERBOSE:-}" ] && echo "download #$k: killed with $landed files in cache/savecfg/"
    after_kill download "download #$k"
done

summary=""
for key in launch/old launch/new lookup/old lookup/new whole/old whole/new download/old \
    download/new; do
    summary+=" $key=${outcomes[$key]:-0}"
done
echo "kill_during_swap: $kills kills;$summary; $failures failed"
[ $kills -gt 0 ] && [ $failures -eq 0 ]
