#!/usr/bin/env bash
# scripts/render-cluster.sh's refusals before it submits anything, one row each: the options, the
# one line it must say and nothing made in --dir. No Slurm is needed: each row stops before sbatch.
# Arguments: the run directory and the repository root.
set -uo pipefail
run_dir=$(cd "$1" && pwd)
root=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
stretch=(--from 30 --to 32 --fps 10 --size 320x240) # 20 frames

# Each row: the name, then (after the folder) the options and "|" and the expected line.
# The --dir of every row is $work/run; a row may name it as DIR.
rows=(
  "newline in --dir|--dir DIR$'\n' -- ${stretch[*]}|render-cluster.sh: \$'DIR\\n' holds a control character; refused, as a job would read another path"
  "tab in --out|--dir DIR --out $'a\tb.mp4' -- ${stretch[*]}|render-cluster.sh: \$'a\\tb.mp4' holds a control character; refused, as a job would read another path"
  "newline in a render option|--dir DIR -- ${stretch[*]} --flight $'camera.txt\n'|render-cluster.sh: \$'camera.txt\\n' holds a control character; refused, as a job would read another path"
  "more segments than frames|--dir DIR --segments 30 -- ${stretch[*]}|render-cluster.sh: --segments 30 is more than the 20 frames of the render; give at most --segments 20"
  "more segments than frames at 29.97|--dir DIR --segments 60 -- --from 30 --to 32 --fps 30000/1001 --size 320x240|render-cluster.sh: --segments 60 is more than the 59 frames of the render; give at most --segments 59"
  "a render option the renderer refuses|--dir DIR --segments 3 -- ${stretch[*]} --fps 0|tovrin-render: --fps needs frames per second from 1 to 1000: a whole number, 29.97, 23.976, 59.94 or N/D, not 0"
  "a quality beyond the video's codec|--dir DIR --out clip.webm -- ${stretch[*]} --crf 70|tovrin-render: --crf 70 is beyond VP9 (.webm)'s scale of 0 (best) to 63"
  "a flight that is not there|--dir DIR -- ${stretch[*]} --flight nowhere.txt|"
  "an option the script sets itself|--dir DIR -- ${stretch[*]} --join x|render-cluster.sh: --join is not a render option here (the script names segments and video itself)"
  "an option the script sets itself, its value after =|--dir DIR -- ${stretch[*]} --out=x.mp4|render-cluster.sh: --out is not a render option here (the script names segments and video itself)"
  "no time per frame|--dir DIR --seconds-per-frame 0 -- ${stretch[*]}|render-cluster.sh: --seconds-per-frame needs a number of seconds above 0, not 0"
  "a time per frame that is no number|--dir DIR --seconds-per-frame 1e3 -- ${stretch[*]}|render-cluster.sh: --seconds-per-frame needs a number of seconds above 0, not 1e3"
)

for row in "${rows[@]}"; do
  IFS='|' read -r name options expected <<<"$row"
  rm -rf "$work/run"
  options=${options//DIR/$work/run}
  expected=${expected//DIR/$work/run}
  eval "arguments=($options)"
  (cd "$work" && env -u SLURM_CONF bash "$root/scripts/render-cluster.sh" --run-dir "$run_dir" "${arguments[@]}") \
    >"$work/out.txt" 2>"$work/err.txt"
  status=$?
  said=$(cat "$work/err.txt")
  if [ "$status" != 2 ]; then
    echo "FAIL: $name: exit status $status, not 2 ($said)" >&2
    failures=$((failures + 1))
  elif [ -n "$expected" ] && [ "$said" != "$expected" ]; then
    printf 'FAIL: %s: said\n  %s\nnot\n  %s\n' "$name" "$said" "$expected" >&2
    failures=$((failures + 1))
  elif [ -z "$expected" ] && [ "$(wc -l <<<"$said")" != 1 ]; then
    printf 'FAIL: %s: not one line:\n%s\n' "$name" "$said" >&2
    failures=$((failures + 1))
  elif [ -e "$work/run" ] || [ -n "$(ls -A "$work" | grep -v '^\(out\|err\).txt$')" ]; then
    echo "FAIL: $name: left $(ls -A "$work" | tr '\n' ' ')" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" = 0 ] && echo PASS
exit $((failures > 0))
