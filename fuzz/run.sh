#!/usr/bin/env bash
# Runs one fuzz harness under libFuzzer for a given time:
#   bash fuzz/run.sh TARGET SECONDS [WORKERS] [extra libFuzzer options...]
# TARGET is one of: auc_reader run_description database_rows pairdist_data pairdist_answers
# curve_readers option_parser summary_writers merge_rows scan_files.
# Builds the harnesses with clang, libFuzzer and the sanitizers in build-fuzz/ (once),
# starts from the committed seed corpus fuzz/corpus/TARGET plus what earlier runs found
# (build-fuzz/corpus/TARGET), and leaves crash inputs in build-fuzz/artifacts/TARGET/.
# The committed corpus is never changed: copy a reproducer there by hand once its fault
# is fixed, so that the test command runs it from then on.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?usage: fuzz/run.sh TARGET SECONDS [WORKERS] [libFuzzer options...]}
seconds=${2:?usage: fuzz/run.sh TARGET SECONDS [WORKERS] [libFuzzer options...]}
workers=${3:-1}
shift $(( $# < 3 ? $# : 3 ))

build="$root/build-fuzz"
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBUILD_FUZZERS=ON -DBUILD_VT_BUOYANCY_GUI=OFF
fi
cmake --build "$build" -j"${FUZZ_BUILD_JOBS:-4}" --target "fuzz_$target"

work="$build/corpus/$target"
artifacts="$build/artifacts/$target"
mkdir -p "$work" "$artifacts"
# Each input of the pairdist harnesses is a whole program run: allow it time and keep
# the bound of the harness itself (PAIRDIST_FUZZ_SECONDS) below libFuzzer's.
per_input=25
case "$target" in pairdist_*) per_input=60 ;; esac

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export QT_QPA_PLATFORM=offscreen
cd "$build"
dict=()
if [ -f "$root/fuzz/dict/$target.dict" ]; then
  dict=(-dict="$root/fuzz/dict/$target.dict")
fi
parallel=()
if [ "$workers" -gt 1 ]; then
  parallel=(-workers="$workers" -jobs="$workers")
fi
exec "$build/fuzz/fuzz_$target" "$work" "$root/fuzz/corpus/$target" \
  -max_total_time="$seconds" -timeout="$per_input" -rss_limit_mb=2048 \
  -artifact_prefix="$artifacts/" -print_final_stats=1 "${dict[@]}" "${parallel[@]}" "$@"
