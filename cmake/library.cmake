# The dialogue library as programs outside the project link it, in both of
# its forms from one build: the three static archives the programs of the
# suite link (talvenik_output, talvenik_services, talvenik_dialogue), and one
# shared library, libtalvenik-dialogue.so.1, compiled again from the same
# sources as position-independent code. The programs keep the archives, built
# as before: they load no other file, and their hot path makes no call
# through the PLT.
#
# The names a program links, here and in the installed CMake package:
# talvenik::dialogue, talvenik::services and talvenik::output (1.0's
# talvenik::console) are the shared library; talvenik::dialogue_static,
# talvenik::services_static and talvenik::output_static the archives.
set(parts output services dialogue)

set(objects)
foreach(part IN LISTS parts)
  get_target_property(sources talvenik_${part} SOURCES)
  get_target_property(folder talvenik_${part} SOURCE_DIR)
  list(TRANSFORM sources PREPEND ${folder}/)
  add_library(talvenik_${part}_pic OBJECT ${sources})
  set_target_properties(talvenik_${part}_pic PROPERTIES POSITION_INDEPENDENT_CODE ON)
  # Compiled as the archive is, whatever its folder gives it.
  foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
    set_property(TARGET talvenik_${part}_pic PROPERTY ${property}
      "$<TARGET_PROPERTY:talvenik_${part},${property}>")
  endforeach()
  list(APPEND objects $<TARGET_OBJECTS:talvenik_${part}_pic>)
endforeach()
add_library(talvenik_dialogue_shared SHARED ${objects})
# The headers do not mark what is public (yet), so a version script does:
# it exports the routines of the headers in include/talvenik/ and keeps the
# rest local.
set(map ${PROJECT_SOURCE_DIR}/cmake/talvenik-dialogue.map)
target_link_options(talvenik_dialogue_shared PRIVATE -Wl,--version-script=${map})
# Every symbol resolved within the library and the libraries it names; under
# the sanitizers their run-time is the program's to link.
if(NOT TALVENIK_SANITIZE AND NOT TALVENIK_FUZZ)
  target_link_options(talvenik_dialogue_shared PRIVATE -Wl,--no-undefined)
endif()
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
# The archives' other two names, both the one shared library, so that a
# program links the same names in either form.
foreach(part output services)
  add_library(talvenik_${part}_shared INTERFACE)
  target_link_libraries(talvenik_${part}_shared INTERFACE talvenik_dialogue_shared)
  set_target_properties(talvenik_${part}_shared PROPERTIES EXPORT_NAME ${part})
endforeach()

foreach(part IN LISTS parts)
  set_target_properties(talvenik_${part} PROPERTIES EXPORT_NAME ${part}_static)
  add_library(talvenik::${part} ALIAS talvenik_${part}_shared)
  add_library(talvenik::${part}_static ALIAS talvenik_${part})
endforeach()
# The name 1.0 gave the terminal edge.
add_library(talvenik::console ALIAS talvenik_output_shared)

set(TALVENIK_INSTALLED_LIBRARIES
  talvenik_dialogue_shared talvenik_output_shared talvenik_services_shared
  talvenik_output talvenik_services talvenik_dialogue)

# pkg-config, beside the CMake package: talvenik-dialogue for the shared
# library, talvenik-dialogue-static for the archives. The prefix is written
# in at install time, the one installed to (`cmake --install --prefix`
# included): pkg-config leaves the system's own folders (/usr/include,
# /usr/lib/<triplet>) out of the flags only when they are spelt as such.
# In a tree unpacked elsewhere, PKG_CONFIG_SYSROOT_DIR names its root.
set(pc_prefix "@CMAKE_INSTALL_PREFIX@")  # for the install step to fill in
foreach(form shared static)
  if(form STREQUAL shared)
    set(pc_name talvenik-dialogue)
    set(pc_what "")
    set(pc_libs "-ltalvenik-dialogue")
  else()
    set(pc_name talvenik-dialogue-static)
    set(pc_what ", static archives")
    set(pc_libs "-ltalvenik_dialogue -ltalvenik_services -ltalvenik_output")
  endif()
  set(pc ${PROJECT_BINARY_DIR}/pkgconfig/${pc_name}.pc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/talvenik-dialogue.pc.in ${pc}.in @ONLY)
  install(CODE "configure_file(\"${pc}.in\" \"${pc}\" @ONLY)")
  install(FILES ${pc} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
