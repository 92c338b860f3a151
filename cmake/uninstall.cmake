# `make uninstall`: removes what `make install` wrote, as its list MANIFEST
# (one path a line, under DESTDIR when that is set) says, then the
# directories of the package's own documentation that are left empty, then
# the list.
#   DESTDIR=... cmake -DMANIFEST=build/installed-files.txt -P cmake/uninstall.cmake
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} is missing (make install writes it).")
endif()
file(STRINGS "${MANIFEST}" VX_FILES)
set(VX_DIRS)
foreach(listed IN LISTS VX_FILES)
  set(path "$ENV{DESTDIR}${listed}")
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(STATUS "Removing: ${path}")
    file(REMOVE "${path}")
  endif()
  # The package's own directories: share/doc/vornax and those below it.
  get_filename_component(dir "${path}" DIRECTORY)
  while(dir MATCHES "/share/doc/vornax(/|$)")
    list(APPEND VX_DIRS "${dir}")
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES VX_DIRS)
# Deepest first, so that a directory's empty subdirectories go before it.
list(SORT VX_DIRS ORDER DESCENDING)
foreach(dir IN LISTS VX_DIRS)
  file(GLOB left LIST_DIRECTORIES true "${dir}/*" "${dir}/.*")
  if(IS_DIRECTORY "${dir}" AND NOT IS_SYMLINK "${dir}" AND NOT left)
    file(REMOVE_RECURSE "${dir}")
  endif()
endforeach()
file(REMOVE "${MANIFEST}")
