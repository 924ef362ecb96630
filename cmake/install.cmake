# Installs the dialogue library with its headers and a CMake package, so that a
# program can find_package(talvenik) and link talvenik::dialogue.
include(CMakePackageConfigHelpers)

# Everything here belongs to the development package.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME dev)

install(TARGETS ${TALVENIK_INSTALLED_LIBRARIES}
  EXPORT talvenikTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY console dialogue
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/talvenik
  FILES_MATCHING PATTERN "*.hpp")
install(EXPORT talvenikTargets
  NAMESPACE talvenik::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/talvenik)

set_target_properties(talvenik_console PROPERTIES EXPORT_NAME console)
set_target_properties(talvenik_services PROPERTIES EXPORT_NAME services)
set_target_properties(talvenik_dialogue PROPERTIES EXPORT_NAME dialogue)

configure_package_config_file(cmake/talvenikConfig.cmake.in
  ${PROJECT_BINARY_DIR}/talvenikConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/talvenik)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/talvenikConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/talvenikConfig.cmake ${PROJECT_BINARY_DIR}/talvenikConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/talvenik)
