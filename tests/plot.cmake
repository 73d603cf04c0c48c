if(VARENDO_GUI)
    # The first phase and the plot job stop before the figure in these tests.
    varendo_gtest(test_track_scales varendo_log_plot varendo_las varendo_config)
    varendo_test_internals(test_track_scales log_plot)
    varendo_gtest(test_plot_job varendo_log_plot varendo_las varendo_config)
    if(TARGET varendo-plot)
        # Runs the built command in a temporary working directory; writes its logo with QImage.
        varendo_gtest(test_varendo_plot Qt6::Gui varendo_batch)
        add_dependencies(test_varendo_plot varendo-plot)
        # Full disks, kills, odd inputs and names, interruptions, shared reports.
        varendo_gtest(test_plot_command_faults Qt6::Gui varendo_batch)
        add_dependencies(test_plot_command_faults varendo-plot)
    endif()
endif()
