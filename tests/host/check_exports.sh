#!/bin/sh
# check_exports.sh pe32|pe64|elf LIBRARY DEF [OBJDUMP]
# pe32, pe64: the DLL is PE32 for i386 or PE32+ for x86-64, exports exactly
#      the names and ordinals of DEF, imports only kernel32, user32 and
#      msvcrt, and checks pointers with VirtualQuery, importing none of the
#      IsBad*Ptr probes (OBJDUMP: the cross objdump that reads it).
# elf: the shared object's dynamic symbols are exactly the names of DEF and
#      the five global memory calls of the platform layer.
set -eu
kind=$1 library=$2 def=$3 objdump=${4:-objdump}
expected=$(sed -n 's/^[[:space:]]*\([A-Za-z_][A-Za-z0-9_]*\)[[:space:]]*@\([0-9][0-9]*\).*/\2 \1/p' "$def" | sort)
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -n "$expected" ] || fail "no exports in $def"

case $kind in
pe32 | pe64)
    dump=$("$objdump" -p "$library")
    if [ "$kind" = pe32 ]; then
        magic=010b format=pei-i386
    else
        magic=020b format=pei-x86-64
    fi
    echo "$dump" | grep -q "Magic[[:space:]]*$magic" || fail "not $kind (magic $magic)"
    echo "$dump" | grep -q "file format $format\$" || fail "not $format"
    base=$(echo "$dump" | sed -n 's/^Ordinal Base[[:space:]]*\([0-9]*\).*/\1/p' | head -n 1)
    [ -n "$base" ] || fail "no export table"
    # "[   6] GetFilterInfo": index into the address table, then the name.
    actual=$(echo "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
        sed -n 's/^[[:space:]]*\[[[:space:]]*\([0-9]*\)\][[:space:]]*\([^[:space:]]*\).*/\1 \2/p' |
        while read -r index name; do echo "$((index + base)) $name"; done | sort)
    [ "$actual" = "$expected" ] || fail "exports differ: expected
$expected
got
$actual"
    # Address table entries: only the listed ordinals may be present.
    ordinals=$(echo "$dump" | sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\] +base\[[[:space:]]*\([0-9]*\)\].*/\1/p' | sort -n | tr '\n' ' ')
    wanted=$(echo "$expected" | cut -d' ' -f1 | sort -n | tr '\n' ' ')
    [ "$ordinals" = "$wanted" ] || fail "address table ordinals: expected $wanted got $ordinals"
    imports=$(echo "$dump" | sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' | tr 'A-Z' 'a-z' | sort -u)
    for dll in $imports; do
        case $dll in
        kernel32.dll | user32.dll | msvcrt.dll) ;;
        *) fail "imports $dll" ;;
        esac
    done
    # Host pointers are checked with VirtualQuery, never with the probes
    # that touch the memory they check (a stack guard page would be lost).
    functions=$(echo "$dump" | sed -n '/The Import Tables/,/The Export Tables/p' |
        sed -n 's/^[[:space:]]*[0-9a-f][0-9a-f]*[[:space:]][[:space:]]*[0-9][0-9]*[[:space:]][[:space:]]*\([A-Za-z_][A-Za-z0-9_]*\).*/\1/p')
    echo "$functions" | grep -qx VirtualQuery || fail "does not import VirtualQuery"
    for probe in IsBadReadPtr IsBadWritePtr IsBadStringPtrA IsBadStringPtrW IsBadCodePtr IsBadHugeReadPtr IsBadHugeWritePtr; do
        if echo "$functions" | grep -qx "$probe"; then fail "imports $probe"; fi
    done
    ;;
elf)
    actual=$(nm -D --defined-only "$library" | awk '{print $3}' | sort)
    # The five exports, and the global memory calls a Linux host needs.
    names=$( (echo "$expected" | cut -d' ' -f2; printf '%s\n' GlobalAlloc GlobalFree GlobalLock GlobalSize GlobalUnlock) | sort)
    [ "$actual" = "$names" ] || fail "dynamic symbols differ: expected
$names
got
$actual"
    ;;
*) fail "unknown kind $kind" ;;
esac
echo "exports of $library match $def"
