# The figure phase in each style, side by side, on a generated 1,000,000-row log.
if(VARENDO_GUI)
    add_executable(bench_header_figure ${CMAKE_CURRENT_SOURCE_DIR}/bench_header_figure.cpp)
    target_link_libraries(bench_header_figure PRIVATE varendo_log_plot Qt6::Widgets
                          QCustomPlotQt6::QCustomPlotQt6 benchmark::benchmark)
    target_link_libraries(bench_header_figure PRIVATE varendo_log_plot_internals)
endif()
