# Sourced by the bench's checks: a work folder (removed at exit) holding run/, a copy of the run
# directory made of links, and fail(), which counts the failures in $failures.
# Usage: source bench_work.sh NAME   (the work folder is tovrin-NAME-XXXXXX under $TMPDIR)
work="$(mktemp -d "${TMPDIR:-/tmp}/tovrin-$1-XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir "$work/run"
for entry in shaders textures models sounds camera.txt; do
  ln -s "$TOVRIN_RUN_DIR/$entry" "$work/run/$entry"
done
failures=0

fail() {
  echo "FAIL: $1" >&2
  failures=$((failures + 1))
}
