if(VARENDO_GUI)
    varendo_qt_gtest(test_jpeg_encoder varendo_log_plot Qt6::Gui)
    target_include_directories(test_jpeg_encoder PRIVATE ${PROJECT_SOURCE_DIR}/src/log_plot)
endif()
