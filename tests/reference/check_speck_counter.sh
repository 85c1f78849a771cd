#!/usr/bin/env bash
# The dark-speck count of frame_tools.sh on small drawn images: a pixel standing alone far below
# all its neighbours counts, a dark pair, a dark edge, a slightly darker pixel or a bright one does not.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/frame_tools.sh"

work="$(mktemp -d "${TMPDIR:-/tmp}/tovrin-specks-XXXXXX")"
trap 'rm -rf "$work"' EXIT

# name | ImageMagick draw commands on a 12 x 12 mid-grey image | specks expected
cases=(
  "lone black pixel|-fill black -draw 'point 5 5'|1"
  "two lone pixels apart|-fill black -draw 'point 2 2' -draw 'point 8 7'|2"
  "lone pixel a third of the range darker|-fill gray17 -draw 'point 5 5'|1"
  "two dark pixels side by side|-fill black -draw 'point 5 5' -draw 'point 6 5'|0"
  "dark half of the image|-fill black -draw 'rectangle 0 0 5 11'|0"
  "pixel a tenth of the range darker|-fill gray40 -draw 'point 5 5'|0"
  "lone white pixel|-fill white -draw 'point 5 5'|0"
  "lone black pixel on the border|-fill black -draw 'point 0 5'|0"
)

failures=0
for row in "${cases[@]}"; do
  IFS='|' read -r name draw expected <<< "$row"
  eval "convert -size 12x12 xc:gray50 $draw \"\$work/image.png\"" || { echo "FAILED: $name: could not draw" >&2; exit 1; }
  counted="$(count_dark_specks "$work/image.png")"
  if [ "$counted" = "$expected" ]; then
    echo "$name: $counted"
  else
    echo "FAILED: $name: counted $counted, expected $expected" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
