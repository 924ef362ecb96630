# What is installed beside the programs and the library: the manual pages,
# the shell completions and the lock's PAM service. The Debian packages are
# made from this install by the source package in debian/.

# The date of this release, that of its entry in debian/changelog (a test
# keeps the two equal): the manual pages carry it, so that a build does not
# depend on the day it ran. SOURCE_DATE_EPOCH wins; the package build sets
# it from the changelog.
set(TALVENIK_RELEASE_DATE 1799107200)
set(TALVENIK_RELEASE_EPOCH ${TALVENIK_RELEASE_DATE})
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(TALVENIK_RELEASE_EPOCH $ENV{SOURCE_DATE_EPOCH})
endif()

add_subdirectory(man)
add_subdirectory(completions)

# The savers the talvenik package's description names, from the roster, as
# the lines of a description (dpkg's ${Newline} and a blank at the start of
# each): debian/rules hands this file to dh_gencontrol.
set(words ${TALVENIK_SAVERS})
list(TRANSFORM words APPEND ",")
list(POP_BACK words last_saver)
string(REGEX REPLACE ",$" "." last_saver "${last_saver}")
list(POP_BACK words before_last)
string(REGEX REPLACE ",$" "" before_last "${before_last}")
set(described "The savers:")
set(line_length 11)
foreach(word IN LISTS words before_last ITEMS and ${last_saver})
  string(LENGTH " ${word}" length)
  math(EXPR line_length "${line_length} + ${length}")
  if(line_length GREATER 79)
    string(APPEND described "\${Newline} ${word}")
    string(LENGTH " ${word}" line_length)
  else()
    string(APPEND described " ${word}")
  endif()
endforeach()
file(WRITE ${PROJECT_BINARY_DIR}/debian.substvars "talvenik:Savers=${described}\n")

# The PAM service of `talvenik --lock`. PAM reads /etc/pam.d alone: the
# package puts it there, as a conffile the administrator may change; an
# install under another prefix leaves it in <prefix>/etc/pam.d, and the
# lock's refusal says where it must go.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/pam.d/talvenik
  DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/pam.d)
