varendo_gtest(test_las varendo_las)
if(TARGET varendo-las)
    # The command's own test runs the built program.
    add_dependencies(test_las varendo-las)
    target_compile_definitions(test_las PRIVATE VARENDO_LAS_TOOL="$<TARGET_FILE:varendo-las>")
endif()
varendo_gtest(test_las_partial varendo_las)
# It drives the data loop itself (data_section.h, mapped_file.h), beneath the module's face.
target_include_directories(test_las_partial PRIVATE ${PROJECT_SOURCE_DIR}/src/las)
