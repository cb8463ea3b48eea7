# The install layout: programs in bin/, the product data (cfg.ini, catalogues, skins) in
# share/vorlyn/ (the programs look there when it is not beside them), the desktop entry, icons
# and AppStream file where desktops look for them, the udev rule, manual pages. `cpack -G DEB`
# (scripts/package) makes a Debian package of it.
include(GNUInstallDirs)
set(data_dir ${CMAKE_INSTALL_DATADIR}/vorlyn)

install(TARGETS vorlynctl vorlyn-devsim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/data/cfg.ini ${CMAKE_SOURCE_DIR}/data/text.xml
        DESTINATION ${data_dir})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/Text ${CMAKE_SOURCE_DIR}/data/examples
        DESTINATION ${data_dir})
install(FILES ${CMAKE_SOURCE_DIR}/data/udev/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
        RENAME udev.md)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The AppStream file lists the configured devices' USB ids, as the udev rule does.
set(metainfo ${CMAKE_BINARY_DIR}/${VORLYN_APP_ID}.metainfo.xml)
add_custom_command(OUTPUT ${metainfo}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:vorlynctl> --data-dir ${CMAKE_SOURCE_DIR}/data
            --user-dir ${CMAKE_BINARY_DIR}/metainfo-user udev-rule --modalias
            > ${CMAKE_BINARY_DIR}/modaliases.txt
    COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/packaging/${VORLYN_APP_ID}.metainfo.xml.in
            -DOUT=${metainfo} -DMODALIASES=${CMAKE_BINARY_DIR}/modaliases.txt
            -DVERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/cmake/Metainfo.cmake
    DEPENDS vorlynctl ${CMAKE_SOURCE_DIR}/data/cfg.ini
            ${CMAKE_SOURCE_DIR}/packaging/${VORLYN_APP_ID}.metainfo.xml.in
            ${CMAKE_SOURCE_DIR}/cmake/Metainfo.cmake
    COMMENT "Writing the AppStream file")
add_custom_target(vorlyn_metainfo ALL DEPENDS ${metainfo})
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

if(VORLYN_BUILD_GUI)
    install(TARGETS vorlyn RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/skins ${CMAKE_BINARY_DIR}/bin/skins_ember
            DESTINATION ${data_dir} PATTERN .generated EXCLUDE)
    install(FILES ${CMAKE_BINARY_DIR}/bin/appico.ico DESTINATION ${data_dir})
    install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/${VORLYN_APP_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/vorlyn.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorlyn)
set(CPACK_PACKAGE_VENDOR "The Vorlyn developers")
set(CPACK_PACKAGE_CONTACT "The Vorlyn developers <dev@vorlyn.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Configuration utility for the Vorlyn gaming mouse")
set(CPACK_PACKAGE_DESCRIPTION
    "Keeps up to twelve profiles of the gaming mouse (buttons, macros, DPI levels, report rate, \
lift-off, lighting, pointer settings) and writes them to the device. Includes vorlynctl for \
the terminal and a udev rule that gives the user at the seat access to the device.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt chooses its platform plugin at run time: Wayland sessions need this one.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${CMAKE_SOURCE_DIR}/packaging/postinst;${CMAKE_SOURCE_DIR}/packaging/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
