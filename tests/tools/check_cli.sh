#!/bin/sh
# check_cli.sh CASES SRC DLL OTHER_DLL PARTIAL_DLL [WINE_RUN] TOOL: runs the
# tool once per row of the CASES table and checks its exit code, standard
# output and standard error. A row is
#   [win|native] EXIT <TAB> STDOUT <TAB> STDERR <TAB> ARGUMENTS
# (win rows run only in a Windows build, native rows only natively). Each
# output spec is one or more checks joined by " && ": "-" empty, "*"
# anything, "~ERE" a line matches, "!ERE" no line matches, "=FILE" equal to
# that file, ">NAME" saved as @TMP@/NAME for later rows. In specs and
# arguments @SRC@, @TMP@, @DLL@, @OTHER_DLL@, @PARTIAL_DLL@, @TOOL@ and
# @VERSION@ stand for the source tree, a scratch folder, this build's DLL,
# the other machine's DLL, a DLL without ordinal 6, the tool, and the
# project's version (CSSFILTER_VERSION in the environment, dots escaped).
# Rows naming a DLL that is absent are skipped. Carriage returns are ignored.
set -u
cases=$1 src=$2 dll=$3 other=$4 partial=$5
shift 5
runner="" windows=0
if [ $# -gt 1 ]; then runner=$1 windows=1; fi
eval "tool=\${$#}"
version=$(printf '%s' "${CSSFILTER_VERSION:?the project version}" | sed 's/\./\\\\./g')
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Fixtures: a folder, bytes that are neither CSS nor a document, a file over
# the input limit (sparse), a malformed description.
mkdir "$tmp/dir"
printf '\000\001\002\377binary' >"$tmp/binary.bin"
truncate -s 300M "$tmp/huge.css"
printf '{"styles": [{"name": "A", "fontHieght": 1}]}' >"$tmp/unknown_field.json"
printf '{"styles": [' >"$tmp/truncated.json"

subst() {
    printf '%s' "$1" | sed -e "s|@SRC@|$src|g" -e "s|@TMP@|$tmp|g" -e "s|@DLL@|$dll|g" \
        -e "s|@OTHER_DLL@|$other|g" -e "s|@PARTIAL_DLL@|$partial|g" -e "s|@TOOL@|$tool|g" \
        -e "s|@VERSION@|$version|g"
}

# check SPEC FILE WHAT: 0 when every check of SPEC holds for FILE.
check() {
    spec=$1 file=$2 what=$3 ok=0
    rest=$spec
    while :; do
        part=${rest%% && *}
        case $part in
            -) [ ! -s "$file" ] || { echo "  $what is not empty"; ok=1; } ;;
            '*') ;;
            '~'*) grep -Eq -e "${part#\~}" "$file" || { echo "  $what has no line matching ${part#\~}"; ok=1; } ;;
            '!'*) ! grep -Eq -e "${part#!}" "$file" || { echo "  $what has a line matching ${part#!}"; ok=1; } ;;
            '='*) cmp -s "${part#=}" "$file" || { echo "  $what differs from ${part#=}"; ok=1; } ;;
            '>'*) cp "$file" "$tmp/${part#>}" ;;
            *) echo "  bad spec $part"; ok=1 ;;
        esac
        [ "$part" = "$rest" ] && break
        rest=${rest#* && }
    done
    return $ok
}

tab=$(printf '\t')
failed=0 ran=0 row=0
while IFS="$tab" read -r status stdout stderr arguments; do
    row=$((row + 1))
    case $status in '#'* | '') continue ;; esac
    case $status in
        'win '*) [ $windows = 1 ] || continue; status=${status#win } ;;
        'native '*) [ $windows = 0 ] || continue; status=${status#native } ;;
    esac
    case $arguments in
        *@OTHER_DLL@*) [ -f "$other" ] || { echo "skipped row $row: no $other"; continue; } ;;
        *@PARTIAL_DLL@*) [ -f "$partial" ] || continue ;;
    esac
    arguments=$(subst "$arguments") stdout=$(subst "$stdout") stderr=$(subst "$stderr")
    eval "set -- $arguments"
    got=0
    $runner "$tool" "$@" >"$tmp/out.raw" 2>"$tmp/err.raw" || got=$?
    tr -d '\r' <"$tmp/out.raw" >"$tmp/out"
    tr -d '\r' <"$tmp/err.raw" >"$tmp/err"
    ran=$((ran + 1))
    bad=0
    [ "$got" = "$status" ] || { echo "  exit code $got, expected $status"; bad=1; }
    check "$stdout" "$tmp/out" "standard output" || bad=1
    check "$stderr" "$tmp/err" "standard error" || bad=1
    if [ $bad = 1 ]; then
        echo "FAIL row $row: cssfilter $arguments"
        sed 's/^/  | /' "$tmp/out" | head -20
        sed 's/^/  ! /' "$tmp/err" | head -20
        failed=$((failed + 1))
    fi
done <"$cases"
echo "$ran command lines, $failed failed"
[ $failed = 0 ] && [ $ran -gt 0 ]
