if(VARENDO_GUI)
    # The whole-plot tests draw figures, so the tests run inside a QApplication.
    varendo_qt_gtest(test_csv_conversion varendo_log_plot varendo_csv varendo_las varendo_config)
    varendo_test_internals(test_csv_conversion log_plot)
endif()
