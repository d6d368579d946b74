# Read by cpack once for each generator: the .tar.gz takes the portable folder, the .deb the
# installed layout.
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_COMPONENTS_ALL portable)
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_ARCHIVE_FILE_NAME}")
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)   # one folder, named as the archive
else()
  set(CPACK_COMPONENTS_ALL desktop)
endif()
