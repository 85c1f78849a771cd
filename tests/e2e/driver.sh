#!/usr/bin/env bash
# Runs one end-to-end case of cases*.sh against the real tovrin: a fresh working directory, a
# private Xvfb, MESA_DEBUG=1 so every GL error is printed, then the case's own steps (data set-up,
# run, window interaction) and expectations.
# Usage: driver.sh <case name>
#   (environment: TOVRIN_EXE, TOVRIN_RUN_DIR, TOVRIN_ROOT, TOVRIN_CLOSE_WINDOW: the close_window helper,
#    TOVRIN_LIST_STARTUP_FILES: the list_startup_files helper)
set -uo pipefail

case_name="${1:?usage: driver.sh <case name>}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
TOVRIN_ROOT="${TOVRIN_ROOT:-$(cd "$here/../.." && pwd)}"
TOVRIN_EXE="${TOVRIN_EXE:?TOVRIN_EXE must name the tovrin executable}"
TOVRIN_RUN_DIR="${TOVRIN_RUN_DIR:-$(dirname "$TOVRIN_EXE")}"
TOVRIN_CLOSE_WINDOW="${TOVRIN_CLOSE_WINDOW:-}"
TOVRIN_LIST_STARTUP_FILES="${TOVRIN_LIST_STARTUP_FILES:-}"

# Always a display of the case's own, even when one is set: cases run side by side (ctest -j), and
# on a shared display they would find each other's windows by title and steal each other's focus.
unset DISPLAY
source "$TOVRIN_ROOT/scripts/xvfb.sh" || exit 2
source "$TOVRIN_ROOT/scripts/run_folder.sh" || exit 2
TOVRIN_CASE_DISPLAY="$DISPLAY" # kept: a row may unset DISPLAY or point it at another server
export MESA_DEBUG=1
ulimit -c unlimited 2>/dev/null || true # a crash must be able to leave a core, so its absence means something

# Screenshots are kept for a look in screenshots/ of the directory the case is started from
# (CTest's: <build>/tests/e2e), named <case>-<file>.png.
screenshot_dir="$PWD/screenshots"
work="$(mktemp -d "${TMPDIR:-/tmp}/tovrin-e2e-$case_name-XXXXXX")"
cd "$work" || exit 2

failures=0
tovrin_pid=""
status=""

fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# ---- data set-up -------------------------------------------------------------------------------

# A copy of the build's run directory (shaders, textures, models, sounds, camera.txt), as shipped.
# A build that has not produced the data yet skips the case (status 77) instead of failing it.
setup_run_dir_copy() {
  local needed
  for needed in shaders/bloom.vs textures/level1.png models/Tovrin.mesh.xml sounds/jungleNoise.mp3 camera.txt; do
    if [ ! -e "$TOVRIN_RUN_DIR/$needed" ]; then
      echo "case $case_name skipped: $TOVRIN_RUN_DIR has no $needed yet"
      rm -rf "$work"
      exit 77
    fi
  done
  cp -r "$TOVRIN_RUN_DIR"/. .
  rm -f tovrin "${run_folder_run_entries[@]}" stdout.txt stderr.txt screenshot.png
}

# Stand-in data that lets the program start without the real assets: one trivial GLSL pair for
# every program and a small image for every texture, the files the registration table names.
setup_stand_in_data() {
  local files file
  files="$("${TOVRIN_LIST_STARTUP_FILES:?TOVRIN_LIST_STARTUP_FILES must name the list_startup_files helper}")" ||
    { fail "list_startup_files failed"; return 1; }
  for file in $files; do
    mkdir -p "$(dirname "$file")"
    case "$file" in
      *.vs) printf '#version 330 core\nin vec3 in_Position;\nvoid main() { gl_Position = vec4(in_Position, 1.0); }\n' \
              > "$file" ;;
      *.fs) printf '#version 330 core\nout vec4 out_Color;\nvoid main() { out_Color = vec4(0.2, 0.4, 0.6, 1.0); }\n' \
              > "$file" ;;
      *) convert -size 8x8 xc:'rgb(90,120,150)' "$file" ;;
    esac
  done
}

# Writes text into a data file (creating folders), e.g. to break a shader.
put_file() {
  mkdir -p "$(dirname "$1")" && printf '%s' "$2" > "$1"
}

# An X server of the case's own that lacks the GLX extension, made the display from here on: a
# window can be asked for but no GL context. The server ends with the case.
use_display_without_glx() {
  local display_file display
  display_file="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -extension GLX -nolisten tcp -noreset 3>"$display_file" >/dev/null 2>&1 &
  glxless_xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
  done
  display="$(head -n 1 "$display_file")"
  rm -f "$display_file"
  [ -n "$display" ] || { fail "Xvfb without GLX did not start"; return 1; }
  export DISPLAY=":$display"
}
glxless_xvfb_pid=""

# ---- running -----------------------------------------------------------------------------------

# Starts tovrin in the working directory; its output goes to stdout.txt and stderr.txt.
start_tovrin() {
  "$TOVRIN_EXE" > stdout.txt 2> stderr.txt &
  tovrin_pid=$!
}

# Waits up to $1 seconds (default 60) for tovrin to end and keeps its exit status in $status;
# a program still running then is killed and the case fails.
wait_for_exit() {
  local seconds="${1:-60}" tick
  for ((tick = 0; tick < seconds * 10; tick++)); do
    kill -0 "$tovrin_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$tovrin_pid" 2>/dev/null; then
    fail "tovrin still running after $seconds s; killed"
    kill -9 "$tovrin_pid" 2>/dev/null
  fi
  wait "$tovrin_pid"
  status=$?
  echo "tovrin exit status: $status"
}

# Runs tovrin to its end (at most $1 seconds).
run_tovrin() {
  start_tovrin
  wait_for_exit "${1:-60}"
}

# Waits up to $2 seconds (default 60) for a window whose title matches the regular expression $1;
# keeps its id in $window.
window=""
wait_for_title() {
  local pattern="$1" seconds="${2:-60}" tick
  window=""
  for ((tick = 0; tick < seconds * 5; tick++)); do
    window="$(xdotool search --name "$pattern" 2>/dev/null | head -n 1)"
    [ -n "$window" ] && return 0
    if ! kill -0 "$tovrin_pid" 2>/dev/null; then
      fail "tovrin ended before showing a window titled /$pattern/; its last lines:"
      tail -n 5 stderr.txt | sed 's/^/    | /' >&2
      return 1
    fi
    sleep 0.2
  done
  fail "no window titled /$pattern/ within $seconds s"
  return 1
}

# The current title of the program's window.
window_title() {
  xdotool getwindowname "$window" 2>/dev/null
}

# Sends key presses (xdotool key names, e.g. Escape F5 w) to the focused program window.
send_keys() {
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key --delay 50 "$@"
}

# Asks the window to close as a window manager's close button does (WM_DELETE_WINDOW).
close_window() {
  "${TOVRIN_CLOSE_WINDOW:?TOVRIN_CLOSE_WINDOW must name the close_window helper}" "$window" ||
    fail "could not send WM_DELETE_WINDOW to window $window"
}

# Ends a run that is on its frames: Esc, then up to 60 s for the exit.
quit_with_esc() {
  send_keys Escape
  wait_for_exit 60
}

# Waits up to $3 seconds (default 120) until file $1 has at least $2 lines, e.g. frames recorded.
wait_for_lines() {
  local file="$1" count="$2" seconds="${3:-120}" tick
  for ((tick = 0; tick < seconds * 5; tick++)); do
    [ -e "$file" ] && [ "$(wc -l < "$file")" -ge "$count" ] && return 0
    kill -0 "$tovrin_pid" 2>/dev/null || break
    sleep 0.2
  done
  fail "$file did not reach $count lines within $seconds s"
  return 1
}

# Turns the camera with the mouse as a user does: the left button held in the window while the
# pointer goes from the window's centre to ($1, $2) in window pixels, $3 times (default 1), then
# released. The program measures each motion from the centre and puts the pointer back there, so
# every centre-to-point move turns by the same angle however late the frames poll them.
drag_mouse_from_centre() {
  local x="$1" y="$2" times="${3:-1}" i
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool mousemove --window "$window" 512 384 mousedown 1
  for ((i = 0; i < times; i++)); do
    xdotool mousemove --window "$window" 512 384 sleep 0.1 mousemove --window "$window" "$x" "$y" sleep 0.1
  done
  xdotool mouseup 1
}

# Saves a screenshot of the program's window to $1.
screenshot() {
  import -window "$window" "$1" || fail "no screenshot of window $window"
}

# Mean colour of the region $2 (WxH+X+Y) of image $1, as "r g b" in 0-255.
region_colour() {
  convert "$1" -crop "$2" +repage \
    -format '%[fx:round(255*mean.r)] %[fx:round(255*mean.g)] %[fx:round(255*mean.b)]' info:
}

# Distance between two colours given as "r g b".
colour_distance() {
  echo "$1 $2" | awk '{ print int(sqrt(($1 - $4)^2 + ($2 - $5)^2 + ($3 - $6)^2)) }'
}

# Mean colour ("r g b") of region $1 (WxH+X+Y) of the program's window as it is now.
window_region_colour() {
  screenshot window_now.png && region_colour window_now.png "$1"
}

# Waits up to $4 seconds (default 120) until region $1 of the window has a mean colour at least $3
# away from $2 ("r g b"): frames are drawn and show a change. Keeps the last look as window_now.png.
wait_for_region_change() {
  local region="$1" from="$2" distance="$3" seconds="${4:-120}" start=$SECONDS now
  while ((SECONDS - start < seconds)); do
    kill -0 "$tovrin_pid" 2>/dev/null || { fail "tovrin ended while region $region was watched"; return 1; }
    now="$(window_region_colour "$region")"
    [ "$(colour_distance "$from" "$now")" -ge "$distance" ] && { echo "region $region: $from, then $now"; return 0; }
    sleep 0.5
  done
  fail "region $region stayed near $from (last $now) for $seconds s"
  return 1
}

# ---- expectations ------------------------------------------------------------------------------

expect_status() {
  [ "$status" = "$1" ] || fail "exit status $status, expected $1"
}

# A failure status of the program's own choosing: non-zero and not a signal (no abort, no crash).
expect_failure_status() {
  if [ "$status" = 0 ]; then
    fail "exit status 0, expected a failure"
  elif [ "$status" -ge 128 ]; then
    fail "exit status $status: ended by signal $((status - 128))"
  fi
}

# $1 holds a line exactly equal to $2.
expect_line() {
  grep -qxF -- "$2" "$1" || { fail "$1 lacks the line: $2"; sed 's/^/    | /' "$1" >&2; }
}

expect_last_line() {
  [ "$(tail -n 1 "$1")" = "$2" ] || { fail "$1 does not end with: $2"; sed 's/^/    | /' "$1" >&2; }
}

expect_file_text() {
  [ "$(cat "$1")" = "$2" ] || { fail "$1 is not exactly: $2"; sed 's/^/    | /' "$1" >&2; }
}

expect_no_text() {
  ! grep -qF -- "$2" "$1" || fail "$1 contains: $(grep -F -- "$2" "$1" | head -n 1)"
}

# No core file, no abort report, no C++ terminate message.
expect_quiet_end() {
  local cores
  cores="$(ls core* 2>/dev/null)"
  [ -z "$cores" ] || fail "core file left behind: $cores"
  expect_no_text stderr.txt "terminate called"
  expect_no_text stderr.txt "Aborted"
}

# Mesa prints every GL error with MESA_DEBUG=1 ("Mesa: User error: GL_INVALID_..."), and its other
# errors with the same "Mesa: " prefix.
expect_no_gl_errors() {
  expect_no_text stderr.txt "Mesa: "
  expect_no_text stderr.txt "GL_INVALID"
}

# Nothing logged at WARNING or above: not on the console, and log.txt exists and is empty.
expect_no_warnings() {
  ! grep -qE '^(WARNING|ERROR|FATAL) ' stderr.txt ||
    fail "stderr holds a report at WARNING or above: $(grep -E '^(WARNING|ERROR|FATAL) ' stderr.txt | head -n 1)"
  if [ ! -e log.txt ]; then
    fail "log.txt was not created"
  elif [ -s log.txt ]; then
    fail "log.txt is not empty:"
    sed 's/^/    | /' log.txt >&2
  fi
}

# The lines of stderr that are not the Logger's DEBUG lines are exactly $1 (none if empty):
# the mesh reader's reports, Mesa's, or any stray output of a library.
expect_other_stderr() {
  local other
  other="$(grep -v '^DEBUG ' stderr.txt)"
  [ "$other" = "$1" ] || { fail "stderr besides its DEBUG lines is not exactly: ${1:-(nothing)}"; printf '%s\n' "$other" | sed 's/^/    | /' >&2; }
}

# stderr equals the file $1, where the two lines that depend on the driver are written as
# "DEBUG Opened context with OpenGL Version <version>" and "DEBUG <count> texture units available".
expect_stderr_like() {
  local differences
  differences="$(sed -E -e 's/^(DEBUG Opened context with OpenGL Version )[0-9]+\.[0-9]+.*$/\1<version>/' \
                      -e 's/^DEBUG [0-9]+ texture units available$/DEBUG <count> texture units available/' stderr.txt |
                 diff "$1" -)"
  [ -z "$differences" ] || { fail "stderr differs from $(basename "$1") (< expected, > seen):"; printf '%s\n' "$differences" | sed 's/^/    | /' >&2; }
}

# Colours (each "r g b") $2 and $4, of the regions named $1 and $3, lie at least $5 apart.
expect_colours_differ() {
  local distance
  distance=$(colour_distance "$2" "$4")
  [ "$distance" -ge "$5" ] || fail "the $1 ($2) and the $3 ($4) are only $distance apart, expected $5 or more"
}

# ---- run the case ------------------------------------------------------------------------------

source "$here/window_size_helpers.sh"
for cases_file in "$here"/cases*.sh; do
  source "$cases_file"
done
if ! declare -F "case_$case_name" > /dev/null; then
  echo "no case named $case_name in cases*.sh" >&2
  exit 2
fi
echo "case $case_name in $work on display $DISPLAY"
"case_$case_name"
[ -n "$tovrin_pid" ] && kill -0 "$tovrin_pid" 2>/dev/null && kill -9 "$tovrin_pid" 2>/dev/null
[ -n "$glxless_xvfb_pid" ] && kill "$glxless_xvfb_pid" 2>/dev/null
for image in *.png; do
  [ -e "$image" ] || continue
  mkdir -p "$screenshot_dir" && cp "$image" "$screenshot_dir/$case_name-$image" &&
    echo "screenshot kept: $screenshot_dir/$case_name-$image"
done

if [ "$failures" -gt 0 ]; then
  # A display that went away under the case (its server ended or was killed from outside) fails
  # it for a reason of the machine, not of the program: say so.
  xdpyinfo -display "$TOVRIN_CASE_DISPLAY" > /dev/null 2>&1 ||
    echo "the case's display $TOVRIN_CASE_DISPLAY no longer answers: its Xvfb has ended" >&2
  echo "case $case_name: $failures failed expectation(s); working directory kept at $work" >&2
  exit 1
fi
rm -rf "$work"
echo "case $case_name passed"
