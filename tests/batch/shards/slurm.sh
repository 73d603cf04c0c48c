#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Three shards of one list as a Slurm job array, on a one-node cluster that this test starts
# for itself: munged, slurmctld and slurmd with their own key, socket, ports and state in a
# temporary folder, all stopped when the test ends, however it ends. Every wait is bounded.
#   tests/batch/shards/slurm.sh VARENDO_PLOT SOURCE_DIR
set -euo pipefail
program=$(realpath "$1")
root=$2
. "$root/tests/batch/shards/common.sh"

for tool in munged slurmctld slurmd sbatch sinfo scancel; do
    command -v "$tool" >/dev/null || PATH=$PATH:/usr/sbin command -v "$tool" >/dev/null ||
        skip "$tool is not installed (Debian packages slurm-wlm and munge)"
done
export PATH=$PATH:/usr/sbin
[ "$(id -u)" -eq 0 ] || skip "slurmd runs jobs as their user only when started as root"

make_work_dir
cluster=$(mktemp -d "${TMPDIR:-/tmp}/varendo-slurm-XXXXXX")
pids=()
job=""
stop_cluster() {
    local status=$?
    if [ -n "$job" ]; then timeout 10 scancel --name="$job" 2>/dev/null || true; fi
    local pid
    for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
    for _ in $(seq 50); do
        local alive=0
        for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
        [ $alive -eq 0 ] && break
        sleep 0.1
    done
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    if [ $status -ne 0 ] && [ $status -ne 77 ]; then
        for log in "$cluster"/*.log "$cluster"/*.out "$work"/slurm-*.out; do
            [ -f "$log" ] && { echo "---- $log"; tail -n 30 "$log"; }
        done
    fi
    rm -rf "$cluster" "$work"
    exit $status
}
trap stop_cluster EXIT
trap 'exit 1' INT TERM

# A free TCP port: one that no socket of this machine listens on.
free_port() {
    local port hex
    while :; do
        port=$((20000 + RANDOM % 30000))
        hex=$(printf '%04X' "$port")
        grep -q ":$hex " /proc/net/tcp /proc/net/tcp6 2>/dev/null || { echo "$port"; return; }
    done
}

# munged with a key and a socket of its own.
dd if=/dev/urandom of="$cluster/munge.key" bs=1024 count=1 status=none
chmod 600 "$cluster/munge.key"
munged --force --key-file="$cluster/munge.key" --socket="$cluster/munge.socket" \
    --pid-file="$cluster/munged.pid" --log-file="$cluster/munged.log" \
    --seed-file="$cluster/munged.seed" --foreground >"$cluster/munged.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "$cluster/munge.socket" ] && break; sleep 0.1; done
[ -S "$cluster/munge.socket" ] || { echo "FAIL: munged did not start" >&2; exit 1; }

host=$(uname -n)
host=${host%%.*}  # the short name, as slurmd names its node
ctl_port=$(free_port)
node_port=$(free_port)
while [ "$node_port" = "$ctl_port" ]; do node_port=$(free_port); done
mkdir -p "$cluster/state" "$cluster/spool"
export SLURM_CONF=$cluster/slurm.conf
cat >"$SLURM_CONF" <<CONF
ClusterName=varendotest
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$ctl_port
SlurmdPort=$node_port
SlurmUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$cluster/munge.socket
StateSaveLocation=$cluster/state
SlurmdSpoolDir=$cluster/spool
SlurmctldPidFile=$cluster/slurmctld.pid
SlurmdPidFile=$cluster/slurmd.pid
SlurmctldLogFile=$cluster/slurmctld.log
SlurmdLogFile=$cluster/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SlurmdParameters=config_overrides
MpiDefault=none
ReturnToService=2
SlurmdTimeout=30
NodeName=$host NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=varendo Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF

slurmctld -D -i -f "$SLURM_CONF" >"$cluster/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -f "$SLURM_CONF" >"$cluster/slurmd.out" 2>&1 &
pids+=($!)

# The node answers: up to a minute.
ready=0
deadline=$((SECONDS + 60))
while [ $SECONDS -lt $deadline ]; do
    state=$(timeout 5 sinfo -h -N -o %t 2>/dev/null || true)
    case "$state" in idle*|mix*|alloc*) ready=1; break ;; esac
    sleep 0.5
done
[ $ready -eq 1 ] || { echo "FAIL: the Slurm node never became idle (state: ${state:-none})" >&2; exit 1; }

cd "$work"
# As a user submits it; the job name lets the cleanup cancel it should the wait time out.
job_name=varendo-test-$$
job=$job_name
timeout 300 sbatch --wait --array=1-3 --job-name="$job_name" \
    --export=ALL,VARENDO_PLOT="$program" "$root/scripts/slurm-batch.sh" list.txt
check_reports 3
