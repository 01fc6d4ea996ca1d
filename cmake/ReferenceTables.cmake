# The reference tables' C++ made from reference/data/ by the generator, for
# any build that compiles the core (the program's, the page's): the data is
# the source, nothing generated is kept in the tree.
#   tovrenal_reference_tables(<sources-var> <project-root> <output-folder>)
# sets <sources-var> to the generated modules, with the rule that makes them.
function(tovrenal_reference_tables sources_var root out_dir)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  file(GLOB_RECURSE _data CONFIGURE_DEPENDS ${root}/reference/data/*.csv ${root}/reference/data/*.json)
  set(_modules bchest bhead bheight bseat bweight boyhw gchest ghead gheight gseat gweight girlhw reference_sets)
  list(TRANSFORM _modules PREPEND ${out_dir}/ OUTPUT_VARIABLE _sources)
  list(TRANSFORM _sources APPEND .cpp)
  add_custom_command(
    OUTPUT ${_sources}
    COMMAND ${Python3_EXECUTABLE} ${root}/tools/generate_reference_tables.py --data ${root}/reference/data
            --out ${out_dir}
    DEPENDS ${root}/tools/generate_reference_tables.py ${_data}
    COMMENT "Making the reference tables from reference/data/"
    VERBATIM)
  set(${sources_var} ${_sources} PARENT_SCOPE)
endfunction()
