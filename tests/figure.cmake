if(VARENDO_GUI)
    varendo_qt_gtest(test_figure varendo_log_plot Qt6::Gui QCustomPlotQt6::QCustomPlotQt6)
    varendo_test_internals(test_figure log_plot)
endif()
