# Makes the manual page of kestrava-cli from its help, so the two never
# disagree: the program's --help gives the synopsis and the list of commands,
# each command's own --help its section under COMMANDS.
#   cmake -DPROGRAM=<kestrava-cli> -DHELP2MAN=<help2man> -DVERSION=<x.y.z>
#         -DOUTPUT=<kestrava-cli.1> -P ManualPage.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${PROGRAM}" --help OUTPUT_VARIABLE help RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${result}")
endif()

# The commands are the lines of the list after "Subcommands:".
string(REGEX MATCH "Subcommands:\n(.*)" list "${help}")
string(REGEX MATCHALL "\n  [a-z]+ " names "\n${CMAKE_MATCH_1}")

# Roff takes a line that starts with '.' or '\'' as a request, and '\' as an
# escape: both are written so they print as they are.
function(roff_text text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(include "[COMMANDS]\n")
foreach(name IN LISTS names)
  string(STRIP "${name}" name)
  execute_process(COMMAND "${PROGRAM}" ${name} --help OUTPUT_VARIABLE command_help RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${name} --help failed: ${result}")
  endif()
  roff_text("${command_help}" command_help)
  string(STRIP "${command_help}" command_help)
  # One output line per help line: the help is laid out by lines.
  string(REPLACE "\n" "\n.br\n" command_help "${command_help}")
  string(APPEND include ".SS ${name}\n${command_help}\n")
endforeach()
string(APPEND include
       "[SEE ALSO]\nkestrava-cli COMMAND \\-\\-help gives the same text as the sections above.\n"
       "The file formats, the user's guide and the numerics are in the documentation that comes with Kestrava.\n")
get_filename_component(out_dir "${OUTPUT}" DIRECTORY)
file(WRITE "${out_dir}/kestrava-cli.h2m" "${include}")

execute_process(COMMAND "${HELP2MAN}" --no-info --version-string=${VERSION}
                        "--name=one-dimensional DC resistivity sounding from the command line"
                        "--include=${out_dir}/kestrava-cli.h2m" --output=${OUTPUT} "${PROGRAM}"
                RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "help2man failed (${result}): ${errors}")
endif()
