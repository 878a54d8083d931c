# Runs the real program once in a fresh directory with the project's table files
# and standard input at its end. Leaves console.txt (everything it wrote on
# standard output) and exit_code.txt beside the reports for the tests that check
# them. Expects BIN, DATA_DIR and RUN_DIR.
file(REMOVE_RECURSE "${RUN_DIR}")
file(MAKE_DIRECTORY "${RUN_DIR}")
foreach(k 128 192 256)
  file(COPY "${DATA_DIR}/table.${k}" DESTINATION "${RUN_DIR}")
endforeach()
execute_process(
  COMMAND "${BIN}"
  WORKING_DIRECTORY "${RUN_DIR}"
  INPUT_FILE /dev/null
  OUTPUT_FILE "${RUN_DIR}/console.txt"
  RESULT_VARIABLE exit_code)
file(WRITE "${RUN_DIR}/exit_code.txt" "${exit_code}")
if(NOT exit_code STREQUAL "0")
  message(FATAL_ERROR "rijndael-vectors ended with ${exit_code}")
endif()
