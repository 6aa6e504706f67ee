# The vt_buoyancy window: its sources as one library (so that the tests link the same
# code as the program), the program itself, and one Qt test per source in tests/.
# The band fits run on Qt's thread pool (Concurrent); their covariance uses Eigen.
find_package(Qt5 REQUIRED COMPONENTS Concurrent)
file(GLOB VT_BUOYANCY_WINDOW_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
list(REMOVE_ITEM VT_BUOYANCY_WINDOW_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)

add_library(vt_buoyancy_window STATIC ${VT_BUOYANCY_WINDOW_SOURCES} vt_buoyancy.h)
target_include_directories(vt_buoyancy_window PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vt_buoyancy_window PUBLIC vt_gui vt_utils Qwt::Qwt
  Qt5::Widgets Qt5::Gui Qt5::Sql Qt5::Concurrent Qt5::Core Eigen3::Eigen)
target_compile_options(vt_buoyancy_window PRIVATE ${VT_WARNINGS})

add_executable(vt_buoyancy main.cpp)
target_link_libraries(vt_buoyancy PRIVATE vt_buoyancy_window)
target_compile_options(vt_buoyancy PRIVATE ${VT_WARNINGS})
install(TARGETS vt_buoyancy RUNTIME DESTINATION bin)
# The manual beside the program, so that "Help" finds it in a build and an installation.
add_custom_target(vt_buoyancy_manual ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/manual
          ${CMAKE_CURRENT_BINARY_DIR}/manual)
add_dependencies(vt_buoyancy vt_buoyancy_manual)
install(DIRECTORY manual DESTINATION share/vt_buoyancy)

file(GLOB VT_BUOYANCY_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
foreach(test_source ${VT_BUOYANCY_TESTS})
  vt_add_qtest(${test_source} LIBS vt_buoyancy_window)
endforeach()
