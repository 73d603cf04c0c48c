# The header-style figure: its settings, per-curve scales, well block, tops and drawing.
if(VARENDO_GUI)
    varendo_qt_gtest(test_header_figure varendo_log_plot varendo_config Qt6::Gui
                     QCustomPlotQt6::QCustomPlotQt6)
    varendo_test_internals(test_header_figure log_plot)
endif()
