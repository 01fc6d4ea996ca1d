# The build's fence around the Qt-free layers. Fails when
#  - any source of a Qt-free layer includes a Qt header: these layers must
#    build and test without a windowing toolkit;
#  - an include points from a lower layer to a higher one. The layers, from
#    the bottom: core/ (record, numbers, grading, number text), reference/
#    (the tables), assessment/ (the run over both), then the models that use
#    a run (chart/, records/). Each may include only its own layer and the
#    ones below it. Rosters (roster/: a class read, graded, summed up and
#    written as a workbook) stand on those. The command-line tool (cli/)
#    stands on them all, beside the windows, and must not see Qt either;
#  - a file under ui/ other than the session and the start that makes it
#    includes ui/session.h: a window sees the program only as its host
#    (ui/shared/window_host.h), so the two never include each other.
set(_layers core reference assessment chart records roster cli)
set(_allowed_core core)
set(_allowed_reference core reference)
set(_allowed_assessment core reference assessment)
set(_allowed_chart core reference assessment chart)
set(_allowed_records core reference assessment records)
set(_allowed_roster core reference assessment chart records roster)
set(_allowed_cli core reference assessment records roster cli)

set(_offenders "")
foreach(_layer IN LISTS _layers)
  file(GLOB_RECURSE _files "${ROOT}/${_layer}/*.h" "${ROOT}/${_layer}/*.cpp")
  foreach(_file IN LISTS _files)
    file(STRINGS "${_file}" _qt REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q|qt|Qt)")
    if(_qt)
      list(APPEND _offenders "${_file}: Qt is not allowed here: ${_qt}")
    endif()
    file(STRINGS "${_file}" _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
    foreach(_line IN LISTS _includes)
      string(REGEX REPLACE "^[^\"]*\"([a-z_]+)/.*$" "\\1" _target "${_line}")
      list(FIND _allowed_${_layer} "${_target}" _ok)
      if(_ok EQUAL -1)
        list(APPEND _offenders "${_file}: ${_layer}/ may not include ${_target}/: ${_line}")
      endif()
    endforeach()
  endforeach()
endforeach()
set(_session_includers ui/session.h ui/session.cpp ui/start/program_module_entry.cpp)
file(GLOB_RECURSE _ui_files "${ROOT}/ui/*.h" "${ROOT}/ui/*.cpp")
foreach(_file IN LISTS _ui_files)
  file(RELATIVE_PATH _relative "${ROOT}" "${_file}")
  list(FIND _session_includers "${_relative}" _exempt)
  if(NOT _exempt EQUAL -1)
    continue()
  endif()
  file(STRINGS "${_file}" _session REGEX "^[ \t]*#[ \t]*include[ \t]*\"ui/session\\.h\"")
  if(_session)
    list(APPEND _offenders "${_file}: only the session and the start may include ui/session.h (a window takes its WindowHost)")
  endif()
endforeach()

if(_offenders)
  list(JOIN _offenders "\n  " _message)
  message(FATAL_ERROR "Layering broken:\n  ${_message}")
endif()
file(TOUCH "${STAMP}")
