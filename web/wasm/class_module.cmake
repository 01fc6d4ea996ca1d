# The class module: included by CMakeLists.txt, which has the core's objects.
set(TOVRENAL_WEB_DEPS ${CMAKE_CURRENT_SOURCE_DIR}/../build/deps/prefix CACHE PATH
    "Where build_deps.sh installed zlib, libzip and pugixml for WebAssembly")
set(CLASS_SOURCES ${ROOT}/roster/csv_reader.cpp ${ROOT}/roster/roster_columns.cpp ${ROOT}/roster/child_fields.cpp
                  ${ROOT}/roster/typed_date.cpp ${ROOT}/roster/sheet.cpp ${ROOT}/roster/sheet_records.cpp
                  ${ROOT}/roster/grade_tints.cpp ${ROOT}/roster/class_roll.cpp ${ROOT}/roster/class_summary.cpp
                  ${ROOT}/roster/class_columns.cpp ${ROOT}/roster/class_export.cpp ${ROOT}/roster/xlsx_reader.cpp
                  ${ROOT}/records/details_rules.cpp)
add_executable(tovrenal_class class_exports.cpp class_json.cpp json_writer.cpp $<TARGET_OBJECTS:tovrenal_core_objects>
               ${CLASS_SOURCES})
target_include_directories(tovrenal_class PRIVATE ${ROOT} ${CMAKE_CURRENT_SOURCE_DIR} ${TOVRENAL_WEB_DEPS}/include)
target_compile_options(tovrenal_class PRIVATE ${COMPILE_FLAGS})
target_link_libraries(tovrenal_class PRIVATE ${TOVRENAL_WEB_DEPS}/lib/libzip.a ${TOVRENAL_WEB_DEPS}/lib/libpugixml.a
                                             ${TOVRENAL_WEB_DEPS}/lib/libz.a)
set(CLASS_EXPORTS _tv_free,_tv_class,_tv_class_csv,_malloc,_free)
# Run in a Web Worker (and by node in the tests); a workbook may be large,
# so memory grows, up to a bound the reader's own limits stay well under.
target_link_options(tovrenal_class PRIVATE
  -O2
  -sMODULARIZE=1 -sEXPORT_ES6=1 -sEXPORT_NAME=createTovrenalClass
  -sENVIRONMENT=web,worker
  -sDYNAMIC_EXECUTION=0
  -sALLOW_MEMORY_GROWTH=1
  -sMAXIMUM_MEMORY=1GB
  -sFILESYSTEM=0
  -sEXPORTED_FUNCTIONS=${CLASS_EXPORTS}
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
)
set_target_properties(tovrenal_class PROPERTIES SUFFIX ".mjs")
