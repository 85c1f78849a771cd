#!/usr/bin/env bash
# scripts/render-cluster.sh on a real single-node Slurm started here: 2 s of flight at 320x240
# and 10 fps in 3 segments, one of them cancelled while it renders, the array submitted again
# (only that segment is rendered then), joined, and held against one process rendering the same
# stretch: frame count and duration to the frame, every frame within 35 dB PSNR of its twin (a
# neighbouring frame stays below), the soundtrack sample for sample the single render's, no
# silence at the seams. Arguments: the run directory and the repository root.
set -uo pipefail
run_dir=$(cd "$1" && pwd)
root=$(cd "$2" && pwd)
source "$root/tests/cluster/slurm_node.sh"

# Root runs munged and slurmd; without them or the packages there is nothing to test here.
if [ "$(id -u)" -ne 0 ] || ! command -v slurmctld >/dev/null || ! command -v munged >/dev/null; then
  echo "needs root and the slurmctld, slurmd, slurm-client and munge packages" >&2
  exit 77
fi

stretch=(--from 30 --to 32 --fps 10 --size 320x240)
state=$(mktemp -d /tmp/tovrin-slurm.XXXXXX)
work=$(mktemp -d)
cleanup() {
  slurm_node_stop
  rm -rf "$state" "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/cluster/logs/*.log; do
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

started=$(date +%s)
slurm_node_start "$state" || fail "Slurm did not start"
echo "Slurm up in $(($(date +%s) - started)) s"

# The same stretch in one process, as a user would render it (no display: a private Xvfb).
mkdir "$work/single"
(
  cd "$work/single" && for entry in "$run_dir"/*; do [ "${entry##*/}" = log.txt ] || ln -s "$entry" .; done
  start=$(date +%s)
  env -u DISPLAY ./tovrin-render "${stretch[@]}" --out "$work/single.mp4" 2>"$work/single.log" ||
    { tail -n 3 "$work/single.log" >&2; exit 1; }
  echo "one process: $(($(date +%s) - start)) s; $(grep "frames of" "$work/single.log")"
) || fail "the single render failed"

submit() {
  "$root/scripts/render-cluster.sh" --dir "$work/cluster" --segments 3 --run-dir "$run_dir" -- "${stretch[@]}" \
    >"$work/submit.txt" || fail "render-cluster.sh failed"
  array=$(sed -n 's/^segments: job \([0-9]*\) .*/\1/p' "$work/submit.txt")
  join=$(sed -n 's/^join: job \([0-9]*\) .*/\1/p' "$work/submit.txt")
  [ -n "$array" ] && [ -n "$join" ] || fail "no job ids in: $(cat "$work/submit.txt")"
  grep -qx "video: $work/cluster/flight.mp4" "$work/submit.txt" || fail "no video path in: $(cat "$work/submit.txt")"
}

# First run: segment 1 is cancelled once it has drawn a frame; the join then never runs.
submit
wait_until 600 grep -q "of 7 frames" "$work/cluster/logs/segment_1.log" 2>/dev/null ||
  fail "segment 1 did not start rendering"
scancel "${array}_1"
wait_until 600 ended "$join" || fail "the join job did not end"
wait_until 120 ended "$array" 2 || fail "segment 2 did not end"
for task in 0 2; do
  [ "$(slurm_job_state "$array" $task)" = COMPLETED ] || fail "segment $task: $(slurm_job_state "$array" $task)"
done
[ "$(slurm_job_state "$array" 1)" = CANCELLED ] || fail "segment 1: $(slurm_job_state "$array" 1)"
[ "$(slurm_job_state "$join")" = CANCELLED ] || fail "join after a cancelled segment: $(slurm_job_state "$join")"
# The cancelled task leaves nothing behind; the other two their finished files.
left=$(cd "$work/cluster/segments" && ls -A | tr '\n' ' ')
[ "$left" = "segment_0000_of_0003.mp4 segment_0002_of_0003.mp4 " ] || fail "segments after the cancel: $left"
[ ! -e "$work/cluster/flight.mp4" ] || fail "a video after a cancelled segment"

# Second run: only segment 1 is rendered, then the join makes the video.
submit
wait_until 900 ended "$join" || fail "the second join did not end"
for task in 0 1 2; do
  [ "$(slurm_job_state "$array" $task)" = COMPLETED ] || fail "segment $task again: $(slurm_job_state "$array" $task)"
done
[ "$(slurm_job_state "$join")" = COMPLETED ] || fail "join: $(slurm_job_state "$join")"
for task in 0 2; do
  grep -q "not rendered again" "$work/cluster/logs/segment_$task.log" || fail "segment $task was rendered again"
done
grep -q "wrote .*segment_0001_of_0003.mp4" "$work/cluster/logs/segment_1.log" || fail "segment 1 was not rendered"
grep -q "wrote $work/cluster/flight.mp4 (H.264 and AAC)" "$work/cluster/logs/join.log" || fail "join: no success line"
# When each job of the second run ran (segments 0 and 2 only looked at their files).
awk -v array="$array" -v join="$join" '$0 ~ "ArrayJobId=" array " " || $1 == "JobId=" join {
  task = "join"; for (i = 1; i <= NF; ++i) if ($i ~ /^ArrayTaskId=/) task = "segment " substr($i, 13)
  for (i = 1; i <= NF; ++i) if ($i ~ /^(StartTime|EndTime)=/) task = task " " $i
  print task }' "$state/log/jobs.txt"

joined="$work/cluster/flight.mp4"
single="$work/single.mp4"
# Frame count and duration to the frame, both streams ("video,2.000000,20": type, seconds, packets).
for file in "$single" "$joined"; do
  ffprobe -v error -count_packets -show_entries stream=codec_type,duration,nb_read_packets -of csv=p=0 "$file" \
    >"$file.streams" || fail "ffprobe cannot read $file"
done
diff "$single.streams" "$joined.streams" >&2 || fail "streams differ from the single render's"
grep -qx "video,2.000000,20" "$joined.streams" || fail "the joined video is not 20 frames in 2 s: $(cat "$joined.streams")"

# Each frame beside its twin, then beside the single render's next frame.
psnr_range() { # prints the lowest and highest PSNR of the frames paired by the filter graph $3
  ffmpeg -v error -i "$1" -i "$2" -lavfi "$3psnr=shortest=1:stats_file=$work/psnr.txt" -f null - || return 1
  sed -n 's/.*psnr_avg:\([^ ]*\).*/\1/p' "$work/psnr.txt" | sed 's/inf/999/' | sort -g | sed -n '1p;$p' | tr '\n' ' '
  echo
}
read -r lowest _ < <(psnr_range "$joined" "$single" "[0:v][1:v]") || fail "cannot compare frames"
read -r _ highest < <(psnr_range "$joined" "$single" \
  "[0:v]trim=start_frame=1,setpts=PTS-STARTPTS[a];[1:v]setpts=PTS-STARTPTS[b];[a][b]") || fail "cannot compare frames"
echo "PSNR against the single render: lowest $lowest dB; against the neighbouring frame: highest $highest dB"
awk -v low="$lowest" 'BEGIN { exit !(low >= 35) }' || fail "a joined frame is $lowest dB from its twin (below 35)"
awk -v high="$highest" 'BEGIN { exit !(high < 35) }' || fail "35 dB does not reject the neighbouring frame ($highest)"

# The soundtrack: decoded, the same samples as the single render's, and no silent run in its 2 s
# (the decoder's padding after the end is no part of the video).
for file in "$single" "$joined"; do
  ffmpeg -v error -i "$file" -map 0:a -f f32le - | md5sum >"$file.sound" || fail "cannot decode $file"
done
cmp -s "$single.sound" "$joined.sound" || fail "the joined soundtrack differs from the single render's"
silence=$(ffmpeg -v info -i "$joined" -map 0:a -af atrim=end=2,silencedetect=n=-60dB:d=0.005 -f null - 2>&1 | grep -c silence_start)
[ "$silence" = 0 ] || fail "$silence silent runs in the joined soundtrack"

echo "PASS in $(($(date +%s) - started)) s"
