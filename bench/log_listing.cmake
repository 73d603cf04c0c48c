# The window's curve listing from a log's header: bench/bench_log_listing.sh runs it.
if(TARGET varendo_log_plot)
    add_executable(bench_log_listing ${CMAKE_CURRENT_SOURCE_DIR}/bench_log_listing.cpp)
    target_link_libraries(bench_log_listing PRIVATE varendo_log_plot benchmark::benchmark)
endif()
