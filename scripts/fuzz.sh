#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in their own build folder and fuzzes each for a
# bounded time, seeded with its corpus:
#   nrbf_reader_fuzz   the file store's record reader   fuzz/corpus/nrbf
#   level_files_fuzz   the level map and stage files    fuzz/corpus/levels
#   template_fuzz      templates, read and built         fuzz/corpus/templates
#   remote_config_fuzz the remote-configuration reader   fuzz/corpus/remote_config
#   backend_answer_fuzz the backend's answers            fuzz/corpus/backend
#   cdn_config_fuzz    "cdn_config" and the address rule fuzz/corpus/cdn_config
#   settings_fuzz      the settings file                 fuzz/corpus/settings
# Exits non-zero when a fuzzer finds a crash, a leak, a time-out or an allocation over the limit
# (the input is kept in the build folder and printed).
#
#   scripts/fuzz.sh [SECONDS] [--merge]
#     SECONDS  fuzzing time per target (default 60, or $FUZZ_SECONDS)
#     --merge  add the new inputs a fuzzer found interesting to its corpus (minimised)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${FUZZ_SECONDS:-60}"
merge=0
for arg in "$@"; do
  case "$arg" in
    --merge) merge=1 ;;
    ''|*[!0-9]*) echo "fuzz.sh: unknown argument $arg" >&2; exit 2 ;;
    *) seconds="$arg" ;;
  esac
done

build="$root/build-fuzz"
cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target nrbf_reader_fuzz level_files_fuzz template_fuzz remote_config_fuzz \
    backend_answer_fuzz cdn_config_fuzz settings_fuzz -j "${JOBS:-4}" >/dev/null

# target, corpus folder name
fuzz_one() {
  local target="$1" corpus="$root/fuzz/corpus/$2"
  local found="$build/found-$2" artifacts="$build/artifacts-$2" log="$build/fuzz-$2.log"
  rm -rf "$found"
  mkdir -p "$found" "$artifacts"
  echo "fuzz.sh: $target for $seconds s"
  # Inputs up to 64 KiB; any single allocation over 32 MiB or any input taking over 5 s is a
  # finding: the readers must never allocate more than the input justifies or hang.
  "$build/$target" "$found" "$corpus" \
    -max_total_time="$seconds" -max_len=65536 -malloc_limit_mb=32 -rss_limit_mb=2048 -timeout=5 \
    -artifact_prefix="$artifacts/" -print_final_stats=1 2>"$log" || {
    local status=$?
    tail -n 40 "$log" >&2
    echo "fuzz.sh: $target stopped with status $status; inputs in $artifacts" >&2
    exit 1
  }
  grep -E '^stat::(number_of_executed_units|new_units_added)' "$log" || true
  if [ "$merge" -eq 1 ]; then
    "$build/$target" -merge=1 -max_len=65536 "$corpus" "$found" 2>>"$log"
    echo "fuzz.sh: $corpus now holds $(ls "$corpus" | wc -l) inputs"
  fi
}

fuzz_one nrbf_reader_fuzz nrbf
fuzz_one level_files_fuzz levels
fuzz_one template_fuzz templates
fuzz_one remote_config_fuzz remote_config
fuzz_one backend_answer_fuzz backend
fuzz_one cdn_config_fuzz cdn_config
fuzz_one settings_fuzz settings
