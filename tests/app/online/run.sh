#!/usr/bin/env bash
# Runs the online start-up's end-to-end scripts: for each script a fresh development server
# (free port, stopped by its pid) and a fresh data folder, the game started headless with the
# server's settings file. A script names, in comment lines:
#   # fault: JSON              a fault rule posted to the server before the game starts
#   # expect-log: TEXT         a log line holding TEXT
#   # expect-log-order: TEXT   log lines holding these TEXTs, in the order of these lines
#   # expect-log-count: N TEXT exactly N log lines hold TEXT
#   # expect-log-count-before: N | MARKER | TEXT
#                              exactly N log lines before the first one holding MARKER hold TEXT
#   # expect-absent: TEXT      no log line holds TEXT
# and the run fails when the game's log shows a token of the backend's answers.
#   tests/app/online/run.sh [BUILD_DIR]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../../build}"
bin="$build/app/tintora/tintora"
. "$here/../../support/devserver.sh"
failed=0
for script in "$here"/*.txt; do
    name="$(basename "$script" .txt)"
    work="$(mktemp -d)"
    if ! devserver_start "$build" --data "$work/server" --settings-out "$work/game.json"; then
        echo "FAIL $name: the development server did not start"; failed=1; rm -rf "$work"; continue
    fi
    ok=1
    while IFS= read -r rule; do
        devserver_admin POST admin/faults "${rule#\# fault: }" >/dev/null || ok=0
    done < <(grep '^# fault: ' "$script")
    if ! XDG_DATA_HOME="$work" timeout 120 "$bin" --headless --script "$script" \
            --data-dir "$work/data" --settings "$work/game.json" >"$work/out.txt" 2>"$work/err.txt"; then
        echo "FAIL $name"; tail -n 5 "$work/err.txt"; ok=0
    fi
    while IFS= read -r line; do
        text="${line#\# expect-log: }"
        grep -qF -- "$text" "$work/err.txt" || { echo "FAIL $name: no log line \"$text\""; ok=0; }
    done < <(grep '^# expect-log: ' "$script")
    while IFS= read -r line; do
        text="${line#\# expect-absent: }"
        ! grep -qF -- "$text" "$work/err.txt" || { echo "FAIL $name: a log line \"$text\""; ok=0; }
    done < <(grep '^# expect-absent: ' "$script")
    while IFS= read -r line; do
        rest="${line#\# expect-log-count: }"
        want="${rest%% *}"; text="${rest#* }"
        got="$(grep -cF -- "$text" "$work/err.txt")"
        [ "$got" = "$want" ] || { echo "FAIL $name: $got log lines \"$text\", not $want"; ok=0; }
    done < <(grep '^# expect-log-count: ' "$script")
    while IFS= read -r line; do
        rest="${line#\# expect-log-count-before: }"
        want="${rest%% | *}"; rest="${rest#* | }"
        marker="${rest%% | *}"; text="${rest#* | }"
        end="$(grep -nF -- "$marker" "$work/err.txt" | head -n 1 | cut -d: -f1)"
        if [ -z "$end" ]; then
            echo "FAIL $name: no log line \"$marker\""; ok=0; continue
        fi
        got="$(head -n "$end" "$work/err.txt" | grep -cF -- "$text")"
        [ "$got" = "$want" ] || { echo "FAIL $name: $got log lines \"$text\" before \"$marker\", not $want"; ok=0; }
    done < <(grep '^# expect-log-count-before: ' "$script")
    # The order: each text on a later line than the one before.
    last=0
    while IFS= read -r line; do
        text="${line#\# expect-log-order: }"
        at="$(grep -nF -- "$text" "$work/err.txt" | awk -F: -v after="$last" '$1 > after {print $1; exit}')"
        if [ -z "$at" ]; then
            echo "FAIL $name: no log line \"$text\" after line $last"; ok=0; break
        fi
        last="$at"
    done < <(grep '^# expect-log-order: ' "$script")
    # Tokens the server handed out never reach the game's log.
    for token in $(python3 - "$work/data/prefs.sqlite" <<'PY'
import sqlite3, sys
try:
    db = sqlite3.connect(sys.argv[1])
    for (v,) in db.execute("SELECT value FROM prefs WHERE key IN "
                           "('OVRA_TOKEN','OVRA_FIREBASE_TOKEN','OVRA_PUSH_TOKEN')"):
        if v: print(v)
except Exception:
    pass
PY
    ); do
        if grep -qF -- "$token" "$work/err.txt" "$work/out.txt"; then
            echo "FAIL $name: a token reached the log"; ok=0
        fi
    done
    devserver_stop
    [[ $ok == 1 ]] && echo "ok   $name" || failed=1
    rm -rf "$work"
done
exit $failed
