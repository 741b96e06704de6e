# Sourced by the shell tests. A test that needs something this machine lacks is skipped and
# says why (exit status 77, which ctest counts as skipped). In CI (CI=true), where everything
# the tests need is installed, it fails instead: a green run there means that every test ran.
skip_or_fail_when_missing() {
  case "${CI:-}" in
    true | 1)
      echo "FAIL: missing in CI, where every test must run: $*" >&2
      exit 1
      ;;
  esac
  # The line make test collects into its list of skips.
  echo "skipped, missing: $*"
  exit 77
}
