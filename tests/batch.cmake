if(TARGET varendo_batch)
    # The batch runner's pieces, without running a plot.
    varendo_gtest(test_batch varendo_batch)
endif()
