#!/usr/bin/env bash
# Builds the Debian packages of both programs and of the Python module, and with --check checks
# them as an administrator would before installing them:
#
#   package.sh [--check] [BUILD_DIR]
#
# Installs the missing build needs (scripts/install-deps.sh), builds in BUILD_DIR (default
# build-package/, Release) and runs `cpack -G DEB` there, which writes
#   BUILD_DIR/packages/pairdist_<version>_<arch>.deb
#   BUILD_DIR/packages/vt-buoyancy_<version>_<arch>.deb
#   BUILD_DIR/packages/python3-pairdist_<version>_<arch>.deb
# --check then validates the desktop entry (desktop-file-validate) and the catalogue entry
# (appstreamcli validate --no-net), unpacks each package with dpkg-deb -x, checks that it
# holds what it should (every program with its man page; the pairdist man page shows its
# units as 1/Å), runs every unpacked program's --version without a display, and imports the
# unpacked Python module into the distribution's python3 and analyses a sphere curve with it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

check=""
if [ "${1:-}" = "--check" ]; then
  check=yes
  shift
fi
build=${1:-build-package}
[ $# -le 1 ] || { echo "usage: $0 [--check] [BUILD_DIR]" >&2; exit 2; }

bash scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/packages/*.deb
(cd "$build" && cpack -G DEB >/dev/null)

arch=$(dpkg --print-architecture)
app_id=org.example.vt_buoyancy
shopt -s nullglob
pairdist_debs=("$build"/packages/pairdist_*_"$arch".deb)
vt_debs=("$build"/packages/vt-buoyancy_*_"$arch".deb)
python_debs=("$build"/packages/python3-pairdist_*_"$arch".deb)
if [ ${#pairdist_debs[@]} -ne 1 ] || [ ${#vt_debs[@]} -ne 1 ] || [ ${#python_debs[@]} -ne 1 ]; then
  echo "package.sh: expected one pairdist, one vt-buoyancy and one python3-pairdist package in" \
       "$build/packages, found:" "$(ls "$build"/packages)" >&2
  exit 1
fi
echo "package.sh: ${pairdist_debs[0]}"
echo "package.sh: ${vt_debs[0]}"
echo "package.sh: ${python_debs[0]}"
[ -n "$check" ] || exit 0

for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || {
    echo "package.sh: $tool is missing (bash scripts/install-deps.sh --tests installs it)" >&2
    exit 1
  }
done

failures=0
fail() { echo "package.sh: FAILED: $*" >&2; failures=$((failures + 1)); }
need_file() { [ -f "$1" ] || fail "${1#"$unpacked"/} is missing"; }
expect_version() {   # program, expected first line of --version
  local got
  got=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1" --version 2>/dev/null | head -n 1) || true
  [ "$got" = "$2" ] || fail "${1#"$unpacked"/} --version printed \"$got\", expected \"$2\""
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for deb in "${pairdist_debs[0]}" "${vt_debs[0]}" "${python_debs[0]}"; do
  name=$(dpkg-deb -f "$deb" Package)
  version=$(dpkg-deb -f "$deb" Version)
  depends=$(dpkg-deb -f "$deb" Depends)
  unpacked=$scratch/$name
  dpkg-deb -x "$deb" "$unpacked"
  echo "package.sh: checking $name $version (Depends: $depends)"
  [ "$(basename "$deb")" = "${name}_${version}_${arch}.deb" ] || fail "$deb is not named ${name}_${version}_${arch}.deb"
  # dpkg-shlibdeps found the libraries the programs link.
  [[ "$depends" == *libc6* ]] || fail "$name: no library dependencies (Depends: $depends)"
  copyright=$unpacked/usr/share/doc/$name/copyright
  need_file "$copyright"
  grep -q '^Copyright: 2026 the pairdist and vt_buoyancy authors$' "$copyright" && grep -q '^License: MIT$' "$copyright" \
    || fail "$name: the copyright file does not state the MIT licence of the authors"
  # Every program has its man page, and answers --version.
  for program in "$unpacked"/usr/bin/*; do
    need_file "$unpacked/usr/share/man/man1/$(basename "$program").1.gz"
    expect_version "$program" "$(basename "$program") $version"
  done

  case $name in
    pairdist)
      need_file "$unpacked/usr/bin/pairdist"
      need_file "$unpacked/usr/share/doc/pairdist/README.md"
      need_file "$unpacked/usr/share/doc/pairdist/cluster-array.sh"
      gzip -dc "$unpacked/usr/share/man/man1/pairdist.1.gz" | grep -qF '[1/Å]' \
        || fail "the pairdist man page does not show its units as 1/Å"
      if command -v man >/dev/null; then
        LC_ALL=C.UTF-8 MANWIDTH=100 man -l "$unpacked/usr/share/man/man1/pairdist.1.gz" 2>/dev/null \
          | grep -qF '[1/Å]' || fail "the pairdist man page, as man shows it, does not read 1/Å"
      fi
      ;;
    python3-pairdist)
      # The interpreter the package is for (python3 on PATH may be another one).
      modules=$unpacked/usr/lib/python3/dist-packages
      compgen -G "$modules/pairdist.cpython-*.so" >/dev/null || fail "no pairdist module in ${modules#"$unpacked"/}"
      need_file "$unpacked/usr/share/doc/python3-pairdist/examples/analyse_folder.py"
      [[ "$depends" == *python3-numpy* ]] || fail "python3-pairdist does not depend on python3-numpy (Depends: $depends)"
      (cd "$scratch" && PYTHONPATH=$modules /usr/bin/python3 -c "import pairdist; print(pairdist.__version__)") \
        | grep -qx "$version" || fail "python3 -c \"import pairdist\" does not give pairdist $version"
      # A homogeneous sphere of radius 30 Å (Rg = 23.24 Å) with 1 % errors.
      (cd "$scratch" && PYTHONPATH=$modules /usr/bin/python3 -c '
import numpy as np, pairdist
q = np.linspace(0.01, 0.4, 120)
x = 30 * q
i = (3 * (np.sin(x) - x * np.cos(x)) / x**3) ** 2
r = pairdist.analyse(q, i, 0.01 * i + 1e-4, points=20, extra=6)
assert r.status == "ok" and abs(r.rg - 23.24) < 0.5, r
') || fail "the unpacked python3-pairdist does not analyse a sphere curve"
      ;;
    vt-buoyancy)
      for program in vt_buoyancy vt_import_run vt_make_demo_run; do
        need_file "$unpacked/usr/bin/$program"
      done
      for catalogue in vt_buoyancy_de vt_gui_de vt_utils_de; do
        need_file "$unpacked/usr/share/vt_buoyancy/translations/$catalogue.qm"
      done
      need_file "$unpacked/usr/share/vt_buoyancy/manual/vt_buoyancy.html"
      grep -q 'id="database-server"' "$unpacked/usr/share/vt_buoyancy/manual/vt_buoyancy.html" \
        || fail "the manual has no section on setting up a lab database server"
      need_file "$unpacked/usr/share/icons/hicolor/scalable/apps/$app_id.svg"
      for size in 16 32 48 64 128 256; do
        need_file "$unpacked/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
      done
      desktop=$unpacked/usr/share/applications/$app_id.desktop
      metainfo=$unpacked/usr/share/metainfo/$app_id.metainfo.xml
      need_file "$desktop"
      need_file "$metainfo"
      desktop-file-validate "$desktop" || fail "desktop-file-validate refuses $app_id.desktop"
      appstreamcli validate --no-net "$metainfo" >"$scratch/appstream.log" 2>&1 \
        || { cat "$scratch/appstream.log" >&2; fail "appstreamcli refuses $app_id.metainfo.xml"; }
      grep -q "<release version=\"$version\"" "$metainfo" \
        || fail "the catalogue entry lists no release $version"
      [[ "$depends" == *libqt5sql5-sqlite* && "$depends" == *libqwt-qt5* ]] \
        || fail "vt-buoyancy does not depend on the SQLite driver and Qwt (Depends: $depends)"
      ;;
  esac
done

if [ $failures -ne 0 ]; then
  echo "package.sh: $failures check(s) failed" >&2
  exit 1
fi
echo "package.sh: all three packages checked"
