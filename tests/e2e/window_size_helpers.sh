# Helpers of the e2e driver for the cases that change the window's size (cases_window.sh):
# sourced by driver.sh before the cases, with its running and expectation helpers at hand.
# ---- the window's size -------------------------------------------------------------------------
# Xvfb runs no window manager: X lets the program's window be resized (xdotool windowsize), mapped
# and unmapped (windowunmap is what a window manager does to minimise), but windowminimize,
# windowactivate and maximising do nothing without one.

# Restarts this case's private Xvfb with a screen of $1 (WxH) before the program starts: a window
# may outgrow the 1280 x 1024 screen, but what lies beyond it is neither shown nor screenshotted.
# The new server must answer a client (xdpyinfo) before the program starts.
use_screen() {
  kill "$TOVRIN_XVFB_PID" 2>/dev/null
  wait "$TOVRIN_XVFB_PID" 2>/dev/null
  unset DISPLAY
  TOVRIN_XVFB_SCREEN="${1}x24" source "$TOVRIN_ROOT/scripts/xvfb.sh" || { echo "no Xvfb with a $1 screen" >&2; exit 2; }
  TOVRIN_CASE_DISPLAY="$DISPLAY"
  local tick
  for ((tick = 0; tick < 100; tick++)); do
    xdpyinfo > /dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "the Xvfb with a $1 screen on $DISPLAY does not answer" >&2
  exit 2
}

# Resizes the program's window to $1 x $2 and waits until the X server has done it.
resize_window() {
  xdotool windowsize --sync "$window" "$1" "$2" || fail "could not resize window $window to $1 x $2"
}

# Waits until $1 frames (default 2) begun after now have been drawn and shown, counted by their
# samples in camera_recorded.txt (free flight after F5 records one at the start of each frame): the
# frame under way may have begun before a change made now, and a frame is shown once the next begins.
wait_for_frames() {
  local begun
  begun=$(wc -l < camera_recorded.txt)
  wait_for_lines camera_recorded.txt $((begun + ${1:-2} + 1))
}

# The size of image $1 as WxH.
image_size() {
  identify -format '%wx%h' "$1" 2>/dev/null
}

# Brightest channel value (0-255) in region $2 (WxH+X+Y) of image $1.
region_max() {
  convert "$1" -crop "$2" +repage -separate -evaluate-sequence max -format '%[fx:round(255*maxima)]' info:
}

# PSNR in dB of image $1 against image $2 after both are scaled to $3 (WxH): ImageMagick's figure,
# "inf" for identical images.
psnr_at() {
  convert "$1" -resize "$3!" psnr_a.png && convert "$2" -resize "$3!" psnr_b.png &&
    compare -metric PSNR psnr_a.png psnr_b.png null: 2>&1
  rm -f psnr_a.png psnr_b.png
}
