#!/bin/sh
# run_example.sh EXPECTED STATUS [WINE_RUN] HOST ARGS...: runs the example
# host and checks that it prints the EXPECTED file (line ends normalised)
# and exits with STATUS.
set -eu
expected=$1 want=$2
shift 2
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
"$@" >"$out" || status=$?
tr -d '\r' <"$out" | diff -u "$expected" - || { echo "FAIL: output differs (exit status $status)" >&2; exit 1; }
[ "$status" -eq "$want" ] || { echo "FAIL: exit status $status, expected $want" >&2; exit 1; }
