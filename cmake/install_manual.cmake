# Installs one manual page, run by `cmake --install` (and CPack) for each
# program: VX_PAGE gzipped into VX_MANDIR under the prefix being installed
# to, with the package's documentation directory as the page names it
# (/usr/share/doc/vornax) turned into the one this prefix gives.
# Set by the caller: VX_PAGE, VX_STAGE (a directory of the build for the
# gzipped page), VX_MANDIR and VX_DOCDIR (relative to the prefix).
if(NOT EXISTS "${VX_PAGE}")
  return()
endif()
get_filename_component(VX_PAGENAME "${VX_PAGE}" NAME)
# One directory for each place installed to, so that two installs at once
# (a package being made, a test) do not share their files.
string(MD5 VX_PLACE "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(VX_STAGE "${VX_STAGE}/${VX_PLACE}")
file(READ "${VX_PAGE}" VX_TEXT)
string(REPLACE "/usr/share/doc/vornax" "${CMAKE_INSTALL_PREFIX}/${VX_DOCDIR}" VX_TEXT "${VX_TEXT}")
file(MAKE_DIRECTORY "${VX_STAGE}/man1")
file(WRITE "${VX_STAGE}/man1/${VX_PAGENAME}" "${VX_TEXT}")
# gzip -n leaves the name and time out of the file, so that the same page
# gives the same bytes (Debian asks for -9n).
execute_process(COMMAND gzip -9nf "${VX_STAGE}/man1/${VX_PAGENAME}" RESULT_VARIABLE VX_GZIP)
if(NOT VX_GZIP EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${VX_PAGENAME}")
endif()
file(INSTALL "${VX_STAGE}/man1/${VX_PAGENAME}.gz" DESTINATION "${CMAKE_INSTALL_PREFIX}/${VX_MANDIR}")
