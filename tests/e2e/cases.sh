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

# Stand-in programs and images: the program reaches its frame loop, shows the frame-rate title
# and ends on Esc with status 0, without a GL error.
case_esc_quits_after_frames() {
  setup_stand_in_data
  start_tovrin
  wait_for_title "^Tovrin - by Quorvath, FPS:[0-9]+$" 60 || { wait_for_exit 5; return; }
  send_keys Escape
  wait_for_exit 30
  expect_status 0
  expect_line stderr.txt "DEBUG graphic initialized"
  expect_quiet_end
  expect_no_gl_errors
}
