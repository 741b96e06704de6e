#!/bin/sh
# Runs the scripted session under valgrind's memcheck. Any memory error, or a definite or
# indirect leak, makes the run fail (exit status 99); a failed check in the session fails it too.
set -u
if ! command -v valgrind >/dev/null 2>&1; then
  echo "memcheck: valgrind is not installed, so the session cannot be checked (make test installs it)" >&2
  exit 1
fi
exec valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
  --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect \
  --track-origins=yes "$@"
