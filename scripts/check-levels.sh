#!/usr/bin/env bash
# Replays the stored solution of every shipped level by the pour rule and fails loudly unless
# each one ends with every tube empty or full of one colour. Uses $LEVELGEN when set; otherwise
# builds the levelgen target in $BUILD (default: build). $RESOURCES names another resource root.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${BUILD:-build}"
resources="${RESOURCES:-assets/Resources}"
tool="${LEVELGEN:-$build/tools/levelgen/levelgen}"
if [ -z "${LEVELGEN:-}" ]; then
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  if ! { { [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja; } &&
         cmake --build "$build" --target levelgen; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "check-levels: FAILED: could not build levelgen" >&2
    exit 1
  fi
fi

if ! "$tool" check --resources "$resources"; then
  echo "check-levels: FAILED: the shipped levels above do not replay to a win" >&2
  exit 1
fi
echo "check-levels: every shipped level replays to a win"
