#!/usr/bin/env bash
# Fails when a C++ file of src/, tests/, bench/ or fuzz/ differs from the
# committed .clang-format. Skipped when clang-format is not installed, or
# with GV_SKIP_FORMAT=1.
#   scripts/check-format.sh          check (clang-format --dry-run -Werror)
#   scripts/check-format.sh --fix    reformat the files in place
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${GV_SKIP_FORMAT:-0}" = 1 ]; then
    echo "Format check skipped (GV_SKIP_FORMAT=1)" >&2
    exit 0
fi
cf=${CLANG_FORMAT:-$(command -v clang-format || true)}
if [ -z "$cf" ]; then
    echo "Format check skipped: clang-format is not installed" >&2
    exit 0
fi
mapfile -d '' files < <(git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
    'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h' 2>/dev/null ||
    find src tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print0)
[ ${#files[@]} -eq 0 ] && exit 0
if [ "${1:-}" = --fix ]; then
    exec "$cf" -i "${files[@]}"
fi
if ! "$cf" --dry-run -Werror "${files[@]}" 2>/dev/null; then
    "$cf" --dry-run "${files[@]}" 2>&1 | grep -E '^[^ ]+:[0-9]+:[0-9]+: (error|warning)' | cut -d: -f1 | sort -u |
        sed 's/^/Not formatted: /' >&2
    echo "Run scripts/check-format.sh --fix (or GV_SKIP_FORMAT=1 to skip the check)." >&2
    exit 1
fi
