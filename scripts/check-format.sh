#!/usr/bin/env bash
# Checks that our C++ code (engine sdk src app tools tests bench fuzz) is formatted with the
# repository's .clang-format: prints what is off in each file and exits with 1 when anything
# is. Fix with `clang-format -i FILE`.
#   scripts/check-format.sh
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -- engine sdk src app tools tests bench fuzz | grep -E '\.(h|cpp)$')
if ! clang-format --dry-run --Werror "${files[@]}"; then
    echo "check-format: files above are not formatted with .clang-format"
    exit 1
fi
echo "check-format: ${#files[@]} files formatted"
