#!/usr/bin/env bash
# Shell helpers for frame comparisons of the real pipeline: draw frames at chosen flight times with
# tovrin-bench (held clock, frames read from the window), shrink them and measure PSNR between two.
# Sourced by the reference-frame and softpipe tests and by scripts/update_reference_frames.sh.

# Size of the kept frames: the window's 1024 x 768 averaged over 4 x 4 blocks. The averaging also
# evens out the single-pixel edge differences that another CPU's llvmpipe code produces.
reference_frame_size=256x192

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/run_folder.sh"

# Draws the frames at the comma-separated flight times $2 into the directory $1 (created), with
# MESA_DEBUG=1 so that every GL error is printed; the bench's output goes to $1/bench.log. Runs in
# a directory of symbolic links to the run directory's data, so that log.txt stays private. The
# flight is the run directory's camera.txt, or the flight file $3 when given.
# Environment: TOVRIN_BENCH (the tovrin-bench executable), TOVRIN_RUN_DIR.
# Returns non-zero, saying why, when the bench fails or reports a GL error.
draw_frames() {
  local out="$1" times="$2" flight="${3:-$TOVRIN_RUN_DIR/camera.txt}" work entry status
  mkdir -p "$out" || return 1
  out="$(cd "$out" && pwd)"
  [ -f "$flight" ] || { echo "draw_frames: no flight file $flight" >&2; return 1; }
  flight="$(cd "$(dirname "$flight")" && pwd)/$(basename "$flight")"
  work="$(mktemp -d "${TMPDIR:-/tmp}/tovrin-frames-XXXXXX")"
  for entry in "${run_folder_data_entries[@]}"; do
    if [ ! -e "$TOVRIN_RUN_DIR/$entry" ]; then
      echo "draw_frames: $TOVRIN_RUN_DIR has no $entry" >&2
      rm -rf "$work"
      return 1
    fi
  done
  link_run_folder "$TOVRIN_RUN_DIR" "$work"
  rm -f "$work/camera.txt"
  ln -s "$flight" "$work/camera.txt"
  (cd "$work" && MESA_DEBUG=1 "$TOVRIN_BENCH" --times "$times" --shots "$times" --no-floors --out "$out" \
     > "$out/bench.log" 2>&1)
  status=$?
  rm -rf "$work"
  if [ "$status" != 0 ]; then
    echo "draw_frames: tovrin-bench exited with status $status; its last lines:" >&2
    tail -n 20 "$out/bench.log" | sed 's/^/    | /' >&2
    return 1
  fi
  if grep -E "Mesa: User error|Mesa warning|tovrin-bench: GL error" "$out/bench.log" >&2; then
    echo "draw_frames: the driver reported the errors above" >&2
    return 1
  fi
}

# The frame that draw_frames saved in directory $1 for flight time $2 (seconds, as given).
drawn_frame() {
  local found
  found="$(ls "$1"/frame_*_t"$(printf '%07.2f' "$2")".png 2>/dev/null | head -n 1)"
  [ -n "$found" ] || { echo "drawn_frame: no frame at $2 s in $1" >&2; return 1; }
  echo "$found"
}

# Writes frame $1 shrunk to the kept size into $2. The box filter is a plain 4 x 4 mean, and
# -strip leaves out time stamps, so the same frame always gives the same file.
shrink_frame() {
  convert "$1" -filter Box -resize "$reference_frame_size!" -strip "$2"
}

# Prints the PSNR in dB between images $1 and $2 ("inf" when they are equal) and writes the
# difference image to $3.
frame_psnr() {
  local value
  value="$(compare -metric PSNR "$1" "$2" "$3" 2>&1)"
  # compare exits 1 when the images differ and 2 on a real error (such as different sizes).
  [ $? -le 1 ] || { echo "frame_psnr: $value" >&2; return 1; }
  echo "$value"
}

# Writes the dark-speck mask of image $1 (white where a speck is) in the form the remaining
# arguments give. A speck is a pixel whose grey value lies more than a quarter of the range below
# the darkest of its eight neighbours: a texel read from outside its texture comes out black and
# stands alone like that, while edges, shadows and dark features of the scene have dark
# neighbours. Pixels on the image's border are compared with copies of themselves beyond it, so
# they never count.
dark_speck_mask() {
  convert "$1" -colorspace Gray \( +clone -morphology Erode '3x3: 1,1,1 1,-,1 1,1,1' \) +swap \
    -compose Minus_Src -composite -threshold 25% "${@:2}"
}

# Prints how many dark specks image $1 holds.
count_dark_specks() {
  dark_speck_mask "$1" -format '%[fx:round(mean*w*h)]\n' info:
}

# Prints the positions (x,y from the top left) of the dark specks of image $1.
dark_speck_positions() {
  dark_speck_mask "$1" txt:- | awk -F: '/#FFFFFF/ { printf "%s ", $1 }'
}

# True when PSNR value $1 is at least $2 dB ("inf" always is).
psnr_at_least() {
  [ "$1" = inf ] && return 0
  awk -v value="$1" -v limit="$2" 'BEGIN { exit !(value + 0 >= limit + 0) }'
}
