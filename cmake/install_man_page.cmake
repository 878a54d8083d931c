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

configure_file("${RIJNDAEL_MAN_INPUT}" "${RIJNDAEL_MAN_OUTPUT}" @ONLY)
# file(INSTALL) adds DESTDIR (cpack's staging folder) and lists the file in
# install_manifest.txt, as install(FILES) would.
file(INSTALL DESTINATION "${RIJNDAEL_FULL_MANDIR}/man1" TYPE FILE FILES "${RIJNDAEL_MAN_OUTPUT}")
