#!/bin/sh
# install_test.sh native|win32|win64 BUILD_DIR SOURCE_DIR C_COMPILER "C_FLAGS" "LIBS" [WINE_RUN TOOLCHAIN]
# Installs BUILD_DIR into a temporary prefix, checks the layout, and builds
# and runs the consumer against it: with find_package, with pkg-config and,
# for Windows, with an MSVC-format import library made from the installed
# .def (when llvm-dlltool is there to make it). Windows programs run under Wine.
set -eu
kind=$1 build=$2 source=$3 cc=$4 cflags=$5 libs=$6
wine_run=${7:-} toolchain=${8:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

case $kind in
native) files="lib/libcssfilter.so" ;;
win32 | win64) files="bin/cssfilter.dll lib/libcssfilter.dll.a lib/cssfilter.def" ;;
esac
for f in $files include/cssfilter.h lib/cmake/cssfilter/cssfilterConfig.cmake \
    lib/cmake/cssfilter/cssfilterConfigVersion.cmake lib/pkgconfig/cssfilter.pc \
    share/doc/cssfilter/abi.md share/doc/cssfilter/layouts.md share/doc/cssfilter/integrating.md \
    share/doc/cssfilter/host.c share/doc/cssfilter/load_by_ordinal.c; do
    [ -f "$prefix/$f" ] || fail "not installed: $f"
done

run() { # run DIR PROGRAM
    if [ "$kind" != native ]; then
        cp "$prefix/bin/cssfilter.dll" "$1/"
        (cd "$1" && "$wine_run" "./$2.exe") | tr -d '\r'
    else
        LD_LIBRARY_PATH="$prefix/lib" "$1/$2"
    fi
}
expect_ok() { # expect_ok WHAT OUTPUT
    [ "$2" = "consumer ok" ] || fail "$1: $2"
    echo "$1: $2"
}

# find_package
set -- -S "$source/tests/install/consumer" -B "$work/cmake-build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS="$cflags" -DCMAKE_EXE_LINKER_FLAGS="$libs" -Dcssfilter_DIR="$prefix/lib/cmake/cssfilter"
[ -n "$toolchain" ] && set -- "$@" --toolchain "$toolchain"
cmake "$@" >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "consumer configure"; }
cmake --build "$work/cmake-build" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "consumer build"; }
expect_ok find_package "$(run "$work/cmake-build" consumer)"

# pkg-config
mkdir "$work/pc"
flags=$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs cssfilter)
# shellcheck disable=SC2086
"$cc" $cflags -std=c89 -pedantic -Wall -Wextra -Werror "$source/tests/install/consumer/consumer.c" $flags $libs \
    -o "$work/pc/consumer$([ "$kind" != native ] && echo .exe)"
expect_ok pkg-config "$(run "$work/pc" consumer)"

# The .def an MSVC user turns into cssfilter.lib with lib.exe, made here
# into that import library format by llvm-dlltool (which, with -k, names the
# imports the way lib.exe does for x86 stdcall names; x64 names are plain)
# and linked by the mingw-w64 linker, which reads the format too.
case $kind in
win32) machine="-m i386 -k" ;;
win64) machine="-m i386:x86-64" ;;
*) machine="" ;;
esac
if [ -n "$machine" ] && command -v llvm-dlltool >/dev/null 2>&1; then
    mkdir "$work/msvc"
    # shellcheck disable=SC2086
    llvm-dlltool $machine -d "$prefix/lib/cssfilter.def" -l "$work/msvc/cssfilter.lib"
    # shellcheck disable=SC2086
    "$cc" $cflags -I"$prefix/include" "$source/tests/install/consumer/consumer.c" "$work/msvc/cssfilter.lib" $libs \
        -o "$work/msvc/consumer.exe"
    expect_ok "import library from the .def" "$(run "$work/msvc" consumer)"
fi
