# `cpack` in the build folder makes a .deb (installs under /usr, the generator's default) and a
# .tar.gz (unpack anywhere, run bin/parcelhop).
set(CPACK_PACKAGE_NAME parcelhop)
set(CPACK_PACKAGE_VENDOR "Parcelhop")
set(CPACK_PACKAGE_CONTACT "Parcelhop developers <parcelhop@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A casual 3D puzzle game: swipe the courier, deliver the packages")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries come from the binary itself; the font is read from the system's font folder and
# Mesa provides GL where there is no vendor driver. SDL opens GL through libEGL.so.1, which only
# the EGL dispatcher (libegl1) provides.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libegl1, libegl-mesa0, libgl1-mesa-dri")
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
include(CPack)
