# Read by CPack as it makes the package: DEB_MAINTAINER in the environment
# names the maintainer instead of the project's address.
if(DEFINED ENV{DEB_MAINTAINER} AND NOT "$ENV{DEB_MAINTAINER}" STREQUAL "")
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "$ENV{DEB_MAINTAINER}")
endif()
