# What `cmake --install` puts under its prefix: the program, every table file
# the build embeds (tables/ for 128-bit blocks, tables/block192/ and
# tables/block256/ for the wide sets), the man page, the README and the licence.
include(GNUInstallDirs)

install(TARGETS rijndael-vectors RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

foreach(path IN LISTS RIJNDAEL_TABLE_FILES)
  file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}/data" "${path}")
  get_filename_component(folder "${relative}" DIRECTORY)
  install(FILES "${path}" DESTINATION "${CMAKE_INSTALL_DATADIR}/rijndael-vectors/tables/${folder}")
endforeach()

# The man page carries the project version and the paths of the installed
# files under the prefix of the install, so it is made at install time.
install(CODE "
  set(RIJNDAEL_MAN_INPUT \"${PROJECT_SOURCE_DIR}/doc/rijndael-vectors.1.in\")
  set(RIJNDAEL_MAN_OUTPUT \"${PROJECT_BINARY_DIR}/doc/installed/rijndael-vectors.1\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  set(RIJNDAEL_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  set(RIJNDAEL_DOCDIR \"${CMAKE_INSTALL_DOCDIR}\")
  set(RIJNDAEL_MANDIR \"${CMAKE_INSTALL_MANDIR}\")")
install(SCRIPT "${PROJECT_SOURCE_DIR}/cmake/install_man_page.cmake")
install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/LICENSE"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")
