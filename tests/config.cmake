varendo_gtest(test_config varendo_config)
if(VARENDO_GUI)
    varendo_gtest(test_shared_rules varendo_log_plot)
endif()
