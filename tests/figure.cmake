if(VARENDO_GUI)
    varendo_qt_gtest(test_figure varendo_log_plot Qt6::Gui QCustomPlotQt6::QCustomPlotQt6)
    target_include_directories(test_figure PRIVATE ${PROJECT_SOURCE_DIR}/src/log_plot)
endif()
