#!/usr/bin/env bash
# tovrin-studio end to end: the real program in a copy of the run folder on a private Xvfb,
# driven with xdotool, its window read with ImageMagick. Pictures are compared only at one paused
# flight time (with the panels hidden, H), never while the flight moves.
# Usage: studio_cases.sh <case>   (environment: TOVRIN_RUN_DIR, TOVRIN_ROOT)
set -uo pipefail

case_name="${1:?usage: studio_cases.sh <case>}"
TOVRIN_RUN_DIR="${TOVRIN_RUN_DIR:?TOVRIN_RUN_DIR must name the run folder}"
TOVRIN_ROOT="${TOVRIN_ROOT:?TOVRIN_ROOT must name the source tree}"
for needed in tovrin-studio tovrin-render tovrin-flight shaders/water.fs textures/level1.png models/Tovrin.mesh.xml; do
  if [ ! -e "$TOVRIN_RUN_DIR/$needed" ]; then
    echo "case $case_name skipped: $TOVRIN_RUN_DIR has no $needed yet"
    exit 77
  fi
done
unset DISPLAY
source "$TOVRIN_ROOT/scripts/xvfb.sh" || exit 2
export MESA_DEBUG=1

shots="$PWD/screenshots"
work="$(mktemp -d "${TMPDIR:-/tmp}/tovrin-studio-$case_name-XXXXXX")"
cd "$work" || exit 2
for part in shaders textures models sounds; do ln -s "$TOVRIN_RUN_DIR/$part" "$part"; done
studio="$TOVRIN_RUN_DIR/tovrin-studio"

failures=0
studio_pid=""
window=""
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

# Five keys over the island. The paused time is the third key's, which looks into the low light:
# its marker and glints give the bloom targets something to show.
write_keys() {
  printf '%s\n' "# a test path" "0 5 6 20 yaw 180 -5" "2.5 12 7 12 at 12 2 0" "4 12 6 5 at 23 5 71" \
    "6 20 6 5 yaw 270 -10" "8 10 9 -5 yaw 0 -15" > keys.txt
}
paused_at=4

# Starts the studio with "$@"; output in studio.out / studio.err; waits for its paused title.
start_studio() {
  "$studio" "$@" > studio.out 2> studio.err &
  studio_pid=$!
  wait_for_title "tovrin-studio - .*paused" 120
}

# Waits up to $2 seconds for a title matching $1 (a studio window); keeps its id in $window.
wait_for_title() {
  local pattern="$1" seconds="${2:-60}" start=$SECONDS
  while ((SECONDS - start < seconds)); do
    window="$(xdotool search --name "$pattern" 2>/dev/null | head -n 1)"
    [ -n "$window" ] && return 0
    kill -0 "$studio_pid" 2>/dev/null || { fail "the studio ended before a title /$pattern/:"; tail -n 5 studio.err >&2; return 1; }
    sleep 0.2
  done
  fail "no title /$pattern/ within $seconds s (last: $(xdotool getwindowname "$window" 2>/dev/null))"
  return 1
}

keys() {
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key --window "$window" --delay 60 "$@"
}

# A key that changes the title to match $2: waits for that title (the frame is drawn by then).
key_then_title() {
  keys "$1"
  wait_for_title "$2" 60
}

shot() {
  mkdir -p "$shots"
  import -window "$window" "$1" || fail "no screenshot of the window"
  cp "$1" "$shots/$case_name-$1" 2>/dev/null
}

# PSNR of two images of one size in dB (inf for equal ones), as ImageMagick measures it.
psnr() {
  compare -metric PSNR "$1" "$2" null: 2>&1 | awk '{ print $1 }'
}

# $1 >= $2 for PSNR figures ("inf" is above everything).
at_least() {
  awk -v a="$1" -v b="$2" 'BEGIN { exit !(a == "inf" || a + 0 >= b + 0) }'
}

quit_studio() {
  keys Escape
  local start=$SECONDS
  while kill -0 "$studio_pid" 2>/dev/null && ((SECONDS - start < 60)); do sleep 0.2; done
  kill -0 "$studio_pid" 2>/dev/null && { fail "still running after Esc"; kill -9 "$studio_pid"; }
  wait "$studio_pid"
  local status=$?
  [ "$status" = 0 ] || fail "exit status $status after Esc"
  if grep -q "Mesa: User error" studio.err; then fail "GL errors:"; grep -m3 "Mesa" studio.err >&2; fi
}

# tovrin-render's frame of the paused time at 256 x 192, from the flight tovrin-flight makes of the keys.
render_reference() {
  "$TOVRIN_RUN_DIR/tovrin-flight" keys.txt --out keys_flight.txt > /dev/null || fail "tovrin-flight refused keys.txt"
  "$TOVRIN_RUN_DIR/tovrin-render" --flight keys_flight.txt --size 256x192 --from "$paused_at" --to "$(awk -v t="$paused_at" 'BEGIN { print t + 0.02 }')" \
    --fps 30 --no-audio --frames-dir frames "$@" > render.out 2> render.err || { fail "tovrin-render failed:"; tail -3 render.err >&2; }
}

# ---- cases -------------------------------------------------------------------------------------

case_bad_input() {
  local out status
  out="$("$studio" --bogus --help)"; status=$?
  [ "$status" = 0 ] || fail "--help after a bad option: status $status"
  for word in --flight --keys --shaders --preview Tab Home "\[ / \]" Ctrl; do
    grep -q -- "$word" <<< "$out" || fail "--help does not mention $word"
  done
  # Each bad start: status 2, one line naming the file or option and the cause, no window.
  write_keys
  printf '0 1 2 3 4 5\n0.1 1 2 x 4 5\n' > broken_flight.txt
  mkdir -p empty
  local row args expected
  while IFS='|' read -r args expected; do
    out="$(eval "\"$studio\" $args" 2>&1 >/dev/null)"; status=$?
    [ "$status" = 2 ] || fail "$args: status $status, expected 2"
    [ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || fail "$args: more than one line: $out"
    grep -q -- "$expected" <<< "$out" || fail "$args: '$out' does not say '$expected'"
  done <<'ROWS'
--bogus|--bogus
--preview 3|--preview
--keys missing.txt|missing.txt: cannot read: No such file or directory
--flight broken_flight.txt|broken_flight.txt:2:
--keys keys.txt --shaders nowhere|nowhere: no such folder
--keys keys.txt --shaders empty|empty/bloom.vs: cannot read
ROWS
  # Outside the run folder.
  out="$(cd empty && "$studio" 2>&1)"; status=$?
  [ "$status" = 2 ] && grep -q "run folder" <<< "$out" || fail "outside the run folder: status $status, '$out'"
}

case_paused_frame_matches_render() {
  write_keys
  render_reference
  local preview value
  for preview in 1 4; do
    start_studio --keys keys.txt --size 256x192 --preview "$preview" --at "$paused_at" --paused || return
    key_then_title h "paused - final - .*(panels hidden)" # the frame redrawn without them
    sleep 1
    shot "studio_preview$preview.png"
    value="$(psnr "studio_preview$preview.png" frames/frame_000000.png)"
    echo "--preview $preview against tovrin-render's frame at $paused_at s: PSNR $value dB"
    if [ "$preview" = 1 ]; then
      at_least "$value" 40 || fail "--preview 1 differs from tovrin-render's frame: $value dB"
    else
      at_least "$value" 15 || fail "--preview 4 is too far from the frame: $value dB"
    fi
    # Paused, the picture stands still.
    sleep 2
    shot "studio_later$preview.png"
    [ "$(psnr "studio_preview$preview.png" "studio_later$preview.png")" = inf ] || fail "the paused picture changed"
    quit_studio
  done
}

case_pass_keys_match_passes() {
  write_keys
  render_reference --passes passes
  local count
  count="$(ls passes/*_000000.png | wc -l)"
  [ "$count" = 9 ] || fail "--passes wrote $count files, expected 9"
  [ "$(md5sum passes/*_000000.png | awk '{ print $1 }' | sort -u | wc -l)" = 9 ] || fail "--passes wrote equal pictures"
  cmp -s passes/final_000000.png frames/frame_000000.png || fail "--passes' final differs from the frame"

  start_studio --keys keys.txt --size 256x192 --preview 1 --at "$paused_at" --paused || return
  key_then_title h "paused - final - .*(panels hidden)"
  sleep 1
  shot final.png
  local digit id value apart filter
  local ids=(final shadow-map scene-colour scene-depth refraction reflection bloom-vertical bloom-horizontal bloom)
  for digit in 1 2 3 4 5 6 7 8; do
    id="${ids[$digit]}"
    key_then_title "$digit" "paused - $id -" || continue
    sleep 1
    shot "pass_$id.png"
    # The file scaled into the window as the studio shows it: its shape kept, black around it.
    # GL samples linearly without mipmaps: a box when it halves, a triangle when it enlarges.
    filter=box
    [ "$(identify -format %w "passes/${id}_000000.png")" -lt 256 ] && filter=triangle
    convert "passes/${id}_000000.png" -filter "$filter" -resize 256x192 -background black -gravity center \
      -extent 256x192 "expected_$id.png"
    value="$(psnr "pass_$id.png" "expected_$id.png")"
    apart="$(psnr "pass_$id.png" final.png)"
    echo "$id: PSNR $value dB against its --passes file, $apart dB against the final picture"
    # The file's picture, and far nearer to it than to the final one (the scene colour is the final
    # picture before haze, bloom and tone mapping: close to it, but not that close).
    at_least "$value" 30 || fail "$id does not match its --passes file: $value dB"
    at_least "$apart" "$(awk -v v="$value" 'BEGIN { print v - 10 }')" && fail "$id looks like the final picture: $apart dB"
  done
  key_then_title 0 "paused - final"
  quit_studio
}

case_shader_edit() {
  write_keys
  mkdir -p mine
  cp shaders/*.vs shaders/*.fs mine/
  start_studio --keys keys.txt --size 256x192 --preview 1 --at "$paused_at" --paused --shaders mine || return
  key_then_title h "paused - final - .*(panels hidden)"
  sleep 1
  shot before.png
  # A fault saved: its file and line on standard error, the picture kept.
  local original start line
  cp mine/bloom_combine.fs original.fs
  line=$(($(grep -n "void main" mine/bloom_combine.fs | head -1 | cut -d: -f1) + 2))
  sed "${line}i float broken = ;" original.fs > edited.fs && mv edited.fs mine/bloom_combine.fs
  start=$SECONDS
  while ! grep -q "mine/bloom_combine.fs:$line: " studio.err && ((SECONDS - start < 30)); do sleep 0.1; done
  grep -q "mine/bloom_combine.fs:$line: " studio.err || fail "no mine/bloom_combine.fs:$line: line: $(tail -2 studio.err)"
  echo "the fault was reported $((SECONDS - start)) s after the save"
  sleep 1
  shot faulty.png
  [ "$(psnr before.png faulty.png)" = inf ] || fail "the picture changed with a program that does not build"
  # Mended with a visible change: the whole picture turns red. It still reads the texture
  # coordinates: a program whose vertex attributes fall away is one the post-effect node cannot draw.
  sed '$d' original.fs > edited.fs &&
    printf '    fragColor = vec4(1.0, 0.0, 0.0, min(texcoord.x, 1.0));\n}\n' >> edited.fs
  mv edited.fs mine/bloom_combine.fs
  start=$SECONDS
  while ! grep -q "rebuilt" studio.err && ((SECONDS - start < 30)); do sleep 0.1; done
  sleep 1
  shot mended.png
  local colour
  colour="$(convert mended.png -format '%[fx:round(255*mean.r)] %[fx:round(255*mean.g)]' info:)"
  [ "$colour" = "255 0" ] || fail "the mended shader is not on screen (mean red, green: $colour)"
  quit_studio
}

case_k_writes_a_key() {
  write_keys
  start_studio --keys keys.txt --size 256x192 --preview 4 --at 3.2 --paused || return
  keys k
  local start=$SECONDS
  while ! grep -q "^3.200 " keys.txt && ((SECONDS - start < 20)); do sleep 0.1; done
  grep -q "^# a test path$" keys.txt || fail "the comment is gone: $(cat keys.txt)"
  [ "$(sed -n 4p keys.txt | cut -d' ' -f1)" = 3.200 ] || fail "the key is not in time order: $(cat keys.txt)"
  "$TOVRIN_RUN_DIR/tovrin-flight" keys.txt --out with_key.txt > /dev/null 2> flight.err ||
    fail "tovrin-flight refuses the written key: $(cat flight.err)"
  # Home and Ctrl+Right: to the first key after the start, where the title says so.
  key_then_title Home "tovrin-studio - 0.00 / "
  key_then_title ctrl+Right "tovrin-studio - 2.50 / "
  quit_studio
}

case_key_file_edits_followed() {
  write_keys
  start_studio --keys keys.txt --size 256x192 --preview 4 --at 3 --paused || return
  # Broken by hand: the fault on standard error, the last good flight kept (its length in the title).
  printf '%s\n' "0 5 6 20 yaw 180 -5" "oops" > edited.txt && mv edited.txt keys.txt
  local start=$SECONDS
  while ! grep -q "^keys.txt:2: " studio.err && ((SECONDS - start < 20)); do sleep 0.1; done
  grep -q "^keys.txt:2: " studio.err || fail "no keys.txt:2: line for the broken key file: $(tail -2 studio.err)"
  kill -0 "$studio_pid" 2>/dev/null || fail "the studio ended on a broken key file"
  keys End
  wait_for_title "tovrin-studio - 8.00 / 8.00 s" 30 || fail "the last good flight is not kept"
  # Mended with a shorter path: the new length is taken.
  printf '%s\n' "0 5 6 20 yaw 180 -5" "3 12 7 12 at 12 2 0" > edited.txt && mv edited.txt keys.txt
  wait_for_title "tovrin-studio - 3.00 / 3.00 s" 30 || fail "the mended key file is not followed"
  quit_studio
}

"case_$case_name"
if [ -n "$studio_pid" ] && kill -0 "$studio_pid" 2>/dev/null; then kill "$studio_pid"; fi
if [ "$failures" -gt 0 ]; then
  echo "case $case_name: $failures failure(s); kept $work" >&2
  exit 1
fi
rm -rf "$work"
echo "case $case_name passed"
