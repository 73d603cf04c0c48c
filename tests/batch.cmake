if(TARGET varendo_batch)
    # The batch runner's pieces, without running a plot.
    varendo_gtest(test_batch varendo_batch)
    varendo_test_internals(test_batch batch)
endif()
if(TARGET varendo-plot)
    # Three shards of one list, under GNU parallel and as a Slurm job array on a one-node
    # cluster that the test starts itself; skipped (code 77) when a package is missing.
    foreach(runner parallel slurm)
        add_test(NAME shards_${runner}
            COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/shards/${runner}.sh
                    $<TARGET_FILE:varendo-plot> ${PROJECT_SOURCE_DIR})
        set_tests_properties(shards_${runner} PROPERTIES
            SKIP_RETURN_CODE 77 TIMEOUT 420 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endforeach()
endif()
if(TARGET varendo_batch)
    # The pool with stand-in workers (a shell script): jobs at once, interruptions, settings.
    varendo_gtest(test_batch_pool varendo_batch)
endif()
