# Faults from outside (saves, output files, the logo) and the window under awkward input.
if(VARENDO_GUI)
    varendo_qt_gtest(test_faults varendo_gui)
    varendo_test_internals(test_faults config log_plot)
    varendo_qtest(test_window_abuse varendo_gui)
    target_compile_definitions(test_window_abuse PRIVATE
        VARENDO_DEMO_DIR="${PROJECT_SOURCE_DIR}/demo")
endif()
