# Runs the real program once for the report set of one block length, in a
# fresh directory, with that set's table files and standard input at its end.
# Leaves console.txt and exit_code.txt beside the reports, as the 128-bit whole
# run does. Expects BIN, BLOCK_BITS, TABLES_DIR and RUN_DIR.
file(REMOVE_RECURSE "${RUN_DIR}")
file(MAKE_DIRECTORY "${RUN_DIR}")
execute_process(
  COMMAND "${BIN}" -b "${BLOCK_BITS}" -t "${TABLES_DIR}"
  WORKING_DIRECTORY "${RUN_DIR}"
  INPUT_FILE /dev/null
  OUTPUT_FILE "${RUN_DIR}/console.txt"
  RESULT_VARIABLE exit_code)
file(WRITE "${RUN_DIR}/exit_code.txt" "${exit_code}")
if(NOT exit_code STREQUAL "0")
  message(FATAL_ERROR "rijndael-vectors -b ${BLOCK_BITS} ended with ${exit_code}")
endif()
