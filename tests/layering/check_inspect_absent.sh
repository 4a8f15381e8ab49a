#!/bin/sh
# check_inspect_absent.sh NM INSPECT_ARCHIVE PRODUCT LAYER_ARCHIVE...
#
# The product (DLL or shared object) neither exports nor contains any symbol
# of the inspect library: every cssfilter symbol the inspect archive defines,
# less those a product layer defines as well (inline functions and templates
# on shared types), must be missing from the product's symbol table.
set -eu
nm=$1
inspect=$2
product=$3
shift 3
export LC_ALL=C
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Global symbols of code and data that name something in namespace cssfilter.
defined() {
    "$nm" --defined-only "$@" 2>/dev/null | awk 'NF >= 3 && $2 ~ /^[TDRB]$/ && $3 ~ /9cssfilter/ {print $3}' | sort -u
}
defined "$inspect" >"$work/inspect"
defined "$@" >"$work/layers"
comm -23 "$work/inspect" "$work/layers" >"$work/own"
if [ ! -s "$work/own" ]; then
    echo "no symbols of its own found in $inspect" >&2
    exit 1
fi
"$nm" "$product" | awk 'NF >= 2 {print $NF}' | sort -u >"$work/product"
# A product without a symbol table (stripped) would pass without being looked at.
if ! grep -q 9cssfilter "$work/product"; then
    echo "no cssfilter symbols in $product: nothing to compare against" >&2
    exit 1
fi
comm -12 "$work/own" "$work/product" >"$work/found"
if [ -s "$work/found" ]; then
    echo "symbols of the inspect library in $product:" >&2
    cat "$work/found" >&2
    exit 1
fi
echo "$(wc -l <"$work/own") inspect symbols, none in $(basename "$product")"
