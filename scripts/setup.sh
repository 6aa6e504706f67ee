#!/usr/bin/env bash
# Set-up and main job: installs what is missing, builds in Release and runs each program
# on the bundled example data. Results land under out/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"

for job in scripts/main-job-*.sh; do
  [ -f "$job" ] && bash "$job"
done
