#!/usr/bin/env bash
# A window closed as soon as it shows its first frame: the sound-device probe, which starts
# after that frame, is still running when the game ends. The game must wait for it rather than
# let it run on into the exit, where the libraries it uses are being taken down (it then
# logged "cannot load" with a freed library name, or worse). Twelve quick quits under Xvfb, each
# ending with status 0 and without such a line. Exits 77 (skipped) without xvfb-run.
#   tests/window/quick_quit.sh TINTORA_BINARY
set -euo pipefail
bin="$1"
. "$(dirname "$0")/window_test.sh"
"$bin" --headless --data-dir "$work/data" --frames 1 >/dev/null 2>&1

# One display for all the runs; each run's standard error is kept apart.
BIN="$bin" WORK="$work" SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    for i in $(seq 1 12); do
        printf "state\nquit\n" | "$BIN" --data-dir "$WORK/data" --screen 540x960 --script - \
            >/dev/null 2>"$WORK/err-$i.txt"
        echo "$?" >"$WORK/status-$i.txt"
    done'
failures=0
for i in $(seq 1 12); do
    status="$(cat "$work/status-$i.txt")"
    if [[ "$status" != 0 ]]; then
        echo "FAIL run $i: exit status $status"
        tail -3 "$work/err-$i.txt"
        failures=$((failures + 1))
    elif grep -a -e "cannot load " -e "AddressSanitizer" -e "runtime error" "$work/err-$i.txt"; then
        echo "FAIL run $i: the exit touched what it had taken down"
        failures=$((failures + 1))
    fi
done
[[ $failures == 0 ]] && echo "12 quick quits, each clean"
exit $((failures > 0))
