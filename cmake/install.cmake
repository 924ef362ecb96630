# Installs the dialogue library, shared and static, with its headers and a
# CMake package, so that a program can find_package(talvenik) and link
# talvenik::dialogue (or talvenik::dialogue_static).
include(CMakePackageConfigHelpers)

install(TARGETS ${TALVENIK_INSTALLED_LIBRARIES}
  EXPORT talvenikTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
# The public headers are the folder include/talvenik/, installed whole; the
# internals (the write wrapper, the services' state, the exit sequence, ...)
# stay beside their sources. include/talvenik/compat/ holds the 1.0 paths
# ("dialogue/dialogue.hpp", "console/output.hpp", ...) as forwarders.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/talvenik DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_BINARY_DIR}/generated/talvenik/version.hpp
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/talvenik)
install(EXPORT talvenikTargets
  NAMESPACE talvenik::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/talvenik)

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
