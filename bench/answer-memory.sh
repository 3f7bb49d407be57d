#!/usr/bin/env bash
# Peak memory of the game while its online parties answer with a gigabyte: a small server of
# this script's own on 127.0.0.1 (a free port) streams 1 GiB to every request (the backend's
# registration, the remote configuration, the cloud sign-in), and the headless game runs with a
# settings file pointing every service at it. Its peak resident memory (/usr/bin/time -v) is
# printed beside that of the same run with no settings file (an idle, offline game).
#   bench/answer-memory.sh [BUILD_DIR] [SECONDS]   (defaults: build, 8 s of online start-up)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
seconds="${2:-8}"
game="$build/app/tintora/tintora"
[[ -x "$game" ]] || { echo "answer-memory.sh: missing $game"; exit 2; }

work="$(mktemp -d -t tintora-answer-memory.XXXXXX)"
server_pid=""
cleanup() {
    [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The server: every GET or POST is answered 200 with a 1 GiB JSON-looking body, announced as
# chunked (no length to refuse up front), at most 1 GiB per request and stopping when the
# client goes. It writes its port to a file once it listens.
python3 - "$work/port" "$work/sent" <<'PY' &
import http.server, socketserver, sys
port_file, sent_file = sys.argv[1], sys.argv[2]
BLOCK = b'{"data":{"uid":"' + b"u" * (256 * 1024)
TOTAL = 1 << 30
class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def log_message(self, *args):
        pass
    def answer(self):
        length = int(self.headers.get("Content-Length") or 0)
        if length:
            self.rfile.read(min(length, 1 << 20))
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Transfer-Encoding", "chunked")
        self.send_header("Connection", "close")
        self.end_headers()
        sent = 0
        try:
            while sent < TOTAL:
                self.wfile.write(b"%x\r\n%s\r\n" % (len(BLOCK), BLOCK))
                sent += len(BLOCK)
            self.wfile.write(b"0\r\n\r\n")
        except (BrokenPipeError, ConnectionResetError):
            pass
        with open(sent_file, "a") as f:
            f.write("%s %d\n" % (self.path.split("?")[0], sent))
    do_GET = answer
    do_POST = answer
class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
server = Server(("127.0.0.1", 0), Handler)
with open(port_file, "w") as f:
    f.write(str(server.server_address[1]))
server.serve_forever()
PY
server_pid=$!
for _ in $(seq 1 200); do [[ -s "$work/port" ]] && break; sleep 0.05; done
port="$(cat "$work/port")"
base="http://127.0.0.1:$port"
cat >"$work/settings.json" <<EOF
{"backend_url": "$base/ovra/", "remote_config_url": "$base/remote-config",
 "cloud_url": "$base/cloud/"}
EOF
printf 'wait_online %s\nstate\n' "$seconds" >"$work/online.txt"
printf 'frames %s\nstate\n' "$((seconds * 60))" >"$work/idle.txt"

peak() {  # label, flags...
    local label="$1"; shift
    rm -rf "$work/data"
    /usr/bin/time -v "$game" --headless --data-dir "$work/data" "$@" >/dev/null \
        2>"$work/time.txt" || true
    local kib
    kib="$(grep 'Maximum resident set size' "$work/time.txt" | awk '{print $NF}')"
    printf '%-44s %8s KiB  (%s MiB)\n' "$label" "$kib" \
        "$(awk -v k="$kib" 'BEGIN{printf "%.1f", k/1024}')"
}
echo "== peak resident memory (/usr/bin/time -v), headless, ${seconds} s"
peak "idle (no settings file, offline)" --script "$work/idle.txt"
peak "every service answering 1 GiB" --settings "$work/settings.json" --script "$work/online.txt"
echo "== bytes the server sent before the game stopped reading, per request"
sort "$work/sent" | uniq -c
