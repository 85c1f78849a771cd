#!/usr/bin/env bash
# Renders a flight across a Slurm cluster: one array task per segment (tovrin-render --segment
# auto/N, each with a private Xvfb on its node), then a join job that runs once all of them
# succeeded and writes the single video. Needs a folder every node sees; prints the job ids and
# where the video will appear. Running it again renders only the segments that are missing.
set -euo pipefail

usage() {
  cat <<'USAGE'
usage: scripts/render-cluster.sh --dir SHARED_DIR [--segments N] [--out FILE] [--run-dir DIR]
                                 [--share-nodes] [--sbatch OPTION]... [-- RENDER OPTIONS]
  --dir DIR        a folder every node sees: segments/, logs/, jobs/, work/ and (by default) flight.mp4
  --segments N     how many array tasks split the frames (default 4)
  --out FILE       the joined video (default DIR/flight.mp4)
  --run-dir DIR    the run directory holding tovrin-render, the same path on every node
                   (default: build/run of this checkout)
  --share-nodes    let several segments share a node (default: one segment per node, --exclusive)
  --sbatch OPTION  an option for both sbatch calls, e.g. --sbatch --partition=gpu --sbatch --time=2:00:00
  RENDER OPTIONS   tovrin-render's options (--flight, --fps, --from, --to, --size, --no-audio),
                   paths relative to the run directory
USAGE
}

fail() {
  echo "render-cluster.sh: $*" >&2
  exit 2
}

dir=""
segments=4
out=""
run_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/run"
exclusive=(--exclusive)
sbatch_options=()
while [ $# -gt 0 ]; do
  case "$1" in
    --dir) [ $# -ge 2 ] || fail "--dir needs a folder"; dir=$2; shift 2 ;;
    --segments) [ $# -ge 2 ] || fail "--segments needs a number"; segments=$2; shift 2 ;;
    --out) [ $# -ge 2 ] || fail "--out needs a file name"; out=$2; shift 2 ;;
    --run-dir) [ $# -ge 2 ] || fail "--run-dir needs a folder"; run_dir=$2; shift 2 ;;
    --share-nodes) exclusive=(); shift ;;
    --sbatch) [ $# -ge 2 ] || fail "--sbatch needs an option"; sbatch_options+=("$2"); shift 2 ;;
    -h | --help) usage; exit 0 ;;
    --) shift; break ;;
    *) fail "unknown option $1 (render options go after --)" ;;
  esac
done
render_options=("$@")

[ -n "$dir" ] || { usage >&2; fail "--dir is needed: a folder every node sees"; }
[[ "$segments" =~ ^[1-9][0-9]{0,3}$ ]] || fail "--segments needs a whole number from 1 to 9999, not $segments"
[ -x "$run_dir/tovrin-render" ] || fail "no tovrin-render in $run_dir (build it, or give --run-dir)"
audio=()
for option in "${render_options[@]}"; do
  case "$option" in
    --out | --frames-dir | --segment | --segments-dir | --join)
      fail "$option is not a render option here (the script names segments and video itself)" ;;
    --no-audio) audio=(--no-audio) ;;
  esac
done
mkdir -p "$dir/segments" "$dir/logs" "$dir/jobs"
# Absolute paths: the jobs run in the run directory, on other machines.
dir=$(cd "$dir" && pwd)
run_dir=$(cd "$run_dir" && pwd)
[ -n "$out" ] || out="$dir/flight.mp4"
[[ "$out" = /* ]] || out="$PWD/$out"

# The job scripts, with every argument quoted as given. Each job works in a folder of its own
# that links the run directory's entries, so relative paths read as in the run directory and the
# jobs' log.txt files stay apart. DISPLAY goes: each task starts its own Xvfb.
write_job() {
  local file=$1 work=$2
  shift 2
  {
    echo '#!/usr/bin/env bash'
    echo 'set -e'
    echo 'unset DISPLAY'
    printf 'work=%s\n' "$work"
    echo 'rm -rf "$work" && mkdir -p "$work" && cd "$work"'
    printf 'for entry in %q/*; do [ "${entry##*/}" = log.txt ] || ln -s "$entry" .; done\n' "$run_dir"
    printf 'exec'
    printf ' %q' "$@"
    echo
  } >"$file"
}
write_job "$dir/jobs/segment.sh" "$(printf %q "$dir/work")/segment_\$SLURM_ARRAY_TASK_ID" \
  ./tovrin-render --segment "auto/$segments" --segments-dir "$dir/segments" "${render_options[@]}"
write_job "$dir/jobs/join.sh" "$(printf %q "$dir/work")/join" \
  ./tovrin-render --join "$dir/segments" --out "$out" "${audio[@]}"

array=$(sbatch --parsable --job-name=tovrin-segments --array="0-$((segments - 1))" \
  --output="$dir/logs/segment_%a.log" "${exclusive[@]}" "${sbatch_options[@]}" "$dir/jobs/segment.sh")
array=${array%%;*}
# The join waits for every segment; if one fails or is cancelled, Slurm drops the join too.
join=$(sbatch --parsable --job-name=tovrin-join --dependency="afterok:$array" --kill-on-invalid-dep=yes \
  --output="$dir/logs/join.log" "${sbatch_options[@]}" "$dir/jobs/join.sh")
join=${join%%;*}

echo "segments: job $array (array 0-$((segments - 1)), logs in $dir/logs/segment_K.log)"
echo "join: job $join (log $dir/logs/join.log)"
echo "video: $out"
