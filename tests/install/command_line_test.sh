#!/bin/sh
# --help and --version answer and exit 0; anything else is a usage error with status 2.
set -u
program="$1"
fail() { echo "FAIL: $*" >&2; exit 1; }
out="$("$program" --help </dev/null 2>/dev/null)"; status=$?
[ $status -eq 0 ] || fail "--help exited $status"
case "$out" in Usage:*) ;; *) fail "--help printed: $out" ;; esac
out="$("$program" --version </dev/null 2>/dev/null)"; status=$?
[ $status -eq 0 ] || fail "--version exited $status"
[ "$out" = "tallycraftwork 1.0.0" ] || fail "--version printed: $out"
for args in "-x" "--help extra" "help" "--versions"; do
  # shellcheck disable=SC2086
  err="$("$program" $args </dev/null 2>&1 >/dev/null)"; status=$?
  [ $status -eq 2 ] || fail "'$args' exited $status"
  case "$err" in *Usage:*) ;; *) fail "'$args' wrote no usage to standard error" ;; esac
  # shellcheck disable=SC2086
  [ -z "$("$program" $args </dev/null 2>/dev/null)" ] || fail "'$args' wrote to standard output"
done
echo "command line: ok"
