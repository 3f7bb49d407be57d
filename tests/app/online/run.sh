#!/usr/bin/env bash
# Runs the online end-to-end runner scripts. Each script gets a development server of its own
# (a free port, stopped by its pid) with a published level set, and runs the headless game with
# the server's settings file in a fresh data folder. Header comments of a script:
#   # fault: JSON              a fault rule posted to the server before the game starts
#   # expect-log: TEXT         a log line (standard error) contains TEXT
#   # expect-no-log: TEXT      no log line contains TEXT
#   # expect-log-order: TEXT   log lines containing these texts, in the order of these lines
#   # expect-outbox: FILE TEXT a line of <data>/outbox/FILE contains TEXT
#   # expect-no-outbox: FILE TEXT no line of <data>/outbox/FILE contains TEXT
#   # expect-log-count: N TEXT exactly N log lines contain TEXT
#   # expect-log-count-before: N | MARKER | TEXT
#                              exactly N log lines before the first one with MARKER contain TEXT
# After each script, the server's request log must hold no download token, and the game's
# output no token the backend handed out.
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

directive() { sed -n "s/^# $1: //p" "$2"; }

# The tokens the backend handed out to the game (kept in its preference store).
stored_tokens() {
    python3 - "$1" <<'PY'
import sqlite3, sys
try:
    db = sqlite3.connect(sys.argv[1])
    for (v,) in db.execute("SELECT value FROM prefs WHERE key IN "
                           "('OVRA_TOKEN','OVRA_FIREBASE_TOKEN','OVRA_PUSH_TOKEN')"):
        if v:
            print(v)
except Exception:
    pass
PY
}

for script in "$here"/*.txt; do
    name="$(basename "$script" .txt)"
    run="$work/$name"
    data="$run/data"
    mkdir -p "$run/levels" "$data"
    if ! devserver_start "$build" --data "$run/server" --levels "$run/levels" \
        --settings-out "$run/settings.json"; then
        echo "FAIL $name: the development server did not start"; failed=1; continue
    fi
    "$build/tools/levelgen/levelgen" publish "$run/levels" --stamp 1766448000555 --levels 12 \
        --stage-size 6 --storage-prefix "${DEVSERVER_URL}storage/v0/b/tintora-levels.appspot.com/o/" \
        >/dev/null || { echo "FAIL $name: levelgen publish"; failed=1; devserver_stop; continue; }
    ok=0
    while IFS= read -r rule; do
        devserver_admin POST admin/faults "$rule" >/dev/null || { echo "FAIL $name: fault $rule"; ok=1; }
    done < <(directive fault "$script")
    if ! XDG_DATA_HOME="$data" timeout 120 "$bin" --headless --script "$script" --data-dir "$data" \
        --settings "$run/settings.json" >"$run/out.txt" 2>"$run/err.txt"; then
        echo "FAIL $name"; grep -m1 '^tintora: script line' "$run/err.txt" || tail -n 5 "$run/err.txt"
        ok=1
    fi
    err="$run/err.txt"
    while IFS= read -r text; do
        grep -qF -- "$text" "$err" || { echo "FAIL $name: no log line \"$text\""; ok=1; }
    done < <(directive expect-log "$script")
    while IFS= read -r text; do
        ! grep -qF -- "$text" "$err" || { echo "FAIL $name: log line \"$text\""; ok=1; }
    done < <(directive expect-no-log "$script")
    while IFS= read -r line; do
        file="${line%% *}"; text="${line#* }"
        grep -qF -- "$text" "$data/outbox/$file" 2>/dev/null ||
            { echo "FAIL $name: no line of outbox/$file has \"$text\""; ok=1; }
    done < <(directive expect-outbox "$script")
    while IFS= read -r line; do
        file="${line%% *}"; text="${line#* }"
        ! grep -qF -- "$text" "$data/outbox/$file" 2>/dev/null ||
            { echo "FAIL $name: a line of outbox/$file has \"$text\""; ok=1; }
    done < <(directive expect-no-outbox "$script")
    while IFS= read -r rest; do
        want="${rest%% *}"; text="${rest#* }"
        got="$(grep -cF -- "$text" "$err")"
        [ "$got" = "$want" ] || { echo "FAIL $name: $got log lines \"$text\", not $want"; ok=1; }
    done < <(directive expect-log-count "$script")
    while IFS= read -r rest; do
        want="${rest%% | *}"; rest="${rest#* | }"
        marker="${rest%% | *}"; text="${rest#* | }"
        end="$(grep -nF -- "$marker" "$err" | head -n 1 | cut -d: -f1)"
        if [ -z "$end" ]; then echo "FAIL $name: no log line \"$marker\""; ok=1; continue; fi
        got="$(head -n "$end" "$err" | grep -cF -- "$text")"
        [ "$got" = "$want" ] || { echo "FAIL $name: $got log lines \"$text\" before \"$marker\", not $want"; ok=1; }
    done < <(directive expect-log-count-before "$script")
    last=0
    while IFS= read -r text; do
        at="$(grep -nF -- "$text" "$err" | awk -F: -v after="$last" '$1 > after {print $1; exit}')"
        if [ -z "$at" ]; then echo "FAIL $name: no log line \"$text\" after line $last"; ok=1; break; fi
        last="$at"
    done < <(directive expect-log-order "$script")

    # No download token of the published set in the request log; no backend token in the
    # game's output.
    log="$(devserver_admin GET admin/requests)" || { echo "FAIL $name: admin/requests"; ok=1; }
    for token in $(grep -o 'token=[0-9a-f-]*' "$run/levels/descriptor.json" "$run"/levels/levels/*/mapdata.json | sed 's/.*token=//'); do
        if grep -qF -- "$token" <<<"$log"; then echo "FAIL $name: a download token is in the request log"; ok=1; break; fi
    done
    for token in $(stored_tokens "$data/prefs.sqlite"); do
        if grep -rqF -- "$token" "$err" "$run/out.txt" "$data/outbox" 2>/dev/null; then echo "FAIL $name: a backend token reached the game's output or outbox"; ok=1; break; fi
    done
    devserver_stop
    [ $ok -eq 0 ] && echo "ok   $name" || failed=1
done
exit $failed
