# What a Debian package carries beside the programs: a manual page for each,
# the changelog and the copyright file under share/doc/tovrenal, and the
# AppStream metainfo that software centres list the program by. Manual
# pages and the changelog are compressed as Debian expects (gzip -9n: no
# name, no time stamp, so builds are reproducible).
include(GNUInstallDirs)
find_program(GZIP gzip REQUIRED)
set(_doc_out ${PROJECT_BINARY_DIR}/doc)
set(_compressed)
foreach(_source resources/man/tovrenal.1 resources/man/tovrenal-assess.1 resources/changelog)
  get_filename_component(_name ${_source} NAME)
  set(_out ${_doc_out}/${_name}.gz)
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_doc_out}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${_source} ${_doc_out}/${_name}
    COMMAND ${GZIP} -9nf ${_doc_out}/${_name}
    DEPENDS ${PROJECT_SOURCE_DIR}/${_source}
    COMMENT "Compressing ${_name}")
  list(APPEND _compressed ${_out})
endforeach()
add_custom_target(tovrenal_docs ALL DEPENDS ${_compressed})

install(FILES ${_doc_out}/tovrenal.1.gz ${_doc_out}/tovrenal-assess.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_doc_out}/changelog.gz ${PROJECT_SOURCE_DIR}/resources/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tovrenal)
install(FILES ${PROJECT_SOURCE_DIR}/resources/org.example.tovrenal.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
