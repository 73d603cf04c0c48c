# The settings window, its Plot action and the program's entry.
if(VARENDO_GUI)
    if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/test_main_window.cpp)
        varendo_qtest(test_main_window varendo_gui)
        target_compile_definitions(test_main_window PRIVATE
            VARENDO_DEMO_DIR="${PROJECT_SOURCE_DIR}/demo")
    endif()
    if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/test_plot_action.cpp)
        varendo_qtest(test_plot_action varendo_gui)
        target_compile_definitions(test_plot_action PRIVATE
            VARENDO_DEMO_DIR="${PROJECT_SOURCE_DIR}/demo")
    endif()
    # Runs build/varendo as a process; it must be built first.
    if(TARGET varendo AND EXISTS ${CMAKE_CURRENT_LIST_DIR}/test_entry.cpp)
        varendo_gtest(test_entry)
        add_dependencies(test_entry varendo)
    endif()
endif()
