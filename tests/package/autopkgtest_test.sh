#!/bin/sh
# The package's own tests (debian/tests) pass with autopkgtest on this machine (its null
# runner): the built upload is installed with dpkg and the installed program is run through a
# pseudo-terminal to the menu and out again, and asked for its version. The package is then
# removed, leaving the machine as it was. Needs root, and a machine without the program
# installed.
# Usage: autopkgtest_test.sh SOURCE PACKAGES
set -eu
source="$1"
packages="$2"
. "$(dirname "$0")/package.sh"
command -v autopkgtest >/dev/null 2>&1 || skip_or_fail_when_missing "autopkgtest (Debian package autopkgtest)"
[ "$(id -u)" -eq 0 ] || skip_or_fail_when_missing "root, for autopkgtest to install the package"
state() { dpkg-query -W -f='${db:Status-Status}' tallycraftwork 2>/dev/null || true; }
absent() { case "$(state)" in "" | not-installed) return 0 ;; *) return 1 ;; esac; }
absent || skip_or_fail_when_missing "a machine without tallycraftwork (here it is $(state), and the test would replace it)"
# dpkg refuses while another dpkg or apt holds its lock: wait for that, a few minutes at most.
purge() {
  tries=0
  while ! absent && ! dpkg --purge tallycraftwork >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ "$tries" -lt 60 ] || return 1
    sleep 5
  done
}
trap 'rm -rf "$packages/autopkgtest-source"; purge || echo "tallycraftwork could not be removed again" >&2' EXIT

# The tests come from the source tree's debian folder, all that autopkgtest reads of it (the
# build folders stay behind), and the package from the upload that package_build made.
tree="$packages/autopkgtest-source"
rm -rf "$tree"
mkdir -p "$tree"
cp -R "$source/debian" "$tree/"
log="$packages/autopkgtest.log"
status=0
autopkgtest "$changes" "$tree/" -- null >"$log" 2>&1 || status=$?
rm -rf "$tree"
summary="$(sed -n '/@@@@ summary/,$p' "$log" | grep -E '^[a-z][a-z0-9-]* +(PASS|FAIL|SKIP)' || true)"
echo "$summary"
[ "$status" -eq 0 ] || fail "autopkgtest exited $status: see $log"
for test in version menu; do
  echo "$summary" | grep -qE "^$test +PASS" || fail "the package test $test did not pass: see $log"
done
