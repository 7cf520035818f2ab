# Read by CPack for each package it makes: a Debian package from a build folder
# without Debian's layout is a local one, named so, and says how to make Debian's.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_QUILLOCK_DEB_LAYOUT)
  message(NOTICE "quillock: this package puts the game under ${CPACK_PACKAGING_INSTALL_PREFIX} and is no Debian package; "
                 "for Debian's, configure with -DQUILLOCK_DEB_LAYOUT=ON and run cpack -G DEB again")
endif()
