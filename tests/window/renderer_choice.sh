#!/usr/bin/env bash
# The window's renderer as the game chooses it, in a real X11 window under Xvfb: asked for, the
# software renderer is used; left to choose, the game draws in software exactly when the OpenGL
# driver SDL would use draws in software (or when the machine has no graphics device at all);
# asked for the accelerated renderer, it keeps it. Exits 77 (skipped) without xvfb-run.
#   tests/window/renderer_choice.sh TINTORA_BINARY
set -euo pipefail
bin="$1"
. "$(dirname "$0")/window_test.sh"
data="$work"

# The renderer member of the state line of a windowed run with TINTORA_RENDERER=$1. In a
# sanitizer build the leak check leaves out Mesa's OpenGL driver, which SDL loads for the
# accelerated renderer and which keeps memory it never frees (the game's own allocations are
# checked by the runs that load no driver).
renderer() {
    local leaks=1
    [[ "$1" == accelerated ]] && leaks=0
    printf 'frames 2\nstate\nquit\n' |
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=$leaks" \
        TINTORA_RENDERER="$1" SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1280x1024x24" \
            "$bin" --data-dir "$data" --script - 2>"$data/err.txt" |
        python3 -c 'import json, sys; print(json.dumps(json.loads(sys.stdin.readlines()[-1])["renderer"]))'
}

"$bin" --headless --data-dir "$data" --frames 1 >/dev/null 2>&1
software="$(renderer software)"
automatic="$(renderer auto)"
accelerated="$(renderer accelerated)"
echo "software:    $software"
echo "auto:        $automatic"
echo "accelerated: $accelerated"
python3 - "$software" "$automatic" "$accelerated" <<'PY'
import json, sys
software, automatic, accelerated = (json.loads(a) for a in sys.argv[1:])
soft_names = ("llvmpipe", "softpipe", "swrast", "software rasterizer")
def drawn_in_software(gl):
    return any(n in gl.lower() for n in soft_names)
problems = []
if software["name"] != "software" or not software["software"]:
    problems.append("asked for software, the game drew with " + software["name"])
if accelerated["software"]:
    if "no accelerated renderer" not in accelerated["reason"]:
        problems.append("asked for the accelerated renderer, the game took software: "
                        + accelerated["reason"])
elif not accelerated["name"].startswith("opengl"):
    problems.append("the accelerated renderer is " + accelerated["name"])
gl = accelerated["gl_renderer"]
if automatic["software"]:
    if not (drawn_in_software(gl) or "no graphics device" in automatic["reason"]
            or accelerated["software"]):
        problems.append("left to choose, the game took software beside " + gl)
elif drawn_in_software(automatic["gl_renderer"]) or drawn_in_software(gl):
    problems.append("left to choose, the game kept a software OpenGL: " + automatic["gl_renderer"])
for p in problems:
    print("FAIL", p)
sys.exit(1 if problems else 0)
PY
echo "renderer choice holds"
