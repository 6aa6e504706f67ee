#!/usr/bin/env bash
# Main job of vt_buoyancy: generates a demo buoyant density run as the instrument writes it
# (one ASCII scan file per scan), imports the scan folder into a run folder and the run
# database, writes its report and data points with the automatic analysis, and starts the
# analysis window on it when a display is available (otherwise prints how to start it).
# Everything lives in out/vt_buoyancy-demo/, with its own settings file, so the user's own
# settings and database are not touched.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${VT_BUILD_DIR:-$root/build}"
tools="$build/vt_buoyancy/host/tools"
program="$build/vt_buoyancy/vt_buoyancy"
work="$root/out/vt_buoyancy-demo"
run_id="demo_buoyancy"

for exe in "$tools/vt_make_demo_run" "$tools/vt_import_run" "$program"; do
  if [ ! -x "$exe" ]; then
    echo "vt_buoyancy main job: $exe is missing; build first (bash scripts/setup.sh)" >&2
    exit 1
  fi
done

mkdir -p "$work/runs"
settings="$work/vt_buoyancy.ini"
# The program, the loader and both tools read this settings file.
export VT_SETTINGS_FILE="$settings"
cat > "$settings" <<EOF
[investigator]
id=1
name=Demo Investigator
level=1

[data]
run_directory=$work/runs

[database]
driver=QSQLITE
location=$work/runs.sqlite
EOF

rm -rf "${work:?}/runs/$run_id" "${work:?}/scans/$run_id"
# Three bands in every cell, at radii the analysis has to find in the data.
"$tools/vt_make_demo_run" --format scans --output "$work/scans" --run-id "$run_id" --seed 1 \
  --band 6.30:0.018:0.6 --band 6.58:0.016:0.45 --band 6.95:0.018:0.5
# What the scans do not hold comes from the options; the answers of a terminal are not needed.
"$tools/vt_import_run" --investigator 1 --investigator-name "Demo Investigator" --replace \
  --from-scans "$work/scans/$run_id" --output "$work/runs" --run-id "$run_id" \
  --experiment-type Buoyancy --rotor "8-hole titanium" --stretch 1.5e-7,2.4e-12 \
  --centerpiece "12 mm double sector" --bottom-at-rest 7.2 < /dev/null

start_hint="VT_SETTINGS_FILE=$settings $program"
echo "vt_buoyancy demo run: $work/runs/$run_id (also in the database $work/runs.sqlite)"

# The automatic analysis without a window: every triple fitted, the report and the table
# of its data points written.
report="$work/$run_id.rpt"
table="$work/$run_id.csv"
"$program" --run "$work/runs/$run_id" --report "$report" --csv "$table"
echo "vt_buoyancy report of the demo run: $report (data points: $table)"

has_display=""
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  has_display=yes
fi
if [ -n "${CI:-}" ] || [ -z "$has_display" ]; then
  echo "No display here: start the window later with"
  echo "  $start_hint"
  echo "then press \"Load Data\", choose the run \"$run_id\" and press \"View Reports\"."
  exit 0
fi

# The window runs on its own; this script does not wait for it.
cd "$work"
nohup "$program" > "$work/vt_buoyancy.log" 2>&1 &
echo "vt_buoyancy started (process $!). Press \"Load Data\", choose the run \"$run_id\""
echo "and press \"View Reports\". To start it again: $start_hint"
