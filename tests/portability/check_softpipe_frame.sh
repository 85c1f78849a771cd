#!/usr/bin/env bash
# Second GL implementation: draws the real pipeline at one flight time on Mesa's softpipe, which
# offers exactly GL 3.3 core, with no GL error and no dark speck, and holds its frame against
# llvmpipe's of the same time. Takes a minute or more (softpipe needs tens of seconds a frame).

# Environment: TOVRIN_BENCH, TOVRIN_RUN_DIR, TOVRIN_ROOT. Frames stay in softpipe-frame/ of the
# directory it is started from (CTest's: <build>/tests/portability).
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
TOVRIN_ROOT="${TOVRIN_ROOT:-$(cd "$here/../.." && pwd)}"
source "$TOVRIN_ROOT/tests/reference/frame_tools.sh"

# The flight time drawn: the island seen from the sea, with sky, water, terrain and plants in view.
flight_time=5
# Two rasterisers differ at triangle edges and in float rounding; at 5 s the full-size frames
# measure 42.3 dB apart. A wrong pass or missing object costs far more than 7 dB.
min_psnr=35

unset DISPLAY
source "$TOVRIN_ROOT/scripts/xvfb.sh" || exit 2

out="$PWD/softpipe-frame"
rm -rf "$out"
mkdir -p "$out"

# The driver must really be softpipe at 3.3 core, or the check proves nothing.
GALLIUM_DRIVER=softpipe glxinfo > "$out/glxinfo.txt" 2>&1
if ! grep -q "OpenGL renderer string: softpipe" "$out/glxinfo.txt" ||
   ! grep -q "OpenGL core profile version string: 3.3 (Core Profile)" "$out/glxinfo.txt"; then
  echo "FAILED: GALLIUM_DRIVER=softpipe does not give softpipe with GL 3.3 core:" >&2
  grep -E "renderer string|core profile version" "$out/glxinfo.txt" | sed 's/^/    | /' >&2
  exit 1
fi

draw_frames "$out/llvmpipe" "$flight_time" || { echo "FAILED: the llvmpipe frame could not be drawn" >&2; exit 1; }
GALLIUM_DRIVER=softpipe draw_frames "$out/softpipe" "$flight_time" ||
  { echo "FAILED: the softpipe frame could not be drawn" >&2; exit 1; }
renderer="$(grep -m 1 "^renderer:" "$out/softpipe/bench.log")"
echo "$renderer"
[[ "$renderer" == "renderer: softpipe, OpenGL 3.3 (Core Profile)"* ]] ||
  { echo "FAILED: the bench did not run on softpipe with GL 3.3 core" >&2; exit 1; }

# Each driver's frame on its own: a texel read from outside its mip level shows as a lone dark pixel.
for driver in llvmpipe softpipe; do
  frame="$(drawn_frame "$out/$driver" "$flight_time")" || exit 1
  specks="$(count_dark_specks "$frame")"
  if [ "$specks" != 0 ]; then
    echo "FAILED: $driver's frame at $flight_time s has $specks dark specks, at $(dark_speck_positions "$frame")" >&2
    exit 1
  fi
done

psnr="$(frame_psnr "$(drawn_frame "$out/llvmpipe" "$flight_time")" "$(drawn_frame "$out/softpipe" "$flight_time")" \
          "$out/difference.png")" || exit 1
if ! psnr_at_least "$psnr" "$min_psnr"; then
  echo "FAILED: softpipe's frame at $flight_time s is $psnr dB from llvmpipe's, below $min_psnr; see $out" >&2
  exit 1
fi
echo "softpipe against llvmpipe at $flight_time s: PSNR $psnr dB (at least $min_psnr), no GL error, no dark speck"
