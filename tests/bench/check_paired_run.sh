#!/usr/bin/env bash
# tovrin-bench --against DIR: a copy of shaders/ (as it is, and with a comment added to one program
# so that it is linked twice) must read as no difference: frames equal to the bit (PSNR inf), with
# the interval of A - B reported; so must a runtime switch turned off (switch:NAME); a changed look
# must show in the PSNR; a DIR that cannot stand in for shaders/, or a switch that does not exist,
# ends with status 2 before anything is drawn. Whether the interval holds 0 is a timing
# figure, and timing on a busy machine is no test: two A/A flight times once read +114 ms
# [+24 .. +205] with every frame identical, so only its form is checked here.
# Environment: TOVRIN_BENCH (the tovrin-bench executable), TOVRIN_RUN_DIR.
set -u

source "$(dirname "${BASH_SOURCE[0]}")/bench_work.sh" paired

# Runs the bench against directory $1 at flight times $2; output in $work/out.txt, status in $status.
paired_run() {
  (cd "$work/run" && MESA_DEBUG=1 "$TOVRIN_BENCH" --against "$1" --times "$2" --out "$work/results") \
    > "$work/out.txt" 2>&1
  status=$?
}

# True when the CPU line reports an interval of A - B (its low end at most its high end).
interval_reported() {
  awk '/^CPU  per frame, A - B:/ { found = 1; low = $12; high = $14; exit !(low + 0 <= high + 0) }
       END { if (!found) exit 1 }' "$work/out.txt"
}

lowest_psnr() {
  sed -n 's/^lowest PSNR of A against B: \([^ ]*\) dB.*/\1/p' "$work/out.txt"
}

show_output() {
  sed 's/^/    | /' "$work/out.txt" | grep -v DEBUG | tail -n 25 >&2
}

# The copies: name | how the copy differs | programs expected to be linked twice.
same_cases=(
  "identical|true|none"
  "comment added|echo '// a comment changes no pixel' >> \"\$dir/heightmap.fs\"|heightmap"
)
for entry in "${same_cases[@]}"; do
  IFS='|' read -r name change linked <<< "$entry"
  dir="$work/against-${name// /-}"
  cp -r "$TOVRIN_RUN_DIR/shaders" "$dir"
  eval "$change"
  paired_run "$dir" 20,60
  if [ "$status" != 0 ]; then
    fail "$name: tovrin-bench exited with status $status"; show_output; continue
  fi
  grep -E "Mesa: User error|tovrin-bench: GL error" "$work/out.txt" >&2 && fail "$name: GL errors"
  grep -q "^programs that differ (linked twice): $linked" "$work/out.txt" ||
    { fail "$name: expected '$linked' to be linked twice"; show_output; }
  interval_reported || { fail "$name: no interval of A - B"; show_output; }
  [ "$(lowest_psnr)" = inf ] || { fail "$name: frames differ (lowest PSNR $(lowest_psnr) dB)"; show_output; }
  [ -s "$work/results/paired.csv" ] || fail "$name: no paired.csv"
done

# A runtime switch of a speed-up that keeps the frame: the same frames with it and without it.
paired_run switch:mirror-plant-culling 20,60
if [ "$status" != 0 ]; then
  fail "switch: tovrin-bench exited with status $status"; show_output
else
  grep -q "^paired run: A = with the runtime switch mirror-plant-culling (.*), B = without it$" "$work/out.txt" ||
    { fail "switch: no line naming the switch"; show_output; }
  interval_reported || { fail "switch: no interval of A - B"; show_output; }
  [ "$(lowest_psnr)" = inf ] || { fail "switch: frames differ (lowest PSNR $(lowest_psnr) dB)"; show_output; }
fi

# A changed look: the water at half its brightness must lower the PSNR well below the 45 dB of the look.
dir="$work/against-darker-water"
cp -r "$TOVRIN_RUN_DIR/shaders" "$dir"
sed -i 's/fragColor = vec4(colour, 1.0);/fragColor = vec4(0.5 * colour, 1.0);/' "$dir/water.fs"
paired_run "$dir" 20
if [ "$status" != 0 ]; then
  fail "darker water: tovrin-bench exited with status $status"; show_output
else
  psnr="$(lowest_psnr)"
  awk -v value="$psnr" 'BEGIN { exit !(value != "inf" && value + 0 < 40) }' ||
    { fail "darker water: PSNR $psnr dB, expected below 40"; show_output; }
  grep -q "^programs that differ (linked twice): water$" "$work/out.txt" || fail "darker water: water not linked twice"
fi

# DIRs that cannot stand in for shaders/: name | how it is made | expected message.
bad_cases=(
  "missing file|cp -r \"\$TOVRIN_RUN_DIR/shaders\" \"\$dir\" && rm \"\$dir/water.fs\"|cannot read .*/water.fs"
  "no directory|true|is not a directory"
  # Paths that cannot even be looked at: one line and status 2, not an exception.
  "symlink loop|ln -s \"\$dir\" \"\$dir\"|cannot read .*: Too many levels of symbolic links"
  # A switch: name that is none of the runtime switches: the line lists those there are.
  "unknown switch|dir=switch:no-such-switch|no runtime switch \"no-such-switch\"; there are: .*mirror-plant-culling"
)
for entry in "${bad_cases[@]}"; do
  IFS='|' read -r name make message <<< "$entry"
  dir="$work/bad-${name// /-}"
  eval "$make"
  paired_run "$dir" 20
  [ "$status" = 2 ] || { fail "$name: status $status, expected 2"; show_output; }
  grep -q "^tovrin-bench: --against $dir: .*$message" "$work/out.txt" ||
    { fail "$name: expected the message '$message'"; show_output; }
  grep -q "^flight time s" "$work/out.txt" && fail "$name: frames were drawn"
done

[ "$failures" = 0 ] && echo "paired run: all cases passed"
exit $((failures > 0))
