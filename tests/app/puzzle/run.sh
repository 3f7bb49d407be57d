#!/usr/bin/env bash
# Runs the puzzle's end-to-end runner scripts through the headless game, each in a fresh data
# folder, and checks the log lines each script names with "# expect-log: TEXT".
#   tests/app/puzzle/run.sh [TINTORA_BINARY] [SCREENSHOT_DIR]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$here/../../../build/app/tintora/tintora}"
shots="${2:-}"
failed=0
for script in "$here"/*.txt; do
    name="$(basename "$script" .txt)"
    data="$(mktemp -d)"
    # Scripts take screenshots of the moments worth looking at: into SCREENSHOT_DIR when one is
    # given, else into the run's scratch folder.
    args=(--headless --script "$script" --data-dir "$data" --screenshots "${shots:-$data/shots}/$name")
    if ! XDG_DATA_HOME="$data" "$bin" "${args[@]}" >"$data/out.txt" 2>"$data/err.txt"; then
        echo "FAIL $name"; tail -n 5 "$data/err.txt"; failed=1; rm -rf "$data"; continue
    fi
    ok=1
    while IFS= read -r line; do
        text="${line#\# expect-log: }"
        if ! grep -qF -- "$text" "$data/err.txt"; then
            echo "FAIL $name: no log line \"$text\""; ok=0; failed=1
        fi
    done < <(grep '^# expect-log: ' "$script")
    [[ $ok == 1 ]] && echo "ok   $name"
    rm -rf "$data"
done
exit $failed
