#!/bin/sh
# check_symbols.sh DLL DEBUG OBJDUMP ADDR2LINE
# The shipped DLL has no debug sections, only a .gnu_debuglink naming DEBUG;
# DEBUG has the DLL's sections at the same addresses and sizes (it belongs
# to this DLL), and resolves the address of each export in the DLL's export
# table to the filter's own function of that name in src/filter/exports.cpp.
set -eu
dll=$1 debug=$2 objdump=$3 addr2line=$4
fail() { echo "FAIL: $*" >&2; exit 1; }

sections() { # name, size and address of each loaded section of $1
    "$objdump" -h "$1" | awk '$1 ~ /^[0-9]+$/ && $2 !~ /^\.(debug_|gnu_debuglink)/ {print $2, $3, $4}'
}
"$objdump" -h "$dll" | grep -q '[[:space:]]\.debug_' && fail "$dll has debug sections"
"$objdump" -h "$dll" | grep -q '[[:space:]]\.gnu_debuglink[[:space:]]' || fail "$dll has no debug link"
strings -a "$dll" | grep -qx "$(basename "$debug")" || fail "$dll does not link $(basename "$debug")"
"$objdump" -h "$debug" | grep -q '[[:space:]]\.debug_info[[:space:]]' || fail "$debug has no .debug_info"
[ "$(sections "$dll")" = "$(sections "$debug")" ] || fail "the sections of $debug are not those of $dll"

dump=$("$objdump" -p "$dll")
base=$(echo "$dump" | sed -n 's/^ImageBase[[:space:]]*\([0-9a-fA-F]*\).*/\1/p')
# "[   4] +base[   5] 17a0 Export RVA" and "[   4] VN_Ex_Import": the RVA and
# the name of each address table index.
rvas=$(echo "$dump" | sed -n 's/^[[:space:]]*\[[[:space:]]*\([0-9]*\)\] +base\[[[:space:]]*[0-9]*\][[:space:]]*\([0-9a-fA-F]*\) Export RVA.*/\1 \2/p')
names=$(echo "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    sed -n 's/^[[:space:]]*\[[[:space:]]*\([0-9]*\)\][[:space:]]*\([^[:space:]]*\).*/\1 \2/p')
[ -n "$base" ] && [ -n "$rvas" ] && [ -n "$names" ] || fail "no export table in $dll"
echo "$names" | while read -r index name; do
    rva=$(echo "$rvas" | awk -v i="$index" '$1 == i {print $2}')
    address=$(printf '0x%x' $((0x$base + 0x$rva)))
    resolved=$("$addr2line" -f -e "$debug" "$address" | tr '\n' ' ')
    echo "$name at $address: $resolved"
    function=${resolved%% *}
    [ "${function%@*}" = "$name" ] || fail "$address resolves to $function, not $name"
    case $resolved in
    *src/filter/exports.cpp:[0-9]*) ;;
    *) fail "$address is not placed in src/filter/exports.cpp: $resolved" ;;
    esac
done
echo "symbols of $dll are in $debug"
