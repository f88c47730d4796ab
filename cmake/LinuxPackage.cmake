# The Linux install and its Debian package.
# Installing: the executable, the starter library, the launcher, the icon and the metadata.
# The packaged build finds its starter library at <bin>/../share/zentrivo, so the two folders
# keep the same prefix.
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS zentrivo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY assets/library/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zentrivo)
install(FILES assets/desktop/zentrivo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The metadata names the release: the project's version.
configure_file(assets/desktop/zentrivo.metainfo.xml.in ${CMAKE_BINARY_DIR}/zentrivo.metainfo.xml
               @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/zentrivo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
    RENAME example.zentrivo.Zentrivo.metainfo.xml)
foreach(size IN LISTS ZENTRIVO_ICON_SIZES)
    install(FILES ${ZENTRIVO_ICON_DIR}/${size}x${size}/apps/zentrivo.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The manual page and the Debian changelog go compressed, the copyright file as it is.
set(ZENTRIVO_DEB_RELEASE 1)
set(ZENTRIVO_DEB_VERSION ${PROJECT_VERSION}-${ZENTRIVO_DEB_RELEASE})
set(doc_build_dir ${CMAKE_BINARY_DIR}/doc)
configure_file(assets/desktop/zentrivo.1.in ${doc_build_dir}/zentrivo.1 @ONLY)
configure_file(assets/desktop/changelog.Debian.in ${doc_build_dir}/changelog.Debian @ONLY)
foreach(doc zentrivo.1 changelog.Debian)
    file(ARCHIVE_CREATE OUTPUT ${doc_build_dir}/${doc}.gz PATHS ${doc_build_dir}/${doc}
        FORMAT raw COMPRESSION GZip COMPRESSION_LEVEL 9)
endforeach()
install(FILES ${doc_build_dir}/zentrivo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${doc_build_dir}/changelog.Debian.gz assets/desktop/copyright
    DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zentrivo)
set(CPACK_PACKAGE_VENDOR "Zentrivo")
set(CPACK_PACKAGE_CONTACT "Zentrivo <support@zentrivo.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Flashes short motivational messages while you work")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ZENTRIVO_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://zentrivo.example")
# CPack puts the summary on the first line and indents these paragraphs the Debian way.
set(CPACK_PACKAGE_DESCRIPTION "Zentrivo sits in the system tray and, every few seconds, flashes one short
motivational message above whatever you are working in, for a few tens of
milliseconds.

Messages are grouped into programs; tick the ones that take part and choose
the pace, the duration, the order, the place, the font and the colour. Each
user gets a copy of the starter library in ~/.local/share/zentrivo at the
first start.")
# dpkg-shlibdeps adds the libraries the executable links (Qt, the C++ runtime); the platform
# plugins are loaded at run time, so no linker sees them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# A source package never carries build folders or the repository itself.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/[.]git/" "/build[^/]*/" "/fuzz/corpus-run/")
include(CPack)

