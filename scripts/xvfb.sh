#!/usr/bin/env bash
# Starts a private Xvfb display when none is set, for headless runs and tests.
# Source it: it exports DISPLAY and stops the server when the sourcing shell exits.
# Xvfb picks a free display number itself (-displayfd), so several can start at once.
# TOVRIN_XVFB_SCREEN (WxHxDEPTH, default below) sets the screen, for windows larger than that.
# tovrin-render's own Xvfb starts at least the default screen; its build reads it from this file.
# -noreset: an X server resets when its last client leaves, and a client that connects during the
# reset is refused ("Failed to open display"); test processes come and go one after another.
tovrin_default_screen=1280x1024x24
if [ -z "${DISPLAY:-}" ]; then
  tovrin_display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${TOVRIN_XVFB_SCREEN:-$tovrin_default_screen}" +extension GLX -nolisten tcp -noreset \
    3>"$tovrin_display_file" >/dev/null 2>&1 &
  TOVRIN_XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$tovrin_display_file" ] && break
    sleep 0.1
  done
  tovrin_display=$(head -n 1 "$tovrin_display_file")
  rm -f "$tovrin_display_file"
  if [ -z "$tovrin_display" ]; then
    echo "xvfb.sh: Xvfb did not start" >&2
    return 1 2>/dev/null || exit 1
  fi
  export DISPLAY=":$tovrin_display"
  trap 'kill $TOVRIN_XVFB_PID 2>/dev/null' EXIT
fi
# Software rendering everywhere: the same llvmpipe the tests are written against.
export LIBGL_ALWAYS_SOFTWARE=1
export GALLIUM_DRIVER=llvmpipe
