# The header-style figure: its settings, per-curve scales, well block, tops and drawing.
if(VARENDO_GUI)
    varendo_qt_gtest(test_header_figure varendo_log_plot varendo_config Qt6::Gui
                     QCustomPlotQt6::QCustomPlotQt6)
    target_include_directories(test_header_figure PRIVATE ${PROJECT_SOURCE_DIR}/src/log_plot)
endif()
