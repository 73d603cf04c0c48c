# The log viewer: its window driven by events, its readout, export and settings.
if(VARENDO_GUI)
    varendo_qtest(test_viewer varendo_view)
    varendo_test_internals(test_viewer view)
    # Under an X server too, where xvfb-run exists (not under the sanitizers, which stop at the X
    # libraries' own leaks); one at a time, as xvfb-run -a picks its display with a race.
    find_program(XVFB_RUN xvfb-run)
    if(XVFB_RUN AND NOT VARENDO_SANITIZE)
        add_test(NAME test_viewer_xvfb COMMAND ${XVFB_RUN} -a -s "-screen 0 1920x1080x24"
            $<TARGET_FILE:test_viewer>)
        set_tests_properties(test_viewer_xvfb PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb"
            RESOURCE_LOCK xvfb)
    endif()
endif()
# The LAS log type of the desktop and the viewer's menu entry that opens it.
find_program(BASH bash)
if(BASH)
    add_test(NAME mime_type COMMAND ${BASH} ${CMAKE_CURRENT_LIST_DIR}/mime_type.sh ${PROJECT_SOURCE_DIR})
endif()
