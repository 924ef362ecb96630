# Checks the lists made by hand against the folder of public headers, both
# ways: the umbrella header includes every header of include/talvenik/ and
# nothing else, the symbol map has a group for each and for no other, and
# each 1.0 forwarder reaches a public header.
#   cmake -DSOURCE_DIR=... -P public_headers.cmake
set(folder ${SOURCE_DIR}/include/talvenik)
file(GLOB headers RELATIVE ${folder} ${folder}/*.hpp)
list(REMOVE_ITEM headers dialogue.hpp)
list(SORT headers)

set(failed FALSE)
function(compare what listed)
  list(SORT listed)
  list(REMOVE_DUPLICATES listed)
  set(missing ${headers})
  list(REMOVE_ITEM missing ${listed})
  set(extra ${listed})
  list(REMOVE_ITEM extra ${headers})
  if(missing)
    message(SEND_ERROR "${what} lacks: ${missing}")
  endif()
  if(extra)
    message(SEND_ERROR "${what} names headers not in include/talvenik/: ${extra}")
  endif()
endfunction()

file(READ ${folder}/dialogue.hpp umbrella)
string(REGEX MATCHALL "#include \"talvenik/[a-z_]+\\.hpp\"" lines "${umbrella}")
string(REGEX REPLACE "#include \"talvenik/([a-z_]+\\.hpp)\"" "\\1" included "${lines}")
# The umbrella includes the version header too, which the build makes from
# cmake/version.hpp.in and which holds nothing to export.
list(REMOVE_ITEM included version.hpp)
if(NOT umbrella MATCHES "#include \"talvenik/version\\.hpp\"")
  message(SEND_ERROR "include/talvenik/dialogue.hpp does not include talvenik/version.hpp")
endif()
compare("include/talvenik/dialogue.hpp" "${included}")

file(READ ${SOURCE_DIR}/cmake/talvenik-dialogue.map map)
string(REGEX MATCHALL "/\\* talvenik/[a-z_]+\\.hpp" groups "${map}")
string(REGEX REPLACE "/\\* talvenik/([a-z_]+\\.hpp)" "\\1" grouped "${groups}")
compare("cmake/talvenik-dialogue.map" "${grouped}")

file(GLOB_RECURSE forwarders RELATIVE ${folder}/compat ${folder}/compat/*)
foreach(forwarder IN LISTS forwarders)
  file(READ ${folder}/compat/${forwarder} text)
  if(NOT text MATCHES "#include \"talvenik/([a-z_]+\\.hpp)\"" OR NOT EXISTS ${folder}/${CMAKE_MATCH_1})
    message(SEND_ERROR "compat/${forwarder} does not forward to a header of include/talvenik/")
  endif()
  if(NOT text MATCHES "1\\.0 compatibility")
    message(SEND_ERROR "compat/${forwarder} does not say it is kept for 1.0 compatibility")
  endif()
endforeach()
