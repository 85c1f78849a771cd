#!/usr/bin/env bash
# A real Slurm cluster of three nodes on one machine for tests, started without systemd: each node a
# network namespace on a bridge of its own, with its own munged (one key) and slurmd -D, its spool,
# state and logs; one slurmctld -D outside. Every file lives under one temporary folder, which all
# nodes see at the same path. Source it, then call slurm_cluster_start DIR (a short path: the munge
# socket path must stay under 108 bytes) and slurm_cluster_stop (also from an EXIT trap). Needs root.

slurm_cluster_nodes=(node1 node2 node3)
slurm_cluster_pids=()      # the controller and its munged
slurm_cluster_watchdog=""
slurm_cluster_id=""        # names the namespaces, the bridge and its links
slurm_cluster_net=""       # the bridge's subnet, 10.X.Y
# A folder that the last node does not see (an empty file system mounted over it there), for the
# case of a node without the shared folder; set before slurm_cluster_start.
slurm_cluster_hidden_on_last_node=""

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

slurm_node_namespace() { echo "tovrin${slurm_cluster_id}${1#node}"; }

# Whether network namespaces and a bridge can be made here (root in a container without
# CAP_NET_ADMIN cannot); prints the reason when not.
slurm_cluster_possible() {
  local probe="tovrinprobe$$"
  ip netns add "$probe" 2>/dev/null || { echo "ip netns add fails here"; return 1; }
  ip netns del "$probe"
  ip link add "tvp$$" type bridge 2>/dev/null || { echo "ip link add ... type bridge fails here"; return 1; }
  ip link del "tvp$$"
}

# Removes the namespaces (their processes first) and the bridge; safe to call twice.
slurm_cluster_unplug() {
  local node ns
  for node in "${slurm_cluster_nodes[@]}"; do
    ns=$(slurm_node_namespace "$node")
    ip netns pids "$ns" 2>/dev/null | xargs -r kill -9 2>/dev/null
    ip netns del "$ns" 2>/dev/null
  done
  ip link del "tvb$slurm_cluster_id" 2>/dev/null
  return 0
}

# Starts node $1's munged and slurmd in its namespace. Its munge folder is mounted over the
# cluster's munge folder there, so the one socket path of slurm.conf reaches the node's own munged.
slurm_node_up() {
  local node=$1 dir=$2 ns
  ns=$(slurm_node_namespace "$node")
  mkdir -p "$dir/$node/munge" "$dir/$node/log" "$dir/$node/spool"
  cp "$dir/munge/munge.key" "$dir/$node/munge/munge.key"
  chmod 0755 "$dir/$node/munge"
  rm -f "$dir/$node/munge/socket"*
  local hide=""
  if [ "$node" = "${slurm_cluster_nodes[-1]}" ] && [ -n "$slurm_cluster_hidden_on_last_node" ]; then
    hide="mount -t tmpfs none $(printf %q "$slurm_cluster_hidden_on_last_node")"
  fi
  # Not ip netns exec: it mounts a /sys of its own, without the cgroup file system slurmd reads.
  nsenter --net="/run/netns/$ns" unshare --mount --propagation private bash -c "
    mount --bind $(printf %q "$dir/$node/munge") $(printf %q "$dir/munge") || exit 1
    $hide
    munged --foreground --key-file=$(printf %q "$dir/munge/munge.key") --socket=$(printf %q "$dir/munge/socket") \
      --pid-file=$(printf %q "$dir/munge/munged.pid") --log-file=$(printf %q "$dir/$node/log/munged.log") \
      --seed-file=$(printf %q "$dir/munge/seed") &
    for _ in \$(seq 100); do [ -S $(printf %q "$dir/munge/socket") ] && break; sleep 0.1; done
    exec slurmd -D -N $node
  " >"$dir/$node/log/node.out" 2>&1 &
  disown $! # ended through the namespace, by the test or by a node "failure"
}

# Kills every process of node $1 at once (slurmd, munged, the job's steps, renderers and their
# Xvfb), as a node that loses power.
slurm_node_kill() {
  ip netns pids "$(slurm_node_namespace "$1")" | xargs -r kill -9
}

# A node's state as sinfo says it ("idle", "alloc", "down*", ...).
slurm_node_state() {
  sinfo -h -n "$1" -o %t 2>/dev/null
}

slurm_cluster_start() {
  local dir=$1 node host i ns describe
  slurm_cluster_possible >/dev/null || return 1
  slurm_cluster_id=$(($$ % 100000))
  slurm_cluster_net="10.$((100 + RANDOM % 100)).$((RANDOM % 250))"
  host=$(hostname -s)
  mkdir -p "$dir/munge" "$dir/ctld" "$dir/log"
  chmod 0755 "$dir" "$dir/munge"
  mungekey --create --keyfile="$dir/munge/munge.key" || return 1
  chmod 0600 "$dir/munge/munge.key"

  # Should the test be killed outright (a CTest timeout), the daemons, namespaces and bridge go
  # when its shell goes.
  local owner=$$
  (
    trap '' INT HUP TERM
    while kill -0 "$owner" 2>/dev/null; do sleep 1; done
    kill $(cat "$dir/ctld.pids" 2>/dev/null) 2>/dev/null
    slurm_cluster_unplug
  ) >/dev/null 2>&1 &
  slurm_cluster_watchdog=$!

  # The bridge on the machine, one veth pair per node: eth0 in the namespace, tvhNK on the bridge.
  ip link add "tvb$slurm_cluster_id" type bridge || return 1
  ip addr add "$slurm_cluster_net.1/24" dev "tvb$slurm_cluster_id"
  ip link set "tvb$slurm_cluster_id" up
  i=0
  for node in "${slurm_cluster_nodes[@]}"; do
    i=$((i + 1))
    ns=$(slurm_node_namespace "$node")
    ip netns add "$ns" || return 1
    ip link add "tvh$slurm_cluster_id$i" type veth peer name eth0 netns "$ns" || return 1
    ip link set "tvh$slurm_cluster_id$i" master "tvb$slurm_cluster_id" up
    ip -n "$ns" addr add "$slurm_cluster_net.1$i/24" dev eth0
    ip -n "$ns" link set eth0 up
    ip -n "$ns" link set lo up
  done

  munged --foreground --key-file="$dir/munge/munge.key" --socket="$dir/munge/socket" \
    --pid-file="$dir/munge/munged.pid" --log-file="$dir/log/munged.log" --seed-file="$dir/munge/seed" \
    >"$dir/log/munged.out" 2>&1 &
  slurm_cluster_pids+=($!)
  slurm_wait_for 100 test -S "$dir/munge/socket" || { echo "slurm_cluster: munged did not start" >&2; return 1; }

  # Every node as slurmd sees this machine; the nodes differ only in name and address. Cgroup
  # tracking fails in a container and drains the node: plain process tracking instead. Short
  # timeouts: a node that stops answering is down (and its job requeued) in seconds.
  describe=$(slurmd -C | head -n 1 | sed 's/^NodeName=[^ ]* //')
  {
    cat <<CONF
ClusterName=tovrintest
SlurmctldHost=$host($slurm_cluster_net.1)
SlurmUser=root
SlurmctldPort=$(slurm_free_port)
SlurmdPort=$(slurm_free_port)
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/munge/socket,cred_expire=20
StateSaveLocation=$dir/ctld
SlurmdSpoolDir=$dir/%n/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/%n/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/%n/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
SlurmdTimeout=10
MessageTimeout=5
KillWait=10
MinJobAge=5
MaxArraySize=4
JobCompType=jobcomp/filetxt
JobCompLoc=$dir/log/jobs.txt
CONF
    i=0
    for node in "${slurm_cluster_nodes[@]}"; do
      i=$((i + 1))
      echo "NodeName=$node NodeAddr=$slurm_cluster_net.1$i $describe State=UNKNOWN"
    done
    echo "PartitionName=test Nodes=$(IFS=,; echo "${slurm_cluster_nodes[*]}") Default=YES MaxTime=INFINITE State=UP"
  } >"$dir/slurm.conf"
  export SLURM_CONF="$dir/slurm.conf"
  slurmctld -D -i >"$dir/log/slurmctld.out" 2>&1 &
  slurm_cluster_pids+=($!)
  echo "${slurm_cluster_pids[*]}" >"$dir/ctld.pids"
  for node in "${slurm_cluster_nodes[@]}"; do
    slurm_node_up "$node" "$dir"
  done
  # Ready when every node takes jobs.
  if ! slurm_wait_for 600 bash -c '[ "$(sinfo -h -o "%t %D" 2>/dev/null)" = "idle 3" ]'; then
    echo "slurm_cluster: the nodes did not come up; sinfo: $(sinfo -h 2>&1)" >&2
    tail -n 5 "$dir/log/slurmctld.log" "$dir"/node*/log/slurmd.log "$dir"/node*/log/node.out >&2
    return 1
  fi
}

# The final state of a job or array task ("COMPLETED", "CANCELLED", "NODE_FAIL", ...) from the
# job completion log; empty while it has not ended. $1 = job id, $2 = array task (optional).
slurm_job_state() {
  slurm_job_field JobState "$@"
}

# Field $1 ("JobState", "NodeList", ...) of the last record of job $2 (array task $3) in the job
# completion log.
slurm_job_field() {
  local log field=$1
  shift
  log="$(dirname "$SLURM_CONF")/log/jobs.txt"
  [ -f "$log" ] || return 0
  if [ -n "${2:-}" ]; then
    grep -E "ArrayJobId=$1 ArrayTaskId=$2 " "$log"
  else
    grep -E "^JobId=$1 " "$log"
  fi | tail -n 1 | sed -n "s/.* $field=\([^ ]*\).*/\1/p"
}

slurm_cluster_stop() {
  local pid
  # Jobs first, so that no job step or render outlives the daemons.
  if [ ${#slurm_cluster_pids[@]} -eq 2 ]; then
    scancel --user="$(id -un)" 2>/dev/null
    slurm_wait_for 300 bash -c '[ -z "$(squeue -h 2>/dev/null)" ]'
  fi
  slurm_cluster_unplug
  for ((i = ${#slurm_cluster_pids[@]} - 1; i >= 0; i--)); do
    kill "${slurm_cluster_pids[$i]}" 2>/dev/null
  done
  for pid in "${slurm_cluster_pids[@]}"; do
    for _ in $(seq 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  slurm_cluster_pids=()
  if [ -n "${slurm_cluster_watchdog:-}" ]; then
    kill -9 "$slurm_cluster_watchdog" 2>/dev/null # it ignores the polite signals
    wait "$slurm_cluster_watchdog" 2>/dev/null
    slurm_cluster_watchdog=""
  fi
}
