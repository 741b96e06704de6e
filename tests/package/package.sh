# Sourced by the package tests, with $packages the folder that package_build built into:
# finds the package ($deb) and its debug symbols ($debug_symbols).
. "$(dirname "$0")/../support/skip_or_fail.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }
set -- "$packages"/tallycraftwork_*.deb
[ -f "$1" ] || skip_or_fail_when_missing "the package, which package_build did not build into $packages"
deb="$1"
set -- "$packages"/tallycraftwork-dbgsym_*.deb
[ -f "$1" ] || fail "no debug symbols package beside $deb"
debug_symbols="$1"
