#!/bin/sh
# The man page, as installed, formats without warnings.
set -u
page="$1"
. "$(dirname "$0")/../support/skip_or_fail.sh"
command -v man >/dev/null 2>&1 || skip_or_fail_when_missing "man, to format the man page (Debian package man-db)"
[ -f "$page" ] || { echo "FAIL: no man page at $page" >&2; exit 1; }
warnings="$(man --warnings -l "$page" 2>&1 >/dev/null)" || { echo "FAIL: the man page does not format: $warnings" >&2; exit 1; }
[ -z "$warnings" ] || { echo "FAIL: the man page formats with warnings: $warnings" >&2; exit 1; }
echo "man page: formats without warnings"
