if(VARENDO_GUI)
    varendo_qt_gtest(test_jpeg_encoder varendo_log_plot Qt6::Gui)
    varendo_test_internals(test_jpeg_encoder log_plot)
endif()
