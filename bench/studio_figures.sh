#!/usr/bin/env bash
# The studio's figures on this machine: frames per second while the shipped flight plays at each
# preview size, start-up to the first frame, and how long a saved shader takes to reach the screen
# (median of 10 saves). Per-pass times at each preview size come from tovrin-bench --preview N.
# Usage: bench/studio_figures.sh [RUN_DIR] [SECONDS_OF_PLAY]   (without a display it starts Xvfb)
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
run_dir="$(cd "${1:-$root/build/run}" && pwd)"
play_seconds="${2:-30}"
source "$root/scripts/xvfb.sh" || exit 1
work="$(mktemp -d "${TMPDIR:-/tmp}/tovrin-studio-figures-XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
for part in shaders textures models sounds camera.txt; do ln -s "$run_dir/$part" "$part"; done
mkdir edit && cp "$run_dir"/shaders/*.vs "$run_dir"/shaders/*.fs edit/

studio_window() {
  local w=""
  for _ in $(seq 600); do
    w="$(xdotool search --name "tovrin-studio - " 2>/dev/null | head -n 1)"
    [ -n "$w" ] && break
    sleep 0.1
  done
  echo "$w"
}

for preview in 4 2 1; do
  "$run_dir/tovrin-studio" --flight camera.txt --preview "$preview" 2> "studio$preview.err" > /dev/null &
  pid=$!
  window="$(studio_window)"
  sleep "$play_seconds"
  xdotool key --window "$window" Escape
  wait "$pid"
  echo "--preview $preview: $(grep -o 'played .*' "studio$preview.err"); $(grep -o 'first frame [0-9.]* s' "studio$preview.err")"
done

# Saves of water.fs while paused at --preview 4: the time from the save to the line the studio
# prints once the frame with the rebuilt program is out.
"$run_dir/tovrin-studio" --flight camera.txt --preview 4 --at 40 --paused --shaders edit 2> edit.err > /dev/null &
pid=$!
window="$(studio_window)"
sleep 2
for i in $(seq 10); do
  before=$(grep -c "rebuilt" edit.err)
  start=$(date +%s.%N)
  printf '\n// save %d\n' "$i" >> edit/water.fs
  while [ "$(grep -c "rebuilt" edit.err)" -le "$before" ]; do sleep 0.01; done
  awk -v a="$(date +%s.%N)" -v b="$start" 'BEGIN { printf "%.3f\n", a - b }'
done | sort -n > latencies.txt
xdotool key --window "$window" Escape
wait "$pid"
echo "shader save to screen, 10 saves of water.fs at --preview 4 (s): $(tr '\n' ' ' < latencies.txt)"
echo "median: $(sed -n '5p;6p' latencies.txt | awk '{ s += $1 } END { printf "%.3f s", s / 2 }')"
