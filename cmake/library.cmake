# The dialogue library as programs outside the project link it. A static build
# installs the three archives; with -DBUILD_SHARED_LIBS=ON it is one shared
# library, libtalvenik-dialogue.so.1, made of the same objects. The savers
# link the static archives in both builds: they load no other file, and their
# hot path makes no call through the PLT.
if(BUILD_SHARED_LIBS)
  set(parts talvenik_output talvenik_services talvenik_dialogue)
  set_target_properties(${parts} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  add_library(talvenik_dialogue_shared SHARED
    $<TARGET_OBJECTS:talvenik_output>
    $<TARGET_OBJECTS:talvenik_services>
    $<TARGET_OBJECTS:talvenik_dialogue>)
  # The headers do not mark what is public (yet), so a version script does:
  # it exports the routines of the headers in include/talvenik/ and keeps the
  # rest local.
  set(map ${PROJECT_SOURCE_DIR}/cmake/talvenik-dialogue.map)
  target_link_options(talvenik_dialogue_shared PRIVATE -Wl,--version-script=${map} -Wl,--no-undefined)
  set_target_properties(talvenik_dialogue_shared PROPERTIES
    OUTPUT_NAME talvenik-dialogue
    EXPORT_NAME dialogue
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    LINK_DEPENDS ${map})
  target_include_directories(talvenik_dialogue_shared INTERFACE
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
    $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/generated>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/talvenik/compat>)
  # The public headers are C++20, as for the static archives.
  target_compile_features(talvenik_dialogue_shared PUBLIC cxx_std_20)
  # The static package's other two names, both the one shared library, so
  # that a consumer links the same targets whichever package it finds.
  foreach(part output services)
    add_library(talvenik_${part}_shared INTERFACE)
    target_link_libraries(talvenik_${part}_shared INTERFACE talvenik_dialogue_shared)
    set_target_properties(talvenik_${part}_shared PROPERTIES EXPORT_NAME ${part})
  endforeach()
  set(TALVENIK_INSTALLED_LIBRARIES
    talvenik_dialogue_shared talvenik_output_shared talvenik_services_shared)
  set(pc_libs "-ltalvenik-dialogue")
else()
  set(TALVENIK_INSTALLED_LIBRARIES talvenik_output talvenik_services talvenik_dialogue)
  set(pc_libs "-ltalvenik_dialogue -ltalvenik_services -ltalvenik_output")
endif()

# pkg-config, beside the CMake package.
file(RELATIVE_PATH pc_up /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" pc_up "${pc_up}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/talvenik-dialogue.pc.in talvenik-dialogue.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/talvenik-dialogue.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
