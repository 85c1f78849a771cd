#!/usr/bin/env bash
# Visual regression: draws the real pipeline at the flight times of the kept reference frames
# (frames/<seconds>s_<view>.png) and fails when a frame, shrunk like them, falls below the PSNR floor.

# Environment: TOVRIN_BENCH, TOVRIN_RUN_DIR, TOVRIN_ROOT. Frames and difference images stay in
# reference-frames/ of the directory it is started from (CTest's: <build>/tests/reference).
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
TOVRIN_ROOT="${TOVRIN_ROOT:-$(cd "$here/../.." && pwd)}"
source "$here/frame_tools.sh"

# The floor, in dB over the 256 x 192 frames. llvmpipe with other CPU features (SSE2 only, SSE4.1
# without AVX or FMA, no SIMD at all) stays at 53 dB or more against the AVX-512 frames, and the
# thread count changes nothing; a wrong daylight sun colour drops the meadow to 36 dB. 45 dB keeps
# 8 dB from the first and 9 dB from the second.
min_psnr=45

# A display of its own: tests run side by side, and the bench needs a window.
unset DISPLAY
source "$TOVRIN_ROOT/scripts/xvfb.sh" || exit 2

out="$PWD/reference-frames"
rm -rf "$out"
mkdir -p "$out"

references=("$here"/frames/*s_*.png)
[ -e "${references[0]}" ] || { echo "FAILED: no reference frames in $here/frames" >&2; exit 1; }
times=""
for reference in "${references[@]}"; do
  name="$(basename "$reference")"
  times="$times${times:+,}$((10#${name%%s_*}))"
done

# The bench draws increasing times only.
draw_frames "$out/drawn" "$(tr ',' '\n' <<< "$times" | sort -nu | paste -sd, -)" || { echo "FAILED: the frames could not be drawn" >&2; exit 1; }

failures=0
for reference in "${references[@]}"; do
  name="$(basename "$reference")"
  drawn="$(drawn_frame "$out/drawn" "$((10#${name%%s_*}))")" || { failures=$((failures + 1)); continue; }
  shrink_frame "$drawn" "$out/$name"
  psnr="$(frame_psnr "$reference" "$out/$name" "$out/${name%.png}_difference.png")" ||
    { failures=$((failures + 1)); continue; }
  if psnr_at_least "$psnr" "$min_psnr"; then
    echo "$name: PSNR $psnr dB (at least $min_psnr)"
  else
    echo "FAILED: $name: PSNR $psnr dB, below $min_psnr; see $out/$name and ${name%.png}_difference.png" >&2
    failures=$((failures + 1))
  fi
done

if [ "$failures" -gt 0 ]; then
  echo "After an intended change of the look: bash scripts/update_reference_frames.sh" >&2
  exit 1
fi
