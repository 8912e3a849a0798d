# Debian package of the installed tree (scripts/package): build/lumora_<version>_amd64.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tarvik")
set(CPACK_PACKAGE_CONTACT "Lumora developers <dev@lumora.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "prepares retail label-printing scales for work")
set(CPACK_PACKAGE_DESCRIPTION
    "Lumora keeps a shop's goods catalogue in a project file, previews the\n\
labels the scales print, binds goods to quick-call keys, sets the terminal\n\
options and uploads everything to the scales over Ethernet or a serial port,\n\
or writes it to a USB flash drive. lumora-cli uploads to many scales at once\n\
from scripts; scalesim answers like a scale.")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies come from the binaries themselves, not from a hand-written list.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The program opens "Data.mdb" through Qt's SQLite driver, a plugin no binary links.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
include(CPack)
