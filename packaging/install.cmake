# What `cmake --install` lays out: the three programs, the log viewer and the launcher of the
# desktop menu, their manual pages, the demo working directory, the menu entries with their icon
# and software-centre metadata, the LAS log type, and the shell completions; no test, benchmark
# or generator. The Debian package (scripts/package.sh) adds its copyright and changelog, which
# a plain install leaves out.
include(GNUInstallDirs)

foreach(program varendo varendo-plot varendo-las varendo-launcher varendo-view)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
        # A stripped install (--strip, and the package) also drops the compilers' version
        # strings in .comment, as Debian's dh_strip does.
        install(CODE "if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
                COMMAND_ERROR_IS_FATAL ANY)
        endif()")
        set(page ${PROJECT_SOURCE_DIR}/man/${program}.1)
        set(page_gz ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
        # Compressed as Debian wants them; -n keeps the name and time out for identical builds.
        add_custom_command(OUTPUT ${page_gz}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
            COMMAND gzip -9nc ${page} > ${page_gz}
            DEPENDS ${page} VERBATIM)
        list(APPEND VARENDO_MAN_PAGES ${page_gz})
    endif()
endforeach()
add_custom_target(man_pages ALL DEPENDS ${VARENDO_MAN_PAGES})
install(FILES ${VARENDO_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The working files only: demo/ also holds the generator of its logs and logo.
install(FILES demo/config.txt demo/ornel.png DESTINATION ${CMAKE_INSTALL_DATADIR}/varendo/demo)
install(DIRECTORY demo/input_files DESTINATION ${CMAKE_INSTALL_DATADIR}/varendo/demo)
install(PROGRAMS scripts/slurm-batch.sh DESTINATION ${CMAKE_INSTALL_DATADIR}/varendo)

# The desktop menu: its entry starts varendo-launcher; the icon in the sizes drawn and as SVG;
# the AppStream metainfo for software centres. Both files are named after the component id.
install(FILES packaging/desktop/io.github.varendo.Varendo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 24 32 48 64 128 256)
    install(FILES packaging/icons/hicolor/${size}x${size}/apps/varendo.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES packaging/icons/hicolor/scalable/apps/varendo.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES packaging/desktop/io.github.varendo.Varendo.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The log viewer's menu entry and metainfo, and the type of LAS logs that its entry opens
# (shared-mime-info builds its database from the packages/ folder, by its trigger in a package).
if(TARGET varendo-view)
    install(FILES packaging/desktop/io.github.varendo.Viewer.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES packaging/desktop/io.github.varendo.Viewer.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES packaging/mime/varendo-las.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
    install(FILES packaging/completion/varendo-view
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
    install(FILES packaging/completion/zsh/_varendo-view
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
    install(FILES packaging/completion/fish/varendo-view.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
endif()
# bash-completion loads a command's file by the command's name when it is first completed.
install(FILES packaging/completion/varendo-plot packaging/completion/varendo-las
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
# zsh and fish look in these folders of their own (Debian's zsh and fish packages search them).
install(FILES packaging/completion/zsh/_varendo-plot packaging/completion/zsh/_varendo-las
    DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES packaging/completion/fish/varendo-plot.fish packaging/completion/fish/varendo-las.fish
    DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

# Only in the package: Debian's copyright file, the changelog and the README, compressed (-n:
# no name or time in the gzip header, for identical builds), and lintian's overrides.
set(VARENDO_PACKAGE_DOCS ${PROJECT_SOURCE_DIR}/packaging/copyright)
foreach(doc packaging/changelog README.md)
    get_filename_component(doc_name ${doc} NAME)
    set(doc_gz ${CMAKE_BINARY_DIR}/packaging/${doc_name}.gz)
    add_custom_command(OUTPUT ${doc_gz}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
        COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/${doc} > ${doc_gz}
        DEPENDS ${PROJECT_SOURCE_DIR}/${doc} VERBATIM)
    list(APPEND VARENDO_PACKAGE_DOCS ${doc_gz})
endforeach()
add_custom_target(debian_docs ALL DEPENDS ${VARENDO_PACKAGE_DOCS})
install(FILES ${VARENDO_PACKAGE_DOCS}
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/varendo COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
    RENAME varendo COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varendo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The project has no mail address of its own: the maintainer is named with an empty address,
# as in packaging/changelog, rather than with one that reaches no one.
set(CPACK_PACKAGE_CONTACT "The Varendo developers <>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-track depth plots of well logs (LAS and CSV)")
# The summary is the package's synopsis line, the description its extended text.
set(CPACK_PACKAGE_DESCRIPTION
    "Varendo turns a well log (a LAS file, or a comma-separated log that it first
converts to LAS) into a two-track depth plot, written as a JPEG and a PDF
into a time-stamped folder. Its settings live in config.txt and are edited
in one window (varendo); varendo-plot plots without a window, many logs at
once, varendo-view scrolls and zooms through a log and reads its values, and
varendo-las summarizes LAS files.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The libraries it links are found by dpkg-shlibdeps; the font the plot is drawn in is not
# linked, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
# The programs open the PDF they write with xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_STRIP_FILES ON)
# Every component in the one package: the programs and data, and Debian's documents.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
