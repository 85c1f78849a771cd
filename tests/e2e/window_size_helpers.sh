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

# ---- a frame of one held time -------------------------------------------------------------------
# The light, the clouds and the waves move with the program's clock, which no run can hold: the
# picture a frame shows is compared with the renderer's pictures of the same pose at the clock
# times that frame can have, drawn on its held clock. The clock starts at 0 when the window library
# has started: after the logger creates log.txt, before the first line on standard error (the
# context's version). On an idle machine the two are a fraction of a second apart; at load 35 the
# start took about ten. In free flight every frame appends its sample (clock time since F5) to
# camera_recorded.txt as it begins.

# Right after start_tovrin: watches for the first line on standard error and keeps the bounds of
# the wall-clock time at which the program's clock read 0.
watch_the_clock_start() {
  local start=$SECONDS
  while [ ! -s stderr.txt ] && ((SECONDS - start < 180)) && kill -0 "$tovrin_pid" 2>/dev/null; do
    sleep 0.05
  done
  clock_zero_latest=$EPOCHREALTIME
  clock_zero_earliest=$(stat -c %.6Y log.txt 2>/dev/null || echo "$clock_zero_latest")
}

# Waits (up to 120 s) until the program begins a frame and stops it (SIGSTOP) at once, so that the
# window holds the frame before, whatever a screenshot costs. Sets held_clock_from and
# held_clock_to, the earliest clock time that frame can have begun at and the latest the next one
# can have: the frame reads the clock while it is drawn, and a busy machine stretches its drawing
# over seconds (the shadow pass is finished before the picture reads it). tovrin_resume lets it go on.
hold_the_shown_frame() {
  local lines watched now start=$SECONDS
  lines=$(wc -l < camera_recorded.txt)
  watched=$EPOCHREALTIME
  while ((SECONDS - start < 120)); do
    now=$EPOCHREALTIME
    if [ "$(wc -l < camera_recorded.txt)" -gt "$lines" ]; then
      kill -STOP "$tovrin_pid"
      # The new sample began between the last two looks; the frame shown is the one before it.
      read -r held_clock_from held_clock_to < <(tail -n 2 camera_recorded.txt |
        awk -v watched="$watched" -v now="$now" -v earliest="$clock_zero_earliest" -v latest="$clock_zero_latest" \
          'NR == 1 { shown = $1 } NR == 2 { printf "%.3f %.3f", watched - latest - ($1 - shown), now - earliest }')
      echo "held the frame drawn between clock times $held_clock_from and $held_clock_to s"
      return 0
    fi
    watched=$now
    sleep 0.02
  done
  fail "no frame began within 120 s"
  return 1
}

tovrin_resume() {
  kill -CONT "$tovrin_pid"
}

# The best PSNR (dB) at $2 (WxH) of picture $1 against the renderer's pictures of the opening pose
# held in camera.txt, every half second from a second before held_clock_from (a sample seen late)
# to held_clock_to; half a second off costs less than a dB. Drawn at 256 x 192: quick, and at
# 128 x 96 as a picture drawn at 1024 x 768. At load 35 a frame takes 20 to 50 s and its clock
# readings may lie seconds apart (light, shadow, waves): no single time then matches it as well.
psnr_at_held_time() {
  local picture="$1" size="$2" best="" reference psnr
  { head -n 1 camera.txt; awk '{ $1 = 100000; print; exit }' camera.txt; } > held_pose.txt
  "$TOVRIN_RUN_DIR/tovrin-render" --flight held_pose.txt --frames-dir held_frames \
    --from "$(awk -v t="$held_clock_from" 'BEGIN { print (t > 1 ? t - 1 : 0) }')" \
    --to "$held_clock_to" --fps 2 --size 256x192 --no-audio > held_render.txt 2>&1 ||
    { sed 's/^/    | /' held_render.txt >&2; fail "tovrin-render did not draw the held frames"; return 1; }
  for reference in held_frames/frame_*.png; do
    psnr=$(psnr_at "$picture" "$reference" "$size")
    echo "  against $reference: $psnr dB" >&2
    best=$(awk -v a="$best" -v b="$psnr" 'BEGIN { print (a == "" || b == "inf" || (a != "inf" && b + 0 > a + 0)) ? b : a }')
  done
  rm -rf held_frames held_pose.txt
  echo "$best"
}
