#!/usr/bin/env bash
# No dark specks: draws the real pipeline from poses where the programs' hand-made texture reads
# change mip level across the whole picture (straight up into the sky from the beaches, straight
# down on the rock and the sea from high above) and fails on any pixel far darker than all eight
# of its neighbours, the mark of a texel read from outside its level.

# Environment: TOVRIN_BENCH, TOVRIN_RUN_DIR, TOVRIN_ROOT. Frames stay in dark-specks/ of the
# directory it is started from (CTest's: <build>/tests/reference).
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
TOVRIN_ROOT="${TOVRIN_ROOT:-$(cd "$here/../.." && pwd)}"
source "$here/frame_tools.sh"

unset DISPLAY
source "$TOVRIN_ROOT/scripts/xvfb.sh" || exit 2

out="$PWD/dark-specks"
rm -rf "$out"
mkdir -p "$out"

# The poses, one flight sample a second from 40 s (the sun high): time, eye x y z, yaw, pitch
# (89.5 is as far up or down as the mouse turns the view). Frame k, drawn at 39.5 + k s, shows
# the sample that follows its time.
poses=(
  "40 14.0 1.0 21.5 180 89.5   up from the south beach"
  "41 3.0 1.2 14.0 90 89.5     up from the west beach, facing east"
  "42 21.0 0.9 7.0 300 89.5    up from the east shore"
  "43 6.3 25 6.3 0 -89.5       down on the rocky massif"
  "44 22.0 25 24.0 0 -89.5     down on the sea off the south-east"
  "45 12.5 40 12.5 0 -89.5     down on the whole island"
  "46 3.5 15 21.5 45 -89.5     down on the rock stack in the sea"
)
flight="$out/poses.txt"
times=""
for pose in "${poses[@]}"; do
  read -r time x y z yaw pitch view <<< "$pose"
  echo "$time $x $y $z $yaw $pitch" >> "$flight"
  times="$times${times:+,}$(awk -v t="$time" 'BEGIN { print t - 0.5 }')"
done

draw_frames "$out/drawn" "$times" "$flight" || { echo "FAILED: the frames could not be drawn" >&2; exit 1; }

failures=0
for pose in "${poses[@]}"; do
  read -r time x y z yaw pitch view <<< "$pose"
  frame="$(drawn_frame "$out/drawn" "$(awk -v t="$time" 'BEGIN { print t - 0.5 }')")" ||
    { failures=$((failures + 1)); continue; }
  specks="$(count_dark_specks "$frame")"
  if [ "$specks" = 0 ]; then
    echo "$view: no dark speck"
  else
    echo "FAILED: $view: $specks dark specks at $(dark_speck_positions "$frame")in $frame" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
