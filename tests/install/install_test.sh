#!/bin/sh
# Installs the build into a temporary DESTDIR and checks what lands where.
set -eu
build="$1"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$stage/usr/bin/tallycraftwork" ] || fail "the program is not installed in /usr/bin"
[ -f "$stage/usr/share/man/man1/tallycraftwork.1.gz" ] || fail "the man page is not installed"
if command -v man >/dev/null 2>&1; then
  warnings="$(man --warnings -l "$stage/usr/share/man/man1/tallycraftwork.1.gz" 2>&1 >/dev/null)" ||
    fail "the man page does not format"
  [ -z "$warnings" ] || fail "the man page formats with warnings: $warnings"
fi
version="$("$stage/usr/bin/tallycraftwork" --version </dev/null)" || fail "--version failed"
case "$version" in *1.0.0*) ;; *) fail "--version printed: $version" ;; esac
extra="$(cd "$stage" && find . -type f | sort | tr '\n' ' ')"
[ "$extra" = "./usr/bin/tallycraftwork ./usr/share/man/man1/tallycraftwork.1.gz " ] || fail "unexpected files: $extra"
echo "installed files: $extra"
