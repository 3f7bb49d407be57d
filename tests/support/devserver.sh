# Shell helpers for end-to-end scripts that need the development server. Source it:
#   . tests/support/devserver.sh
#   devserver_start BUILD_DIR [server options...]   # sets DEVSERVER_PID, DEVSERVER_URL
#   devserver_admin POST admin/faults '{"prefix":"/cdn-main/","mode":"status 503"}'
#   devserver_stop
# The server takes a free port; its address comes from its first line; it is stopped by its
# pid. Every wait is bounded.

devserver_start() {
    local build="$1"
    shift
    DEVSERVER_LOG="$(mktemp -t devserver.XXXXXX)"
    # Standard output carries the address line; its log lines go to a file of their own.
    "$build/tools/devserver/tintora-devserver" --port 0 "$@" >"$DEVSERVER_LOG" \
        2>"$DEVSERVER_LOG.err" &
    DEVSERVER_PID=$!
    DEVSERVER_URL=""
    local tries=0
    while [ -z "$DEVSERVER_URL" ] && [ $tries -lt 100 ]; do
        if ! kill -0 "$DEVSERVER_PID" 2>/dev/null; then
            break
        fi
        DEVSERVER_URL="$(sed -n '1s/^listening on \(http:\/\/127\.0\.0\.1:[0-9]*\/\)$/\1/p' "$DEVSERVER_LOG")"
        [ -n "$DEVSERVER_URL" ] || sleep 0.1
        tries=$((tries + 1))
    done
    if [ -z "$DEVSERVER_URL" ]; then
        echo "devserver_start: the server did not start:" >&2
        cat "$DEVSERVER_LOG" "$DEVSERVER_LOG.err" >&2
        devserver_stop
        return 1
    fi
    export DEVSERVER_PID DEVSERVER_URL
}

# devserver_admin METHOD PATH [JSON]: one request to the server, the answer on stdout; fails
# on a connection error or a status of 400 and above.
devserver_admin() {
    local method="$1" path="$2" body="${3:-}"
    if [ -n "$body" ]; then
        curl -sS --fail-with-body --max-time 10 -X "$method" -H 'Content-Type: application/json' \
            --data-binary "$body" "${DEVSERVER_URL}${path}"
    else
        curl -sS --fail-with-body --max-time 10 -X "$method" "${DEVSERVER_URL}${path}"
    fi
}

devserver_stop() {
    if [ -n "${DEVSERVER_PID:-}" ]; then
        kill -TERM "$DEVSERVER_PID" 2>/dev/null || true
        local tries=0
        while kill -0 "$DEVSERVER_PID" 2>/dev/null && [ $tries -lt 100 ]; do
            sleep 0.1
            tries=$((tries + 1))
        done
        kill -KILL "$DEVSERVER_PID" 2>/dev/null || true
        wait "$DEVSERVER_PID" 2>/dev/null || true
        DEVSERVER_PID=""
    fi
    [ -n "${DEVSERVER_LOG:-}" ] && rm -f "$DEVSERVER_LOG" "$DEVSERVER_LOG.err"
    DEVSERVER_LOG=""
}
