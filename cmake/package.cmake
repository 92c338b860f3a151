# Installing the package (`make install`, `cmake --install`) and the Debian
# package (`make deb`, CPack). Each program installs itself, its manual page
# and its completion (vornax_install); here: the guides, the examples, the
# licence terms and the changelog under share/doc/vornax, laid out as in the
# repository so that the README's links hold there too.

# The maintainer of the package; DEB_MAINTAINER in the environment of
# `make deb` (or of cmake --install) names another.
set(VORNAX_MAINTAINER "The VORNAX developers <vornax@example.org>")

file(GLOB VORNAX_GUIDES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/*.md)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/THIRD-PARTY.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# QNT's guide, where its goodbye screen names it (PACKAGEDOCUMENT).
install(FILES ${CMAKE_SOURCE_DIR}/qnt/QNT.DOC DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${VORNAX_GUIDES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/pictures DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(CODE "set(VX_CHANGES \"${CMAKE_SOURCE_DIR}/CHANGELOG.md\")
set(VX_PACKAGE vornax)
set(VX_MAINTAINER \"${VORNAX_MAINTAINER}\")
if(DEFINED ENV{DEB_MAINTAINER} AND NOT \"\$ENV{DEB_MAINTAINER}\" STREQUAL \"\")
  set(VX_MAINTAINER \"\$ENV{DEB_MAINTAINER}\")
endif()
set(VX_STAGE \"${CMAKE_BINARY_DIR}/package\")
set(VX_DOCDIR \"${CMAKE_INSTALL_DOCDIR}\")
include(\"${CMAKE_SOURCE_DIR}/cmake/changelog.cmake\")")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vornax)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VORNAX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "environment for DOS batch files, screens and menus, and a contact manager")
set(VORNAX_VXCMD_LINE "")
if(TARGET vxcmd)
  set(VORNAX_VXCMD_LINE ";\n * vxcmd: the DOS command interpreter that runs the batch files")
endif()
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "VORNAX is a set of text-mode programs for writing and running DOS batch
files in a Linux terminal. Files made with the DOS programs (settings, screen
files, menu data, contacts) open byte for byte as they are.
 * vornax: a menu bar, a full-screen editor for batch files, a painter for
   80x25 coloured text screens, a designer for a personal menu, help;
 * vxshow: puts a stored screen on the terminal, or into an ANSI file;
 * vxmenu: shows the personal menu (sixel, kitty, iTerm2 images or text)
   and runs the batch file CUSTMENU.BAT with the choice;
 * qnt: a contact manager with phone messages, a call list and modem
   dialing${VORNAX_VXCMD_LINE}.
They work in any terminal of 80x25 or more, over ssh too.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The shared libraries the programs need, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Read when the package is made, so that DEB_MAINTAINER counts then.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/package_maintainer.cmake)
include(CPack)
