# Runs the built kestrava-cli as a user would:
#   cmake -DPROGRAM=<kestrava-cli> -DINPUT=<data text> -DEXPECTED=<calc output> -P end_to_end.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${PROGRAM}" --help
                RESULT_VARIABLE status OUTPUT_VARIABLE help ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
  message(FATAL_ERROR "--help failed (${status}): ${errors}")
endif()
string(FIND "${help}" "RMS % = 100 * sqrt(mean(((calc - meas) / meas)^2))" at)
if(at LESS 0)
  message(FATAL_ERROR "--help does not define the RMS:\n${help}")
endif()

execute_process(COMMAND "${PROGRAM}" calc --model 50,10,80/9,45 -
                INPUT_FILE "${INPUT}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
file(READ "${EXPECTED}" expected)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
  message(FATAL_ERROR "calc failed (${status}): ${errors}")
endif()
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "calc printed\n${output}\ninstead of\n${expected}")
endif()

# A refused argument prints nothing on standard output and exits non-zero.
execute_process(COMMAND "${PROGRAM}" calc --model 50,10,80/9 -
                INPUT_FILE "${INPUT}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(status EQUAL 0 OR NOT output STREQUAL "" OR errors STREQUAL "")
  message(FATAL_ERROR "a bad model gave status ${status}, output '${output}', errors '${errors}'")
endif()
