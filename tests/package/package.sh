# Sourced by the package tests, with $packages the folder that package_build built into:
# finds the package ($deb), its debug symbols ($debug_symbols), the build's record ($buildinfo)
# and the list of the upload ($changes).
. "$(dirname "$0")/../support/skip_or_fail.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }
set -- "$packages"/tallycraftwork_*.deb
[ -f "$1" ] || skip_or_fail_when_missing "the package, which package_build did not build into $packages"
deb="$1"
set -- "$packages"/tallycraftwork-dbgsym_*.deb
[ -f "$1" ] || fail "no debug symbols package beside $deb"
debug_symbols="$1"
set -- "$packages"/tallycraftwork_*.buildinfo
[ -f "$1" ] || fail "no .buildinfo beside $deb"
buildinfo="$1"
set -- "$packages"/tallycraftwork_*.changes
[ -f "$1" ] || fail "no .changes beside $deb"
changes="$1"
