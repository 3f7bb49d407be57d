# The online suite: the development server is started on a free port with a published level
# set, and every script runs with the server's settings file. Before each script the server is
# reset and the script's admin requests are made:
#   # admin: METHOD PATH JSON   e.g. POST admin/faults {"prefix": "/cdn-main/", "mode": "drop"};
#                               @descriptor@ in JSON stands for the published set's descriptor,
#                               @base@ for the server's address ("http://127.0.0.1:PORT/")
#                               @refused_descriptor@ for that of a set with an unplayable level
# A script may also name fault rules ("# fault: JSON"), posted before each of its launches. After each script no token the backend handed out may be in the game's
# output or outbox; after the scripts, the server's request log must hold no download token.
# Sourced by tests/e2e/run.sh (BUILD_DIR is set).
online_work="$(mktemp -d -t tintora-online.XXXXXX)"

. "$e2e/../support/devserver.sh"
online_cleanup() { devserver_stop; rm -rf "$online_work"; }
trap online_cleanup EXIT
mkdir -p "$online_work/levels"
devserver_start "$BUILD_DIR" --data "$online_work/server" --levels "$online_work/levels" \
    --settings-out "$online_work/settings.json" || return 1
# First a set whose second stage holds, at its level index 2, a colour outside the palette
# (announced by scripts as @refused_descriptor@), then the set the scripts update to.
"$BUILD_DIR/tools/levelgen/levelgen" publish "$online_work/levels" --stamp 1766448000777 \
    --levels 12 --stage-size 6 \
    --storage-prefix "${DEVSERVER_URL}storage/v0/b/tintora-levels.appspot.com/o/" \
    >/dev/null || { echo "FAIL levelgen publish"; return 1; }
mv "$online_work/levels/descriptor.json" "$online_work/refused-descriptor.json"
python3 - "$online_work/levels/levels/1766448000777/stage_002.json" <<'PY' || return 1
import json, sys
stage = json.load(open(sys.argv[1]))
stage["levels"][2]["tubes"][0][-1] = 99
json.dump(stage, open(sys.argv[1], "w"))
PY
"$BUILD_DIR/tools/levelgen/levelgen" publish "$online_work/levels" --stamp 1766448000555 \
    --levels 12 --stage-size 6 \
    --storage-prefix "${DEVSERVER_URL}storage/v0/b/tintora-levels.appspot.com/o/" \
    >/dev/null || { echo "FAIL levelgen publish"; return 1; }
suite_args=(--settings "$online_work/settings.json")

suite_before_script() {
    local request method path body
    devserver_admin POST admin/reset '{}' >/dev/null || return 1
    while IFS= read -r request; do
        read -r method path body <<<"$request"
        body="${body//@descriptor@/$(cat "$online_work/levels/descriptor.json")}"
        body="${body//@base@/$DEVSERVER_URL}"
        body="${body//@refused_descriptor@/$(cat "$online_work/refused-descriptor.json")}"
        devserver_admin "$method" "$path" "$body" >/dev/null || return 1
    done < <(directive admin "$1")
}

# (suite_before_script has reset the server: faults of an earlier script are gone.)
script_setup() {
    local rule
    while IFS= read -r rule; do
        devserver_admin POST admin/faults "$rule" >/dev/null || { echo "bad fault $rule"; return 1; }
    done < <(sed -n 's/^# fault: //p' "$1")
}

# The tokens the backend handed out to the game, kept in its preference store.
online_stored_tokens() {
    python3 - "$1/prefs.sqlite" <<'PY'
import sqlite3, sys
try:
    db = sqlite3.connect(sys.argv[1])
    for (v,) in db.execute("SELECT value FROM prefs WHERE key IN "
                           "('OVRA_TOKEN','OVRA_FIREBASE_TOKEN','OVRA_PUSH_TOKEN')"):
        if v:
            print(v)
except Exception:
    pass
PY
}

script_finish() {
    local data="$2" out="$3" err="$4" token
    for token in $(online_stored_tokens "$data"); do
        if grep -rqF -- "$token" "$out" "$err" "$data/outbox" 2>/dev/null; then
            echo "a backend token reached the game's output or outbox"
            return 1
        fi
    done
}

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
