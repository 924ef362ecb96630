# Installs the dialogue library with its headers and a CMake package, so that a
# program can find_package(talvenik) and link talvenik::dialogue.
include(CMakePackageConfigHelpers)

# Everything here belongs to the development package.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME dev)

install(TARGETS ${TALVENIK_INSTALLED_LIBRARIES}
  EXPORT talvenikTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
# The public headers only: what dialogue/dialogue.hpp reaches. The internals
# (the write wrapper, the services' state, the exit sequence, ...) stay in
# the source tree.
set(talvenik_public_headers
  console/arguments.hpp
  console/fixed_text.hpp
  console/keyboard_text.hpp
  console/line_source.hpp
  console/number_format.hpp
  console/output.hpp
  console/pause.hpp
  console/program_end.hpp
  console/program_name.hpp
  console/stop.hpp
  console/terminal.hpp
  console/units.hpp
  dialogue/choose_format.hpp
  dialogue/clock_seed.hpp
  dialogue/color_menu.hpp
  dialogue/color_scheme.hpp
  dialogue/detect_format.hpp
  dialogue/dialogue.hpp
  dialogue/dialogue_state.hpp
  dialogue/dialogue_version.hpp
  dialogue/file_control.hpp
  dialogue/heading.hpp
  dialogue/help.hpp
  dialogue/preview.hpp
  dialogue/read_answer.hpp
  dialogue/screen_state.hpp
  dialogue/text.hpp
)
foreach(header IN LISTS talvenik_public_headers)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/talvenik/${folder})
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/generated/talvenik/version.hpp
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/talvenik/talvenik)
install(EXPORT talvenikTargets
  NAMESPACE talvenik::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/talvenik)

set_target_properties(talvenik_console PROPERTIES EXPORT_NAME console)
set_target_properties(talvenik_services PROPERTIES EXPORT_NAME services)
set_target_properties(talvenik_dialogue PROPERTIES EXPORT_NAME dialogue)

configure_package_config_file(cmake/talvenikConfig.cmake.in
  ${PROJECT_BINARY_DIR}/talvenikConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/talvenik)
# The same project() version that --version shows.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/talvenikConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/talvenikConfig.cmake ${PROJECT_BINARY_DIR}/talvenikConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/talvenik)

# The examples, with the CMakeLists.txt that builds them against this package.
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/talvenik-dev/examples
  FILES_MATCHING PATTERN "*.cpp" PATTERN "CMakeLists.txt")
