# The Debian package: `cmake --build build --target package` writes
# build/glyphcut_VERSION_ARCH.deb with everything that `cmake --install`
# puts in place. Its dependencies are worked out from the programs by
# dpkg-shlibdeps; the desktop's caches (menu, icons, file types, manual
# index) follow through the triggers of the packages that own them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "${PROJECT_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "GLYPHCUT")
set(CPACK_PACKAGE_CONTACT "GLYPHCUT developers <info@glyphcut.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn a bitmap picture of a font into font data text")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://glyphcut.org")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "GLYPHCUT reads a Windows bitmap that holds the characters of a fixed-size
font in a grid of equal cells and writes every cell as rows of 0 and 1, one
character per pixel (.gly font data text).

This package holds the desktop program glyphcut; the command-line program
glyphcut-convert, which writes the same text byte for byte; and
glyphcut-export, which turns the text into a C or C++ header, a Pascal
include file, a BDF font, a PSF2 console font or a sheet to edit.")

include(CPack)
