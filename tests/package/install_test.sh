#!/bin/sh
# Installs the package with dpkg, runs the installed program and removes the package again,
# leaving the machine as it was. Needs root, and a machine without the program installed.
set -eu
packages="$1"
. "$(dirname "$0")/package.sh"
[ "$(id -u)" -eq 0 ] || skip_or_fail_when_missing "root, to install the package with dpkg"
state() { dpkg-query -W -f='${db:Status-Status}' tallycraftwork 2>/dev/null || true; }
absent() { case "$(state)" in "" | not-installed) return 0 ;; *) return 1 ;; esac; }
files="/usr/bin/tallycraftwork /usr/share/man/man1/tallycraftwork.1.gz /usr/share/doc/tallycraftwork"
absent || skip_or_fail_when_missing "a machine without tallycraftwork (here it is $(state), and the test would replace it)"
for file in $files; do
  [ ! -e "$file" ] || skip_or_fail_when_missing "a machine without $file (the package would replace it)"
done

# dpkg refuses while another dpkg or apt holds its lock: wait for that, a few minutes at most.
dpkg_waiting() {
  tries=0
  while ! output="$(dpkg "$@" 2>&1)"; do
    case "$output" in *"locked by another process"*) ;; *) echo "$output" >&2; return 1 ;; esac
    tries=$((tries + 1))
    [ "$tries" -lt 60 ] || { echo "$output" >&2; return 1; }
    sleep 5
  done
  echo "$output"
}
trap 'absent || dpkg_waiting --purge tallycraftwork >/dev/null || true' EXIT

dpkg_waiting --install "$deb"
[ "$(state)" = installed ] || fail "after dpkg --install the package is $(state)"
version="$(/usr/bin/tallycraftwork --version </dev/null)" || fail "the installed program's --version failed"
[ "$version" = "tallycraftwork $(dpkg-deb -f "$deb" Version)" ] || fail "--version printed: $version"
if command -v man >/dev/null 2>&1; then
  [ "$(man -w tallycraftwork)" = /usr/share/man/man1/tallycraftwork.1.gz ] || fail "man does not find the man page"
fi
if command -v hardening-check >/dev/null 2>&1; then
  hardening-check --nocfprotection /usr/bin/tallycraftwork || fail "the installed program lacks some hardening"
fi

dpkg_waiting --remove tallycraftwork
absent || fail "after dpkg --remove the package is $(state)"
for file in $files; do
  [ ! -e "$file" ] || fail "$file is left after dpkg --remove"
done
echo "installed, ran and removed: $version"
