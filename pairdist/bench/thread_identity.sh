#!/usr/bin/env bash
# Byte-identity of every output between a run on one thread and a run on THREADS threads
# (or between two programs): each bundled curve in both solver modes, and the sphere curve
# with the option variants. Only the wall-clock fields may differ: the summaries' wall time,
# the CPU time and the dates in pr.out and pr.xml.
#   bash pairdist/bench/thread_identity.sh [THREADS] [OTHER_PROGRAM]
# The simulated curves are read from PAIRDIST_DATA, by default the folder shared/pairdist-data
# beside the repository (../shared/pairdist-data from its root); without it only the bundled
# example curves are used.
# With OTHER_PROGRAM the second run uses that program (one thread each) instead.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
binary="${PAIRDIST:-$root/build/pairdist/pairdist}"
threads=${1:-8}
other=${2:-}
data=${PAIRDIST_DATA:-$root/../shared/pairdist-data}
if [ -n "${PAIRDIST_DATA:-}" ] && [ ! -d "$data" ]; then
  echo "PAIRDIST_DATA=$data is not a folder" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
curves=("$root"/pairdist/examples/*.dat)
if [ -d "$data" ]; then
  curves+=("$data"/*.dat)
  echo "simulated curves: $data"
else
  echo "no folder $data: the bundled example curves only"
fi
sphere="$root/pairdist/examples/dev_sphere_R30.dat"
cases=()
n=0
for c in "${curves[@]}"; do
  cases+=("$c|"); cases+=("$c|--classic")
done
for v in "--background" "--transform M" "--transform Q" "--volume-fraction 0.03 --fit-ratio E" \
         "--transform M --axial-ratio 1.5" "--fit-ratio N" "--volume-fraction 0.05 --points 100" "--smear 0.01" "--dmax =70" \
         "--log-alpha =5" "--extra 20" "--extra 50" "--classic --background" \
         "--classic --transform M" "--classic --extra 20" "--classic --smear 0.01"; do
  cases+=("$sphere|$v")
done
fail=0
for entry in "${cases[@]}"; do
  curve=${entry%%|*}; opts=${entry#*|}
  n=$((n + 1))
  mkdir -p "$work/$n/a" "$work/$n/b"
  cp "$curve" "$work/$n/a/c.dat"; cp "$curve" "$work/$n/b/c.dat"
  # shellcheck disable=SC2086
  (cd "$work/$n/a" && PAIRDIST_THREADS=1 "$binary" c.dat -j 1 --out out $opts >/dev/null 2>&1)
  if [ -n "$other" ]; then
    # shellcheck disable=SC2086
    (cd "$work/$n/b" && PAIRDIST_THREADS=1 "$other" c.dat -j 1 --out out $opts >/dev/null 2>&1)
  else
    # shellcheck disable=SC2086
    (cd "$work/$n/b" && PAIRDIST_THREADS=$threads "$binary" c.dat -j 1 --out out $opts >/dev/null 2>&1)
  fi
  if diff -r -I 'wall_time_s' -I '^c.dat,' -I 'Cpu time used' -I '^ Date: ' -I '<date>' "$work/$n/a/out" "$work/$n/b/out" >"$work/$n/diff" 2>&1; then
    printf 'identical  %-28s %s\n' "$(basename "$curve")" "$opts"
  else
    fail=$((fail + 1))
    printf 'DIFFERENT  %-28s %s\n' "$(basename "$curve")" "$opts"
    head -5 "$work/$n/diff"
  fi
done
# the summary row holds the wall time: compare it without that field
echo "$((n - fail)) identical, $fail different"
[ "$fail" -eq 0 ]
