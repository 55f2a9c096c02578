# Debian packages, one per component: `game` is ludo-zarnico (the window), `server` is
# ludo-zarnico-server (the service under systemd). scripts/package builds them;
# scripts/check-packages checks them.

set(LUDO_PACKAGE_MAINTAINER "Ludo Zarnico team <packages@ludo-zarnico.org>"
    CACHE STRING "Maintainer field of the Debian packages")
set(LUDO_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(_ludo_pkg_out ${PROJECT_BINARY_DIR}/packaging)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Debian wants changelogs and manual pages compressed at the highest level, without a timestamp.
function(ludo_gzip_for_package source output)
  get_filename_component(directory ${output} DIRECTORY)
  file(MAKE_DIRECTORY ${directory})
  add_custom_command(
    OUTPUT ${output}
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" gzip ${source} ${output}
    DEPENDS ${source}
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY LUDO_PACKAGE_FILES ${output})
endfunction()

set(LUDO_PACKAGE_COMPONENTS server)
if(LUDO_BUILD_APP)
  list(APPEND LUDO_PACKAGE_COMPONENTS game)
endif()

set(_ludo_pkg_names_server ludo-zarnico-server)
set(_ludo_pkg_names_game ludo-zarnico)
foreach(component IN LISTS LUDO_PACKAGE_COMPONENTS)
  set(package ${_ludo_pkg_names_${component}})
  ludo_gzip_for_package(${LUDO_PACKAGING_DIR}/changelog ${_ludo_pkg_out}/${package}/changelog.gz)
  install(FILES ${_ludo_pkg_out}/${package}/changelog.gz ${LUDO_PACKAGING_DIR}/copyright
          DESTINATION share/doc/${package} COMPONENT ${component})
endforeach()

# --- the server: program, unit, default config, manual, operators' guide
ludo_gzip_for_package(${LUDO_PACKAGING_DIR}/server/ludo-server.1 ${_ludo_pkg_out}/ludo-server.1.gz)
ludo_gzip_for_package(${PROJECT_SOURCE_DIR}/docs/operating.md ${_ludo_pkg_out}/operating.md.gz)
install(FILES ${_ludo_pkg_out}/ludo-server.1.gz DESTINATION share/man/man1 COMPONENT server)
install(FILES ${_ludo_pkg_out}/operating.md.gz DESTINATION share/doc/ludo-zarnico-server
        COMPONENT server)
install(FILES ${LUDO_PACKAGING_DIR}/server/ludo-zarnico-server.service
        DESTINATION /lib/systemd/system COMPONENT server)
install(FILES ${LUDO_PACKAGING_DIR}/server/server.json DESTINATION /etc/ludo-zarnico
        COMPONENT server)

# --- the game's manual (program, desktop entry and icon are installed by app/)
if(LUDO_BUILD_APP)
  ludo_gzip_for_package(${LUDO_PACKAGING_DIR}/game/ludo.6 ${_ludo_pkg_out}/ludo.6.gz)
  install(FILES ${_ludo_pkg_out}/ludo.6.gz DESTINATION share/man/man6 COMPONENT game)
endif()

get_property(_ludo_package_files GLOBAL PROPERTY LUDO_PACKAGE_FILES)
add_custom_target(ludo_package_files ALL DEPENDS ${_ludo_package_files})

# --- CPack
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ludo-zarnico)
set(CPACK_PACKAGE_VENDOR "The Ludo Zarnico developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL ${LUDO_PACKAGE_COMPONENTS})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LUDO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME ludo-zarnico-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "adduser, init-system-helpers (>= 1.54)")
set(CPACK_DEBIAN_SERVER_PACKAGE_SUGGESTS "sqlite3, nginx")
set(CPACK_DEBIAN_SERVER_DESCRIPTION
    "Ludo Zarnico server: accounts, realtime rooms and chat
The services the Ludo Zarnico game talks to, in one process on one port:
accounts and player data, realtime rooms with matchmaking, chat presence and
invitations, and a sandbox of the social network. Data is kept in an SQLite
database under /var/lib/ludo-zarnico.
.
This package runs the server as the systemd service ludo-zarnico-server under
its own system user, in a read-only view of the system, with its settings in
/etc/ludo-zarnico/server.json.")
# Written at configure time: CPack takes the maintainer scripts and conffiles as files.
set(_ludo_control ${_ludo_pkg_out}/control-server)
file(MAKE_DIRECTORY ${_ludo_control})
file(WRITE ${_ludo_control}/conffiles "/etc/ludo-zarnico/server.json\n")
foreach(script postinst prerm postrm)
  file(COPY ${LUDO_PACKAGING_DIR}/server/${script} DESTINATION ${_ludo_control}
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                        WORLD_READ WORLD_EXECUTE)
endforeach()
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    ${_ludo_control}/conffiles ${_ludo_control}/postinst ${_ludo_control}/prerm
    ${_ludo_control}/postrm)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME ludo-zarnico)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# QML modules and Qt plugins are loaded at run time, so the library scan cannot see them.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS
    "qml6-module-qtquick, qml6-module-qtquick-shapes, qml6-module-qtquick-window, qml6-module-qtqml-workerscript, qml6-module-qtquick-dialogs, qml6-module-qtquick-controls, qml6-module-qtquick-layouts, qml6-module-qtquick-templates, qml6-module-qt-labs-folderlistmodel, libqt6svg6, fonts-dejavu-core")
# gdbus shows the reminders that systemd user timers keep while the game is closed.
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "fonts-noto-color-emoji, libglib2.0-bin")
set(CPACK_DEBIAN_GAME_DESCRIPTION
    "Ludo Zarnico: Ludo for two or four players
The classic board game of Ludo in a window: bring your four pawns out with a
six, race them around the board, capture your opponents' pawns and bring all
of yours home first. Play against bots offline, or online against other
players through a shared Ludo Zarnico server.
.
Without a server given, the game runs the services it needs inside its own
process.")

include(CPack)
