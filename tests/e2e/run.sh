#!/usr/bin/env bash
# Runs the end-to-end runner scripts (tests/e2e/<suite>/*.txt: puzzle, screens ...) through the
# headless game, each in a fresh data folder, and checks what each script names in its header
# comments:
#   # expect-log: TEXT               a log line (standard error) contains TEXT
#   # expect-no-log: TEXT            no log line contains TEXT
#   # expect-outbox: FILE TEXT       a line of <data>/outbox/FILE contains TEXT
#   # expect-no-outbox: FILE TEXT    no line of <data>/outbox/FILE contains TEXT
#   # expect-log-order: TEXT         log lines containing these texts, in the order of these
#                                    directives
#   # expect-log-count: N TEXT       exactly N log lines contain TEXT
#   # expect-log-count-before: N | MARKER | TEXT
#                                    exactly N log lines up to the first one containing MARKER
#                                    contain TEXT
#   # args: FLAGS                    extra command-line flags for this script's run
#   # restart-with: OTHER.txt        after this script, OTHER.txt runs on the same data folder
#                                    (a second launch of the game), with its own checks;
#                                    a script named this way does not run on its own.
# A suite folder may hold a setup.sh, sourced (in the suite's own subshell) before its scripts
# run: it may start what the suite needs, add flags for every script of the suite to the array
# suite_args, define suite_finish (run after the scripts; failing fails the suite) and stop what
# it started in an EXIT trap, define suite_before_script SCRIPT (called before a script's first
# launch; failing fails the script), script_setup SCRIPT (run before each launch of a script;
# failing fails it) and script_finish SCRIPT DATA OUT ERR (run after each launch; failing fails
# it). BUILD_DIR is the build folder of TINTORA_BINARY.
#   tests/e2e/run.sh [TINTORA_BINARY] [SCREENSHOT_DIR] [SUITE...]
# Screenshots go to SCREENSHOT_DIR/<suite>/<script> when a folder is given; every suite runs
# unless some are named. Exit status 0 when every script held.
set -uo pipefail
e2e="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$e2e/../../build/app/tintora/tintora}"
shots="${2:-}"
shift $(( $# < 2 ? $# : 2 ))
suites=("$@")
if [[ ${#suites[@]} == 0 ]]; then
    for dir in "$e2e"/*/; do suites+=("$(basename "$dir")"); done
fi
build_dir="$(cd "$(dirname "$bin")/../.." && pwd)"
failed=0

# The values of a header directive in a script, one a line.
directive() { sed -n "s/^# $1: //p" "$2"; }

# Runs one script on a data folder; prints FAIL lines and returns 1 when something did not hold.
run_one() {
    local script="$1" data="$2" label="$3"
    local name out err
    name="$(basename "$script" .txt)"
    out="$data/$name.out.txt"
    err="$data/$name.err.txt"
    local extra=()
    while IFS= read -r line; do
        read -r -a words <<<"$line"
        extra+=("${words[@]}")
    done < <(directive args "$script")
    if declare -F script_setup >/dev/null; then
        script_setup "$script" || { echo "FAIL $label: setup"; return 1; }
    fi
    local args=(--headless --script "$script" --data-dir "$data"
        --screenshots "${shots:-$data/shots}/$suite/$label" "${suite_args[@]}" "${extra[@]}")
    if ! XDG_DATA_HOME="$data" "$bin" "${args[@]}" >"$out" 2>"$err"; then
        echo "FAIL $label"; grep -m1 '^tintora: script line' "$err" || tail -n 5 "$err"
        return 1
    fi
    local ok=0 text file
    while IFS= read -r text; do
        grep -qF -- "$text" "$err" || { echo "FAIL $label: no log line \"$text\""; ok=1; }
    done < <(directive expect-log "$script")
    while IFS= read -r text; do
        ! grep -qF -- "$text" "$err" || { echo "FAIL $label: unexpected log line \"$text\""; ok=1; }
    done < <(directive expect-no-log "$script")
    while IFS= read -r line; do
        file="${line%% *}"; text="${line#* }"
        grep -qF -- "$text" "$data/outbox/$file" 2>/dev/null ||
            { echo "FAIL $label: no line of outbox/$file has \"$text\""; ok=1; }
    done < <(directive expect-outbox "$script")
    while IFS= read -r line; do
        file="${line%% *}"; text="${line#* }"
        ! grep -qF -- "$text" "$data/outbox/$file" 2>/dev/null ||
            { echo "FAIL $label: a line of outbox/$file has \"$text\""; ok=1; }
    done < <(directive expect-no-outbox "$script")
    local want got marker end at last=0 rest
    while IFS= read -r rest; do
        want="${rest%% *}"; text="${rest#* }"
        got="$(grep -cF -- "$text" "$err")"
        [[ "$got" == "$want" ]] || { echo "FAIL $label: $got log lines \"$text\", not $want"; ok=1; }
    done < <(directive expect-log-count "$script")
    while IFS= read -r rest; do
        want="${rest%% | *}"; rest="${rest#* | }"
        marker="${rest%% | *}"; text="${rest#* | }"
        end="$(grep -nF -- "$marker" "$err" | head -n 1 | cut -d: -f1)"
        if [[ -z "$end" ]]; then echo "FAIL $label: no log line \"$marker\""; ok=1; continue; fi
        got="$(head -n "$end" "$err" | grep -cF -- "$text")"
        [[ "$got" == "$want" ]] ||
            { echo "FAIL $label: $got log lines \"$text\" up to \"$marker\", not $want"; ok=1; }
    done < <(directive expect-log-count-before "$script")
    while IFS= read -r text; do
        at="$(grep -nF -- "$text" "$err" | awk -F: -v after="$last" '$1 > after {print $1; exit}')"
        if [[ -z "$at" ]]; then
            echo "FAIL $label: no log line \"$text\" after line $last"; ok=1; break
        fi
        last="$at"
    done < <(directive expect-log-order "$script")
    if declare -F script_finish >/dev/null; then
        script_finish "$script" "$data" "$out" "$err" || { echo "FAIL $label: finish"; ok=1; }
    fi
    return $ok
}

# Runs every script of one suite folder (in a subshell: its exit status is the suite's).
run_suite() {
    local here="$e2e/$suite"
    if [[ ! -d "$here" ]]; then
        echo "FAIL $suite: no suite folder tests/e2e/$suite"; return 1
    fi
    echo "== $suite"
    suite_args=()
    if [[ -f "$here/setup.sh" ]]; then
        # shellcheck source=/dev/null
        BUILD_DIR="$build_dir" . "$here/setup.sh" || { echo "FAIL $suite: setup"; return 1; }
    fi
    # Scripts that are the second launch of another one.
    declare -A second=()
    for script in "$here"/*.txt; do
        while IFS= read -r other; do second["$other"]=1; done < <(directive restart-with "$script")
    done

    for script in "$here"/*.txt; do
        base="$(basename "$script")"
        [[ -n "${second[$base]:-}" ]] && continue
        name="${base%.txt}"
        data="$(mktemp -d)"
        label="$name"
        ok=1
        if declare -F suite_before_script >/dev/null; then
            suite_before_script "$script" || { echo "FAIL $label: before the script"; ok=0; }
        fi
        [[ $ok == 1 ]] && { run_one "$script" "$data" "$label" || ok=0; }
        if [[ $ok == 1 ]]; then
            while IFS= read -r other; do
                if [[ ! -f "$here/$other" ]]; then
                    echo "FAIL $name: no script $other to restart with"; ok=0; break
                fi
                label="$name+${other%.txt}"
                run_one "$here/$other" "$data" "$label" || { ok=0; break; }
            done < <(directive restart-with "$script")
        fi
        if [[ $ok == 1 ]]; then echo "ok   $label"; else failed=1; fi
        rm -rf "$data"
    done
    if declare -F suite_finish >/dev/null; then
        suite_finish || failed=1
    fi
    return $failed
}

for suite in "${suites[@]}"; do
    (run_suite) || failed=1
done
exit $failed
