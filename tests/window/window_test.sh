# Sourced by the window tests: exits 77 (skipped) without xvfb-run; otherwise `work` is a
# scratch folder removed at exit, and SDL's video start finds no session bus to look for (it
# can wait on one).
if ! command -v xvfb-run >/dev/null; then
    echo "skipped: xvfb-run is not installed (Debian package xvfb)"
    exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus"
