#!/usr/bin/env bash
# Generated library -> export -> import into an empty library -> export:
# both files must be the same, and importing the file back into the full
# library must add nothing.
#   roundtrip.sh GV-GENLIB GIGVAULT-CLI [GENLIB OPTIONS]
set -euo pipefail
GENLIB=$1 CLI=$2
shift 2
OPTS=("$@")
[ ${#OPTS[@]} -eq 0 ] && OPTS=(--seed 7 --concerts 400 --songs 150 --live 3000 --recordings 300 --tracks 3500)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
"$GENLIB" "${OPTS[@]}" "$WORK/GV_SOURC.MDB" "Source"
"$CLI" --dir "$WORK" create "Copy" >/dev/null
"$CLI" --dir "$WORK" export Source "$WORK/first.txt" >/dev/null
"$CLI" --dir "$WORK" import Copy "$WORK/first.txt" --add-all --log "$WORK/log1.txt" >/dev/null
"$CLI" --dir "$WORK" export Copy "$WORK/second.txt" >/dev/null
if ! cmp -s "$WORK/first.txt" "$WORK/second.txt"; then
    echo "round trip: the second export differs from the first" >&2
    diff <(tr -d '\r' <"$WORK/first.txt") <(tr -d '\r' <"$WORK/second.txt") | head -40 >&2
    exit 1
fi
out=$("$CLI" --dir "$WORK" import Source "$WORK/first.txt" --skip-all --log "$WORK/log2.txt")
case "$out" in
"0 items added.  Import successfully completed!"*) ;;
*) echo "re-import into the full library: $out" >&2; exit 1 ;;
esac
if grep -v -e '^$' -e '^Checking for new ' -e '^Update file read as ' "$WORK/log2.txt" | head -5 | grep -q .; then
    echo "re-import logged decisions:" >&2
    grep -v -e '^$' -e '^Checking for new ' -e '^Update file read as ' "$WORK/log2.txt" | head -20 >&2
    exit 1
fi
echo "round trip ok: $(wc -c <"$WORK/first.txt") bytes"
