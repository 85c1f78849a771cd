# End-to-end cases, one function each: case_<name> becomes the CTest test e2e.<name>.
# Each runs in a fresh empty working directory under driver.sh, whose helpers set up data
# (setup_run_dir_copy, setup_stand_in_data, put_file), run the program (run_tovrin, start_tovrin,
# wait_for_title, send_keys, screenshot, wait_for_exit) and check what it left
# (expect_status, expect_failure_status, expect_line, expect_last_line, expect_quiet_end, ...).

# No data at all: start-up ends at the first shader file with a FATAL report, on the console and in
# log.txt, and the process ends with a failure status of its own: no core, no abort message.
case_fatal_without_data() {
  run_tovrin 60
  expect_failure_status
  expect_last_line stderr.txt "FATAL Could not read shader source code from shaders/bloom.vs"
  expect_file_text log.txt "FATAL Could not read shader source code from shaders/bloom.vs"
  expect_file_text stdout.txt ""
  expect_quiet_end
  expect_no_gl_errors
}

# The shipped data: the program reaches its frame loop, shows the frame-rate title and ends on
# Esc with status 0, without a GL error.
case_esc_quits_after_frames() {
  setup_run_dir_copy
  start_tovrin
  wait_for_title "^Tovrin - by Quorvath, FPS:[0-9]+$" 60 || { wait_for_exit 5; return; }
  send_keys Escape
  wait_for_exit 30
  expect_status 0
  expect_line stderr.txt "DEBUG graphic initialized"
  expect_quiet_end
  expect_no_gl_errors
}

# A missing fragment shader in the middle of the program table: start-up builds the ten programs
# before it and ends there with the FATAL report naming the file; no texture is loaded.
case_missing_shader_stops_at_its_row() {
  setup_stand_in_data
  rm shaders/water.fs
  run_tovrin 60
  expect_failure_status
  expect_last_line stderr.txt "FATAL Could not read shader source code from shaders/water.fs"
  expect_file_text log.txt "FATAL Could not read shader source code from shaders/water.fs"
  expect_line stderr.txt "DEBUG Successfully compiled and linked shaders/skysphere.vs and shaders/skysphere.fs to a shader object"
  expect_no_text stderr.txt "shaders/heightmap.vs"
  expect_no_text stderr.txt "texture"
  expect_quiet_end
  expect_no_gl_errors
}

# A missing detail image: start-up goes on after one ERROR line; the first frame, whose terrain binds
# that texture, ends the program with the FATAL report (thrown from inside the traversal).
case_missing_image_ends_the_first_frame() {
  setup_run_dir_copy
  rm textures/stone09b.jpg
  run_tovrin 300
  expect_failure_status
  expect_file_text log.txt "ERROR Could not find texture file \"textures/stone09b.jpg\", loading failed.
FATAL Texture \"terrain_detail3_bump\" could not be found (not loaded?)"
  expect_last_line stderr.txt "FATAL Texture \"terrain_detail3_bump\" could not be found (not loaded?)"
  expect_quiet_end
  expect_no_gl_errors
}

# Keys through the X server: F5 starts a recording, W held over several frames flies forward
# (along the recorded heading) and, once released, the camera stands still: the held key's
# repeated presses (which GLFW 3 reports as repeats) do not reach the camera, so press and release
# cancel exactly. Frames are counted in
# camera_recorded.txt (one sample a frame), not timed, since llvmpipe may take a second a frame.
case_f5_records_a_flight_that_stops_when_w_is_released() {
  setup_run_dir_copy
  start_tovrin
  wait_for_title "^Tovrin - by Quorvath, FPS:[0-9]+$" 180 || { wait_for_exit 5; return; }
  send_keys F5
  wait_for_lines camera_recorded.txt 2 || { send_keys Escape; wait_for_exit 30; return; }
  local held_from released_at
  held_from=$(wc -l < camera_recorded.txt)
  # Held over four frames, with the repeated presses a held key sends between them.
  xdotool keydown w
  local frame
  for frame in 1 2 3 4; do
    wait_for_lines camera_recorded.txt $((held_from + frame))
    xdotool keydown w
  done
  xdotool keyup w
  released_at=$(wc -l < camera_recorded.txt)
  wait_for_lines camera_recorded.txt $((released_at + 5))
  send_keys Escape
  wait_for_exit 60
  expect_status 0
  awk 'NF != 6 { bad = 1 } END { exit bad }' camera_recorded.txt || fail "a sample without six numbers"
  # Distance flown along the heading (yaw 0 looks along +z, 90 along +x): "t x y z yaw pitch".
  local forward still
  forward=$(awk 'NR == 1 { x = $2; z = $4 }
                 END { a = $5 * 3.14159265 / 180; print ($2 - x) * sin(a) + ($4 - z) * cos(a) }' camera_recorded.txt)
  awk -v d="$forward" 'BEGIN { exit !(d > 0.05) }' || fail "W did not fly forward (moved $forward along the heading)"
  # The samples after the release (but the first, whose frame may have begun before it) hold one pose.
  still=$(tail -n +$((released_at + 2)) camera_recorded.txt | awk '{ print $2, $3, $4 }' | sort -u | wc -l)
  [ "$still" = 1 ] || fail "the camera kept moving after W was released"
  expect_quiet_end
  expect_no_gl_errors
}
