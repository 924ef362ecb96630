# What is shipped beside the programs and the library, and the Debian
# packages: `talvenik` (the programs, their manual pages and completions) and
# `talvenik-dev` (headers, library, CMake and pkg-config files).

# The date of this release: the manual pages and the changelog carry it, so
# that a build does not depend on the day it ran (SOURCE_DATE_EPOCH wins).
set(TALVENIK_RELEASE_EPOCH 1798286400)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(TALVENIK_RELEASE_EPOCH $ENV{SOURCE_DATE_EPOCH})
endif()

add_subdirectory(man)
add_subdirectory(completions)

set(CPACK_PACKAGE_NAME talvenik)
set(CPACK_PACKAGE_VENDOR "The talvenik developers")
set(CPACK_PACKAGE_CONTACT "The talvenik developers <maintainers@talvenik.invalid>"
  CACHE STRING "The packages' Maintainer")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL programs dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME talvenik)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION games)
# CPack puts a changed summary in front of every package's description; left
# at its default, each description's first line is its package's summary.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CPACK_PACKAGE_NAME} built using CMake")
list(JOIN TALVENIK_SAVERS ", " savers)
set(CPACK_COMPONENT_PROGRAMS_DESCRIPTION "terminal screen savers from a DOS design
Screen savers for the terminal: a walker wanders one random step at a
time over the 80 x 25 screen, and every cell it lands on is redrawn with a
code page 437 glyph (box pieces, shades, dots or a spinner) in a colour that
steps through the ANSI colours. The programs write exactly the bytes of the
original DOS design, translated to UTF-8.
.
The savers: ${savers}.
${TALVENIK_FRONT_DOOR} runs any of them, fitted to the window.")
set(CPACK_DEBIAN_DEV_PACKAGE_NAME talvenik-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEV_DESCRIPTION "console dialogue library of the talvenik screen savers
The library through which interactive console programs ask their questions,
with special answers at every prompt, colour schemes kept in a small file,
and a file routine that connects unit numbers to files. This package holds
the headers, the static library, its CMake package, its pkg-config file and
the manual page talvenik-dialogue(3).")

# Debian wants a copyright file and a changelog in each package's folder of
# share/doc.
set(debian_docs ${PROJECT_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${debian_docs}/copyright @ONLY)
set(ENV{SOURCE_DATE_EPOCH} ${TALVENIK_RELEASE_EPOCH})  # string(TIMESTAMP) reads it
string(TIMESTAMP CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog ${debian_docs}/changelog @ONLY)
find_program(GZIP gzip REQUIRED)
execute_process(COMMAND ${GZIP} -9nf ${debian_docs}/changelog COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${debian_docs}/copyright ${debian_docs}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME} COMPONENT programs)
install(FILES ${debian_docs}/copyright ${debian_docs}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_DEBIAN_DEV_PACKAGE_NAME} COMPONENT dev)

# The PAM service of `talvenik --lock`. PAM reads /etc/pam.d alone: the
# package puts it there, as a conffile the administrator may change; an
# install under another prefix leaves it in <prefix>/etc/pam.d, and the
# lock's refusal says where it must go.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/pam.d/talvenik
  DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/pam.d COMPONENT programs)
file(WRITE ${debian_docs}/conffiles "${CMAKE_INSTALL_FULL_SYSCONFDIR}/pam.d/talvenik\n")
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_CONTROL_EXTRA ${debian_docs}/conffiles)

include(CPack)
