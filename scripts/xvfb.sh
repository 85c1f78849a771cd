#!/usr/bin/env bash
# Starts a private Xvfb display when none is set, for headless runs and tests.
# Source it: it exports DISPLAY and stops the server when the sourcing shell exits.
# Xvfb picks a free display number itself (-displayfd), so several can start at once.
# TOVRIN_XVFB_SCREEN (WxHxDEPTH, default below) sets the screen, for windows larger than that.
# tovrin-render's own Xvfb starts the same way: its build reads the default screen and the
# arguments below from this file, so both start one kind of server.
# -noreset: an X server resets when its last client leaves, and a client that connects during the
# reset is refused ("Failed to open display"); test processes come and go one after another.
tovrin_default_screen=1280x1024x24
tovrin_xvfb_arguments="+extension GLX -nolisten tcp -noreset"
if [ -z "${DISPLAY:-}" ]; then
  tovrin_display_file=$(mktemp)
  tovrin_xvfb_said=$(mktemp)
  # shellcheck disable=SC2086 # the arguments are words
  Xvfb -displayfd 3 -screen 0 "${TOVRIN_XVFB_SCREEN:-$tovrin_default_screen}" $tovrin_xvfb_arguments \
    3>"$tovrin_display_file" >/dev/null 2>"$tovrin_xvfb_said" &
  TOVRIN_XVFB_PID=$!
  for _ in $(seq 150); do
    [ -s "$tovrin_display_file" ] && break
    kill -0 $TOVRIN_XVFB_PID 2>/dev/null || break
    sleep 0.1
  done
  tovrin_display=$(head -n 1 "$tovrin_display_file")
  rm -f "$tovrin_display_file"
  if [ -z "$tovrin_display" ]; then
    # The real cause: Xvfb's own last line, or that it is not there at all.
    if ! command -v Xvfb >/dev/null; then
      echo "xvfb.sh: Xvfb did not start: it is not installed (the xvfb package installs it)" >&2
    elif kill -0 $TOVRIN_XVFB_PID 2>/dev/null; then
      kill $TOVRIN_XVFB_PID 2>/dev/null
      echo "xvfb.sh: Xvfb did not start: it reported no display within 15 s" >&2
    else
      echo "xvfb.sh: Xvfb did not start: $(grep . "$tovrin_xvfb_said" | tail -n 1)" >&2
    fi
    rm -f "$tovrin_xvfb_said"
    return 1 2>/dev/null || exit 1
  fi
  rm -f "$tovrin_xvfb_said"
  export DISPLAY=":$tovrin_display"
  trap 'kill $TOVRIN_XVFB_PID 2>/dev/null' EXIT
fi
# Software rendering everywhere: the same llvmpipe the tests are written against.
export LIBGL_ALWAYS_SOFTWARE=1
export GALLIUM_DRIVER=llvmpipe
