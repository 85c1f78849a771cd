#!/usr/bin/env bash
# Builds everything (installing missing packages) and runs Tovrin from build/run/.
# With no display, the program runs under Xvfb for a while, a screenshot is saved, and Esc ends it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cd "$TOVRIN_BUILD_DIR/run"

if [ -n "${DISPLAY:-}" ]; then
  exec ./tovrin
fi

source "$TOVRIN_ROOT/scripts/xvfb.sh"
seconds="${TOVRIN_HEADLESS_SECONDS:-20}"
./tovrin > stdout.txt 2> stderr.txt &
pid=$!
window=""
for _ in $(seq 600); do
  window=$(xdotool search --name "Tovrin - by Quorvath, FPS:" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.2
done
if [ -z "$window" ]; then
  wait $pid || true
  echo "Tovrin did not reach its first frame; see $PWD/stderr.txt:" >&2
  tail -n 5 stderr.txt >&2
  exit 1
fi
echo "Tovrin is flying under Xvfb ($DISPLAY) for $seconds s..."
sleep "$seconds"
import -window "$window" "$PWD/screenshot.png"
xdotool key --window "$window" Escape
wait $pid
echo "Screenshot saved to $PWD/screenshot.png (title was: $(xdotool getwindowname "$window" 2>/dev/null || echo 'closed'))"
