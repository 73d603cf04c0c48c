# The viewer benchmark: bench_view drives the viewer's window on a generated log and times its
# frames, and its open and first frame against varendo-plot. bench/bench_view.sh runs it.
if(TARGET varendo-plot AND TARGET varendo_view)
    add_executable(bench_view ${CMAKE_CURRENT_SOURCE_DIR}/bench_view.cpp)
    target_link_libraries(bench_view PRIVATE varendo_view QCustomPlotQt6::QCustomPlotQt6)
    target_include_directories(bench_view PRIVATE ${PROJECT_SOURCE_DIR}/src/view)
    target_compile_definitions(bench_view PRIVATE VARENDO_PLOT="$<TARGET_FILE:varendo-plot>")
    add_dependencies(bench_view varendo-plot)
endif()
