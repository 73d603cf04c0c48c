#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#SBATCH --job-name=varendo-plot
#SBATCH --output=slurm-%A_%a.out
# One shard of a batch as a task of a Slurm job array. Submit it from the working directory
# (config.txt, ornel.png, input_files/) as
#     sbatch --array=1-N scripts/slurm-batch.sh LIST
# Task K plots shard K of N of the files named in LIST (one a line) with all the cores it has
# and writes report-K.csv in the working directory. Slurm runs a copy of this script, so the
# program is $VARENDO_PLOT when set, else varendo-plot on the PATH.
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: sbatch --array=1-N $0 LIST" >&2
    exit 2
fi
list=$1
if [ -z "${SLURM_ARRAY_TASK_ID:-}" ] || [ -z "${SLURM_ARRAY_TASK_COUNT:-}" ]; then
    echo "$0: not a task of a Slurm job array; submit it with sbatch --array=1-N" >&2
    exit 2
fi
# Arrays that start elsewhere than 1 (--array=0-2) still give shards 1 to N.
k=$((SLURM_ARRAY_TASK_ID - ${SLURM_ARRAY_TASK_MIN:-1} + 1))
n=$SLURM_ARRAY_TASK_COUNT
program=${VARENDO_PLOT:-varendo-plot}

exec "$program" -j "$(nproc)" --files-from "$list" --shard "$k/$n" --report "report-$k.csv"
