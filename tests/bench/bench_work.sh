# Sourced by the bench's checks: a work folder (removed at exit) holding run/, a copy of the run
# directory made of links, and fail(), which counts the failures in $failures.
# Usage: source bench_work.sh NAME   (the work folder is tovrin-NAME-XXXXXX under $TMPDIR)
work="$(mktemp -d "${TMPDIR:-/tmp}/tovrin-$1-XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir "$work/run"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/run_folder.sh"
link_run_folder "$TOVRIN_RUN_DIR" "$work/run"
failures=0

fail() {
  echo "FAIL: $1" >&2
  failures=$((failures + 1))
}
