#!/usr/bin/env bash
# Every thread the game starts has ended before the game exits: the game is run under strace,
# which sees each thread start (clone, clone3) and end (exit), on the ways a run ends:
#   headless     a script of frames, automatic play of two levels, a script that fails;
#   windowed     (under xvfb-run, when it is installed) a script that quits, and a window that
#                cannot be opened (no display).
#   tests/app/threads_end_before_exit.sh [TINTORA_BINARY]
# Exit status 0 when no thread was left running at any exit.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$here/../../build/app/tintora/tintora}"
command -v strace >/dev/null || { echo "threads_end_before_exit: strace is missing (scripts/install-deps.sh)"; exit 1; }
work="$(mktemp -d -t tintora-threads.XXXXXX)"
# No session bus: SDL's video start otherwise looks for one and can wait on it.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus"
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
printf 'frames 30\n' >"$work/frames.txt"
printf 'frames 30\nquit\n' >"$work/quit.txt"
printf 'frames 3\nno_such_command\n' >"$work/bad.txt"

failures=0
runs=0
# check NAME EXPECTED_STATUS COMMAND...: runs the game under strace and checks its threads.
check() {
    local name="$1" expected="$2"
    shift 2
    rm -rf "$work/data"
    mkdir "$work/data"
    XDG_DATA_HOME="$work/data" "$@" >"$work/$name.out" 2>"$work/$name.err"
    local status=$?
    runs=$((runs + 1))
    if [ "$status" -ne "$expected" ]; then
        echo "FAIL $name: exit status $status, not $expected"
        tail -3 "$work/$name.err"
        failures=$((failures + 1))
        return
    fi
    local verdict
    verdict="$(python3 - "$work/$name.trace" <<'PY'
import re, sys

started, ended, pending = {}, set(), {}
for line in open(sys.argv[1], errors="replace"):
    m = re.match(r"(\d+)\s+(.*)", line)
    if not m:
        continue
    tid, rest = m.groups()
    # A thread start is a clone or clone3 with CLONE_THREAD (a child process is not one);
    # strace may print the call in two parts when another thread runs meanwhile.
    call = re.match(r"(clone3?)\(", rest)
    if call:
        if "CLONE_THREAD" not in rest:
            continue
        if rest.endswith("<unfinished ...>"):
            pending[tid] = call.group(1)
            continue
    elif rest.startswith("<... clone"):
        if pending.pop(tid, None) is None:
            continue
    elif rest.startswith("exit(") or rest.startswith("<... exit resumed>"):
        ended.add(tid)
        continue
    else:
        continue
    child = re.search(r"= (\d+)$", rest)
    if child and child.group(1) != "0":
        started[child.group(1)] = tid
left = sorted(set(started) - ended)
if not started:
    print("FAIL no thread start seen")
elif left:
    print("FAIL %d of %d threads still running at exit: %s" % (len(left), len(started), ", ".join(
        "%s (started by %s)" % (t, started[t]) for t in left)))
else:
    print("ok %d threads" % len(started))
PY
)"
    case "$verdict" in
        ok*) echo "ok   $name: $verdict" ;;
        *)
            echo "FAIL $name: $verdict"
            failures=$((failures + 1))
            ;;
    esac
}

# (A sanitizer build's leak check cannot run under strace.)
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
trace() {  # NAME: the strace prefix writing NAME's trace
    echo strace -f -qq -o "$work/$1.trace" -e trace=clone,clone3,exit,exit_group
}

check frames 0 $(trace frames) "$bin" --headless --script "$work/frames.txt" --data-dir "$work/data"
check autoplay 0 $(trace autoplay) "$bin" --headless --autoplay 2 --data-dir "$work/data"
check failing_script 1 $(trace failing_script) "$bin" --headless --script "$work/bad.txt" \
    --data-dir "$work/data"
check no_display 1 env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 $(trace no_display) \
    "$bin" --frames 3 --data-dir "$work/data"
if command -v xvfb-run >/dev/null; then
    check windowed 0 xvfb-run -a $(trace windowed) "$bin" --script "$work/quit.txt" \
        --data-dir "$work/data"
fi
echo "threads_end_before_exit: $runs runs, $failures failed"
[ $failures -eq 0 ]
