#!/bin/sh
# package_test.sh KIND BUILD_DIR SOURCE_DIR VERSION [OPTION=VALUE...]
# The release ZIP of KIND (win32, win64) tested by install_test.sh as a host
# team unpacks it. With CSSFILTER_RELEASE_DIR set, the ZIP and SHA256SUMS that
# scripts/release left there; otherwise a ZIP packed from BUILD_DIR now
# (cpack, into a temporary folder with its own SHA256SUMS).
set -eu
kind=$1 build=$2 source=$3 version=$4
shift 4
name=cssfilter-$version-$kind.zip
if [ -n "${CSSFILTER_RELEASE_DIR:-}" ]; then
    zip=$CSSFILTER_RELEASE_DIR/$name
    [ -f "$zip" ] || { echo "FAIL: no $zip" >&2; exit 1; }
else
    packed=$(mktemp -d)
    trap 'rm -rf "$packed"' EXIT
    cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$packed" >"$packed/cpack.log" 2>&1 ||
        { cat "$packed/cpack.log"; echo "FAIL: cpack" >&2; exit 1; }
    (cd "$packed" && sha256sum "$name" >SHA256SUMS)
    zip=$packed/$name
fi
echo "testing $zip"
sh "$source/tests/install/install_test.sh" "$kind" "$source" "zip:$zip" "$@"
