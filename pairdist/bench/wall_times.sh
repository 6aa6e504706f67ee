#!/usr/bin/env bash
# Whole-run wall time of the answers-file program (best of RUNS) on every bundled curve,
# in the default and the classic mode, on 1 and on THREADS evaluating threads; then the
# heavy interparticle case (sphere R30, volume fraction 0.05, 100 p(r) points).
#   bash pairdist/bench/wall_times.sh [RUNS] [THREADS]
# The simulated curves are read from PAIRDIST_DATA, by default the folder shared/pairdist-data
# beside the repository (../shared/pairdist-data from its root); without it only the bundled
# example curves are used.
# The answers are the defaults (an empty line for each question but the curve's name).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
binary="${PAIRDIST:-$root/build/pairdist/pairdist}"
runs=${1:-5}
threads=${2:-8}
data=${PAIRDIST_DATA:-$root/../shared/pairdist-data}
if [ -n "${PAIRDIST_DATA:-}" ] && [ ! -d "$data" ]; then
  echo "PAIRDIST_DATA=$data is not a folder" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# best_of DIR ARGS...: the shortest wall time of `runs` runs in DIR, in seconds
best_of() {
  local dir=$1; shift
  local best=""
  for _ in $(seq 1 "$runs"); do
    local start end t
    start=$(date +%s.%N)
    (cd "$dir" && "$binary" "$@" >/dev/null 2>&1)
    end=$(date +%s.%N)
    t=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
  done
  echo "$best"
}

# answers CURVE Q2 Q3 Q5 … Q15 > inputfile.d (14 lines; question 4 reads none)
answers() {
  local lines=("$@")
  for i in $(seq 0 13); do echo "${lines[$i]:-}"; done
}

echo "load before: $(uptime)"
printf '%-26s %6s %9s %9s %9s %9s\n' curve points "def/1" "def/$threads" "cls/1" "cls/$threads"
curves=("$root"/pairdist/examples/*.dat)
if [ -d "$data" ]; then
  curves+=("$data"/*.dat)
  echo "simulated curves: $data"
else
  echo "no folder $data: the bundled example curves only"
fi
for c in "${curves[@]}"; do
  name=$(basename "$c")
  dir="$work/${name%.dat}"
  mkdir -p "$dir"
  cp "$c" "$dir/curve.dat"
  answers curve.dat > "$dir/inputfile.d"
  points=$(grep -cE '^[[:space:]]*[0-9.+-]' "$c" || true)
  printf '%-26s %6s %9s %9s %9s %9s\n' "$name" "$points" \
    "$(best_of "$dir" -j 1)" "$(best_of "$dir" -j "$threads")" \
    "$(best_of "$dir" --classic -j 1)" "$(best_of "$dir" --classic -j "$threads")"
done
dir="$work/heavy"
mkdir -p "$dir"
cp "$root/pairdist/examples/dev_sphere_R30.dat" "$dir/curve.dat"
answers curve.dat "" "" "" 0.05 "" "" "" "" 100 > "$dir/inputfile.d"
printf '%-26s %6s %9s %9s %9s %9s\n' "heavy: eta 0.05, 100 p(r)" "" \
  "$(best_of "$dir" -j 1)" "$(best_of "$dir" -j "$threads")" \
  "$(best_of "$dir" --classic -j 1)" "$(best_of "$dir" --classic -j "$threads")"
echo "load after: $(uptime)"
