# Runs the real program once with --json into a fresh directory, for the tests
# that read its documents. Expects BIN, BLOCK_BITS, TABLES_DIR and RUN_DIR.
file(REMOVE_RECURSE "${RUN_DIR}")
execute_process(
  COMMAND "${BIN}" --json --no-wait -q -b ${BLOCK_BITS} -t "${TABLES_DIR}" -o "${RUN_DIR}"
  INPUT_FILE /dev/null
  RESULT_VARIABLE exit_code)
if(NOT exit_code STREQUAL "0")
  message(FATAL_ERROR "rijndael-vectors --json -b ${BLOCK_BITS} ended with ${exit_code}")
endif()
