#!/usr/bin/env bash
# What a bench writes belongs to its run: stand-in sources that are links to another run's files
# leave those files as they were (the bench compiles from a folder of its own and replaces the
# links with whole files), and a read-only frame_times.png is refused by name, not overwritten.
# Environment: TOVRIN_BENCH (the tovrin-bench executable), TOVRIN_RUN_DIR.
set -u

source "$(dirname "${BASH_SOURCE[0]}")/bench_work.sh" bench-outputs
mkdir -p "$work/other" "$work/results/one-colour-shaders"

# Another run's stand-ins, reached through links under this run's names.
for name in heightmap.fs heightmap.vs water.fs; do
  echo "another run's $name" > "$work/other/$name"
  ln -s "$work/other/$name" "$work/results/one-colour-shaders/$name"
done
echo "an earlier chart" > "$work/results/frame_times.png"
chmod 0444 "$work/results/frame_times.png"

(cd "$work/run" && MESA_DEBUG=1 "$TOVRIN_BENCH" --frames 1 --step 30 --out "$work/results") > "$work/out.txt" 2>&1
status=$?

[ "$status" = 1 ] || fail "exit status $status, expected 1 (the chart cannot be written)"
grep -qx "tovrin-bench: cannot write $work/results/frame_times.png: the file exists and is read-only" "$work/out.txt" ||
  fail "no line naming the read-only chart"
[ "$(cat "$work/results/frame_times.png")" = "an earlier chart" ] || fail "the read-only chart was overwritten"
for name in heightmap.fs heightmap.vs water.fs; do
  [ "$(cat "$work/other/$name")" = "another run's $name" ] || fail "another run's $name was rewritten"
  [ -f "$work/results/one-colour-shaders/$name" ] && [ ! -L "$work/results/one-colour-shaders/$name" ] ||
    fail "$name is not this run's own file"
done
grep -q "One-colour stand-in written by tovrin-bench" "$work/results/one-colour-shaders/water.fs" ||
  fail "water.fs is not the stand-in source"
ls "$work/results/one-colour-shaders" | grep -q partial && fail "a temporary file was left"
if [ "$failures" -gt 0 ]; then
  grep -v DEBUG "$work/out.txt" | tail -n 20 | sed 's/^/    | /' >&2
  exit 1
fi
echo "bench outputs: all checks passed"
