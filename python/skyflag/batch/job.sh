# One job of skyflag-batch, run by GNU parallel with sh on the local machine or on a host:
#   sh -c "$(cat job.sh)" skyflag-batch-job SKYFLAG WORKDIR...
# Runs SKYFLAG in each WORKDIR in turn with standard input closed, so that no prompt can wait. WORKDIR/skyflag.log
# receives the console output, then a line "---- standard error ----" and the standard error, then a last line
# "---- exit status N ----" once the run has ended, or "---- exit status N on HOST ----" when it ran on a host of
# the batch or a node of a cluster job. Only shell builtins surround the runs: starting a process costs as much as a
# short run. The runs' statuses are in their logs: the job itself ends with 0 once every log is complete, and with
# 125 when a skyflag.log could not be written (the host does not see the directory), so that GNU parallel retries
# on another host only a job that the host failed, never a run that failed on its own.
skyflag=$1
shift
# The sshlogin GNU parallel reached (":" is the machine that started the batch), else the node of a cluster job.
host=${PARALLEL_SSHLOGIN:-}
[ "$host" != : ] || host=
host=${host:-${SLURMD_NODENAME:-}}
# GNU parallel already gives every core a job: each of its runs keeps to one thread instead of starting a helper
# thread that would only compete with the other jobs for the cores. A task of a cluster job array (skyflag-batch
# --task) has the CPUs the cluster gave it, and its run uses two when it may run on two.
[ -z "${PARALLEL_SEQ:-}" ] || export SKYFLAG_THREADS=1
job_status=0
for directory do
    if ! { cd -- "$directory" && : >skyflag.log; } 2>/dev/null; then
        echo "skyflag-batch: cannot write skyflag.log in $directory on $(uname -n)" >&2
        job_status=125
        continue
    fi
    errors=$("$skyflag" </dev/null 2>&1 >skyflag.log)
    status=$?
    {
        echo "---- standard error ----"
        [ -z "$errors" ] || printf '%s\n' "$errors"
        echo "---- exit status $status${host:+ on $host} ----"
    } >>skyflag.log
done
exit "$job_status"
