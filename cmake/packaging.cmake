# `cpack -G DEB` in a build directory: a Debian package of what cmake/install.cmake
# installs, under /usr. Its dependencies come from dpkg-shlibdeps (package
# dpkg-dev) run on the program itself.
set(CPACK_PACKAGE_NAME "rijndael-vectors")
set(CPACK_PACKAGE_VENDOR "The rijndael-vectors developers")
set(CPACK_PACKAGE_CONTACT "The rijndael-vectors developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "test-vector reports of the Rijndael block cipher")
set(CPACK_PACKAGE_DESCRIPTION
  "Writes the eight standard test-vector report files of the Rijndael block
cipher (known-answer and Monte Carlo tests, ECB and CBC, keys and blocks of
128, 192 and 256 bits) and checks report files of other implementations.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
