#!/bin/sh
# header_compiles.sh CC CXX INCLUDE_DIR SOURCE...
# Compiles each SOURCE, which includes cssfilter.h, as C89 with CC and as
# C++98 and C++17 with CXX, every time with -Wall -Wextra -pedantic -Werror.
set -eu
cc=$1 cxx=$2 include=$3
shift 3
flags="-pedantic -Wall -Wextra -Werror -fsyntax-only -I$include -I$(dirname "$0")"
for source in "$@"; do
    # shellcheck disable=SC2086
    "$cc" -std=c89 $flags "$source"
    for standard in c++98 c++17; do
        # shellcheck disable=SC2086
        "$cxx" -std=$standard $flags -x c++ "$source"
    done
    echo "$(basename "$source"): C89, C++98 and C++17 without a warning"
done
