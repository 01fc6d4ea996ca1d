# A private module of the program: a part loaded with dlopen when first
# needed (see core/module_folders.h), built beside the program and installed
# in lib/tovrenal/modules, a folder of its own, so the package needs no
# ldconfig for it. Everything in it is its own copy, hidden; only its entry
# function is seen.
include(GNUInstallDirs)

function(tovrenal_private_module target output_name)
  add_library(${target} MODULE ${ARGN})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${output_name}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/app)
  target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL -Wl,--as-needed)
  if(NOT TOVRENAL_SANITIZE AND NOT TOVRENAL_FUZZ)
    # Every symbol resolved in the module itself (a sanitizer's runtime
    # lives in the program instead).
    target_link_options(${target} PRIVATE -Wl,-z,defs)
  endif()
  install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/tovrenal/modules)
endfunction()
