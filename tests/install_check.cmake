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

foreach(f bin/tovrenal bin/tovrenal-assess lib/tovrenal/modules/libtovrenal_workbook.so share/tovrenal/tovrenal.hlp share/applications/tovrenal.desktop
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
file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "installed tree: 1 passed, 0 failed")
