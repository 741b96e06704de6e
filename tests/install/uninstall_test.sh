#!/bin/sh
# make install puts a stripped program and the man page into DESTDIR, and make uninstall
# takes away what it put there and nothing else: a DESTDIR that was empty is empty again, and
# one that held a folder and a file of its own still holds them.
# Usage: uninstall_test.sh SOURCE BUILD
set -u
source="$1"
build="$(cd "$2" && pwd)"
. "$(dirname "$0")/../support/skip_or_fail.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v readelf >/dev/null 2>&1 || skip_or_fail_when_missing "readelf, to read the program (Debian package binutils)"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
install_and_uninstall() {
  make -s -C "$source" install BUILD="$build" DESTDIR="$1" PREFIX=/usr >"$stage/log" 2>&1 ||
    fail "make install failed: $(cat "$stage/log")"
  program="$1/usr/bin/tallycraftwork"
  [ -x "$program" ] || fail "make install put no program in $1/usr/bin"
  [ -f "$1/usr/share/man/man1/tallycraftwork.1.gz" ] || fail "make install put no man page in $1"
  ! LC_ALL=C readelf -S "$program" | grep -qE '\.symtab|\.debug_' || fail "the installed program is not stripped"
  "$program" --version </dev/null >/dev/null || fail "the installed program's --version failed"
  make -s -C "$source" uninstall BUILD="$build" >"$stage/log" 2>&1 || fail "make uninstall failed: $(cat "$stage/log")"
}

mkdir "$stage/empty"
install_and_uninstall "$stage/empty"
left="$(cd "$stage/empty" && find . -mindepth 1)"
[ -z "$left" ] || fail "make uninstall left in an empty DESTDIR: $left"

# Folders that were there before stay, with what else they hold.
mkdir -p "$stage/used/usr/bin"
echo kept >"$stage/used/usr/bin/other"
install_and_uninstall "$stage/used"
left="$(cd "$stage/used" && find . -mindepth 1 | sort | tr '\n' ' ')"
[ "$left" = "./usr ./usr/bin ./usr/bin/other " ] || fail "after make uninstall the DESTDIR holds: $left"
echo "install and uninstall: the program stripped, and nothing left behind"
