# The LAS reading benchmark: generate_las writes the log, bench_las_read measures the reader
# against a plain std::from_chars loop over the same file. bench/bench_las.sh runs both.
add_executable(generate_las ${CMAKE_CURRENT_SOURCE_DIR}/generate_las.cpp)
add_executable(bench_las_read ${CMAKE_CURRENT_SOURCE_DIR}/bench_las_read.cpp)
target_link_libraries(bench_las_read PRIVATE varendo_las)
