#!/bin/sh
# install_test.sh KIND SOURCE_DIR ORIGIN [OPTION=VALUE...]
# The integration kit as a host team meets it, for KIND native, win32 or
# win64. ORIGIN is where the kit comes from:
#   install:BUILD_DIR   `cmake --install BUILD_DIR` into an empty prefix
#   zip:ZIP             the release ZIP, unpacked into an empty folder after
#                       its line in the SHA256SUMS beside it is checked
# Then, against nothing but that folder: its files, and consumers built and
# run (Windows programs under Wine) through every documented route:
#   the example host (host.c) on a plain compiler line, run on real inputs;
#   pkg-config with the folder as the only search path;
#   find_package with CMAKE_PREFIX_PATH at the folder (a C and a C++ host),
#     and a project of the other machine failing there by name;
#   the C++ host linked with the mingw-w64 import library, and loading the
#     DLL at run time by ordinal;
#   the MSVC import library, read back, linked by lld and the GNU linker,
#     and by lld-link with an object compiled for the MSVC ABI;
#   the tool, and the DLL's separate symbols.
# OPTIONs: cc, cxx, cflags, cxxflags, libs, wine (the build's Wine runner),
# toolchain and other_toolchain (CMake toolchain files of this and the other
# machine), objdump, addr2line.
set -eu
kind=$1 source=$2 origin=$3
shift 3
cc=cc cxx=c++ cflags="" cxxflags="" libs="" wine="" toolchain="" other_toolchain="" objdump=objdump addr2line=addr2line
for option in "$@"; do
    value=${option#*=}
    case $option in
    cc=*) cc=$value ;;
    cxx=*) cxx=$value ;;
    cflags=*) cflags=$value ;;
    cxxflags=*) cxxflags=$value ;;
    libs=*) libs=$value ;;
    wine=*) wine=$value ;;
    toolchain=*) toolchain=$value ;;
    other_toolchain=*) other_toolchain=$value ;;
    objdump=*) objdump=$value ;;
    addr2line=*) addr2line=$value ;;
    *) echo "unknown option $option" >&2; exit 2 ;;
    esac
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
here=$source/tests/install
windows=false
[ "$kind" = native ] || windows=true
exe=""
$windows && exe=.exe

case $origin in
install:*)
    prefix=$work/prefix
    cmake --install "${origin#install:}" --prefix "$prefix" >/dev/null
    ;;
zip:*)
    zip=${origin#zip:}
    name=$(basename "$zip")
    line=$(grep "  $name\$" "$(dirname "$zip")/SHA256SUMS") || fail "$name is not in SHA256SUMS"
    (cd "$(dirname "$zip")" && echo "$line" | sha256sum -c --quiet -) || fail "$name does not match SHA256SUMS"
    mkdir "$work/unpacked"
    (cd "$work/unpacked" && cmake -E tar xf "$zip")
    top=$(ls "$work/unpacked")
    [ "$top" = "${name%.zip}" ] || fail "$name holds $top, not one folder ${name%.zip}"
    prefix=$work/unpacked/$top
    ;;
*) fail "unknown origin $origin" ;;
esac

# The files, and on Windows nothing outside the kit's folders.
if $windows; then
    files="bin/cssfilter.dll bin/cssfilter.exe lib/libcssfilter.dll.a lib/cssfilter.lib lib/cssfilter.def
        debug/cssfilter.dll.debug share/cmake/cssfilter/cssfilterConfig.cmake
        share/cmake/cssfilter/cssfilterConfigVersion.cmake docs/abi.md docs/layouts.md docs/integrating.md
        LICENSE CHANGELOG.md"
    for entry in $(ls "$prefix"); do
        case $entry in
        bin | lib | include | share | debug | docs | examples | LICENSE | CHANGELOG.md) ;;
        *) fail "unexpected $entry in the kit" ;;
        esac
    done
    examples=$prefix/examples
else
    files="lib/libcssfilter.so bin/cssfilter lib/cmake/cssfilter/cssfilterConfig.cmake
        lib/cmake/cssfilter/cssfilterConfigVersion.cmake share/doc/cssfilter/abi.md share/doc/cssfilter/layouts.md
        share/doc/cssfilter/integrating.md share/doc/cssfilter/LICENSE share/doc/cssfilter/CHANGELOG.md"
    examples=$prefix/share/doc/cssfilter
fi
for f in $files include/cssfilter.h lib/pkgconfig/cssfilter.pc; do
    [ -f "$prefix/$f" ] || fail "not in the kit: $f"
done
for f in "$source"/examples/*.c; do
    [ -f "$examples/$(basename "$f")" ] || fail "example not in the kit: $(basename "$f")"
done
example=$examples/host.c
if $windows; then notes=$prefix; else notes=$prefix/share/doc/cssfilter; fi
grep -q '^MIT License$' "$notes/LICENSE" || fail "LICENSE is not the MIT license"
grep -q '^## \[[0-9]' "$notes/CHANGELOG.md" || fail "CHANGELOG.md lists no version"

run() { # run DIR PROGRAM [ARGS...]: runs DIR/PROGRAM, with the kit's DLL beside it
    dir=$1 program=$2
    shift 2
    if $windows; then
        cp "$prefix/bin/cssfilter.dll" "$dir/"
        (cd "$dir" && "$wine" "./$program.exe" "$@") | tr -d '\r'
    else
        LD_LIBRARY_PATH="$prefix/lib" "$dir/$program" "$@"
    fi
}
expect_ok() { # expect_ok ROUTE OUTPUT
    [ "$2" = "consumer ok" ] || fail "$1: $2"
    echo "$1: $2"
}
strict_c="-std=c89 -pedantic -Wall -Wextra -Werror"
strict_cxx="-std=c++98 -pedantic -Wall -Wextra -Werror"

# The example host on a plain compiler line, on the inputs of its own tests.
mkdir "$work/example"
# shellcheck disable=SC2086
"$cc" $cflags $strict_c -I"$prefix/include" "$example" -L"$prefix/lib" -lcssfilter $libs -o "$work/example/host$exe"
if $windows; then
    cp "$prefix/bin/cssfilter.dll" "$work/example/"
    sh "$here/run_example.sh" "$here/host_sample.expected" 0 "$wine" "$work/example/host.exe" import "$here/host_sample.css"
else
    LD_LIBRARY_PATH="$prefix/lib" sh "$here/run_example.sh" "$here/host_sample.expected" 0 "$work/example/host" \
        import "$here/host_sample.css"
fi
run "$work/example" host export "$source/samples/sample.doc" | grep -q '^exported [1-9][0-9]* bytes of CSS$' ||
    fail "example host: export of samples/sample.doc"
echo "example host (plain compiler line): import and export ok"

# pkg-config, as a cross build uses it: the kit is the only search path.
machine=$(PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" pkg-config --variable=machine cssfilter)
case $kind:$machine in
win32:win32 | win64:win64 | native:linux*) ;;
*) fail "pkg-config: the $kind kit says machine=$machine" ;;
esac
flags=$(PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" pkg-config --cflags --libs cssfilter)
mkdir "$work/pc"
# shellcheck disable=SC2086
"$cc" $cflags $strict_c "$here/consumer/consumer.c" $flags $libs -o "$work/pc/consumer$exe"
expect_ok pkg-config "$(run "$work/pc" consumer)"

# find_package, the prefix given as CMAKE_PREFIX_PATH: a C and a C++ host.
configure() { # configure BUILD_DIR [CMAKE ARGS...]
    dir=$1
    shift
    cmake -S "$here/consumer" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" "$@" \
        >"$dir.log" 2>&1
}
set -- -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_FLAGS="$cflags" \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$libs"
[ -n "$toolchain" ] && set -- "$@" --toolchain "$toolchain"
configure "$work/cmake-build" "$@" || { cat "$work/cmake-build.log"; fail "find_package: configure"; }
cmake --build "$work/cmake-build" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "find_package: build"; }
expect_ok "find_package, C" "$(run "$work/cmake-build" consumer)"
expect_ok "find_package, C++" "$(run "$work/cmake-build" consumer_cpp)"
if [ -n "$other_toolchain" ]; then
    if configure "$work/other-machine" --toolchain "$other_toolchain"; then
        fail "find_package: a project of the other machine accepted this kit"
    fi
    tr -s ' \n' '  ' <"$work/other-machine.log" | grep -q "is cssfilter for [0-9]*-bit Windows ($kind), but this project builds [0-9]*-bit code" ||
        { cat "$work/other-machine.log"; fail "find_package: no clear message for the other machine"; }
    echo "find_package: a project of the other machine stops at the machine check"
fi

$windows || exit 0

# The C++ host through the mingw-w64 import library, then without it,
# loading the DLL and resolving the exports by ordinal.
mkdir "$work/implib" "$work/ordinal"
# shellcheck disable=SC2086
"$cxx" $cxxflags $strict_cxx -I"$prefix/include" "$here/consumer/consumer.cpp" -L"$prefix/lib" -lcssfilter $libs \
    -o "$work/implib/consumer.exe"
expect_ok "mingw import library, C++" "$(run "$work/implib" consumer)"
# shellcheck disable=SC2086
"$cxx" $cxxflags $strict_cxx -DCONSUMER_BY_ORDINAL -I"$prefix/include" "$here/consumer/consumer.cpp" $libs \
    -o "$work/ordinal/consumer.exe"
"$objdump" -p "$work/ordinal/consumer.exe" | grep -qi 'DLL Name: cssfilter.dll' && fail "by ordinal: links cssfilter.dll"
expect_ok "LoadLibrary by ordinal, C++" "$(run "$work/ordinal" consumer)"

# The MSVC import library. Each export of the kit's .def is there under the
# symbol an MSVC caller of the header refers to (_VN_Ex_Import@24 on i686,
# VN_Ex_Import on x64), importing the DLL's undecorated name; a C host
# linked against it by lld (and by the GNU linker) imports those names and
# runs.
if [ "$kind" = win32 ]; then prefix_=_ name_type=undecorate; else prefix_="" name_type=name; fi
listing=$(llvm-readobj "$prefix/lib/cssfilter.lib" | tr -d '\r')
names=$(sed -n 's/^[[:space:]]*\([A-Za-z_][A-Za-z0-9_@]*\)[[:space:]]*@[0-9][0-9]*.*/\1/p' "$prefix/lib/cssfilter.def")
[ -n "$names" ] || fail "no exports in lib/cssfilter.def"
for name in $names; do
    echo "$listing" | grep -A 3 '^Name type: '"$name_type"'$' | grep -qx "Symbol: $prefix_$name" ||
        fail "cssfilter.lib: no $name_type import for $prefix_$name"
done
echo "MSVC import library: $(echo "$names" | wc -l) imports, symbols $prefix_${names%%[[:space:]]*}..., name type $name_type"
# filter_imports EXE: the names EXE imports from cssfilter.dll, sorted, each
# followed by a space.
filter_imports() {
    "$objdump" -p "$1" | sed -n '/DLL Name: cssfilter.dll/,/^$/p' |
        awk 'NF == 3 && $1 ~ /^[0-9a-f]+$/ {print $3}' | sort | tr '\n' ' '
}
for linker in lld bfd; do
    mkdir "$work/msvc-$linker"
    # shellcheck disable=SC2086
    "$cc" $cflags -fuse-ld=$linker $strict_c -I"$prefix/include" "$here/consumer/consumer.c" \
        "$prefix/lib/cssfilter.lib" $libs -o "$work/msvc-$linker/consumer.exe"
    imported=$(filter_imports "$work/msvc-$linker/consumer.exe")
    [ "$imported" = "GetFilterInfo VN_Ex_Import " ] || fail "MSVC import library, $linker: imports $imported"
    expect_ok "MSVC import library, linked by $linker (imports $imported)" "$(run "$work/msvc-$linker" consumer)"
done

# The MSVC toolchain's own route: an object of the MSVC ABI (clang in MSVC
# mode, over a few Win32 declarations in place of the SDK, which is not
# here) linked by lld-link against cssfilter.lib without a C runtime.
if [ "$kind" = win32 ]; then
    set -- --target=i686-pc-windows-msvc /machine:x86 /safeseh:no
else
    set -- --target=x86_64-pc-windows-msvc /machine:x64
fi
mkdir "$work/msvc-mode"
clang "$1" -std=c89 -pedantic -Wall -Wextra -Werror -O1 -nostdlibinc -isystem "$here/msvc" -I"$prefix/include" \
    -c "$here/msvc/msvc_host.c" -o "$work/msvc-mode/consumer.obj"
shift
lld-link /nologo /subsystem:console /entry:start /nodefaultlib "$@" "$work/msvc-mode/consumer.obj" \
    "$prefix/lib/cssfilter.lib" "$("$cc" -print-file-name=libkernel32.a)" /out:"$work/msvc-mode/consumer.exe"
imported=$(filter_imports "$work/msvc-mode/consumer.exe")
[ "$imported" = "GetFilterInfo VN_Ex_Import " ] || fail "MSVC mode: imports $imported"
expect_ok "MSVC import library, MSVC-mode object linked by lld-link (imports $imported)" \
    "$(run "$work/msvc-mode" consumer)"

# The tool runs from the kit, and the DLL's symbols are beside it.
mkdir "$work/tool"
cp "$prefix/bin/cssfilter.exe" "$work/tool/"
run "$work/tool" cssfilter info | grep -q . || fail "bin/cssfilter.exe info printed nothing"
echo "tool: bin/cssfilter.exe info ok"
sh "$here/check_symbols.sh" "$prefix/bin/cssfilter.dll" "$prefix/debug/cssfilter.dll.debug" "$objdump" "$addr2line"
