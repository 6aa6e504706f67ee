#!/usr/bin/env bash
# Main job of pairdist: runs it on the bundled example curve in out/pairdist-example/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work="$root/out/pairdist-example"
mkdir -p "$work"
cp "$root"/pairdist/examples/*.dat "$root"/pairdist/examples/inputfile.d "$work"/ 2>/dev/null || true
cd "$work"
"$root/build/pairdist/pairdist"
echo "pairdist results are in $work"
