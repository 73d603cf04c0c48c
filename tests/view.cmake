# The log viewer: its window driven by events, its readout, export and settings.
if(VARENDO_GUI)
    varendo_qtest(test_viewer varendo_view)
    varendo_test_internals(test_viewer view)
endif()
# The LAS log type of the desktop and the viewer's menu entry that opens it.
find_program(BASH bash)
if(BASH)
    add_test(NAME mime_type COMMAND ${BASH} ${CMAKE_CURRENT_LIST_DIR}/mime_type.sh ${PROJECT_SOURCE_DIR})
endif()
