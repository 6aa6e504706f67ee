# The vt_buoyancy window: its sources as one library (so that the tests link the same
# code as the program), the program itself, and one Qt test per source in tests/.
# The band fits run on Qt's thread pool (Concurrent); their covariance uses Eigen.
find_package(Qt5 REQUIRED COMPONENTS Concurrent)

# The analysis without widgets (analysis/): the session of a run, band analysis,
# meniscus, speed steps, equilibrium, densities, molecular weight, report text and table.
file(GLOB VT_ANALYSIS_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/analysis/*.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/analysis/*.h)
add_library(vt_analysis STATIC ${VT_ANALYSIS_SOURCES})
target_include_directories(vt_analysis PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/analysis)
target_link_libraries(vt_analysis PUBLIC vt_fit vt_utils Qt5::Concurrent Qt5::Core
  PRIVATE Eigen3::Eigen)
target_compile_options(vt_analysis PRIVATE ${VT_WARNINGS})
file(GLOB VT_ANALYSIS_CATALOGUE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/analysis/*.cpp)

file(GLOB VT_BUOYANCY_WINDOW_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
list(REMOVE_ITEM VT_BUOYANCY_WINDOW_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)

add_library(vt_buoyancy_window STATIC ${VT_BUOYANCY_WINDOW_SOURCES} vt_buoyancy.h)
target_include_directories(vt_buoyancy_window PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vt_buoyancy_window PUBLIC vt_analysis vt_gui vt_utils Qwt::Qwt
  Qt5::Widgets Qt5::Gui Qt5::Sql Qt5::Concurrent Qt5::Core Eigen3::Eigen)
target_compile_options(vt_buoyancy_window PRIVATE ${VT_WARNINGS})
# The version reports and exports name (set in CMakeLists.txt).
target_compile_definitions(vt_buoyancy_window PRIVATE VT_BUOYANCY_VERSION="${VT_BUOYANCY_VERSION}")

add_executable(vt_buoyancy main.cpp)
target_link_libraries(vt_buoyancy PRIVATE vt_buoyancy_window)
target_compile_options(vt_buoyancy PRIVATE ${VT_WARNINGS})
install(TARGETS vt_buoyancy RUNTIME DESTINATION bin COMPONENT vt_buoyancy)
# The manual beside the program, so that "Help" finds it in a build and an installation.
add_custom_target(vt_buoyancy_manual ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/manual
          ${CMAKE_CURRENT_BINARY_DIR}/manual)
add_dependencies(vt_buoyancy vt_buoyancy_manual)
install(DIRECTORY manual DESTINATION share/vt_buoyancy COMPONENT vt_buoyancy)

# Desktop integration: the menu entry, the icon (SVG, and PNG in the usual sizes drawn from
# it when rsvg-convert is there), the software catalogue entry, the man page (with a
# section on the window) and the copyright file of the Debian package vt-buoyancy.
set(VT_APP_ID org.example.vt_buoyancy)
set(VT_DESKTOP_DIR ${CMAKE_CURRENT_SOURCE_DIR}/desktop)
install(FILES ${VT_DESKTOP_DIR}/${VT_APP_ID}.desktop DESTINATION share/applications COMPONENT vt_buoyancy)
install(FILES ${VT_DESKTOP_DIR}/${VT_APP_ID}.metainfo.xml DESTINATION share/metainfo COMPONENT vt_buoyancy)
install(FILES ${VT_DESKTOP_DIR}/${VT_APP_ID}.svg DESTINATION share/icons/hicolor/scalable/apps
        COMPONENT vt_buoyancy)
find_program(VT_RSVG_CONVERT rsvg-convert)
if(VT_RSVG_CONVERT)
  set(icons)
  foreach(size 16 24 32 48 64 128 256)
    set(icon ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/${VT_APP_ID}.png)
    add_custom_command(OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${VT_RSVG_CONVERT} -w ${size} -h ${size} -o ${icon} ${VT_DESKTOP_DIR}/${VT_APP_ID}.svg
      DEPENDS ${VT_DESKTOP_DIR}/${VT_APP_ID}.svg VERBATIM)
    install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps COMPONENT vt_buoyancy)
    list(APPEND icons ${icon})
  endforeach()
  add_custom_target(vt_buoyancy_icons ALL DEPENDS ${icons})
else()
  message(STATUS "rsvg-convert not found: vt_buoyancy's icon is installed as SVG only")
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/vt-buoyancy.copyright DESTINATION share/doc/vt-buoyancy
        RENAME copyright COMPONENT vt_buoyancy)
add_man_page(vt_buoyancy NAME "buoyant density equilibrium analysis of analytical-ultracentrifuge runs"
             COMPONENT vt_buoyancy INCLUDE ${VT_DESKTOP_DIR}/vt_buoyancy.h2m)

# German catalogue of the window. `make vt_update_catalogues` takes new texts of the code
# into every catalogue (as unfinished entries to translate).
vt_add_catalogues(vt_buoyancy_catalogues ${CMAKE_CURRENT_SOURCE_DIR}/translations/vt_buoyancy_de.ts)
add_dependencies(vt_buoyancy vt_buoyancy_catalogues vt_gui_catalogues vt_utils_catalogues)
file(GLOB VT_GUI_CATALOGUE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/host/vt_gui/*.cpp)
file(GLOB VT_UTILS_CATALOGUE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/host/vt_utils/*.cpp)
if(VT_LUPDATE)
  add_custom_target(vt_update_catalogues
    COMMAND ${VT_LUPDATE} -silent -no-obsolete -locations none ${VT_BUOYANCY_WINDOW_SOURCES}
            ${VT_ANALYSIS_CATALOGUE_SOURCES} -ts ${CMAKE_CURRENT_SOURCE_DIR}/translations/vt_buoyancy_de.ts
    COMMAND ${VT_LUPDATE} -silent -no-obsolete -locations none ${VT_GUI_CATALOGUE_SOURCES}
            -ts ${CMAKE_CURRENT_SOURCE_DIR}/host/vt_gui/translations/vt_gui_de.ts
    COMMAND ${VT_LUPDATE} -silent -no-obsolete -locations none ${VT_UTILS_CATALOGUE_SOURCES}
            -ts ${CMAKE_CURRENT_SOURCE_DIR}/host/vt_utils/translations/vt_utils_de.ts
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    COMMENT "Taking new texts into the language catalogues")
endif()

file(GLOB VT_BUOYANCY_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
foreach(test_source ${VT_BUOYANCY_TESTS})
  vt_add_qtest(${test_source} LIBS vt_buoyancy_window)
endforeach()

# The German catalogues are tested as the program meets them: under a German locale.
if(TARGET translations_test)
  find_package(Qt5 REQUIRED COMPONENTS Xml)
  target_link_libraries(translations_test PRIVATE Qt5::Xml)
  if(NOT VT_LUPDATE)
    set(VT_LUPDATE "")
  endif()
  target_compile_definitions(translations_test PRIVATE
    VT_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}" VT_LUPDATE="${VT_LUPDATE}")
  add_dependencies(translations_test vt_buoyancy_catalogues vt_gui_catalogues vt_utils_catalogues)
  set_tests_properties(translations_test PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;VT_TEST_BUILD_DIR=${CMAKE_BINARY_DIR};LANG=de_DE.UTF-8;LC_ALL=de_DE.UTF-8")
endif()

# The report of a run loaded from the database, once per back end (the server back ends
# under the fixture that starts the throw-away servers, see host/vt_utils).
if(TARGET database_report_test)
  target_include_directories(database_report_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/host/vt_utils/tests)
  set_tests_properties(database_report_test PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VT_TEST_DB_BACKEND=sqlite")
  foreach(backend postgresql mariadb)
    add_test(NAME database_report_test_${backend} COMMAND database_report_test)
    set_tests_properties(database_report_test_${backend} PROPERTIES TIMEOUT 300 LABELS vt_buoyancy
      FIXTURES_REQUIRED vt_db_servers
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VT_TEST_DB_BACKEND=${backend};VT_TEST_DB_SERVERS=${CMAKE_BINARY_DIR}/db-servers/servers.env")
  endforeach()
endif()

# The analysis's own tests link the analysis alone: they prove it runs without widgets.
file(GLOB VT_ANALYSIS_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/analysis/tests/*.cpp)
foreach(test_source ${VT_ANALYSIS_TESTS})
  vt_add_qtest(${test_source} LIBS vt_analysis)
endforeach()
