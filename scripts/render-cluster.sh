#!/usr/bin/env bash
# Renders a flight across a Slurm cluster: one array task per segment (tovrin-render --segment
# auto/N, each with a private Xvfb on its node), then a join job that writes the single video once
# every task has ended. One submission owns its --dir until its jobs end; running it again renders
# only the segments that are missing. Also checks the nodes (--check) and tells a run's state (--status).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/run_folder.sh"

usage() {
  cat <<'USAGE'
usage: scripts/render-cluster.sh --dir SHARED_DIR [--segments N] [--out FILE] [--run-dir DIR]
                                 [--share-nodes] [--seconds-per-frame S] [--sbatch OPTION]...
                                 [-- RENDER OPTIONS]
       scripts/render-cluster.sh --check [--dir SHARED_DIR] [--run-dir DIR] [--sbatch OPTION]...
       scripts/render-cluster.sh --status SHARED_DIR
  --dir DIR        a folder every node sees: segments/, logs/, jobs/, work/ and (by default) flight.mp4
  --segments N     how many array tasks split the frames (default 4; at most the frames, and the
                   cluster's MaxArraySize)
  --out FILE       the joined video (default DIR/flight.mp4)
  --run-dir DIR    the run directory holding tovrin-render, the same path on every node
                   (default: build/run of this checkout)
  --share-nodes    let several segments share a node (default: one segment per node, --exclusive)
  --seconds-per-frame S  drawing time allowed per frame for each task's time limit (default 20)
  --sbatch OPTION  an option for every sbatch and srun call, e.g. --sbatch --partition=gpu
                   (--sbatch --time=2:00:00 replaces the time limit made from the frames)
  --check          run the start check of a task on every node of the partition, one line each
  --status DIR     segments done, running and failed, the join's state and the video
  RENDER OPTIONS   tovrin-render's options (--flight, --fps, --from, --to, --size, --no-audio),
                   paths relative to the run directory
USAGE
}

fail() {
  echo "render-cluster.sh: $*" >&2
  exit 2
}

# The job states in which a job still runs or will run: a submission waits for these to end.
live_states=pending,running,suspended,completing,configuring,requeued,requeue_hold,requeue_fed,resizing,signaling,stage_out

# Every job id a run folder's submission made (the segments' array and its joins).
owner_jobs() {
  sed -n 's/^\(array\|join\)=\([0-9]*\)$/\2/p' "$1/jobs/owner" 2>/dev/null | tr '\n' ' '
}

# The jobs of $@ that have not ended, as "ID (NAME)" words; one query each, since squeue refuses
# a whole list for one id it no longer knows.
live_jobs() {
  local job
  for job in "$@"; do
    squeue -h -t "$live_states" -j "$job" -o "%F (%j)" 2>/dev/null | sort -u
  done | tr '\n' ' '
}

# Prints a run folder's state: segments, join, video.
status() {
  local dir=$1 owner array count done=0 queued running failed join state video log ending
  owner="$dir/jobs/owner"
  [ -f "$owner" ] || fail "$dir has no submission (no $owner)"
  array=$(sed -n 's/^array=//p' "$owner")
  count=$(sed -n 's/^segments=//p' "$owner")
  video=$(sed -n 's/^video=//p' "$owner")
  join=$(sed -n 's/^join=//p' "$owner" | tail -n 1)
  # Segments are in the container of the video's codec: .mp4 for H.264, .mov for ProRes, .webm for VP9.
  case "$video" in
    *.mov) ending=mov ;;
    *.webm) ending=webm ;;
    *) ending=mp4 ;;
  esac
  for ((k = 0; k < count; ++k)); do
    [ ! -f "$dir/segments/$(printf 'segment_%04d_of_%04d.%s' "$k" "$count" "$ending")" ] || done=$((done + 1))
  done
  queued=$(squeue -h -r -t "$live_states" -j "$array" -o %T 2>/dev/null | grep -c . || true)
  running=$(squeue -h -r -t running -j "$array" -o %T 2>/dev/null | grep -c . || true)
  failed=$((count - done - queued))
  [ "$failed" -ge 0 ] || failed=0
  echo "segments: $done of $count done, $running running, $((queued - running)) waiting, $failed ended without their file (job $array, logs in $dir/logs)"
  state=$(squeue -h -t "$live_states" -j "$join" -o %T 2>/dev/null || true)
  log="$dir/logs/join.log"
  if [ -n "$state" ]; then
    echo "join: ${state,,} (job $join)"
  elif [ -f "$video" ] && [ -f "$log" ] && grep -q "^tovrin-render: wrote " "$log"; then
    echo "join: done (job $join)"
  elif [ -f "$log" ]; then
    echo "join: failed (job $join): $(tail -n 1 "$log")"
  else
    echo "join: ended without running (job $join)"
  fi
  if [ -f "$video" ]; then
    echo "video: $video"
  else
    echo "video: not yet ($video)"
  fi
}

# The start check of every task, written into each job script so that it runs on the node
# before anything else: the run folder, the build and the folder the task writes, one line.
node_check_text() {
  cat <<'CHECK'
node_check() {
  local node missing=() libraries
  node=${SLURMD_NODENAME:-$(hostname -s 2>/dev/null || hostname)} # Slurm's name for it
  if [ ! -d "$run_dir" ]; then
    missing+=("no run folder $run_dir (it must be on a folder every node sees, at the same path)")
  elif [ ! -x "$run_dir/tovrin-render" ]; then
    missing+=("no tovrin-render in $run_dir (the build)")
  else
    libraries=$(ldd "$run_dir/tovrin-render" 2>/dev/null | sed -n 's/^[[:space:]]*\([^ ]*\) => not found.*/\1/p' | tr '\n' ' ')
    [ -z "$libraries" ] || missing+=("tovrin-render lacks ${libraries% } (install the same Debian packages as on the submitting machine)")
  fi
  command -v Xvfb >/dev/null || missing+=("no Xvfb (the xvfb package)")
  if [ -n "${check_dir:-}" ]; then
    local probe="$check_dir/.check.$node.$$"
    if [ ! -d "$check_dir" ]; then
      missing+=("no folder $check_dir (it must be on a folder every node sees, at the same path)")
    elif ! (: >"$probe") 2>/dev/null; then
      missing+=("cannot write in $check_dir")
    fi
    rm -f "$probe"
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    local IFS=';'
    echo "render-cluster.sh: node $node cannot run the render: ${missing[*]}" | sed 's/;/; /g' >&2
    return 2
  fi
  echo "render-cluster.sh: node $node is ready"
}
CHECK
}

dir=""
segments=4
out=""
run_dir="$here/../build/run"
exclusive=(--exclusive)
seconds_per_frame=20
sbatch_options=()
mode=submit
while [ $# -gt 0 ]; do
  case "$1" in
    --dir) [ $# -ge 2 ] || fail "--dir needs a folder"; dir=$2; shift 2 ;;
    --segments) [ $# -ge 2 ] || fail "--segments needs a number"; segments=$2; shift 2 ;;
    --out) [ $# -ge 2 ] || fail "--out needs a file name"; out=$2; shift 2 ;;
    --run-dir) [ $# -ge 2 ] || fail "--run-dir needs a folder"; run_dir=$2; shift 2 ;;
    --share-nodes) exclusive=(); shift ;;
    --seconds-per-frame) [ $# -ge 2 ] || fail "--seconds-per-frame needs a number"; seconds_per_frame=$2; shift 2 ;;
    --sbatch) [ $# -ge 2 ] || fail "--sbatch needs an option"; sbatch_options+=("$2"); shift 2 ;;
    --check) mode=check; shift ;;
    --status) [ $# -ge 2 ] || fail "--status needs the run's --dir"; mode=status; dir=$2; shift 2 ;;
    -h | --help) usage; exit 0 ;;
    --) shift; break ;;
    *) fail "unknown option $1 (render options go after --)" ;;
  esac
done
render_options=("$@")

if [ "$mode" = status ]; then
  status "$(cd "$dir" 2>/dev/null && pwd)" || fail "no folder $dir"
  exit 0
fi

# Every path and option goes into the job scripts: a newline or another control character would
# make a job read another path than the one named (and the jobs remove their work folders).
for value in "$dir" "$out" "$run_dir" "${render_options[@]}" "${sbatch_options[@]}"; do
  [[ ! "$value" =~ [[:cntrl:]] ]] || fail "$(printf '%q' "$value") holds a control character; refused, as a job would read another path"
done
[ -x "$run_dir/tovrin-render" ] || fail "no tovrin-render in $run_dir (build it, or give --run-dir)"
run_dir=$(cd "$run_dir" && pwd)

if [ "$mode" = check ]; then
  check_dir=""
  [ -z "$dir" ] || check_dir=$(cd "$dir" && pwd) || fail "no folder $dir"
  # One task on each node that answers; srun brings every node's line back here.
  partition=()
  for option in "${sbatch_options[@]}"; do
    case "$option" in --partition=* | -p?*) partition=("$option") ;; esac
  done
  nodes=$(sinfo -h -N -t idle,mixed,allocated,completing -o %N "${partition[@]}" 2>/dev/null | sort -u | wc -l)
  [ "$nodes" -gt 0 ] || fail "no node of the partition answers (sinfo: $(sinfo -h 2>&1 | head -n 1))"
  script="run_dir=$(printf %q "$run_dir"); check_dir=$(printf %q "$check_dir")
$(node_check_text)
node_check"
  exec srun --nodes="$nodes" --ntasks-per-node=1 --job-name=tovrin-check "${sbatch_options[@]}" bash -c "$script"
fi

[ -n "$dir" ] || { usage >&2; fail "--dir is needed: a folder every node sees"; }
[[ "$segments" =~ ^[1-9][0-9]{0,3}$ ]] || fail "--segments needs a whole number from 1 to 9999, not $segments"
[[ "$seconds_per_frame" =~ ^[0-9]{1,5}(\.[0-9]+)?$ ]] && [ "${seconds_per_frame//[.0]/}" != "" ] ||
  fail "--seconds-per-frame needs a number of seconds above 0, not $seconds_per_frame"
audio=()
for option in "${render_options[@]}"; do
  # tovrin-render takes --opt=value as well as --opt value: the name is what comes before any "=".
  case "${option%%=*}" in
    --out | --frames-dir | --segment | --segments-dir | --join | --dry-run)
      fail "${option%%=*} is not a render option here (the script names segments and video itself)" ;;
    --no-audio) audio=(--no-audio) ;;
  esac
done

# The renderer's own check of the options, flight and soundtrack, once here instead of failing in
# every task; it says how many frames the render has.
check_work=$(mktemp -d)
link_run_folder "$run_dir" "$check_work"
# The video's name goes with it: its ending chooses the segments' codec, which takes the quality asked or not.
dry_run=$(cd "$check_work" && env -u DISPLAY ./tovrin-render --dry-run --out "${out:-flight.mp4}" "${render_options[@]}") || {
  rm -rf "$check_work"
  exit 2
}
rm -rf "$check_work"
frames=$(sed -n 's/^dry run: \([0-9]*\) frames.*/\1/p' <<<"$dry_run")
[ -n "$frames" ] || fail "tovrin-render --dry-run said: $dry_run"
[ "$segments" -le "$frames" ] ||
  fail "--segments $segments is more than the $frames frames of the render; give at most --segments $frames"
max_array=$(scontrol show config 2>/dev/null | sed -n 's/^MaxArraySize *= *\([0-9]*\).*/\1/p')
[ -z "$max_array" ] || [ "$segments" -le "$max_array" ] ||
  fail "--segments $segments is more than the cluster's MaxArraySize of $max_array; give at most --segments $max_array"

mkdir -p "$dir/segments" "$dir/logs" "$dir/jobs" "$dir/work"
# Absolute paths: the jobs run in the run directory, on other machines.
dir=$(cd "$dir" && pwd)
[ -n "$out" ] || out="$dir/flight.mp4"
[[ "$out" = /* ]] || out="$PWD/$out"

# One submission owns the folder while any of its jobs has not ended; submissions wait for each
# other here, so two cannot both find it free.
exec 9>>"$dir/jobs/submit.lock"
flock 9
busy=$(live_jobs $(owner_jobs "$dir"))
[ -z "$busy" ] || fail "$dir is in use by the jobs ${busy% } of an earlier submission; wait for them (render-cluster.sh --status $dir), scancel them, or give another --dir"
# No job of this folder runs, so an unfinished segment left here (a node that died) is nobody's,
# and the logs are of a run that is over: this run's logs start empty.
rm -f "$dir/segments/"*.partial "$dir/logs/"segment_*.log "$dir/logs/join.log"

# The job scripts, with every argument quoted as given. Each task works in a folder of its own
# that links the run folder's entries, so relative paths read as in the run folder while its logs
# stay its own. DISPLAY goes: each task starts its own Xvfb.
write_job() {
  local file=$1 work=$2 check_dir=$3 before=$4
  shift 4
  {
    echo '#!/usr/bin/env bash'
    echo "# Written by render-cluster.sh for $dir; sbatch runs it."
    echo 'set -euo pipefail'
    echo 'unset DISPLAY'
    echo "$before"
    printf 'run_dir=%q\ncheck_dir=%q\nwork=%s\n' "$run_dir" "$check_dir" "$work"
    node_check_text
    declare -p run_folder_run_entries
    declare -f link_run_folder
    echo 'node_check >/dev/null'
    echo 'rm -rf "$work"'
    echo 'mkdir -p "$work"'
    echo 'cd "$work"'
    echo 'link_run_folder "$run_dir" "$work"'
    printf 'exec'
    printf ' %q' "$@"
    echo
  } >"$file"
}
# A task's time limit from the frames it draws, and time to start; the join copies packets.
segment_minutes=$(awk -v f="$(((frames + segments - 1) / segments))" -v s="$seconds_per_frame" \
  'BEGIN { m = (300 + f * s) / 60; print (m == int(m)) ? m : int(m) + 1 }')
join_minutes=$(((300 + frames / 10) / 60 + 1))

write_job "$dir/jobs/segment.sh" "$(printf %q "$dir/work")/segment_\$SLURM_ARRAY_TASK_ID" "$dir/segments" \
  '[ -n "${SLURM_ARRAY_TASK_ID:-}" ] || { echo "segment.sh renders the segment of its Slurm array task: submit it with render-cluster.sh" >&2; exit 2; }' \
  ./tovrin-render --segment "auto/$segments" --segments-dir "$dir/segments" --out "$out" "${render_options[@]}"
array=$(sbatch --parsable --job-name=tovrin-segments --array="0-$((segments - 1))" --time="$segment_minutes" \
  --output="$dir/logs/segment_%a.log" "${exclusive[@]}" "${sbatch_options[@]}" "$dir/jobs/segment.sh")
array=${array%%;*}
printf 'array=%s\nsegments=%s\nvideo=%s\n' "$array" "$segments" "$out" >"$dir/jobs/owner"

# The join runs once every task has ended (afterany: a failed one is named by the join itself,
# which checks that every segment is complete). A task requeued after a node failure may look
# ended for a moment; if any task is queued again, the join leaves it to a new join after it.
join_sbatch=(sbatch --parsable --job-name=tovrin-join --dependency="afterany:$array" --time="$join_minutes"
  --output="$dir/logs/join.log" --open-mode=append "${sbatch_options[@]}" "$dir/jobs/join.sh")
write_job "$dir/jobs/join.sh" "$(printf %q "$dir/work")/join" "$dir/segments" "$(
  cat <<JOIN
if [ -n "\$(squeue -h -r -t $live_states -j $array -o %i 2>/dev/null)" ]; then
  again=\$($(printf '%q ' "${join_sbatch[@]}"))
  echo "join=\${again%%;*}" >>$(printf %q "$dir/jobs/owner")
  echo "render-cluster.sh: segments of job $array were queued again; the join is job \${again%%;*}, after them"
  exit 0
fi
# Every task of the run has ended: an unfinished segment left by a node that died is nobody's.
rm -f $(printf %q "$dir/segments")/*.partial
JOIN
)" ./tovrin-render --join "$dir/segments" --out "$out" "${audio[@]}"
join=$("${join_sbatch[@]}")
join=${join%%;*}
echo "join=$join" >>"$dir/jobs/owner"

echo "segments: job $array (array 0-$((segments - 1)), $frames frames, logs in $dir/logs/segment_K.log)"
echo "join: job $join (log $dir/logs/join.log)"
echo "video: $out"
echo "state: $here/render-cluster.sh --status $dir"
