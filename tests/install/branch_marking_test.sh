#!/bin/sh
# A program marked as ready for indirect branch tracking (x86 IBT, or ARM BTI) must have
# the landing instruction where every indirect call can land, and the C library calls the
# program's .init and .fini indirectly: each must start with endbr64 (endbr32 on i386), or
# with bti or paciasp/pacibsp on ARM. An unmarked program passes, as nothing is claimed.
# With a C++ compiler given, the check is first shown to catch a program whose mark the
# linker was forced to set (-z ibt) where the start files lack it.
# Usage: branch_marking_test.sh PROGRAM [CXX]
set -u
program="$1"
compiler="${2:-}"
. "$(dirname "$0")/../support/skip_or_fail.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in readelf objdump; do
  command -v "$tool" >/dev/null 2>&1 || skip_or_fail_when_missing "$tool, to read the program (Debian package binutils)"
done

# The instruction that a marked program's indirect calls must land on, or nothing when the
# program is not marked.
landing() {
  features="$(LC_ALL=C readelf -n "$1" | sed -n 's/^ *Properties: *//p')"
  case "$features" in
    *"x86 feature:"*IBT*) echo endbr ;;
    *"AArch64 feature:"*BTI*) echo bti ;;
  esac
}

# The first instruction of a section, as objdump names it.
first_instruction() {
  LC_ALL=C objdump -d -j "$2" "$1" | awk -F'\t' '/^ *[0-9a-f]+:\t/ { split($3, word, " "); print word[1]; exit }'
}

# Prints what is wrong with the program's mark, or nothing when it holds.
mark_faults() {
  mark="$(landing "$1")"
  [ -n "$mark" ] || return 0
  for section in .init .fini; do
    instruction="$(first_instruction "$1" "$section")"
    case "$mark:$instruction" in
      endbr:endbr64 | endbr:endbr32 | bti:bti | bti:paciasp | bti:pacibsp) ;;
      *) echo "marked for $mark, but its $section starts with '${instruction:-nothing}'" ;;
    esac
  done
}

if [ -n "$compiler" ]; then
  case "$(uname -m)" in
    x86_64 | i?86)
      scratch="$(mktemp -d)"
      trap 'rm -rf "$scratch"' EXIT
      echo 'int main() { return 0; }' >"$scratch/forced.cpp"
      "$compiler" -fcf-protection -Wl,-z,ibt -Wl,-z,shstk "$scratch/forced.cpp" -o "$scratch/forced" ||
        fail "$compiler cannot build the sample program"
      [ "$(landing "$scratch/forced")" = endbr ] || fail "the linker does not mark the sample program when told to"
      start_files="$("$compiler" -print-file-name=Scrt1.o)"
      if [ "$(landing "$start_files")" = endbr ]; then
        echo "the start files ($start_files) are marked: the forced mark may hold here"
      else
        caught="$(mark_faults "$scratch/forced")"
        [ -n "$caught" ] || fail "the forced mark of a program built on unmarked start files ($start_files) goes uncaught"
        echo "a forced mark is caught: $(echo "$caught" | head -n 1)"
      fi
      ;;
  esac
fi

faults="$(mark_faults "$program")"
[ -z "$faults" ] || fail "$program is $faults"
mark="$(landing "$program")"
echo "branch marking: ${mark:+marked for $mark, and .init and .fini start with it}${mark:-not marked, nothing claimed}"
