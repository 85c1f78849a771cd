#!/usr/bin/env bash
# Builds everything (installing missing packages) and runs Tovrin from build/run/.
# With no display, the program runs under Xvfb: once the frame-rate title shows it flies for a
# while (TOVRIN_HEADLESS_SECONDS, default 20), a screenshot is saved, and Esc ends it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cd "$TOVRIN_BUILD_DIR/run"

if [ -n "${DISPLAY:-}" ]; then
  exec ./tovrin
fi

source "$TOVRIN_ROOT/scripts/xvfb.sh"
seconds="${TOVRIN_HEADLESS_SECONDS:-20}"
rm -f screenshot.png
./tovrin > stdout.txt 2> stderr.txt &
pid=$!
status=""

# Ends the script with the program's exit status after showing the end of its error output.
report_early_end() {
  echo "Tovrin ended $1 with exit status $status. Last lines of $PWD/stderr.txt:" >&2
  tail -n 5 stderr.txt | sed 's/^/  /' >&2
  exit "$([ "$status" = 0 ] && echo 1 || echo "$status")"
}

# Wait (at most two minutes) for the first frame-rate title.
window=""
for _ in $(seq 600); do
  window=$(xdotool search --name "^Tovrin - by Quorvath, FPS:" 2>/dev/null | head -n 1) || true
  [ -n "$window" ] && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.2
done
if [ -z "$window" ]; then
  if kill -0 $pid 2>/dev/null; then
    kill -9 $pid 2>/dev/null || true
    echo "Tovrin showed no frame-rate title within two minutes; stopped it." >&2
  fi
  wait $pid && status=0 || status=$?
  report_early_end "before its first frame"
fi

echo "Tovrin is flying under Xvfb ($DISPLAY) for $seconds s..."
for _ in $(seq "$seconds"); do
  sleep 1
  if ! kill -0 $pid 2>/dev/null; then
    wait $pid && status=0 || status=$?
    report_early_end "during the flight"
  fi
done
title=$(xdotool getwindowname "$window" 2>/dev/null || true)
import -window "$window" "$PWD/screenshot.png"

# Esc through the keyboard of the X server, as a user would press it.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key Escape
for _ in $(seq 300); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
if kill -0 $pid 2>/dev/null; then
  echo "Tovrin did not end within 30 s of Esc; stopped it." >&2
  kill -9 $pid 2>/dev/null || true
fi
wait $pid && status=0 || status=$?

echo "Last title: $title"
echo "Screenshot saved to $PWD/screenshot.png"
echo "Tovrin exit status: $status (output in $PWD/stdout.txt and $PWD/stderr.txt)"
exit "$status"
