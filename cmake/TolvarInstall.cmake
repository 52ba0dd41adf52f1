# What `cmake --install` lays out under the prefix, in the folders of GNUInstallDirs: the
# executable, the desktop entry, the icons, the AppStream metainfo, the sample schedule and
# notes (read when no folder of the user's holds a schedule) and the manual page.
# scripts/install.sh installs for one user from the same layout.
include(GNUInstallDirs)

# The application's id, from the one place the program takes it from.
file(STRINGS ${PROJECT_SOURCE_DIR}/app/Constants.h app_id_line
     REGEX "^inline const QString AppId = QStringLiteral\\(\"[^\"]+\"\\);$")
string(REGEX REPLACE ".*QStringLiteral\\(\"([^\"]+)\"\\).*" "\\1" TOLVAR_APP_ID "${app_id_line}")
if(NOT TOLVAR_APP_ID)
    message(FATAL_ERROR "no AppId in app/Constants.h")
endif()

set(desktop_dir ${PROJECT_SOURCE_DIR}/assets/desktop)
configure_file(${desktop_dir}/tolvar.desktop.in
               ${CMAKE_BINARY_DIR}/install/${TOLVAR_APP_ID}.desktop @ONLY)
configure_file(${desktop_dir}/tolvar.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/install/${TOLVAR_APP_ID}.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/docs/tolvar.1.in ${CMAKE_BINARY_DIR}/install/tolvar.1 @ONLY)

install(TARGETS tolvar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/install/${TOLVAR_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/install/${TOLVAR_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN ITEMS 16 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/binoculars_${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${TOLVAR_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/assets/samples/tolvar.csv
              ${PROJECT_SOURCE_DIR}/assets/samples/read.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tolvar)
install(FILES ${CMAKE_BINARY_DIR}/install/tolvar.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
