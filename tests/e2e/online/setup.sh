# The online suite: the development server is started on a free port with a published level
# set, and every script runs with the server's settings file. After the scripts, the server's
# request log must hold no download token. Sourced by tests/e2e/run.sh (BUILD_DIR is set).
online_work="$(mktemp -d -t tintora-online.XXXXXX)"

. "$e2e/../support/devserver.sh"
online_cleanup() { devserver_stop; rm -rf "$online_work"; }
trap online_cleanup EXIT
mkdir -p "$online_work/levels"
devserver_start "$BUILD_DIR" --data "$online_work/server" --levels "$online_work/levels" \
    --settings-out "$online_work/settings.json" || return 1
"$BUILD_DIR/tools/levelgen/levelgen" publish "$online_work/levels" --stamp 1766448000555 \
    --levels 12 --stage-size 6 \
    --storage-prefix "${DEVSERVER_URL}storage/v0/b/tintora-levels.appspot.com/o/" \
    >/dev/null || { echo "FAIL levelgen publish"; return 1; }
suite_args=(--settings "$online_work/settings.json")

# No token the published set carries may show in the request log.
suite_finish() {
    local log token
    log="$(devserver_admin GET admin/requests)" || { echo "FAIL admin/requests"; return 1; }
    for token in $(grep -o 'token=[0-9a-f-]*' "$online_work/levels/descriptor.json" \
        "$online_work"/levels/levels/*/mapdata.json | sed 's/.*token=//'); do
        if grep -qF -- "$token" <<<"$log"; then
            echo "FAIL a download token is in the request log"
            return 1
        fi
    done
}
