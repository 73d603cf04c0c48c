# The settings window, its Plot action and the program's entry.
if(VARENDO_GUI)
    varendo_qtest(test_main_window varendo_gui)
    varendo_test_internals(test_main_window gui)
    target_compile_definitions(test_main_window PRIVATE
        VARENDO_DEMO_DIR="${PROJECT_SOURCE_DIR}/demo")
    varendo_qtest(test_plot_action varendo_gui)
    varendo_test_internals(test_plot_action config log_plot gui)
    target_compile_definitions(test_plot_action PRIVATE
        VARENDO_DEMO_DIR="${PROJECT_SOURCE_DIR}/demo")
    # The window under the keyboard and the mouse: on the offscreen platform's own screen, on a
    # 1920x1080 one at 100 % and at 200 % scaling, and under an X server where xvfb-run exists.
    varendo_qtest(test_window_use varendo_gui)
    varendo_test_internals(test_window_use gui)
    target_compile_definitions(test_window_use PRIVATE
        VARENDO_DEMO_DIR="${PROJECT_SOURCE_DIR}/demo")
    # The offscreen platform takes the screen's size in device-independent pixels.
    foreach(scale 1 2)
        math(EXPR width "1920 / ${scale}")
        math(EXPR height "1080 / ${scale}")
        set(screen_file ${CMAKE_CURRENT_BINARY_DIR}/screen-1920x1080-x${scale}.json)
        file(WRITE ${screen_file} "{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, "
            "\"width\": ${width}, \"height\": ${height}, \"logicalDpi\": 96, "
            "\"logicalBaseDpi\": 96, \"dpr\": ${scale}}]}\n")
        add_test(NAME test_window_use_1920x1080_x${scale} COMMAND test_window_use)
        set_tests_properties(test_window_use_1920x1080_x${scale} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${screen_file}")
    endforeach()
    # Not under the sanitizers, which would stop at the X libraries' own leaks. One at a time:
    # xvfb-run -a picks its display number with a race.
    find_program(XVFB_RUN xvfb-run)
    if(XVFB_RUN AND NOT VARENDO_SANITIZE)
        foreach(name test_window_use test_main_window)
            add_test(NAME ${name}_xvfb COMMAND ${XVFB_RUN} -a -s "-screen 0 1920x1080x24"
                $<TARGET_FILE:${name}>)
            set_tests_properties(${name}_xvfb PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb"
                RESOURCE_LOCK xvfb)
        endforeach()
        add_test(NAME test_window_use_xvfb_x2 COMMAND ${XVFB_RUN} -a
            -s "-screen 0 1920x1080x24" $<TARGET_FILE:test_window_use>)
        set_tests_properties(test_window_use_xvfb_x2 PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_SCALE_FACTOR=2" RESOURCE_LOCK xvfb)
    endif()
    # Runs build/varendo as a process; it must be built first.
    if(TARGET varendo)
        varendo_gtest(test_entry)
        add_dependencies(test_entry varendo)
    endif()
endif()
