#!/bin/sh
# The man page, as installed, formats without warnings, both in man-db's man (groff) and in
# mandoc's check, which also reads its date.
set -u
page="$1"
. "$(dirname "$0")/../support/skip_or_fail.sh"
command -v man >/dev/null 2>&1 || skip_or_fail_when_missing "man, to format the man page (Debian package man-db)"
command -v mandoc >/dev/null 2>&1 || skip_or_fail_when_missing "mandoc, to check the man page (Debian package mandoc)"
[ -f "$page" ] || { echo "FAIL: no man page at $page" >&2; exit 1; }
warnings="$(man --warnings -l "$page" 2>&1 >/dev/null)" || { echo "FAIL: the man page does not format: $warnings" >&2; exit 1; }
[ -z "$warnings" ] || { echo "FAIL: the man page formats with warnings: $warnings" >&2; exit 1; }
lint="$(mandoc -Tlint -W warning "$page" 2>&1)" || { echo "FAIL: mandoc finds faults in the man page: $lint" >&2; exit 1; }
[ -z "$lint" ] || { echo "FAIL: mandoc warns of the man page: $lint" >&2; exit 1; }
echo "man page: formats without warnings"
