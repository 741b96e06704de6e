#!/bin/sh
# The package built again in another folder has the same bytes: nothing in it depends on
# where it was built.
set -eu
source="$1"
packages="$2"
second="$3"
. "$(dirname "$0")/package.sh"
rm -rf "$second"
mkdir -p "$second"
sh "$source/scripts/build-package" "$second" >"$second/build.log" 2>&1 || fail "the second build failed: see $second/build.log"
status=0
for first_deb in "$deb" "$debug_symbols"; do
  name="$(basename "$first_deb")"
  if cmp -s "$first_deb" "$second/$name"; then
    echo "same bytes: $name"
    continue
  fi
  status=1
  echo "FAIL: $name differs between $packages and $second" >&2
  a="$(mktemp -d)"
  b="$(mktemp -d)"
  dpkg-deb -R "$first_deb" "$a"
  dpkg-deb -R "$second/$name" "$b"
  diff -rq "$a" "$b" >&2 || true
  rm -rf "$a" "$b"
done
exit $status
