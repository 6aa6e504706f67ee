#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; then builds pairdist and
# vt_utils again under AddressSanitizer and UndefinedBehaviorSanitizer and runs their tests
# (without the Python module, which an unsanitized interpreter cannot load sanitized);
# last builds the Debian packages from the Release build and checks them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

bash scripts/install-deps.sh --tests

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DBUILD_VT_BUOYANCY_GUI=OFF
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

# The Debian packages of both programs, built from the Release build and checked unpacked.
bash scripts/package.sh --check build
