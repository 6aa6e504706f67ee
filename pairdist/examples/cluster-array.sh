#!/usr/bin/env bash
# Analyses many scattering curves on a Slurm cluster: one shard of the curves per
# array task, and the merged summary once the last shard has finished.
#
#   sbatch --array=1-8 cluster-array.sh RESULTS_DIR CURVE...
#
# Each task runs "pairdist --shard K/N --out RESULTS_DIR CURVE..." with K its place
# in the array and N the number of tasks, so the curves are split without any list
# to prepare. The task that finds every shard's summary in place writes
# RESULTS_DIR/summary.csv and summary.json with "pairdist --merge". Set PAIRDIST to
# the program's path when it is not on PATH; extra pairdist options go into
# PAIRDIST_OPTIONS (for example "--qmax 0.3 --extra 20").
#SBATCH --job-name=pairdist
#SBATCH --cpus-per-task=4
#SBATCH --time=01:00:00
#SBATCH --output=pairdist-%A_%a.log
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: sbatch --array=1-N $0 RESULTS_DIR CURVE..." >&2
  exit 2
fi
out=$1
shift
pairdist=${PAIRDIST:-pairdist}
: "${SLURM_ARRAY_TASK_ID:?run this script as a Slurm array job (sbatch --array=1-N)}"
count=${SLURM_ARRAY_TASK_COUNT:-1}
first=${SLURM_ARRAY_TASK_MIN:-1}
shard=$((SLURM_ARRAY_TASK_ID - first + 1))
jobs=${SLURM_CPUS_PER_TASK:-1}

mkdir -p "$out"
status=0
# shellcheck disable=SC2086  # PAIRDIST_OPTIONS holds several words on purpose
"$pairdist" ${PAIRDIST_OPTIONS:-} --shard "$shard/$count" --out "$out" -j "$jobs" "$@" || status=$?
if [ "$status" -eq 2 ]; then
  echo "pairdist: shard $shard/$count ended with usage or input errors" >&2
fi

# The last shard to finish merges; the lock keeps two finishing tasks apart.
(
  flock 9
  shards=()
  for k in $(seq 1 "$count"); do
    dir="$out/shard-$k-of-$count"
    [ -f "$dir/summary.json" ] || exit 0
    shards+=("$dir")
  done
  merge_status=0
  "$pairdist" --merge "${shards[@]}" --out "$out" || merge_status=$?
  echo "pairdist: merged $count shards into $out/summary.csv (status $merge_status)"
) 9>"$out/.merge.lock"
exit "$status"
