# The log viewer: its window driven by events, its readout, export and settings.
if(VARENDO_GUI)
    varendo_qtest(test_viewer varendo_view)
    varendo_test_internals(test_viewer view)
endif()
