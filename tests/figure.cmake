if(VARENDO_GUI)
    find_package(ZLIB REQUIRED)  # the PDF's deflate level is checked against zlib's default
    varendo_qt_gtest(test_figure varendo_log_plot Qt6::Gui QCustomPlotQt6::QCustomPlotQt6 ZLIB::ZLIB)
    varendo_test_internals(test_figure log_plot)
endif()
