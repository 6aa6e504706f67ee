#!/usr/bin/env bash
# Installs the Debian packages that are missing, in two lists:
#   install-deps.sh           what the programs need to build, run and be packaged
#                             (what scripts/setup.sh installs)
#   install-deps.sh --tests   that, and what only the tests need: throw-away database
#                             servers, checkers and test tools (what scripts/test.sh installs)
# The database servers are test needs only: a lab's own server is set up by its
# administrator (see the manual), never by these scripts.
set -euo pipefail

build_and_run=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev googletest                    # pairdist tests (built with the programs)
  gnuplot-nox                                             # draws pairdist's figure scripts
  libcli11-dev nlohmann-json3-dev help2man                # pairdist command line, JSON, man pages
  libpugixml-dev libhdf5-dev                              # pairdist readers: canSAS XML, NXcanSAS HDF5
  qtbase5-dev libqt5sql5-sqlite qttools5-dev-tools        # vt_buoyancy: Qt 5, SQLite driver, lrelease
  libqwt-qt5-dev libeigen3-dev                            # vt_buoyancy: plots, least squares
  libqt5sql5-psql libqt5sql5-mysql                        # vt_buoyancy: PostgreSQL and MariaDB drivers
  librsvg2-bin dpkg-dev                                   # packages: PNG icons from the SVG, shlibdeps
  libpng-dev                                              # pairdist report test reads its screenshot (built with the programs)
  python3-dev python3-numpy pybind11-dev                  # pairdist Python module (package python3-pairdist)
)

test_only=(
  libbenchmark-dev                                        # benchmarks (built when present)
  postgresql mariadb-server                               # throw-away servers of the database tests
  xvfb xauth                                              # vt_buoyancy window without a display
  desktop-file-utils appstream                            # package checks: desktop entry, metainfo
  chromium                                                # pairdist report test: headless browser
  python3                                                 # pairdist layering check of the sources
  python3-pytest                                          # pairdist Python module tests
)

packages=("${build_and_run[@]}")
case "${1:-}" in
  --tests) packages+=("${test_only[@]}") ;;
  "") ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "All needed packages are installed."
fi
