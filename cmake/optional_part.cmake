# A part of the build that needs a tool or a library beyond the toolchain.
# Left at AUTO, the part is built where what it needs was found, and a
# STATUS line says what is left out where it was not; ON makes the configure
# step fail without it (the Debian package asks so: it never ships less than
# it says); OFF leaves it out.
#   talvenik_optional_part(VARIABLE "doc string" FOUND "what was not found" "what is left out")
# sets VARIABLE_BUILT in the caller.
function(talvenik_optional_part variable doc found missing left_out)
  set(${variable} AUTO CACHE STRING "${doc}: AUTO (where found), ON (required) or OFF")
  set_property(CACHE ${variable} PROPERTY STRINGS AUTO ON OFF)
  if(${variable} STREQUAL "AUTO")
    set(built OFF)
    if(found)
      set(built ON)
    else()
      message(STATUS "${missing}: ${left_out}")
    endif()
  elseif(${variable})
    if(NOT found)
      message(FATAL_ERROR "${variable} is ON, but ${missing}. Install it, or configure with -D${variable}=AUTO.")
    endif()
    set(built ON)
  else()
    set(built OFF)
  endif()
  set(${variable}_BUILT ${built} PARENT_SCOPE)
endfunction()
