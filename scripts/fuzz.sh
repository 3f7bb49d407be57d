#!/usr/bin/env bash
# Builds the file store reader's libFuzzer target with clang in its own build folder and fuzzes
# it for a bounded time, seeded with fuzz/corpus/nrbf. Exits non-zero when the fuzzer finds a
# crash, a leak, a time-out or an allocation over the limit (the input is kept in the build
# folder and printed).
#
#   scripts/fuzz.sh [SECONDS] [--merge]
#     SECONDS  fuzzing time (default 60, or $FUZZ_SECONDS)
#     --merge  add the new inputs the fuzzer found interesting to fuzz/corpus/nrbf (minimised)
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
corpus="$root/fuzz/corpus/nrbf"
cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target nrbf_reader_fuzz >/dev/null

found="$build/found"
artifacts="$build/artifacts"
rm -rf "$found"
mkdir -p "$found" "$artifacts"

# Inputs up to 64 KiB; any single allocation over 32 MiB or any input taking over 5 s is a
# finding: the reader must never allocate more than the input justifies or hang.
"$build/nrbf_reader_fuzz" "$found" "$corpus" \
  -max_total_time="$seconds" -max_len=65536 -malloc_limit_mb=32 -rss_limit_mb=1024 -timeout=5 \
  -artifact_prefix="$artifacts/" -print_final_stats=1 2>"$build/fuzz.log" || {
  status=$?
  tail -n 40 "$build/fuzz.log" >&2
  echo "fuzz.sh: the fuzzer stopped with status $status; inputs in $artifacts" >&2
  exit 1
}
grep -E '^stat::(number_of_executed_units|new_units_added)' "$build/fuzz.log" || true

if [ "$merge" -eq 1 ]; then
  "$build/nrbf_reader_fuzz" -merge=1 -max_len=65536 "$corpus" "$found" 2>>"$build/fuzz.log"
  echo "fuzz.sh: corpus now holds $(ls "$corpus" | wc -l) inputs"
fi
