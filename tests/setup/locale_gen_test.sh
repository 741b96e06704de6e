#!/bin/sh
# The tests' comma locale survives a locale-gen run, as an upgrade of Debian's locales package
# does in the middle of a test run (installing another architecture's libc6 upgrades it): in a
# private mount namespace locale-gen rebuilds the system's locales from a locale.gen that names
# none, and the comma-locale test runs after it, as strictly as in CI.
# Usage: locale_gen_test.sh NUMBER_FORMAT_TEST (with LOCPATH as the tests have it)
set -u
number_format_test="$1"
. "$(dirname "$0")/../support/skip_or_fail.sh"
[ "$(id -u)" -eq 0 ] || skip_or_fail_when_missing "root, to run locale-gen in a private mount namespace"
[ -x /usr/sbin/locale-gen ] || skip_or_fail_when_missing "locale-gen (Debian package locales)"
command -v unshare >/dev/null 2>&1 || skip_or_fail_when_missing "unshare (Debian package util-linux)"

unshare --mount --propagation private sh -eu -c '
  scratch="$(mktemp -d)"
  mkdir "$scratch/locale"
  echo "# no locales" >"$scratch/locale.gen"
  mount --bind "$scratch/locale" /usr/lib/locale
  mount --bind "$scratch/locale.gen" /etc/locale.gen
  /usr/sbin/locale-gen >/dev/null
  if locale -a 2>/dev/null | grep -qi "^de_DE"; then echo "FAIL: locale-gen left de_DE in place" >&2; exit 1; fi
  CI=true "$1" --gtest_filter=NumberFormat.IgnoresALocaleWithACommaDecimalPoint
' sh "$number_format_test" || { echo "FAIL: the comma-locale test fails after locale-gen" >&2; exit 1; }
echo "comma locale: still there after locale-gen"
