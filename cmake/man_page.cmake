# Man pages made from a program's --help and --version by help2man, compressed as Debian
# installs them. help2man runs in a UTF-8 locale (its --locale: it ignores LC_ALL and
# otherwise reads the program's output in the C locale, where units such as 1/Å become
# question marks).
find_program(HELP2MAN_PROGRAM help2man)
find_program(GZIP_PROGRAM gzip)

# add_man_page(TARGET NAME "one-line description" COMPONENT component [INCLUDE file.h2m])
# writes <target>.1.gz beside the program's build files and installs it into man1.
function(add_man_page target)
  cmake_parse_arguments(ARG "" "NAME;COMPONENT;INCLUDE" "" ${ARGN})
  if(NOT HELP2MAN_PROGRAM OR NOT GZIP_PROGRAM)
    message(STATUS "help2man or gzip not found: the man page of ${target} is not made")
    return()
  endif()
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${target}.1)
  set(include_options)
  if(ARG_INCLUDE)
    set(include_options --include=${ARG_INCLUDE})
  endif()
  # Sanitizer builds run the program too: leak reports of the toolkit would fail the build.
  add_custom_command(
    OUTPUT ${page} ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            ${HELP2MAN_PROGRAM} --locale=C.UTF-8 --no-info --section=1 --name=${ARG_NAME} ${include_options}
            --output=${page} $<TARGET_FILE:${target}>
    COMMAND ${GZIP_PROGRAM} -9 -n -k -f ${page}
    DEPENDS ${target} ${ARG_INCLUDE}
    COMMENT "Writing the man page of ${target}"
    VERBATIM)
  add_custom_target(${target}_man ALL DEPENDS ${page}.gz)
  include(GNUInstallDirs)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${ARG_COMPONENT})
endfunction()
