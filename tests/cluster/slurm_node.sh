#!/usr/bin/env bash
# A real single-node Slurm for tests, started without systemd: munged with a key of its own,
# slurmctld -D and slurmd -D, every state folder, socket and log under one temporary folder and
# ports picked free at start, so several copies can run at once. Source it, then call
# slurm_node_start DIR (a short path: the munge socket path must stay under 108 bytes) and
# slurm_node_stop (by PID; also call it from an EXIT trap). Needs root, as munged and slurmd do.

slurm_node_pids=()
slurm_node_watchdog=""

# A TCP port nobody listens on now (a random try, checked by connecting).
slurm_free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 40000))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
  done
}

# Waits up to $1 tenths of a second for the command after it to succeed.
slurm_wait_for() {
  local tenths=$1
  shift
  for _ in $(seq "$tenths"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

slurm_node_start() {
  local dir=$1
  mkdir -p "$dir/munge" "$dir/ctld" "$dir/spool" "$dir/log"
  chmod 0755 "$dir" "$dir/munge"
  mungekey --create --keyfile="$dir/munge/munge.key" || return 1
  chmod 0600 "$dir/munge/munge.key"
  munged --foreground --key-file="$dir/munge/munge.key" --socket="$dir/munge/socket" \
    --pid-file="$dir/munge/munged.pid" --log-file="$dir/log/munged.log" --seed-file="$dir/munge/seed" \
    >"$dir/log/munged.out" 2>&1 &
  slurm_node_pids+=($!)
  slurm_wait_for 100 test -S "$dir/munge/socket" || { echo "slurm_node: munged did not start" >&2; return 1; }

  # The node as slurmd sees it, under the short host name, reached on the loopback address.
  local node host
  host=$(hostname -s)
  node=$(slurmd -C | head -n 1 | sed "s/^NodeName=[^ ]*/NodeName=$host NodeAddr=127.0.0.1/")
  # Cgroup tracking fails in a container and drains the node: plain process tracking instead.
  cat >"$dir/slurm.conf" <<CONF
ClusterName=tovrintest
SlurmctldHost=$host(127.0.0.1)
SlurmUser=root
SlurmctldPort=$(slurm_free_port)
SlurmdPort=$(slurm_free_port)
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/munge/socket
StateSaveLocation=$dir/ctld
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
MinJobAge=5
JobCompType=jobcomp/filetxt
JobCompLoc=$dir/log/jobs.txt
$node State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
  export SLURM_CONF="$dir/slurm.conf"
  slurmctld -D -i >"$dir/log/slurmctld.out" 2>&1 &
  slurm_node_pids+=($!)
  slurmd -D >"$dir/log/slurmd.out" 2>&1 &
  slurm_node_pids+=($!)
  # Should the test be killed outright (a CTest timeout), the daemons go when its shell goes.
  local owner=$$
  (
    trap '' INT HUP
    while kill -0 "$owner" 2>/dev/null; do sleep 1; done
    kill "${slurm_node_pids[@]}" 2>/dev/null
  ) >/dev/null 2>&1 &
  slurm_node_watchdog=$!
  # Ready when the node takes jobs.
  if ! slurm_wait_for 300 bash -c '[ "$(sinfo -h -o %t 2>/dev/null)" = idle ]'; then
    echo "slurm_node: the node did not come up; sinfo: $(sinfo -h 2>&1)" >&2
    tail -n 5 "$dir/log/slurmctld.log" "$dir/log/slurmd.log" >&2
    return 1
  fi
}

# The final state of a job or array task ("COMPLETED", "CANCELLED", "FAILED", ...) from the
# job completion log; empty while it has not ended. $1 = job id, $2 = array task (optional).
slurm_job_state() {
  local log
  log="$(dirname "$SLURM_CONF")/log/jobs.txt"
  [ -f "$log" ] || return 0
  if [ -n "${2:-}" ]; then
    grep -E "ArrayJobId=$1 ArrayTaskId=$2 " "$log" | tail -n 1 | sed -n 's/.* JobState=\([A-Z_]*\).*/\1/p'
  else
    grep -E "^JobId=$1 " "$log" | tail -n 1 | sed -n 's/.* JobState=\([A-Z_]*\).*/\1/p'
  fi
}

slurm_node_stop() {
  local pid
  # Jobs first, so that no job step or render outlives the daemons.
  if [ ${#slurm_node_pids[@]} -eq 3 ]; then
    scancel --user="$(id -un)" 2>/dev/null
    slurm_wait_for 300 bash -c '[ -z "$(squeue -h 2>/dev/null)" ]'
  fi
  # slurmd first, so that no job step outlives it; then the controller and munged.
  for ((i = ${#slurm_node_pids[@]} - 1; i >= 0; i--)); do
    pid=${slurm_node_pids[$i]}
    kill "$pid" 2>/dev/null
  done
  for pid in "${slurm_node_pids[@]}"; do
    for _ in $(seq 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  slurm_node_pids=()
  if [ -n "${slurm_node_watchdog:-}" ]; then
    kill "$slurm_node_watchdog" 2>/dev/null
    wait "$slurm_node_watchdog" 2>/dev/null
    slurm_node_watchdog=""
  fi
}
