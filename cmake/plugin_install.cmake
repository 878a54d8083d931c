# What plug-in authors get from `cmake --install`: the helper that runs
# plug-ins (where the program looks for it, ../libexec/rijndael-vectors from
# its folder), the public headers, a CMake package with the imported target
# RijndaelVectors::plugin, a pkg-config file, and the example plug-ins as
# sources with a CMakeLists.txt that builds them against the installed prefix.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS rijndael-vectors-plugin-host
        RUNTIME DESTINATION "${CMAKE_INSTALL_LIBEXECDIR}/rijndael-vectors")
install(FILES "${PROJECT_SOURCE_DIR}/include/rijndael-vectors/plugin.h"
              "${PROJECT_SOURCE_DIR}/include/rijndael-vectors/plugin_adapter.h"
        DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/rijndael-vectors")

set(RIJNDAEL_CMAKE_PACKAGE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/RijndaelVectors")
configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/RijndaelVectorsConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/package/RijndaelVectorsConfig.cmake"
  INSTALL_DESTINATION "${RIJNDAEL_CMAKE_PACKAGE_DIR}"
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR CMAKE_INSTALL_BINDIR)
# The plug-in interface is versioned by its header (RV_PLUGIN_VERSION); the
# package by the project, any later 1.x being able to load what 1.0 built.
write_basic_package_version_file("${PROJECT_BINARY_DIR}/package/RijndaelVectorsConfigVersion.cmake"
  VERSION "${PROJECT_VERSION}" COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES "${PROJECT_BINARY_DIR}/package/RijndaelVectorsConfig.cmake"
              "${PROJECT_BINARY_DIR}/package/RijndaelVectorsConfigVersion.cmake"
        DESTINATION "${RIJNDAEL_CMAKE_PACKAGE_DIR}")

# pkg-config: the prefix is found from the file's own place (${pcfiledir}), so
# a prefix moved after the install, or a DESTDIR stage used where it stands,
# still gives its own include directory, as the CMake package does.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(RIJNDAEL_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH up "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
  set(RIJNDAEL_PC_PREFIX "\${pcfiledir}/${up}")
endif()
set(RIJNDAEL_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
configure_file("${PROJECT_SOURCE_DIR}/cmake/rijndael-vectors-plugin.pc.in"
  "${PROJECT_BINARY_DIR}/package/rijndael-vectors-plugin.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/package/rijndael-vectors-plugin.pc"
        DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")

# The examples: the project's cipher behind the adapter macro, from the same
# sources as the program, and the block function over libcrypto's AES.
set(examples "${CMAKE_INSTALL_DATADIR}/rijndael-vectors/examples")
install(FILES "${PROJECT_SOURCE_DIR}/examples/installed/CMakeLists.txt"
              "${PROJECT_SOURCE_DIR}/examples/installed/README"
        DESTINATION "${examples}")
install(FILES "${PROJECT_SOURCE_DIR}/examples/builtin_cipher/adapter.cpp"
              "${PROJECT_SOURCE_DIR}/examples/installed/builtin_cipher/CMakeLists.txt"
        DESTINATION "${examples}/builtin_cipher")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/cipher_core/"
        DESTINATION "${examples}/builtin_cipher/src/cipher_core"
        FILES_MATCHING PATTERN "*.h" PATTERN "*.cpp")
install(FILES "${PROJECT_SOURCE_DIR}/cipher_api/cipher_api.h"
              "${PROJECT_SOURCE_DIR}/cipher_api/hex_digits.h"
              "${PROJECT_SOURCE_DIR}/cipher_api/cipher_api.cpp"
              "${PROJECT_SOURCE_DIR}/cipher_api/block_operations.cpp"
        DESTINATION "${examples}/builtin_cipher/src/cipher_api")
install(FILES "${PROJECT_SOURCE_DIR}/examples/libcrypto_aes/aes_block_function.c"
              "${PROJECT_SOURCE_DIR}/examples/installed/libcrypto_aes/CMakeLists.txt"
        DESTINATION "${examples}/libcrypto_aes")

# The pipe adapters with the protocol they speak: the C one over any
# cipher-interface plug-in, built by the examples' CMakeLists.txt, and those
# in Python, JavaScript, Rust and Java that an author copies.
install(FILES "${PROJECT_SOURCE_DIR}/examples/pipe/plugin_peer.c"
              "${PROJECT_SOURCE_DIR}/examples/installed/pipe/CMakeLists.txt"
              "${PROJECT_SOURCE_DIR}/examples/pipe/pipe_adapter.py"
              "${PROJECT_SOURCE_DIR}/examples/pipe/pipe_adapter.js"
              "${PROJECT_SOURCE_DIR}/examples/pipe/pipe_adapter.rs"
              "${PROJECT_SOURCE_DIR}/examples/pipe/PipeAdapter.java"
              "${PROJECT_SOURCE_DIR}/doc/pipe-protocol.md"
        DESTINATION "${examples}/pipe")
