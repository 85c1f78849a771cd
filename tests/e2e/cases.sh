# End-to-end cases, one function each: case_<name> becomes the CTest test e2e.<name>.
# Each runs in a fresh empty working directory on a display of its own under driver.sh, whose
# helpers set up data and display (setup_run_dir_copy, setup_stand_in_data, put_file,
# use_display_without_glx), run the program (run_tovrin, start_tovrin, wait_for_title, send_keys,
# drag_mouse_from_centre, close_window, quit_with_esc, wait_for_lines, wait_for_region_change,
# screenshot, region_colour, window_region_colour, wait_for_exit) and check what it left (expect_status,
# expect_failure_status, expect_line, expect_last_line, expect_stderr_like, expect_other_stderr,
# expect_no_warnings, expect_quiet_end, expect_no_gl_errors, expect_colours_differ, ...).
# Software rendering may take seconds a frame: cases count frames (title, recorded samples) and
# never wait a fixed long time.

# Replaces a data file by an empty directory of the same name: a path that exists but cannot be read
# as a file, which must end as the file missing does.
make_directory_of() {
  rm "$1" && mkdir "$1"
}

# Start-up that cannot go on, one row each: the row prepares the working directory or the display;
# start-up ends with a FATAL report as the last line on the console and in log.txt (unless the row
# makes log.txt a directory, which then stays empty), nothing on standard output, status 1 (the
# Logger's own end after FATAL): no core, no abort message, no GL error.
stops_at_start_up() {
  local prepare="$1" fatal_line="$2"
  eval "$prepare"
  run_tovrin 60
  expect_status 1
  expect_last_line stderr.txt "$fatal_line"
  if [ -d log.txt ]; then
    [ -z "$(ls -A log.txt)" ] || fail "the log.txt directory is no longer empty"
  else
    expect_file_text log.txt "$fatal_line"
  fi
  expect_file_text stdout.txt ""
  expect_quiet_end
  expect_no_gl_errors
}

no_bloom_source="FATAL Could not read shader source code from shaders/bloom.vs"

#                                      how the start is prepared                                    its FATAL report
case_fatal_without_data()             { stops_at_start_up ':'                                          "$no_bloom_source"; }
case_fatal_without_data_or_log()      { stops_at_start_up 'mkdir log.txt'                              "$no_bloom_source"; }
case_fatal_without_a_display()        { stops_at_start_up 'setup_run_dir_copy; unset DISPLAY WAYLAND_DISPLAY' "FATAL glfw initialization failed"; }
case_fatal_on_a_display_without_glx() { stops_at_start_up 'setup_run_dir_copy; use_display_without_glx' "FATAL failed to initialize OpenGL window"; }

# The frame-rate title the program shows once its frames run.
fps_title="^Tovrin - by Quorvath, FPS:[0-9]+$"

# A clean run of the shipped data: the frame-rate title, a drawn window, Esc ends it with 0; the
# console holds exactly the DEBUG lines of start-up and assembly, nothing at WARNING or above, no
# GL error, and nothing on standard output (no sound error: with or without an audio device the
# file plays). The flight is held at its opening pose (camera.txt cut to its first sample), so the
# screenshot shows the same view however slow the frames are: sky above, the island in the middle,
# sea below.
case_clean_run() {
  setup_run_dir_copy
  head -n 1 camera.txt > opening_pose.txt && mv opening_pose.txt camera.txt
  start_tovrin
  wait_for_title "$fps_title" 180 || { wait_for_exit 5; return; }
  screenshot window.png
  quit_with_esc
  expect_status 0
  expect_stderr_like "$here/clean_run.stderr"
  expect_file_text stdout.txt ""
  expect_no_warnings
  expect_quiet_end
  expect_no_gl_errors

  [ "$(identify -format '%wx%h' window.png 2>/dev/null)" = 1024x768 ] || fail "the screenshot is not 1024 x 768"
  local sky terrain water
  sky=$(region_colour window.png 1024x200+0+0)           # above the horizon
  terrain=$(region_colour window.png 240x30+400+400)     # the meadow in the island's middle
  water=$(region_colour window.png 1024x168+0+600)       # the sea in front of the camera
  echo "mean colours: sky $sky, terrain $terrain, water $water"
  expect_colours_differ sky "$sky" terrain "$terrain" 40
  expect_colours_differ sky "$sky" water "$water" 40
  expect_colours_differ terrain "$terrain" water "$water" 20
}

# Closing the window (a window manager's close button: WM_DELETE_WINDOW) ends the program as Esc
# does: status 0, nothing reported, no GL error.
case_close_button_quits_like_esc() {
  setup_run_dir_copy
  start_tovrin
  wait_for_title "$fps_title" 180 || { wait_for_exit 5; return; }
  close_window
  wait_for_exit 60
  expect_status 0
  expect_other_stderr ""
  expect_file_text stdout.txt ""
  expect_no_warnings
  expect_quiet_end
  expect_no_gl_errors
}

# SIGTERM (kill, timeout) ends the program at once: the sound library installs no handler that
# would turn it into an event nobody reads.
case_sigterm_ends_the_program() {
  setup_run_dir_copy
  start_tovrin
  wait_for_title "$fps_title" 180 || { wait_for_exit 5; return; }
  kill -TERM "$tovrin_pid"
  wait_for_exit 20
  expect_status $((128 + 15))
  expect_quiet_end
}

# A shader file that cannot be read in the middle of the program table (missing, or a directory of
# that name): start-up builds the ten programs before it and ends there with the FATAL report naming
# the file; no texture is loaded.
stops_at_an_unreadable_shader() {
  local break_data="$1" file="$2"
  setup_stand_in_data
  eval "$break_data"
  run_tovrin 60
  expect_status 1
  expect_last_line stderr.txt "FATAL Could not read shader source code from $file"
  expect_file_text log.txt "FATAL Could not read shader source code from $file"
  expect_line stderr.txt "DEBUG Successfully compiled and linked shaders/skysphere.vs and shaders/skysphere.fs to a shader object"
  expect_no_text stderr.txt "shaders/heightmap.vs"
  expect_no_text stderr.txt "texture"
  expect_quiet_end
  expect_no_gl_errors
}

#                                          how the shader is broken                         the file
case_missing_shader_stops_at_its_row()   { stops_at_an_unreadable_shader 'rm shaders/water.fs'                 shaders/water.fs; }
case_shader_directory_stops_at_its_row() { stops_at_an_unreadable_shader 'make_directory_of shaders/water.vs' shaders/water.vs; }

# An image that cannot be loaded (missing, or a directory of that name; a JPEG and a PNG decoder;
# a header claiming more pixels than GL takes, whose cause line comes first): start-up goes on
# after the ERROR line(s); the first frame, whose terrain binds that texture, ends the program
# with the FATAL report (thrown from inside the traversal), no signal.
unloadable_image_ends_the_first_frame() {
  local break_data="$1" path="$2" name="$3" cause="${4:+$4
}"
  setup_run_dir_copy
  eval "$break_data"
  run_tovrin 300
  expect_status 1
  expect_file_text log.txt "${cause}ERROR Could not find texture file \"$path\", loading failed.
FATAL Texture \"$name\" could not be found (not loaded?)"
  expect_last_line stderr.txt "FATAL Texture \"$name\" could not be found (not loaded?)"
  expect_file_text stdout.txt ""
  expect_quiet_end
  expect_no_gl_errors
}

#                                             how the image is broken                         its path              its texture
case_missing_image_ends_the_first_frame()   { unloadable_image_ends_the_first_frame 'rm textures/stone09b.jpg'                textures/stone09b.jpg terrain_detail3_bump; }
case_image_directory_ends_the_first_frame() { unloadable_image_ends_the_first_frame 'make_directory_of textures/stone09b.jpg' textures/stone09b.jpg terrain_detail3_bump; }
case_png_directory_ends_the_first_frame()   { unloadable_image_ends_the_first_frame 'make_directory_of textures/level1.png'   textures/level1.png   heightmap; }
case_huge_height_map_ends_the_first_frame() { unloadable_image_ends_the_first_frame 'craft_huge_png textures/level1.png 65536 65536 4' textures/level1.png heightmap \
  'ERROR Texture file "textures/level1.png" is 65536 x 65536 pixels, more than the 16384 per side GL takes'; }

# Keys through the X server: F5 starts a recording from the playback pose, W held for a second
# (and over at least two frames) flies along the view direction, F6 and Esc end it. Frames are
# counted in camera_recorded.txt (one sample a frame), not timed: llvmpipe may take seconds a frame.
# A held key also sends repeated presses (GLFW 3 reports them as repeats); they must not add speed,
# so once W is released the camera stands still.
case_keys_record_a_flight_along_the_view() {
  setup_run_dir_copy
  start_tovrin
  wait_for_title "$fps_title" 180 || { wait_for_exit 5; return; }
  send_keys F5
  wait_for_lines camera_recorded.txt 1 || { quit_with_esc; return; }

  # The count is read after the press: the next sample may still come from a frame that polled its
  # events before the press, the one after it has flown with W.
  local held_at released_at stopped_at second
  xdotool keydown w
  held_at=$(wc -l < camera_recorded.txt)
  sleep 1 & second=$!
  wait_for_lines camera_recorded.txt $((held_at + 1))
  xdotool keydown w # the repeated press of a held key
  wait_for_lines camera_recorded.txt $((held_at + 2))
  wait "$second"
  xdotool keyup w
  # Likewise read after the release: from the next sample on, the camera stands.
  released_at=$(wc -l < camera_recorded.txt)
  wait_for_lines camera_recorded.txt $((released_at + 2))
  send_keys F6 Escape
  stopped_at=$(wc -l < camera_recorded.txt)
  wait_for_exit 60
  expect_status 0
  expect_quiet_end
  expect_no_gl_errors

  # "t x y z yaw pitch": six numbers a line, times strictly increasing, nothing after F6 but the
  # sample of a frame already under way.
  awk 'NF != 6 { bad = 1 } { for (i = 1; i <= NF; i++) if ($i !~ /^-?([0-9]+\.?[0-9]*|\.[0-9]+)(e[-+]?[0-9]+)?$/) bad = 1 }
       END { exit bad }' camera_recorded.txt || fail "a sample that is not six numbers"
  awk 'NR > 1 && $1 <= t { bad = 1 } { t = $1 } END { exit bad }' camera_recorded.txt ||
    fail "sample times do not increase"
  [ "$(wc -l < camera_recorded.txt)" -le $((stopped_at + 1)) ] || fail "recording went on after F6"

  # The flight from the first sample to the last, split into its part along the first sample's view
  # direction (yaw 0 looks along +z, 90 along +x; pitch tilts it) and the rest, which is only
  # rounding in the printed numbers.
  local along across
  read -r along across < <(awk 'NR == 1 { x = $2; y = $3; z = $4; a = $5 * 3.14159265 / 180; b = $6 * 3.14159265 / 180 }
    END { ux = sin(a); uy = sin(b) / cos(b); uz = cos(a); n = sqrt(ux * ux + uy * uy + uz * uz)
          ux /= n; uy /= n; uz /= n
          dx = $2 - x; dy = $3 - y; dz = $4 - z; d = dx * ux + dy * uy + dz * uz
          ex = dx - d * ux; ey = dy - d * uy; ez = dz - d * uz
          print d, sqrt(ex * ex + ey * ey + ez * ez) }' camera_recorded.txt)
  echo "flown along the view: $along, across it: $across"
  awk -v d="$along" -v e="$across" 'BEGIN { exit !(d > 0.02 && e < 0.001) }' ||
    fail "W did not fly along the view direction (along $along, across $across)"
  local still
  still=$(tail -n +$((released_at + 1)) camera_recorded.txt | awk '{ print $2, $3, $4 }' | sort -u | wc -l)
  [ "$still" = 1 ] || fail "the camera kept moving after W was released"
}

# Broken data the program runs through, one row each: the row breaks one file of the shipped data;
# the program must still reach its frame loop, end on Esc with 0 without a GL error or a report at
# WARNING or above, and say only what the row expects on standard output (a regular expression
# for its one line, or nothing) and on standard error besides the DEBUG lines. The window is kept
# as a screenshot for a look (without the mesh: no plants on the meadow).
runs_with_broken_data() {
  local break_data="$1" stdout_line="$2" other_stderr="$3"
  setup_run_dir_copy
  eval "$break_data"
  start_tovrin
  wait_for_title "$fps_title" 180 || { wait_for_exit 5; return; }
  screenshot window.png
  quit_with_esc
  expect_status 0
  expect_no_warnings
  expect_other_stderr "$other_stderr"
  if [ -z "$stdout_line" ]; then
    expect_file_text stdout.txt ""
  elif [ "$(wc -l < stdout.txt)" != 1 ] || ! grep -qE -- "$stdout_line" stdout.txt; then
    fail "standard output is not one line like /$stdout_line/"
    sed 's/^/    | /' stdout.txt >&2
  fi
  expect_quiet_end
  expect_no_gl_errors
}

# The mesh reader's report of a mesh file error: once after "FEHLER: ", once on its own.
mesh_report() {
  printf 'FEHLER: %s\n%s' "$1" "$1"
}

# Points the mesh's first face at a vertex the mesh does not have.
corrupt_first_face() {
  sed -i '0,/<face /s/v3="[0-9]*"/v3="999999"/' models/Tovrin.mesh.xml
}

missing_mesh="Die Datei models/Tovrin.mesh.xml wurde nicht gefunden!"
bad_face_index="MeshParsingError: Face-Index außerhalb von 0 bis vertexcount-1"
sound_not_found='^FMOD error! \([0-9]+\) File not found\.$'

#                                         how the data is broken                            stdout             other stderr
case_runs_without_the_mesh()            { runs_with_broken_data 'rm models/Tovrin.mesh.xml'                ''                 "$(mesh_report "$missing_mesh")"; }
case_runs_with_the_mesh_a_directory()   { runs_with_broken_data 'make_directory_of models/Tovrin.mesh.xml' ''                 "$(mesh_report "$missing_mesh")"; }
case_runs_with_a_malformed_mesh()       { runs_with_broken_data corrupt_first_face                         ''                 "$(mesh_report "$bad_face_index")"; }
case_runs_without_the_sound()           { runs_with_broken_data 'rm sounds/jungleNoise.mp3'                "$sound_not_found" ''; }
case_runs_with_the_sound_a_directory()  { runs_with_broken_data 'make_directory_of sounds/jungleNoise.mp3' "$sound_not_found" ''; }
case_runs_without_the_flight()          { runs_with_broken_data 'rm camera.txt'                            ''                 ''; }
case_runs_with_the_flight_a_directory() { runs_with_broken_data 'make_directory_of camera.txt'             ''                 ''; }
case_runs_with_the_flight_a_fifo()      { runs_with_broken_data 'rm camera.txt && mkfifo camera.txt'      ''                 ''; }

# Sinks the program cannot write, one row each (a directory where the file would be): log.txt, whose
# lines the Logger drops without a word, and camera_recorded.txt, whose samples free flight drops.
# Console logging goes on as in a clean run with nothing reported; after F5 the view still turns
# with the mouse (looking straight up, sky replaces the sea at the bottom of the window: frames are
# drawn in free flight); Esc ends the run with 0. The broken sink stays an empty directory, the
# other one is written as usual.
runs_with_a_broken_sink() {
  local sink="$1" sea_region=1024x168+0+600 sea
  setup_run_dir_copy
  head -n 1 camera.txt > opening_pose.txt && mv opening_pose.txt camera.txt
  mkdir "$sink"
  start_tovrin
  wait_for_title "$fps_title" 180 || { wait_for_exit 5; return; }
  sea="$(window_region_colour "$sea_region")"
  send_keys F5
  drag_mouse_from_centre 512 0 3 # three turns of 38.4 degrees up: the pitch stops at 89.5
  wait_for_region_change "$sea_region" "$sea" 40 180
  quit_with_esc
  expect_status 0
  expect_stderr_like "$here/clean_run.stderr"
  expect_file_text stdout.txt ""
  expect_quiet_end
  expect_no_gl_errors
  { [ -d "$sink" ] && [ -z "$(ls -A "$sink")" ]; } || fail "$sink is no longer an empty directory"
  [ "$sink" = log.txt ] || expect_file_text log.txt ""
  [ "$sink" = camera_recorded.txt ] || [ -s camera_recorded.txt ] || fail "camera_recorded.txt holds no sample"
}

#                                                   the sink made a directory
case_runs_with_log_txt_a_directory()              { runs_with_a_broken_sink log.txt; }
case_flies_with_camera_recorded_txt_a_directory() { runs_with_a_broken_sink camera_recorded.txt; }
