#!/usr/bin/env bash
# tovrin-bench on inputs that once went wrong, one row each: a --step so small that the frame
# count overflowed into no frame and "aims met"; a shot time beyond any frame index; camera.txt as
# a FIFO, which hung the flight's reading. Each must end in one clear line and the right status
# (or the right result), within a time limit that fails the row instead of hanging the suite.
# Environment: TOVRIN_BENCH (the tovrin-bench executable), TOVRIN_RUN_DIR.
set -u

work="$(mktemp -d "${TMPDIR:-/tmp}/tovrin-bench-inputs-XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $1" >&2
  failures=$((failures + 1))
}

# A run directory of links, with camera.txt as the row makes it.
fresh_run() {
  rm -rf "$work/run" "$work/out"
  mkdir "$work/run"
  for entry in shaders textures models sounds; do
    ln -s "$TOVRIN_RUN_DIR/$entry" "$work/run/$entry"
  done
}

# Runs the bench with the arguments given; output in $work/out.txt, status in $status.
bench_run() {
  (cd "$work/run" && MESA_DEBUG=1 timeout 240 "$TOVRIN_BENCH" "$@" --out "$work/out") > "$work/out.txt" 2>&1
  status=$?
}

show_output() {
  sed 's/^/    | /' "$work/out.txt" | grep -v DEBUG | tail -n 15 >&2
}

# name | how camera.txt is made | arguments | expected status | expected line (a grep pattern)
rows=(
  "tiny step|ln -s \"\$TOVRIN_RUN_DIR/camera.txt\" camera.txt|--step 1e-9|2|^tovrin-bench: --step 1e-09 over the 90 s of camera.txt would be 9e+10 frames; at most 1000000"
  "shot beyond every frame|ln -s \"\$TOVRIN_RUN_DIR/camera.txt\" camera.txt|--step 1e-300 --frames 3 --shots 5 --no-floors|0|^tovrin-bench: no frame at 5 s (the run ends at 2e-300 s)$"
  "camera.txt a FIFO|mkfifo camera.txt|--frames 2 --step 1 --no-floors|0|^tovrin-bench: cannot read camera.txt: it is not a regular file$"
)
for row in "${rows[@]}"; do
  IFS='|' read -r name make arguments expected_status line <<< "$row"
  fresh_run
  (cd "$work/run" && eval "$make")
  # shellcheck disable=SC2086
  bench_run $arguments
  [ "$status" = 124 ] && { fail "$name: still running after 240 s"; show_output; continue; }
  [ "$status" = "$expected_status" ] || { fail "$name: status $status, expected $expected_status"; show_output; }
  grep -q -- "$line" "$work/out.txt" || { fail "$name: no line matching '$line'"; show_output; }
  # No file is named after a frame index that is not one.
  if ls "$work/out" 2>/dev/null | grep -q -- "-[0-9]"; then
    fail "$name: a file named with a negative frame: $(ls "$work/out" | grep -- "-[0-9]")"
  fi
done

[ "$failures" = 0 ] && echo "bench inputs: all rows passed"
exit $((failures > 0))
