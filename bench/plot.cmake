# The plot benchmark: bench_plot times varendo-plot against read_las on a generated log and on
# the demo. bench/bench_plot.sh generates the log and runs it.
if(TARGET varendo-plot)
    add_executable(bench_plot ${CMAKE_CURRENT_SOURCE_DIR}/bench_plot.cpp)
    target_link_libraries(bench_plot PRIVATE varendo_las)
    target_compile_definitions(bench_plot PRIVATE VARENDO_PLOT="$<TARGET_FILE:varendo-plot>")
    add_dependencies(bench_plot varendo-plot)
endif()

# Two builds of varendo-plot side by side, and where the time of a plot goes:
# bench/plot_phases.sh runs it.
add_executable(bench_plot_phases ${CMAKE_CURRENT_SOURCE_DIR}/bench_plot_phases.cpp)
