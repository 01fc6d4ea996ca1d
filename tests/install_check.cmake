# Installs the build into a fresh temporary prefix and checks the tree a
# desktop expects: the program, its help file, a valid menu entry and the
# icon at every size, each PNG as large as its folder says.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DVALIDATE=desktop-file-validate -P install_check.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()

foreach(f bin/tovrenal bin/tovrenal-assess lib/tovrenal/modules/libtovrenal_workbook.so
          lib/tovrenal/modules/libtovrenal_program.so share/tovrenal/tovrenal.hlp share/applications/tovrenal.desktop
          share/man/man1/tovrenal.1.gz share/man/man1/tovrenal-assess.1.gz share/doc/tovrenal/copyright
          share/doc/tovrenal/changelog.gz share/metainfo/org.example.tovrenal.metainfo.xml)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "missing from the installed tree: ${f}")
  endif()
endforeach()
if(NOT IS_DIRECTORY "${PREFIX}/bin" OR NOT EXISTS "${PREFIX}/bin/tovrenal")
  message(FATAL_ERROR "no program under bin/")
endif()

execute_process(COMMAND "${VALIDATE}" "${PREFIX}/share/applications/tovrenal.desktop"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR out MATCHES "error")
  message(FATAL_ERROR "the menu entry is not valid:\n${out}")
endif()
file(STRINGS "${PREFIX}/share/applications/tovrenal.desktop" entry)
foreach(line "Name=Tovrenal" "Exec=tovrenal" "Icon=tovrenal")
  if(NOT line IN_LIST entry)
    message(FATAL_ERROR "the menu entry lacks ${line}")
  endif()
endforeach()
if(NOT entry MATCHES "Name\\[zh_CN\\]=" OR NOT entry MATCHES "Categories=")
  message(FATAL_ERROR "the menu entry lacks a Chinese name or categories")
endif()

foreach(size 16 24 32 48 64 128 256)
  set(png "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/tovrenal.png")
  if(NOT EXISTS "${png}")
    message(FATAL_ERROR "no ${size}x${size} icon")
  endif()
  # PNG: width and height are the big-endian words at bytes 16 and 20.
  file(READ "${png}" header HEX OFFSET 16 LIMIT 8)
  string(SUBSTRING "${header}" 0 8 w)
  string(SUBSTRING "${header}" 8 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  if(NOT w EQUAL size OR NOT h EQUAL size)
    message(FATAL_ERROR "the ${size}x${size} icon is ${w}x${h}")
  endif()
endforeach()
# The installed program finds its program module from bin/ and starts it
# behind the splash (after one second); a lone copy of the executable says
# plainly that the module is missing. Each runs offscreen for 2.5 s.
set(home "${PREFIX}/home")
file(MAKE_DIRECTORY "${home}" "${PREFIX}/lone/bin")
file(COPY "${PREFIX}/bin/tovrenal" DESTINATION "${PREFIX}/lone/bin")
foreach(run installed lone)
  if(run STREQUAL installed)
    set(program "${PREFIX}/bin/tovrenal")
  else()
    set(program "${PREFIX}/lone/bin/tovrenal")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=TOVRENAL_MODULE_DIR QT_QPA_PLATFORM=offscreen
                          HOME=${home} XDG_CONFIG_HOME=${home}/config XDG_DATA_HOME=${home}/data "${program}"
                  TIMEOUT 2.5 RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  string(FIND "${err}" "找不到程序的组成部分 libtovrenal_program.so" said)
  if(run STREQUAL installed AND NOT rc MATCHES "timeout")
    message(FATAL_ERROR "the installed program ended (${rc}) instead of running:\n${err}")
  elseif(run STREQUAL installed AND NOT said EQUAL -1)
    message(FATAL_ERROR "the installed program did not find its module:\n${err}")
  elseif(run STREQUAL lone AND said EQUAL -1)
    message(FATAL_ERROR "a program without its module did not say so:\n${err}")
  endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "installed tree: 1 passed, 0 failed")
