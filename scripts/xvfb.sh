#!/usr/bin/env bash
# Starts a private Xvfb display when none is set, for headless runs and tests.
# Source it: it exports DISPLAY and stops the server when the sourcing shell exits.
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 +extension GLX -nolisten tcp >/dev/null 2>&1 &
    TOVRIN_XVFB_PID=$!
    # Ready when it answers a client, not merely when its socket appears; if it died (another
    # server took the number first), try the next number.
    for _ in $(seq 100); do
      xdpyinfo -display ":$n" >/dev/null 2>&1 && break
      kill -0 $TOVRIN_XVFB_PID 2>/dev/null || break
      sleep 0.1
    done
    kill -0 $TOVRIN_XVFB_PID 2>/dev/null || continue
    export DISPLAY=":$n"
    trap 'kill $TOVRIN_XVFB_PID 2>/dev/null' EXIT
    break
  done
fi
# Software rendering everywhere: the same llvmpipe the tests are written against.
export LIBGL_ALWAYS_SOFTWARE=1
export GALLIUM_DRIVER=llvmpipe
