# Fails when any source of core/ or reference/ includes a Qt header: the
# core library is the part of the program that must build and test without
# a windowing toolkit.
file(GLOB_RECURSE _files "${ROOT}/core/*.h" "${ROOT}/core/*.cpp" "${ROOT}/reference/*.h" "${ROOT}/reference/*.cpp")
set(_offenders "")
foreach(_file IN LISTS _files)
  file(STRINGS "${_file}" _includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q|qt|Qt)")
  if(_includes)
    list(APPEND _offenders "${_file}: ${_includes}")
  endif()
endforeach()
if(_offenders)
  list(JOIN _offenders "\n  " _message)
  message(FATAL_ERROR "Qt is not allowed in core/ or reference/:\n  ${_message}")
endif()
file(TOUCH "${STAMP}")
