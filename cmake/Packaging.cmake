# The project's name towards desktops and Debian, and the Debian package that
# `cpack -G DEB` builds (scripts/package.sh).

# One reverse-DNS id names the desktop entry, the icon and the AppStream metadata.
set(BIORHYTHM_APP_ID io.github.biorhythm_chart.biorhythm)
set(BIORHYTHM_HOMEPAGE https://github.com/biorhythm-chart/biorhythm)
set(BIORHYTHM_MAINTAINER "Biorhythm developers <biorhythm-chart@users.noreply.github.com>")

set(CPACK_PACKAGE_NAME biorhythm)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Biorhythm developers")
set(CPACK_PACKAGE_CONTACT ${BIORHYTHM_MAINTAINER})
set(CPACK_PACKAGE_HOMEPAGE_URL ${BIORHYTHM_HOMEPAGE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chart of a person's biorhythm, with a Japanese user interface")
# Debian shows the long description as it stands: lines of less than 80 characters.
set(CPACK_PACKAGE_DESCRIPTION [[
Draws the physical (23-day), emotional (28-day) and intellectual (33-day)
biorhythm of a person over 40 days with today in the middle. The chart moves
5 or 38 days either way and jumps to any date; a list of people and their
birth dates is kept in the user's own settings. The chart can also be written
to a PNG or SVG file from the command line.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Debian's policy: directories 0755, whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt libraries as dpkg-shlibdeps finds them in the executable, a font for the Japanese
# texts and Qt's own Japanese texts (qtbase_ja), which the windows load. Debian ships the
# platform plugins the program loads, xcb for the windows and offscreen for --render, in
# libqt6gui6 itself (qt6-qpa-plugins holds only VNC and TUIO).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk | fonts-ipafont-gothic, qt6-translations-l10n")

include(CPack)
