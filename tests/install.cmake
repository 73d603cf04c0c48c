# What `cmake --install` lays out, run from a temporary prefix; varendo-plot --demo from the
# build folder; and the manual pages against the programs' --help.
find_program(BASH bash)
if(BASH AND TARGET varendo-plot AND TARGET varendo-las AND TARGET varendo)
    add_test(NAME install_run
        COMMAND ${BASH} ${CMAKE_CURRENT_LIST_DIR}/install_run.sh ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
    set_tests_properties(install_run PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()
if(BASH AND TARGET varendo-plot)
    add_test(NAME demo_copy
        COMMAND ${BASH} ${CMAKE_CURRENT_LIST_DIR}/demo_copy.sh $<TARGET_FILE:varendo-plot> ${PROJECT_SOURCE_DIR})
endif()
if(BASH)
    foreach(program varendo varendo-plot varendo-las varendo-launcher varendo-view)
        set(page ${PROJECT_SOURCE_DIR}/man/${program}.1)
        if(program STREQUAL "varendo" OR program STREQUAL "varendo-launcher")
            # These take no options: their pages are checked for their sections only.
            add_test(NAME man_page_${program}
                COMMAND ${BASH} ${CMAKE_CURRENT_LIST_DIR}/man_page_options.sh ${page})
        elseif(TARGET ${program})
            add_test(NAME man_page_${program}
                COMMAND ${BASH} ${CMAKE_CURRENT_LIST_DIR}/man_page_options.sh ${page}
                        $<TARGET_FILE:${program}>)
        endif()
    endforeach()
endif()

# The desktop menu's launcher, from the build folder; the bash completions against --help.
if(BASH AND TARGET varendo-launcher AND TARGET varendo AND TARGET varendo-plot)
    add_test(NAME launcher_run
        COMMAND ${BASH} ${CMAKE_CURRENT_LIST_DIR}/launcher_run.sh ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
endif()
if(BASH)
    foreach(program varendo-plot varendo-las varendo-view)
        if(TARGET ${program})
            add_test(NAME completion_${program}
                COMMAND ${BASH} ${CMAKE_CURRENT_LIST_DIR}/completion_options.sh
                        ${PROJECT_SOURCE_DIR}/packaging/completion/${program} $<TARGET_FILE:${program}>)
        endif()
    endforeach()
    add_test(NAME completion_zsh_fish
        COMMAND ${BASH} ${CMAKE_CURRENT_LIST_DIR}/completion_shells.sh
                ${PROJECT_SOURCE_DIR}/packaging/completion)
endif()
