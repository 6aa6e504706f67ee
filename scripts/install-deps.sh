#!/usr/bin/env bash
# Installs the Debian packages the build, the examples and the tests need, only those missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev   # pairdist tests and benchmarks
  gnuplot-nox                                             # draws pairdist's figure scripts
  libcli11-dev nlohmann-json3-dev help2man                # pairdist command line, JSON, man page
  libpugixml-dev libhdf5-dev                              # pairdist readers: canSAS XML, NXcanSAS HDF5
  qtbase5-dev libqt5sql5-sqlite qttools5-dev-tools        # vt_buoyancy: Qt 5, SQLite driver, lrelease
  libqwt-qt5-dev libeigen3-dev                            # vt_buoyancy: plots, least squares
  xvfb xauth                                              # vt_buoyancy window without a display
  libqt5sql5-psql libqt5sql5-mysql                        # vt_buoyancy: PostgreSQL and MariaDB drivers
  postgresql mariadb-server                               # throw-away servers of the database tests
  chromium libpng-dev                                     # pairdist report test: headless browser, screenshot
)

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
