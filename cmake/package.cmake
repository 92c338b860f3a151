# Installing the package (`make install`, `cmake --install`) and the Debian
# package (`make deb`, CPack): the four programs, their manual pages, the
# guides and the examples under share/doc, the font acknowledgements.
include(GNUInstallDirs)

foreach(program vornax vxshow vxmenu qnt)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${CMAKE_SOURCE_DIR}/man/${program}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()

file(GLOB VORNAX_GUIDES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/*.md)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${VORNAX_GUIDES} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/pictures DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vornax)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "VORNAX developers <vornax@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "DOS batch-file environment, screen viewer, graphic menu and contact manager")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "VORNAX writes DOS batch files with screens and menus in any terminal:\n vornax (the environment), vxshow (shows a stored screen), vxmenu (the\n personal menu in graphics) and qnt (a contact manager with modem dialing).")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The shared libraries the programs need, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
