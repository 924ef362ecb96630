# The programs a user starts carry the C++ run-time (libstdc++ and libgcc)
# in themselves: loading libstdc++.so, mapping it and binding its symbols,
# takes about a third of the time from exec to the first byte (bench/
# first_byte: 1.02 ms with it, 0.71 ms without, /bin/echo 0.71). glibc stays
# shared. The lock program, which loads PAM's modules, the shared library
# and the tests keep the shared run-time; so do sanitizer builds, whose
# run-time takes the place of the shared one's operator new. The Debian
# package turns it off (debian/rules): a distribution's programs share its
# libstdc++, whose fixes reach them through its own package.
option(TALVENIK_STATIC_CXX_RUNTIME
  "Link the C++ run-time into the programs, which then start sooner" ON)

#   talvenik_quick_start(TARGET)
function(talvenik_quick_start target)
  if(TALVENIK_STATIC_CXX_RUNTIME AND NOT TALVENIK_SANITIZE AND NOT TALVENIK_FUZZ)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
