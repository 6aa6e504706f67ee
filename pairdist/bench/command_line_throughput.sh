#!/usr/bin/env bash
# Throughput of the command line: analyses the bundled example curve and COPIES
# renamed copies of it in one run with -j JOBS, and prints curves per second.
#   bash pairdist/bench/command_line_throughput.sh [COPIES] [JOBS] [extra pairdist options]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
binary="${PAIRDIST:-$root/build/pairdist/pairdist}"
copies=${1:-100}
jobs=${2:-8}
shift $(( $# < 2 ? $# : 2 ))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/curves"
cp "$root/pairdist/examples/dev_sphere_R30.dat" "$work/curves/"
for k in $(seq 1 "$copies"); do
  cp "$root/pairdist/examples/dev_sphere_R30.dat" "$work/curves/copy_$k.dat"
done
count=$((copies + 1))
start=$(date +%s.%N)
status=0
"$binary" "$work"/curves/*.dat -j "$jobs" --out "$work/out" "$@" || status=$?
end=$(date +%s.%N)
awk -v n="$count" -v s="$start" -v e="$end" -v j="$jobs" -v st="$status" -v loadavg="$(cut -d' ' -f1 /proc/loadavg)" \
  'BEGIN { printf "%d curves, -j %d: %.2f s, %.2f curves/s (exit %d, load average %s at the end)\n", n, j, e - s, n / (e - s), st, loadavg }'
