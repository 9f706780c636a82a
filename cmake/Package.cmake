# SPDX-License-Identifier: MIT
# The Debian package (./package, cpack -G DEB): what the install rules install, the Debian
# changelog, and the run-time packages that no library link reveals.
include(GNUInstallDirs)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME horae)
set(CPACK_PACKAGE_VENDOR "The Horae developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "countdown timers and a clock in very large digits")
set(CPACK_PACKAGE_DESCRIPTION
    "Desktop time-keeping utilities, readable across a room: countdown, a
full-window countdown with reminder beeps, flashing colours and a centred STOP
at the end; countdown_strip, the same countdown in a strip across the top of
the screen, above all windows; and clock, the local time in very large digits.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_VENDOR} <${HORAE_CONTACT_ADDRESS}>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${HORAE_HOMEPAGE}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Fonts come through fontconfig, the xcb platform plugin is loaded at start, the icon theme's
# index tells where its sizes are, and the sound library is loaded when a beep is near (not
# linked, so shlibdeps cannot see it); a sound server and the toolkit's translations are optional.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-liberation, qt6-qpa-plugins, hicolor-icon-theme, libpulse0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse, qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)

# The changelog only a Debian package carries (a native one: changelog.gz), in a component a
# plain install leaves out.
configure_file(${PROJECT_SOURCE_DIR}/dist/debian/changelog.in debian/changelog @ONLY)
add_custom_command(OUTPUT debian/changelog.gz
    COMMAND gzip -9n -c changelog > changelog.gz
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/debian
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog)
add_custom_target(horae_debian_changelog ALL DEPENDS debian/changelog.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)
include(CPack)
