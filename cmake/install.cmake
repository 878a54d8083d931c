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

# The man page carries the project version.
configure_file("${PROJECT_SOURCE_DIR}/doc/rijndael-vectors.1.in"
               "${PROJECT_BINARY_DIR}/doc/rijndael-vectors.1" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/doc/rijndael-vectors.1"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/LICENSE"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")
