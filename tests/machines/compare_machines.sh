#!/bin/sh
# compare_machines.sh WIN32_BUILD WIN64_BUILD CORPUS_DIR FILE...
# Runs machine_host of the 32-bit build under 32-bit Wine and the one of the
# 64-bit build under 64-bit Wine, each against its own cssfilter.dll, on the
# FILEs and every file of CORPUS_DIR, and requires byte-identical results
# (and the same standard output, which only the filter writes to).
# Exits 77 (skipped) when the 32-bit build tree has no machine_host.
set -eu
other=$1 this=$2 corpus=$3
shift 3
fail() { echo "FAIL: $*" >&2; exit 1; }

for needed in machine_host.exe cssfilter.dll wine-run.sh; do
    if [ ! -f "$other/$needed" ]; then
        echo "SKIP: no 32-bit build to compare with ($other/$needed is missing; build the win32 preset first)"
        exit 77
    fi
done
[ -d "$corpus" ] || fail "no corpus directory $corpus"
for sheet in "$corpus"/*; do
    [ -f "$sheet" ] || fail "no files in the corpus directory $corpus"
    set -- "$@" "$sheet"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() { # run BUILD NAME FILE...: NAME.out the bytes, NAME.txt the summary, NAME.std standard output
    build=$1 name=$2
    shift 2
    (cd "$build" && ./wine-run.sh ./machine_host.exe "$work/$name.out" "$work/$name.raw" "$@") >"$work/$name.std" ||
        fail "machine_host of $build failed"
    tr -d '\r' <"$work/$name.raw" >"$work/$name.txt"
}
run "$other" 32 "$@"
run "$this" 64 "$@"

grep -qx 'pointer bytes 4' "$work/32.txt" || fail "$other/machine_host.exe is not the 32-bit host"
grep -qx 'pointer bytes 8' "$work/64.txt" || fail "$this/machine_host.exe is not the 64-bit host"
if ! cmp -s "$work/32.out" "$work/64.out"; then
    diff "$work/32.txt" "$work/64.txt" | sed 's/^</32-bit:/; s/^>/64-bit:/' >&2 || true
    cmp "$work/32.out" "$work/64.out" >&2 || true
    fail "the 32-bit and the 64-bit DLL differ"
fi
cmp "$work/32.std" "$work/64.std" >&2 || fail "the 32-bit and the 64-bit DLL write different standard output"
sed '/^pointer bytes/d' "$work/64.txt"
echo "identical: $(grep -c ' result ' "$work/64.txt") calls, $(wc -c <"$work/64.out") bytes of output, on $# files"
