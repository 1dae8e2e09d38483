# What an installation holds, and the Debian package made from it (scripts/package.sh):
#   /usr/lib/quillon/        Quillon, QuillonStarter, quillonctl (the starter lies beside)
#   /usr/bin/                quillon and quillonctl, links to the programs
#   /usr/share/quillon/      the event sounds
#   /usr/share/applications, /usr/share/metainfo, /usr/share/icons/hicolor, /usr/share/man/man1 (English),
#                            /usr/share/man/de/man1 (German)
#   /usr/share/doc/quillon/  copyright, changelog, README, settings
# The programs find the starter beside them and the sounds in ../../share/quillon/sounds.

set(QUILLON_VERSION 1.13.0)
set(QUILLON_ID de.quillon.Quillon)
# Where the organisation publishes docs/screenshot.png, for software centres.
set(QUILLON_SCREENSHOT_URL "https://quillon.example.org/screenshot.png" CACHE STRING
    "Address of the screenshot named in the AppStream data")

install(FILES ${QUILLON_SOUNDS} DESTINATION share/quillon/sounds)

file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/links)
file(CREATE_LINK ../lib/quillon/Quillon ${CMAKE_BINARY_DIR}/links/quillon SYMBOLIC)
file(CREATE_LINK ../lib/quillon/quillonctl ${CMAKE_BINARY_DIR}/links/quillonctl SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/links/quillon ${CMAKE_BINARY_DIR}/links/quillonctl
        DESTINATION bin)

install(FILES ${PROJECT_SOURCE_DIR}/data/${QUILLON_ID}.desktop DESTINATION share/applications)
configure_file(${PROJECT_SOURCE_DIR}/data/${QUILLON_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/data/${QUILLON_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/data/${QUILLON_ID}.metainfo.xml DESTINATION share/metainfo)

install(FILES ${PROJECT_SOURCE_DIR}/data/icons/quillon.svg
        DESTINATION share/icons/hicolor/scalable/apps)
set(QUILLON_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
add_custom_command(OUTPUT ${QUILLON_ICON_DIR}/256x256/apps/quillon.png
  COMMAND quillon_icon_export ${QUILLON_ICON_DIR}
  DEPENDS quillon_icon_export
  COMMENT "The icon in the icon theme's sizes")
add_custom_target(quillon_icons ALL DEPENDS ${QUILLON_ICON_DIR}/256x256/apps/quillon.png)
install(DIRECTORY ${QUILLON_ICON_DIR} DESTINATION share/icons)

quillon_man_pages(quillon quillonctl QuillonStarter)

# The changelog Debian wants, compressed without a time stamp.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/changelog ${CMAKE_BINARY_DIR}/doc/changelog.Debian
  COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/doc/changelog.Debian
  DEPENDS ${PROJECT_SOURCE_DIR}/data/changelog)
add_custom_target(quillon_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz)
install(FILES ${PROJECT_SOURCE_DIR}/data/copyright ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz
              ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/settings.md
              ${PROJECT_SOURCE_DIR}/docs/security.md
        DESTINATION share/doc/quillon)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillon)
set(CPACK_PACKAGE_VERSION ${QUILLON_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quillon developers <quillon@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "serverless messenger for the local network, accessible")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Quillon sends text messages straight to the workstations of one
organisation's local network, each confirmed by a receipt. Everyone online
is listed with status and the time since; unread conversations wait in an
inbox; a message for someone offline is delivered when the workstation is
seen again.

It is built for blind and visually impaired people as much as for sighted
ones: everything works from the keyboard, also while the window is hidden,
and every event can be heard as a sound, a voice or through the Orca screen
reader. The package also holds quillonctl, the administrator's command-line
tool.")
# The libraries the programs link are read off the binaries; what they load at run time is named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "hicolor-icon-theme")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland, xdg-desktop-portal, speech-dispatcher, speech-dispatcher-espeak-ng, pulseaudio | pipewire-pulse, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "orca")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
