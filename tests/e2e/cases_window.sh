# End-to-end cases of the window's size, one function each like those of cases.sh: case_<name>
# becomes the CTest test e2e.<name>, run under driver.sh with the helpers of window_size_helpers.sh.

# ---- The picture follows the window ------------------------------------------------------------
# The window resized as a user would (Xvfb has no window manager; X lets xdotool resize, unmap and
# map the window without one): the final image is the 1024 x 768 picture scaled to the window's
# framebuffer, its 4:3 shape kept, centred between black bars. Each run holds the flight at its
# opening pose (as case_clean_run does) and flies free (F5), so that frames are counted by their
# recorded samples. The screen is 1600 x 1200, so that the wide rows fit it.
# The light, the clouds and the waves move with the clock, and on a busy machine frames seconds
# apart differ as much as a picture shifted by 20 pixels does: the resized picture is compared
# with the renderer's picture of the same pose at the same clock time (hold_the_shown_frame,
# psnr_at_held_time), both scaled to 128 x 96.

# Starts the shipped data at the held opening pose in free flight, on a 1600 x 1200 screen.
start_held_at_the_opening_pose() {
  use_screen 1600x1200
  setup_run_dir_copy
  head -n 1 camera.txt > opening_pose.txt && mv opening_pose.txt camera.txt
  start_tovrin
  watch_the_clock_start
  wait_for_title "$fps_title" 180 || { wait_for_exit 5; return 1; }
  send_keys F5
  wait_for_lines camera_recorded.txt 1 || { quit_with_esc; return 1; }
}

# The least PSNR (dB) of the resized picture against the renderer's at the frame's clock time, both
# scaled to 128 x 96. Measured: 29.4 dB at load 14, 31.2 dB at load 30 (27.0 dB 1.5 s off). Faults
# measured against the same picture: the whole window stretched 8.3, the picture upside down 10.3,
# cropped to three quarters of its width 18.4 (of its height 19.5), mirrored 19.4, shifted by 17
# pixels 20.0 (the bar and edge checks catch that too).
picture_psnr_floor=25

# One row: the window resized to $1 x $2 shows the picture at $3 (WxH+X+Y from the top left) and
# black everywhere else, whatever clear colour was set last; resized back to 1024 x 768 it shows
# the picture alone again; then Esc ends the run with 0, without a GL error.
picture_follows_the_window() {
  local width="$1" height="$2" picture="$3" pw ph px py
  IFS='x+' read -r pw ph px py <<< "$picture"
  start_held_at_the_opening_pose || return
  resize_window "$width" "$height"
  wait_for_frames 1
  hold_the_shown_frame || { quit_with_esc; return; }
  screenshot resized.png
  tovrin_resume
  resize_window 1024 768
  wait_for_frames 1
  screenshot reopened.png
  quit_with_esc
  expect_status 0
  expect_no_warnings
  expect_quiet_end
  expect_no_gl_errors

  [ "$(image_size resized.png)" = "${width}x${height}" ] || fail "the screenshot is $(image_size resized.png), not ${width}x${height}"
  [ "$(image_size reopened.png)" = 1024x768 ] || fail "the reopened screenshot is $(image_size reopened.png), not 1024x768"
  # The bars: left and right of the picture, above and below it (those of width or height 0 are none).
  local bar
  for bar in "${px}x${height}+0+0" "$((width - px - pw))x${height}+$((px + pw))+0" \
             "${width}x${py}+0+0" "${width}x$((height - py - ph))+0+$((py + ph))"; do
    case "$bar" in 0x*|*x0+*) continue ;; esac
    [ "$(region_max resized.png "$bar")" = 0 ] || fail "the bar $bar is not black (brightest channel $(region_max resized.png "$bar"))"
  done
  # The picture's outermost rows and columns are not black: it reaches the bars exactly, and
  # reopened, the window's edges.
  local edge
  for edge in "1x${ph}+${px}+${py}" "1x${ph}+$((px + pw - 1))+${py}" "${pw}x1+${px}+${py}" "${pw}x1+${px}+$((py + ph - 1))"; do
    [ "$(region_max resized.png "$edge")" -gt 0 ] || fail "the picture's edge $edge is black"
  done
  for edge in 1x768+0+0 1x768+1023+0 1024x1+0+0 1024x1+0+767; do
    [ "$(region_max reopened.png "$edge")" -gt 0 ] || fail "the reopened window's edge $edge is black"
  done
  # Its content: the renderer's picture of the same pose at the frame's clock time.
  convert resized.png -crop "$picture" +repage picture.png
  local psnr
  psnr=$(psnr_at_held_time picture.png 128x96)
  echo "picture $picture against the renderer's from clock $held_clock_from to $held_clock_to s: PSNR $psnr dB (both at 128x96)"
  awk -v p="$psnr" -v floor="$picture_psnr_floor" 'BEGIN { exit !(p == "inf" || p + 0 >= floor) }' ||
    fail "the picture does not match the renderer's at the frame's clock time (PSNR $psnr dB, expected $picture_psnr_floor or more)"
  rm -f picture.png
}

#                                     window     picture (WxH+X+Y from the top left)
case_resized_window_filled_at_4_3() { picture_follows_the_window 1200 900 1200x900+0+0; }
case_resized_window_pillarboxed()   { picture_follows_the_window 1400 700 933x700+233+0; }
case_resized_window_letterboxed()   { picture_follows_the_window 700 900 700x525+0+188; }

# Minimised and restored: windowminimize asks a window manager, and with none nothing happens, so the
# window is also unmapped as a window manager would; frames go on meanwhile without a GL error.
# Mapped again (and focused: windowactivate also needs a window manager), it shows the island:
# sky, meadow and sea as in case_clean_run. Esc still ends the run with 0.
case_picture_comes_back_after_minimising() {
  start_held_at_the_opening_pose || return
  xdotool windowminimize "$window"
  xdotool windowunmap --sync "$window" || fail "could not unmap window $window"
  wait_for_frames 2
  xdotool windowmap --sync "$window" || fail "could not map window $window"
  xdotool windowfocus --sync "$window"
  wait_for_frames 1
  screenshot restored.png
  quit_with_esc
  expect_status 0
  expect_no_warnings
  expect_quiet_end
  expect_no_gl_errors

  [ "$(image_size restored.png)" = 1024x768 ] || fail "the screenshot is $(image_size restored.png), not 1024x768"
  local sky terrain water
  sky=$(region_colour restored.png 1024x200+0+0)
  terrain=$(region_colour restored.png 240x30+400+400)
  water=$(region_colour restored.png 1024x168+0+600)
  echo "mean colours: sky $sky, terrain $terrain, water $water"
  expect_colours_differ sky "$sky" terrain "$terrain" 40
  expect_colours_differ sky "$sky" water "$water" 40
  expect_colours_differ terrain "$terrain" water "$water" 20
}
