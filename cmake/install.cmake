# Installation (cmake --install) and the Debian package (cpack, through scripts/package).
#
#   games/plowpark
#   share/plowpark/                       the assets (levels), the screenshots of the store page
#   share/applications/, share/metainfo/  the launcher entry and the AppStream metadata
#   share/icons/hicolor/NxN/apps/         the icon, drawn at build time (packaging/icon)
#   share/man/man6/plowpark.6.gz          the manual page, written from --help's text
#   share/doc/plowpark/                   copyright, changelog.gz
#
# The executable finds share/plowpark from its own location, so the tree works under any prefix.
include(GNUInstallDirs)
# Games go to PREFIX/games, as Debian's policy for the games section asks.
set(PLOW_INSTALL_GAMESDIR "games" CACHE STRING "Where the executable is installed, under the prefix")

set(PLOW_APP_ID "org.plowpark.Plowpark")
set(PLOW_HOMEPAGE_URL "https://plowpark.org" CACHE STRING "The game's home page")
# Store pages fetch screenshots over the web; the files themselves ship in share/plowpark and
# are published under this address.
set(PLOW_SCREENSHOT_URL "${PLOW_HOMEPAGE_URL}/screenshots" CACHE STRING
    "Where the screenshots listed in the AppStream metadata are published")

install(DIRECTORY "${CMAKE_SOURCE_DIR}/assets/" DESTINATION "${CMAKE_INSTALL_DATADIR}/plowpark")
install(DIRECTORY "${CMAKE_SOURCE_DIR}/docs/screenshots"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/plowpark")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "plowpark")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Plowpark developers")
set(CPACK_PACKAGE_CONTACT "The Plowpark developers <games@plowpark.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "puzzle game: clear snowed-in car parks with a robot")
# dpkg wants the long description in lines of at most 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "Each level is a small snowed-in car park seen from above. Aim a snow-plough
robot and launch it: it slides and scrapes away the snow. When every parking
slot is clean and its car can reach it, the cars drive in and the level is won.
Plays with touch, mouse, keyboard or a game controller.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PLOW_HOMEPAGE_URL}")
# The shared libraries the executable links (SDL2, Box2D, Recast/Detour, Clipper, libpng, the C++
# runtime) become dependencies through dpkg-shlibdeps. SDL opens the GL and EGL libraries at run
# time, and labels read the system's DejaVu Sans, so those are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, libglx-mesa0, libegl-mesa0")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
