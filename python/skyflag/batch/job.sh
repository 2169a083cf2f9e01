# One job of skyflag-batch, run by GNU parallel with sh on the local machine or on a host:
#   sh -c "$(cat job.sh)" skyflag-batch-job SKYFLAG WORKDIR...
# Runs SKYFLAG in each WORKDIR in turn with standard input closed, so that no prompt can wait. WORKDIR/skyflag.log
# receives the console output, then a line "---- standard error ----" and the standard error, then a last line
# "---- exit status N ----" once the run has ended. Only shell builtins surround the runs: starting a process costs
# as much as a short run. The job ends with 0 when every run ended with 0, else with the last other status (125 when
# a skyflag.log could not be written).
skyflag=$1
shift
# GNU parallel already gives every core a job: each run keeps to one thread instead of starting a helper thread
# that would only compete with the other jobs for the cores.
export SKYFLAG_THREADS=1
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
        echo "---- exit status $status ----"
    } >>skyflag.log
    [ "$status" -eq 0 ] || job_status=$status
done
exit "$job_status"
