# Writes a C++ source that holds the bytes of one file as an EmbeddedFile
# (data/builtin_tables.h). Run as a script at build time:
#   cmake -DINPUT=<file> -DOUTPUT=<source> -DSYMBOL=<name> -P embed_file.cmake
# The bytes are read from the file itself, so the program always carries
# exactly what the file holds.
foreach(var INPUT OUTPUT SYMBOL)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "embed_file.cmake needs -D${var}=...")
  endif()
endforeach()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")

# Sixteen bytes a line.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")

if(size EQUAL 0)
  # An array cannot be empty; the size stays 0.
  set(bytes "0x00,")
endif()

file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT} at build time; do not edit.
#include \"data/builtin_tables.h\"

namespace rijndael::embedded {

namespace {
const unsigned char Bytes[] = {
    ${bytes}
};
}  // namespace

extern const EmbeddedFile ${SYMBOL};
const EmbeddedFile ${SYMBOL} = {Bytes, ${size}};

}  // namespace rijndael::embedded
")
# Only a changed source is rebuilt.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
