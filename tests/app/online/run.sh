#!/usr/bin/env bash
# Runs the online end-to-end runner scripts: the development server is started on a free port
# with a published level set, and each script runs the headless game with the server's
# settings file in a fresh data folder. Header comments of a script:
#   # expect-log: TEXT       a log line (standard error) contains TEXT
#   # expect-no-log: TEXT    no log line contains TEXT
#   # admin: METHOD PATH JSON  an admin request made before the script runs (after the server's
#                            reset); @descriptor@ in JSON stands for the published set's
#                            descriptor, e.g. {"main_levels_config_v2": @descriptor@}
#   # same-data-as: NAME     run in the data folder script NAME left (the next launch of it;
#                            NAME must sort before this script)
# After the scripts, the server's request log must hold no download token.
#   tests/app/online/run.sh [TINTORA_BINARY]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$here/../../../build/app/tintora/tintora}"
build="$(cd "$(dirname "$bin")/../.." && pwd)"
work="$(mktemp -d -t tintora-online.XXXXXX)"
failed=0

. "$here/../../support/devserver.sh"
cleanup() { devserver_stop; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/levels"
devserver_start "$build" --data "$work/server" --levels "$work/levels" \
    --settings-out "$work/settings.json" || exit 1
"$build/tools/levelgen/levelgen" publish "$work/levels" --stamp 1766448000555 --levels 12 \
    --stage-size 6 --storage-prefix "${DEVSERVER_URL}storage/v0/b/tintora-levels.appspot.com/o/" \
    >/dev/null || { echo "FAIL levelgen publish"; exit 1; }

directive() { sed -n "s/^# $1: //p" "$2"; }

for script in "$here"/*.txt; do
    name="$(basename "$script" .txt)"
    data="$work/$name"
    same="$(directive same-data-as "$script")"
    [ -n "$same" ] && data="$work/$same"
    mkdir -p "$data"
    devserver_admin POST admin/reset '{}' >/dev/null || { echo "FAIL $name: admin/reset"; failed=1; continue; }
    while IFS= read -r request; do
        read -r method path body <<<"$request"
        body="${body//@descriptor@/$(cat "$work/levels/descriptor.json")}"
        devserver_admin "$method" "$path" "$body" >/dev/null ||
            { echo "FAIL $name: admin $method $path"; failed=1; }
    done < <(directive admin "$script")
    if ! XDG_DATA_HOME="$data" "$bin" --headless --script "$script" --data-dir "$data" \
        --settings "$work/settings.json" >"$data/out.txt" 2>"$data/err.txt"; then
        echo "FAIL $name"; grep -m1 '^tintora: script line' "$data/err.txt" || tail -n 5 "$data/err.txt"
        failed=1
        continue
    fi
    ok=0
    while IFS= read -r text; do
        grep -qF -- "$text" "$data/err.txt" || { echo "FAIL $name: no log line \"$text\""; ok=1; }
    done < <(directive expect-log "$script")
    while IFS= read -r text; do
        ! grep -qF -- "$text" "$data/err.txt" || { echo "FAIL $name: log line \"$text\""; ok=1; }
    done < <(directive expect-no-log "$script")
    [ $ok -eq 0 ] && echo "ok   $name" || failed=1
done

# No token the published set carries may show in the request log.
log="$(devserver_admin GET admin/requests)" || { echo "FAIL admin/requests"; failed=1; }
for token in $(grep -o 'token=[0-9a-f-]*' "$work/levels/descriptor.json" "$work"/levels/levels/*/mapdata.json | sed 's/.*token=//'); do
    if grep -qF -- "$token" <<<"$log"; then echo "FAIL a download token is in the request log"; failed=1; break; fi
done
exit $failed
