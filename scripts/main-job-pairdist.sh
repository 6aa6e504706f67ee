#!/usr/bin/env bash
# Main job of pairdist: runs it on the bundled example curve (a simulated sphere of
# radius 30 Å, answers in pairdist/examples/inputfile.d) in out/pairdist-example/,
# then once more through the command line into out/pairdist-command-line/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
binary="$root/build/pairdist/pairdist"
work="$root/out/pairdist-example"

if [ ! -x "$binary" ]; then
  echo "main-job-pairdist: $binary is missing; build first (bash scripts/setup.sh)" >&2
  exit 1
fi
mkdir -p "$work"
cp "$root"/pairdist/examples/dev_sphere_R30.dat "$root"/pairdist/examples/inputfile.d "$work"/
cd "$work"
# The screen output of the run is kept beside its result files.
"$binary" | tee screen.txt
echo "pairdist results are in $work (screen output in screen.txt)"
# Draw the figures (fig1.gif … fig5.gif) when gnuplot is installed.
if command -v gnuplot >/dev/null 2>&1; then
  for k in 1 2 3 4 5; do gnuplot "plot$k.pl"; done
  echo "pairdist figures fig1.gif … fig5.gif are in $work"
fi

# The same curve through the command line: result folder, summary, JSON and PNG/SVG figures.
"$binary" "$root"/pairdist/examples/dev_sphere_R30.dat --out "$root/out/pairdist-command-line"
echo "pairdist command-line results are in $root/out/pairdist-command-line (summary.csv, dev_sphere_R30.pairdist/)"
