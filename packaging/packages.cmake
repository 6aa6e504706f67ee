# Debian packages, one per install component:
#   pairdist      -> pairdist_<version>_<arch>.deb     (program, man page, README, cluster example)
#   vt_buoyancy   -> vt-buoyancy_<version>_<arch>.deb  (program, vt_import_run, vt_make_demo_run,
#                    man pages, translations, manual, desktop entry, icons, catalogue entry)
# `cpack -G DEB` in a build folder writes them into <build>/packages; scripts/package.sh
# builds and checks them. Library dependencies are found by dpkg-shlibdeps.
#
#   python3-pairdist -> python3-pairdist_<version>_<arch>.deb (the Python module pairdist, built
#                    when Python 3 development files, numpy and pybind11 are found)

set(PACKAGE_COMPONENTS pairdist)
if(TARGET pairdist_python)
  list(APPEND PACKAGE_COMPONENTS python3-pairdist)
endif()
if(BUILD_VT_BUOYANCY AND BUILD_VT_BUOYANCY_GUI)
  list(APPEND PACKAGE_COMPONENTS vt_buoyancy)
  # One cpack run writes one control version for all packages.
  if(NOT PAIRDIST_VERSION STREQUAL VT_BUOYANCY_VERSION)
    message(WARNING "pairdist ${PAIRDIST_VERSION} and vt_buoyancy ${VT_BUOYANCY_VERSION} differ: "
                    "run cpack once per package with -D CPACK_COMPONENTS_ALL=<component> "
                    "-D CPACK_PACKAGE_VERSION=<its version>")
  endif()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_VERSION ${PAIRDIST_VERSION})
set(CPACK_PACKAGE_VENDOR "the pairdist and vt_buoyancy authors")
set(CPACK_PACKAGE_CONTACT "the pairdist and vt_buoyancy authors")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL ${PACKAGE_COMPONENTS})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)   # <name>_<version>_<arch>.deb

set(CPACK_DEBIAN_PAIRDIST_PACKAGE_NAME pairdist)
set(CPACK_DEBIAN_PAIRDIST_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PAIRDIST_PACKAGE_RECOMMENDS "gnuplot-nox | gnuplot")
set(CPACK_COMPONENT_PAIRDIST_DESCRIPTION
    "pair-distance distribution from small-angle scattering curves
pairdist turns a measured small-angle scattering curve (q, I, sd) into the
pair-distance distribution p(r) of the scattering particles by Bayesian indirect
Fourier transformation, with error bars, a results report and figures. It reads
text, canSAS XML, NXcanSAS HDF5, .pdh and .ABS curves and analyses many curves in
parallel. gnuplot draws the figures.")

set(CPACK_DEBIAN_PYTHON3-PAIRDIST_PACKAGE_NAME python3-pairdist)
set(CPACK_DEBIAN_PYTHON3-PAIRDIST_PACKAGE_SECTION python)
# The interpreter and numpy are not linked libraries: dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PYTHON3-PAIRDIST_PACKAGE_DEPENDS "python3, python3-numpy")
set(CPACK_DEBIAN_PYTHON3-PAIRDIST_PACKAGE_SUGGESTS "python3-matplotlib")
set(CPACK_COMPONENT_PYTHON3-PAIRDIST_DESCRIPTION
    "pair-distance distribution from small-angle scattering curves (Python module)
The Python module pairdist analyses small-angle scattering curves in the
interpreter's own process: pairdist.analyse(q, I, sd) gives the pair-distance
distribution p(r), Rg, I(0) and Dmax with their errors, the fit and the content
of the command line's results.json; pairdist.read_curve reads text, canSAS XML,
NXcanSAS HDF5, .pdh and .ABS curves. Threads analyse curves at once.")

set(CPACK_DEBIAN_VT_BUOYANCY_PACKAGE_NAME vt-buoyancy)
set(CPACK_DEBIAN_VT_BUOYANCY_PACKAGE_SECTION science)
# The SQLite driver is a plug-in, not a linked library: dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_VT_BUOYANCY_PACKAGE_DEPENDS "libqt5sql5-sqlite")
set(CPACK_DEBIAN_VT_BUOYANCY_PACKAGE_SUGGESTS "libqt5sql5-psql, libqt5sql5-mysql")
set(CPACK_COMPONENT_VT_BUOYANCY_DESCRIPTION
    "buoyant density analysis of analytical-ultracentrifuge runs
vt_buoyancy analyses buoyant density equilibrium runs of an analytical
ultracentrifuge: it fits every band of every cell, channel and wavelength and
reports each band's buoyant density and partial specific volume with their
standard errors, in a window or from the command line. vt_import_run imports
runs (also from the instrument's scan files) into an SQLite file or a PostgreSQL
or MariaDB server; vt_make_demo_run writes demonstration runs.")

include(CPack)
