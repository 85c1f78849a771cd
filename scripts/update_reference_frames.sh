#!/usr/bin/env bash
# Regenerates the reference frames of the visual regression test (tests/reference/frames/) after an
# intended change of the look: builds tovrin-bench, draws the frames on llvmpipe and shrinks them.

# Usage: update_reference_frames.sh [<seconds>s_<view>.png ...]   (default: every existing frame)
# A new name, such as 60s_cliffs.png, adds a frame at that flight time. Commit the changed PNGs.
set -euo pipefail

TOVRIN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TOVRIN_BUILD_DIR="${TOVRIN_BUILD_DIR:-$TOVRIN_ROOT/build}"
frames_dir="$TOVRIN_ROOT/tests/reference/frames"
source "$TOVRIN_ROOT/tests/reference/frame_tools.sh"

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for reference in "$frames_dir"/*s_*.png; do
    [ -e "$reference" ] && names+=("$(basename "$reference")")
  done
fi
[ ${#names[@]} -gt 0 ] || { echo "update_reference_frames.sh: name at least one <seconds>s_<view>.png" >&2; exit 2; }
times=""
for name in "${names[@]}"; do
  [[ "$name" =~ ^[0-9]+s_[A-Za-z0-9_-]+\.png$ ]] ||
    { echo "update_reference_frames.sh: $name is not of the form <seconds>s_<view>.png" >&2; exit 2; }
  times="$times${times:+,}$((10#${name%%s_*}))"
done

cmake --build "$TOVRIN_BUILD_DIR" -j 2 --target tovrin-bench
export TOVRIN_BENCH="$TOVRIN_BUILD_DIR/run/tovrin-bench" TOVRIN_RUN_DIR="$TOVRIN_BUILD_DIR/run"
source "$TOVRIN_ROOT/scripts/xvfb.sh"

work="$(mktemp -d "${TMPDIR:-/tmp}/tovrin-reference-XXXXXX")"
# xvfb.sh stops its Xvfb in an EXIT trap: add to that trap instead of replacing it.
eval "set -- $(trap -p EXIT)"
trap 'rm -rf "$work"; '"${3:-}" EXIT
# The bench draws increasing times only.
draw_frames "$work" "$(tr ',' '\n' <<< "$times" | sort -nu | paste -sd, -)"
mkdir -p "$frames_dir"
for name in "${names[@]}"; do
  shrink_frame "$(drawn_frame "$work" "$((10#${name%%s_*}))")" "$work/$name"
  # How far the new frame is from the one it replaces: a figure for the commit message.
  if [ -e "$frames_dir/$name" ]; then
    echo "$name: PSNR against the previous frame $(frame_psnr "$frames_dir/$name" "$work/$name" null:) dB"
  else
    echo "$name: new"
  fi
  cp "$work/$name" "$frames_dir/$name"
done
