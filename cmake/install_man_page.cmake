# Run by `cmake --install` (install(SCRIPT) in cmake/install.cmake): the man
# page names the installed table files, schema and README by their full paths,
# and the prefix is known only now (`--prefix` chooses it at install time), so
# the page is made here from doc/rijndael-vectors.1.in and then installed.
# Set by the install(CODE) before it: RIJNDAEL_MAN_INPUT, RIJNDAEL_MAN_OUTPUT,
# PROJECT_VERSION and the GNUInstallDirs folders RIJNDAEL_DATADIR,
# RIJNDAEL_DOCDIR and RIJNDAEL_MANDIR (relative to the prefix, or absolute).
foreach(kind DATADIR DOCDIR MANDIR)
  if(IS_ABSOLUTE "${RIJNDAEL_${kind}}")
    set(RIJNDAEL_FULL_${kind} "${RIJNDAEL_${kind}}")
  else()
    set(RIJNDAEL_FULL_${kind} "${CMAKE_INSTALL_PREFIX}/${RIJNDAEL_${kind}}")
  endif()
endforeach()

# Each destination gets a page of its own in the build tree: the tests run
# several installs of one build at once, and configure_file of one path from
# two of them at once can fail.
string(MD5 destination "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
get_filename_component(folder "${RIJNDAEL_MAN_OUTPUT}" DIRECTORY)
get_filename_component(name "${RIJNDAEL_MAN_OUTPUT}" NAME)
set(page "${folder}/${destination}/${name}")
configure_file("${RIJNDAEL_MAN_INPUT}" "${page}" @ONLY)
# file(INSTALL) adds DESTDIR (cpack's staging folder) and lists the file in
# install_manifest.txt, as install(FILES) would.
file(INSTALL DESTINATION "${RIJNDAEL_FULL_MANDIR}/man1" TYPE FILE FILES "${page}")
