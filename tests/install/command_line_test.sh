#!/bin/sh
# --help and --version answer and exit 0; anything else is a usage error with status 2 that
# names the argument at fault.
set -u
program="$1"
fail() { echo "FAIL: $*" >&2; exit 1; }
out="$("$program" --help </dev/null 2>/dev/null)"; status=$?
[ $status -eq 0 ] || fail "--help exited $status"
case "$out" in Usage:*) ;; *) fail "--help printed: $out" ;; esac
out="$("$program" --version </dev/null 2>/dev/null)"; status=$?
[ $status -eq 0 ] || fail "--version exited $status"
[ "$out" = "tallycraftwork 1.0.0" ] || fail "--version printed: $out"
# Each with the argument that the error must name.
for case in "-x:-x" "--help extra:extra" "--version --help:--help" "help:help" "--versions:--versions"; do
  args="${case%:*}"
  wrong="${case##*:}"
  # shellcheck disable=SC2086
  err="$("$program" $args </dev/null 2>&1 >/dev/null)"; status=$?
  [ $status -eq 2 ] || fail "'$args' exited $status"
  case "$err" in *Usage:*) ;; *) fail "'$args' wrote no usage to standard error" ;; esac
  case "$err" in *"unknown argument '$wrong'"*) ;; *) fail "'$args' does not name '$wrong': $err" ;; esac
  # shellcheck disable=SC2086
  [ -z "$("$program" $args </dev/null 2>/dev/null)" ] || fail "'$args' wrote to standard output"
done
echo "command line: ok"
