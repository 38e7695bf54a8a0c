# The Debian package: `cpack -G DEB` in the build directory makes
# tessaval_<version>_<architecture>.deb from the install() rules. Its library
# dependencies are read off the program by dpkg-shlibdeps.
# The Windows build makes its installer and zip instead.
if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/WindowsPackaging.cmake)
    return()
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tessaval developers")
set(CPACK_PACKAGE_CONTACT "${TESSAVAL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${PROJECT_HOMEPAGE_URL}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

find_program(TESSAVAL_DPKG dpkg)
if(TESSAVAL_DPKG)
    execute_process(COMMAND ${TESSAVAL_DPKG} --print-architecture
        OUTPUT_VARIABLE TESSAVAL_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE)
else()
    set(TESSAVAL_DEB_ARCH amd64)
endif()

set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${TESSAVAL_DEB_ARCH})
set(CPACK_DEBIAN_FILE_NAME "${CPACK_PACKAGE_NAME}_${CPACK_PACKAGE_VERSION}_${TESSAVAL_DEB_ARCH}.deb")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's libraries only recommend the platform plugins, and without one the
# window cannot open. The window asks for Arial, which fontconfig maps onto
# Liberation Sans, whose metrics are Arial's: the memo's explanation is
# broken into lines that fit its width in them, and wraps in any other font.
# In a Wayland session the window opens natively with Qt's Wayland plugin;
# without it, only through X11.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
# CPack puts the summary line in front of this.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tessaval is a number puzzle: put the numbers 1 to 16 on a 4x4 board so that
every two cells that touch horizontally or vertically add up to a prime.
Each of the two search buttons runs an exhaustive search over more than
1.6 billion arrangements and lists every solution as it is found, with a
live count and the time taken.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
