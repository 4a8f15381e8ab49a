#!/bin/sh
# check_explain.sh EXPECTED CSS [WINE_RUN] TOOL: runs `import CSS` with and
# without --explain. The explained run must print the report (up to its
# first empty line; equal to the EXPECTED file unless that is "-"), then
# exactly the plain run's output, and both must exit alike.
set -eu
expected=$1 css=$2
shift 2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
plain_status=0 explain_status=0
"$@" import "$css" >"$dir/plain.raw" || plain_status=$?
"$@" import --explain "$css" >"$dir/explain.raw" || explain_status=$?
tr -d '\r' <"$dir/plain.raw" >"$dir/plain"
tr -d '\r' <"$dir/explain.raw" >"$dir/explain"
[ "$plain_status" -eq "$explain_status" ] ||
    { echo "FAIL: exit status $explain_status with --explain, $plain_status without" >&2; exit 1; }
sed '/^$/q' "$dir/explain" >"$dir/report"
head -n 1 "$dir/report" | grep -q '^explain: ' || { echo "FAIL: no report first" >&2; exit 1; }
if [ "$expected" != - ]; then
    diff -u "$expected" "$dir/report" || { echo "FAIL: report differs" >&2; exit 1; }
fi
size=$(wc -c <"$dir/report")
tail -c +$((size + 1)) "$dir/explain" >"$dir/rest"
cmp "$dir/plain" "$dir/rest" || { diff -u "$dir/plain" "$dir/rest" | head -40; echo "FAIL: import output differs with --explain" >&2; exit 1; }
[ -s "$dir/plain" ] || { echo "FAIL: no import output" >&2; exit 1; }
