#!/bin/sh
# Installs the build into a temporary DESTDIR and checks what lands where, and that the
# installed program names neither the source nor the build folder (it is built the same
# wherever it is built).
set -eu
build="$1"
source="$2"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
fail() { echo "FAIL: $*" >&2; exit 1; }
program="$stage/usr/bin/tallycraftwork"
[ -x "$program" ] || fail "the program is not installed in /usr/bin"
[ -f "$stage/usr/share/man/man1/tallycraftwork.1.gz" ] || fail "the man page is not installed"
version="$("$program" --version </dev/null)" || fail "--version failed"
case "$version" in *1.0.0*) ;; *) fail "--version printed: $version" ;; esac
extra="$(cd "$stage" && find . -type f | sort | tr '\n' ' ')"
[ "$extra" = "./usr/bin/tallycraftwork ./usr/share/man/man1/tallycraftwork.1.gz " ] || fail "unexpected files: $extra"
for folder in "$(cd "$source" && pwd -P)" "$(cd "$build" && pwd -P)"; do
  ! grep -qF "$folder" "$program" || fail "the program names the folder $folder"
done
echo "installed files: $extra"
