# The Debian package, built by `cpack -G DEB` in the build folder from the
# same install rules as `cmake --install`.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pendral)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Projeto Pendral")
set(CPACK_PACKAGE_CONTACT "pendral@example.org")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://pendral.example.org/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "analog wall clock that doubles as a screen saver")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Packages carry no debugging symbols; the version record lives in an
# allocated note, which stripping keeps.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Projeto Pendral <pendral@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are read off the libraries the program links, so they
# follow the build rather than a hand-kept list.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Without its Wayland plugin the toolkit runs a Wayland desktop's windows
# through XWayland, where full screen, the pointer and the about box fare
# worse; the clock still runs, so it is recommended, not required.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver | xsecurelock")
# The first line of the package's description is the summary above; this is
# the text under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Pendral shows the local time on a photographic clock dial whose hour,
minute and second hands move once a second, with a short tick each second
that can be switched off. It runs in a window or full screen, as a screen
saver of its own on every monitor, and as a hack inside xscreensaver and
xsecurelock.")

include(CPack)
