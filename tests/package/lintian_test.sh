#!/bin/sh
# lintian finds no error and no warning in the package or its debug symbols; what else it
# says (pedantic and informational tags too) is printed.
set -eu
packages="$1"
. "$(dirname "$0")/package.sh"
command -v lintian >/dev/null 2>&1 || skip_or_fail_when_missing "lintian, to check the package (Debian package lintian)"
lintian --pedantic --display-info --display-experimental --fail-on error,warning "$deb" "$debug_symbols" ||
  fail "lintian finds errors or warnings"
echo "lintian: no errors, no warnings"
