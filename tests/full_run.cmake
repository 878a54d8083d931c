# Runs the real program once in a fresh directory with standard input at its
# end. Leaves console.txt (everything it wrote on standard output) and
# exit_code.txt beside the reports for the tests that check them. Expects BIN
# and RUN_DIR, and either DATA_DIR (the run with no arguments over copies of
# DATA_DIR's three table files) or BLOCK_BITS and TABLES_DIR (the run of that
# report set, reading its tables where they are). EXTRA_ARGS, a list, is added
# to the arguments.
file(REMOVE_RECURSE "${RUN_DIR}")
file(MAKE_DIRECTORY "${RUN_DIR}")
if(DEFINED TABLES_DIR)
  set(arguments -b "${BLOCK_BITS}" -t "${TABLES_DIR}")
else()
  set(arguments "")
  foreach(k 128 192 256)
    file(COPY "${DATA_DIR}/table.${k}" DESTINATION "${RUN_DIR}")
  endforeach()
endif()
list(APPEND arguments ${EXTRA_ARGS})
execute_process(
  COMMAND "${BIN}" ${arguments}
  WORKING_DIRECTORY "${RUN_DIR}"
  INPUT_FILE /dev/null
  OUTPUT_FILE "${RUN_DIR}/console.txt"
  RESULT_VARIABLE exit_code)
file(WRITE "${RUN_DIR}/exit_code.txt" "${exit_code}")
if(NOT exit_code STREQUAL "0")
  message(FATAL_ERROR "rijndael-vectors ${arguments} ended with ${exit_code}")
endif()
