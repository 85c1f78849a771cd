#!/usr/bin/env bash
# scripts/render-cluster.sh on a real three-node Slurm started here (slurm_cluster.sh): 2 s of
# flight at 320x240 and 10 fps in 3 segments, each video held against one process rendering the
# same stretch (frame count and duration to the frame, every frame within 35 dB PSNR of its twin
# while a neighbouring frame stays below, the soundtrack sample for sample). Rows: the node check;
# three nodes joined; a second submission into a busy folder; a node killed mid-segment with
# requeue (the video comes by itself) and without (a resubmission renders only what was lost); a
# task cancelled with scancel. Arguments: the run directory and the repository root.
set -uo pipefail
run_dir=$(cd "$1" && pwd)
root=$(cd "$2" && pwd)
source "$root/tests/cluster/slurm_cluster.sh"
source "$root/scripts/run_folder.sh"

# Root runs munged, slurmd and the namespaces; without them or the packages there is nothing to
# test here. CI runs as root with the packages, where namespaces can be made.
if [ "$(id -u)" -ne 0 ] || ! command -v slurmctld >/dev/null || ! command -v munged >/dev/null; then
  echo "needs root and the slurmctld, slurmd, slurm-client and munge packages" >&2
  exit 77
fi
if ! why=$(slurm_cluster_possible); then
  echo "cannot make the cluster's network namespaces: $why" >&2
  exit 77
fi

stretch=(--from 30 --to 32 --fps 10 --size 320x240)
state=$(mktemp -d /tmp/tovrin-slurm.XXXXXX)
work=$(mktemp -d)
cleanup() {
  slurm_cluster_stop
  umount "$work/elsewhere" 2>/dev/null
  rm -rf "$state" "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

current="" # the run folder of the row under way, for the logs of a failure
fail() {
  echo "FAIL: $*" >&2
  for log in "$current"/logs/*.log; do
    [ -f "$log" ] && { echo "--- $log" >&2; tail -n 4 "$log" >&2; }
  done
  exit 1
}

# Waits (up to $1 seconds) until the command after it succeeds.
wait_until() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 2))); do
    "$@" && return 0
    sleep 0.5
  done
  return 1
}

ended() { [ -n "$(slurm_job_state "$@")" ]; }
expect_state() { # job, task or "", state
  [ "$(slurm_job_state "$1" $2)" = "$3" ] || fail "job $1${2:+_$2}: $(slurm_job_state "$1" $2), not $3"
}

started=$(date +%s)
# A folder the third node does not see: a run folder there stands for a node without the share.
mkdir "$work/elsewhere"
slurm_cluster_hidden_on_last_node="$work/elsewhere"
slurm_cluster_start "$state" || fail "Slurm did not start"
echo "Slurm up in $(($(date +%s) - started)) s"

# The same stretch in one process, as a user would render it (no display: a private Xvfb).
mkdir "$work/single"
(
  link_run_folder "$run_dir" "$work/single" && cd "$work/single"
  start=$(date +%s)
  env -u DISPLAY ./tovrin-render "${stretch[@]}" --out "$work/single.mp4" 2>"$work/single.log" ||
    { tail -n 3 "$work/single.log" >&2; exit 1; }
  echo "one process: $(($(date +%s) - start)) s; $(grep "frames of" "$work/single.log")"
) || fail "the single render failed"
single="$work/single.mp4"
for file in "$single"; do
  ffprobe -v error -count_packets -show_entries stream=codec_type,duration,nb_read_packets -of csv=p=0 "$file" \
    >"$file.streams" || fail "ffprobe cannot read $file"
  grep -qx "video,2.000000,20" "$file.streams" || fail "the single render is not 20 frames in 2 s: $(cat "$file.streams")"
  ffmpeg -v error -i "$file" -map 0:a -f f32le - | md5sum >"$file.sound" || fail "cannot decode $file"
done

# Holds the video $1 against the single render: streams, frames, soundtrack, no silence.
same_as_single() {
  local joined=$1 lowest highest silence
  ffprobe -v error -count_packets -show_entries stream=codec_type,duration,nb_read_packets -of csv=p=0 "$joined" \
    >"$joined.streams" || fail "ffprobe cannot read $joined"
  diff "$single.streams" "$joined.streams" >&2 || fail "$joined: streams differ from the single render's"
  psnr_range() { # the lowest and highest PSNR of the frames paired by the filter graph $1
    ffmpeg -v error -i "$joined" -i "$single" -lavfi "$1psnr=shortest=1:stats_file=$work/psnr.txt" -f null - || return 1
    sed -n 's/.*psnr_avg:\([^ ]*\).*/\1/p' "$work/psnr.txt" | sed 's/inf/999/' | sort -g | sed -n '1p;$p' | tr '\n' ' '
    echo
  }
  read -r lowest _ < <(psnr_range "[0:v][1:v]") || fail "cannot compare frames"
  read -r _ highest < <(psnr_range "[0:v]trim=start_frame=1,setpts=PTS-STARTPTS[a];[1:v]setpts=PTS-STARTPTS[b];[a][b]") ||
    fail "cannot compare frames"
  echo "$joined: PSNR against the single render lowest $lowest dB; against the neighbouring frame highest $highest dB"
  awk -v low="$lowest" 'BEGIN { exit !(low >= 35) }' || fail "$joined: a frame is $lowest dB from its twin (below 35)"
  awk -v high="$highest" 'BEGIN { exit !(high < 35) }' || fail "35 dB does not reject the neighbouring frame ($highest)"
  # The decoder's padding after the end is no part of the video: the first 2 s have no silence.
  ffmpeg -v error -i "$joined" -map 0:a -f f32le - | md5sum | cmp -s - "$single.sound" ||
    fail "$joined: the soundtrack differs from the single render's"
  silence=$(ffmpeg -v info -i "$joined" -map 0:a -af atrim=end=2,silencedetect=n=-60dB:d=0.005 -f null - 2>&1 |
    grep -c silence_start)
  [ "$silence" = 0 ] || fail "$joined: $silence silent runs in the soundtrack"
}

# Submits into folder $1 (3 segments unless options after it say otherwise); sets array, join.
submit() {
  local folder=$1
  shift
  current=$folder
  submitted=$(date +%s)
  "$root/scripts/render-cluster.sh" --dir "$folder" --segments 3 --run-dir "$run_dir" "$@" -- "${stretch[@]}" \
    >"$work/submit.txt" 2>&1 || fail "render-cluster.sh failed: $(cat "$work/submit.txt")"
  array=$(sed -n 's/^segments: job \([0-9]*\) .*/\1/p' "$work/submit.txt")
  join=$(sed -n 's/^join: job \([0-9]*\) .*/\1/p' "$work/submit.txt")
  [ -n "$array" ] && [ -n "$join" ] || fail "no job ids in: $(cat "$work/submit.txt")"
  grep -qx "video: $folder/flight.mp4" "$work/submit.txt" || fail "no video path in: $(cat "$work/submit.txt")"
}

# The last join of folder $1 (a join hands over to a new one when segments were queued again).
last_join() { sed -n 's/^join=//p' "$1/jobs/owner" | tail -n 1; }
joins_ended() { ended "$(last_join "$1")"; }

# Kills the node running task $2 of array $1 once its log shows a drawn frame; prints the node.
kill_node_of_task() {
  local node
  wait_until 300 grep -qE "of [0-9]+ frames" "$current/logs/segment_$2.log" 2>/dev/null || fail "segment $2 did not start rendering"
  node=$(squeue -h -j "$1_$2" -o %N)
  [ -n "$node" ] || fail "no node runs segment $2"
  slurm_node_kill "$node"
  echo "$node"
}

# Brings node $1 back once the controller has seen it down.
revive_node() {
  wait_until 120 bash -c "sinfo -h -n $1 -o %t | grep -q down" || fail "$1 was not seen down: $(slurm_node_state "$1")"
  slurm_node_up "$1" "$state"
  wait_until 120 bash -c "sinfo -h -n $1 -o %t | grep -qv down" || fail "$1 did not come back: $(slurm_node_state "$1")"
}

# ---- the node check: every node's line, the one without the shared folder named --------------
mkdir "$work/elsewhere/run"
link_run_folder "$run_dir" "$work/elsewhere/run"
"$root/scripts/render-cluster.sh" --check --run-dir "$work/elsewhere/run" >"$work/check.txt" 2>&1 &&
  fail "--check passed with a node that cannot see the run folder: $(cat "$work/check.txt")"
grep -qx "render-cluster.sh: node node3 cannot run the render: no run folder $work/elsewhere/run (it must be on a folder every node sees, at the same path)" \
  "$work/check.txt" || fail "no line for node3 in: $(cat "$work/check.txt")"
for node in node1 node2; do
  grep -qx "render-cluster.sh: node $node is ready" "$work/check.txt" || fail "no line for $node in: $(cat "$work/check.txt")"
done

# ---- the cluster's array limit (4 here), read before submitting ------------------------------
"$root/scripts/render-cluster.sh" --dir "$work/wide" --segments 5 --run-dir "$run_dir" -- "${stretch[@]}" \
  >"$work/wide.txt" 2>&1 && fail "5 segments were submitted beyond MaxArraySize 4"
[ "$(cat "$work/wide.txt")" = "render-cluster.sh: --segments 5 is more than the cluster's MaxArraySize of 4; give at most --segments 4" ] ||
  fail "beyond MaxArraySize: $(cat "$work/wide.txt")"

# ---- three segments on three nodes; a second submission into the busy folder is refused -------
three="$work/three"
submit "$three"
first_array=$array
"$root/scripts/render-cluster.sh" --dir "$three" --segments 2 --run-dir "$run_dir" -- "${stretch[@]}" \
  >"$work/second.txt" 2>&1 && fail "a second submission into a busy folder was accepted"
grep -q "^render-cluster.sh: $three is in use by the jobs .*$first_array (tovrin-segments)" "$work/second.txt" ||
  fail "the refusal does not name the jobs: $(cat "$work/second.txt")"
[ "$(wc -l <"$work/second.txt")" = 1 ] || fail "the refusal is not one line: $(cat "$work/second.txt")"
wait_until 600 joins_ended "$three" || fail "the join did not end"
echo "three nodes: submission to video $(($(date +%s) - submitted)) s"
join=$(last_join "$three")
expect_state "$join" "" COMPLETED
nodes=$(for task in 0 1 2; do expect_state "$array" $task COMPLETED; slurm_job_field NodeList "$array" $task; done | sort -u | wc -l)
[ "$nodes" = 3 ] || fail "the three segments ran on $nodes nodes"
# Each task's time limit from its frames: 5 min to start and 7 frames at 20 s, in whole minutes.
[ "$(slurm_job_field TimeLimit "$array" 0)" = 8 ] || fail "segment time limit: $(slurm_job_field TimeLimit "$array" 0) min, not 8"
grep -q "wrote $three/flight.mp4 (H.264 and AAC)" "$three/logs/join.log" || fail "join: no success line"
same_as_single "$three/flight.mp4"
"$root/scripts/render-cluster.sh" --status "$three" >"$work/status.txt" || fail "--status failed"
printf '%s\n' "segments: 3 of 3 done, 0 running, 0 waiting, 0 ended without their file (job $array, logs in $three/logs)" \
  "join: done (job $join)" "video: $three/flight.mp4" | diff - "$work/status.txt" >&2 || fail "--status after the video"

# The job script run by hand: without its array task it says so; with one it keeps its log in its
# own work folder (the run folder's render_log.txt untouched); with DIR/work a file it renders nothing.
log_before=$(stat -c %Y:%s "$run_dir/render_log.txt" 2>/dev/null)
(cd "$work" && env -u SLURM_ARRAY_TASK_ID bash "$three/jobs/segment.sh") >"$work/hand.txt" 2>&1 &&
  fail "segment.sh without an array task succeeded"
[ "$(cat "$work/hand.txt")" = "segment.sh renders the segment of its Slurm array task: submit it with render-cluster.sh" ] ||
  fail "segment.sh without an array task said: $(cat "$work/hand.txt")"
(cd "$work" && SLURM_ARRAY_TASK_ID=0 bash "$three/jobs/segment.sh") >"$work/hand.txt" 2>&1 ||
  fail "segment.sh by hand: $(tail -n 2 "$work/hand.txt")"
grep -q "not rendered again" "$work/hand.txt" || fail "segment.sh by hand: $(tail -n 2 "$work/hand.txt")"
[ -L "$three/work/segment_0/render_log.txt" ] && fail "segment.sh by hand logs through a link into the run folder"
[ "$(stat -c %Y:%s "$run_dir/render_log.txt" 2>/dev/null)" = "$log_before" ] || fail "segment.sh by hand wrote the run folder's log"
mv "$three/work" "$three/work.away" && : >"$three/work"
(cd "$work" && SLURM_ARRAY_TASK_ID=0 bash "$three/jobs/segment.sh") >"$work/hand.txt" 2>&1 &&
  fail "segment.sh ran with $three/work a file"
grep -q "tovrin-render" "$work/hand.txt" && fail "segment.sh ran tovrin-render with $three/work a file: $(cat "$work/hand.txt")"
rm "$three/work" && mv "$three/work.away" "$three/work"

# ---- a node dies mid-segment; Slurm requeues its task and the video still comes ---------------
requeued="$work/requeued"
submit "$requeued"
killed=$(kill_node_of_task "$array" 1) || exit 1
revive_node "$killed"
wait_until 600 joins_ended "$requeued" || fail "no join ended after the requeue"
echo "a node killed, requeued: submission to video $(($(date +%s) - submitted)) s"
expect_state "$(last_join "$requeued")" "" COMPLETED
grep -q "JobState=NODE_FAIL" <(grep -E "ArrayJobId=$array ArrayTaskId=1 " "$state/log/jobs.txt") ||
  fail "segment 1 did not fail with its node"
expect_state "$array" 1 COMPLETED
[ -z "$(ls "$requeued/segments" | grep -v '^segment_000[012]_of_0003.mp4$')" ] ||
  fail "left in the segments folder: $(ls "$requeued/segments")"
same_as_single "$requeued/flight.mp4"

# ---- without requeue: the join names the lost segment, a resubmission renders only it; a task
# ---- cancelled with scancel says so and leaves no unfinished file ------------------------------
lost="$work/lost"
submit "$lost" --sbatch --no-requeue
killed=$(kill_node_of_task "$array" 2) || exit 1
wait_until 600 joins_ended "$lost" || fail "the join did not end after a lost segment"
expect_state "$array" 2 NODE_FAIL
expect_state "$(last_join "$lost")" "" FAILED
grep -q "no segment in $lost/segments holds frames 13 to 19 of the 20 frames" "$lost/logs/join.log" ||
  fail "the join does not name the lost frames: $(tail -n 2 "$lost/logs/join.log")"
[ ! -e "$lost/flight.mp4" ] || fail "a video without segment 2"
# Every task had ended, so the join removed what the dead node left unfinished.
ls "$lost/segments" | grep -q '\.partial$' && fail "the dead node's unfinished segment is still there"
revive_node "$killed"

submit "$lost"
wait_until 300 grep -qE "of [0-9]+ frames" "$lost/logs/segment_2.log" 2>/dev/null || fail "segment 2 did not start again"
scancel "${array}_2"
wait_until 300 joins_ended "$lost" || fail "the join did not end after the cancel"
expect_state "$array" 2 CANCELLED
grep -qE "^tovrin-render: stopped by SIGTERM.*; removed the unfinished $lost/segments/segment_0002_of_0003\.mp4\.[^ ]*\.partial, $lost/segments/segment_0002_of_0003\.mp4 was not written$" \
  "$lost/logs/segment_2.log" || fail "the cancelled task's last lines: $(tail -n 2 "$lost/logs/segment_2.log")"
ls "$lost/segments" | grep -q '\.partial$' && fail "the cancelled task left $(ls "$lost/segments")"

submit "$lost"
wait_until 600 joins_ended "$lost" || fail "the last join did not end"
expect_state "$(last_join "$lost")" "" COMPLETED
for task in 0 1; do
  grep -q "not rendered again" "$lost/logs/segment_$task.log" || fail "segment $task was rendered again"
done
grep -q "wrote .*segment_0002_of_0003.mp4" "$lost/logs/segment_2.log" || fail "segment 2 was not rendered"
same_as_single "$lost/flight.mp4"

echo "PASS in $(($(date +%s) - started)) s"
