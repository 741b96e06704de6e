#!/bin/sh
# The package holds the program, its man page and the Debian documents, nothing else; it
# recommends libcups2, which the program loads only to print to CUPS, and does not depend on
# it; its program is hardened and names no folder of the build.
set -eu
packages="$1"
. "$(dirname "$0")/package.sh"
files="$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort | tr '\n' ' ')"
expected="./usr/bin/tallycraftwork ./usr/share/doc/tallycraftwork/changelog.gz ./usr/share/doc/tallycraftwork/copyright ./usr/share/man/man1/tallycraftwork.1.gz "
[ "$files" = "$expected" ] || fail "the package holds: $files"
depends="$(dpkg-deb -f "$deb" Depends)"
case ", $depends," in *", libcups2,"* | *", libcups2 ("*) fail "a dependency on libcups2: $depends" ;; esac
recommends="$(dpkg-deb -f "$deb" Recommends)"
case ", $recommends," in *", libcups2,"* | *", libcups2 ("*) ;; *) fail "libcups2 is not recommended: $recommends" ;; esac

unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
dpkg-deb -x "$debug_symbols" "$unpacked"
folder="$(cd "$packages" && pwd -P)"
! grep -rqF "$folder" "$unpacked" || fail "the package names its build folder $folder: $(grep -rlF "$folder" "$unpacked")"
version="$("$unpacked/usr/bin/tallycraftwork" --version </dev/null)" || fail "--version failed"
[ "$version" = "tallycraftwork $(dpkg-deb -f "$deb" Version)" ] || fail "--version printed: $version"
echo "files: $files"
echo "Depends: $depends"
echo "Recommends: $recommends"

command -v hardening-check >/dev/null 2>&1 ||
  skip_or_fail_when_missing "hardening-check, to check the program's hardening (Debian package devscripts)"
# Control-flow integrity is not asked of hardening-check: Debian 12's start files are not
# marked for it, so neither is the program (see debian/rules); what mark there is must hold.
hardening-check --nocfprotection "$unpacked/usr/bin/tallycraftwork" || fail "the program lacks some hardening"
sh "$(dirname "$0")/../install/branch_marking_test.sh" "$unpacked/usr/bin/tallycraftwork"
