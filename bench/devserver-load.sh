#!/usr/bin/env bash
# Load figures of the development server, all on loopback and bounded in time:
#   1. throughput and latency percentiles of GET /remote-config with 200 connections for 30 s
#      (wrk -t4 -c200 -d30s --latency), the server keeping its state in a data folder (--data),
#      so that every request is written to the request log in SQLite;
#   2. how long 20 plain GETs take while 1,000 idle connections are held, and while 60 clients
#      send a request head a byte every 100 ms.
#   bench/devserver-load.sh [BUILD_DIR] [SECONDS]   (default: build, 30; build with
#                                                  -DCMAKE_BUILD_TYPE=Release)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
seconds="${2:-30}"
command -v wrk >/dev/null || { echo "devserver-load.sh: wrk is not installed (make deps)"; exit 2; }
. "$here/../tests/support/devserver.sh"
data="$(mktemp -d)"
trap 'devserver_stop; rm -rf "$data"' EXIT

devserver_start "$build" --data "$data"
echo "== GET /remote-config, 200 connections, ${seconds} s, --data"
wrk -t4 -c200 -d"${seconds}s" --latency "${DEVSERVER_URL}remote-config"

echo "== plain GETs beside idle and slow connections"
python3 - "$DEVSERVER_URL" <<'PY'
import resource, socket, sys, threading, time, urllib.request
url = sys.argv[1]
host, port = "127.0.0.1", int(url.rstrip("/").rsplit(":", 1)[1])
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, 4096), hard))
for mode, count in (("idle", 1000), ("slow", 60)):
    sockets = [socket.create_connection((host, port)) for _ in range(count)]
    stop = threading.Event()
    def drip():
        while not stop.is_set():
            for s in sockets:
                try:
                    s.send(b"X")
                except OSError:
                    pass
            time.sleep(0.1)
    if mode == "slow":
        for s in sockets:
            s.send(b"GET /remote-config HTTP/1.1\r\n")
        threading.Thread(target=drip, daemon=True).start()
    time.sleep(0.5)
    times = []
    for _ in range(20):
        start = time.monotonic()
        try:
            urllib.request.urlopen(url + "remote-config", timeout=30).read()
            times.append((time.monotonic() - start) * 1000)
        except OSError as e:
            print(f"{mode}: a GET failed: {e}")
            break
    stop.set()
    for s in sockets:
        s.close()
    if times:
        times.sort()
        print(f"{count} {mode} connections: {len(times)} GETs, median {times[len(times) // 2]:.1f} ms, "
              f"slowest {times[-1]:.1f} ms")
PY
