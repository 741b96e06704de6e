#!/bin/sh
# lintian finds no error and no warning in the upload: the .changes, the .buildinfo, the
# package and its debug symbols; what else it says (pedantic and informational tags too) is
# printed. The .changes names the files of the build, with their sizes and checksums.
set -eu
packages="$1"
. "$(dirname "$0")/package.sh"
command -v lintian >/dev/null 2>&1 || skip_or_fail_when_missing "lintian, to check the package (Debian package lintian)"
for file in "$deb" "$debug_symbols" "$buildinfo"; do
  grep -q " $(basename "$file")\$" "$changes" || fail "$(basename "$changes") does not name $(basename "$file")"
done
lintian --pedantic --display-info --display-experimental --fail-on error,warning "$changes" ||
  fail "lintian finds errors or warnings"
echo "lintian: no errors, no warnings"
