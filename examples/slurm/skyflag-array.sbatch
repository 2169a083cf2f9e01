#!/bin/bash
# skyflag over many working directories as a SLURM job array: one working directory per array task.
#
#   ls -d /shared/stations/*/ >directories.txt
#   sbatch --array=1-$(wc -l <directories.txt) skyflag-array.sbatch directories.txt
#
# Task N runs skyflag in the directory on line N of the list, as a job of skyflag-batch runs it: standard input
# closed, the console output, standard error and exit status kept in the directory's skyflag.log. When every task
# has ended, gather the results (network.csv, failed.txt) with skyflag-batch --summary-only; see README.md.
#
# One run of skyflag uses up to two cores: it tests the records on one and formats the output lines on the other.
#SBATCH --job-name=skyflag
#SBATCH --cpus-per-task=2
#SBATCH --time=01:00:00
#SBATCH --output=skyflag-%A_%a.out
set -euo pipefail

list=${1:?usage: sbatch --array=1-N skyflag-array.sbatch DIRECTORY-LIST}
directory=$(sed -n "${SLURM_ARRAY_TASK_ID:?not started as a task of a job array}p" "$list")
[ -n "$directory" ] || { echo "skyflag-array: no line ${SLURM_ARRAY_TASK_ID} in $list" >&2; exit 64; }
exec skyflag-batch --task "$directory"
