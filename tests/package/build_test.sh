#!/bin/sh
# Builds the Debian package into the folder given, as make package does.
set -u
source="$1"
out="$2"
. "$(dirname "$0")/../support/skip_or_fail.sh"
# The package tests after this one must not find a package from an earlier run.
rm -f "$out"/tallycraftwork*.deb "$out"/tallycraftwork*.changes "$out"/tallycraftwork*.buildinfo
for tool in dpkg-buildpackage dh; do
  command -v "$tool" >/dev/null 2>&1 ||
    skip_or_fail_when_missing "$tool, to build the package (Debian packages dpkg-dev and debhelper)"
done
exec sh "$source/scripts/build-package" "$out"
