# Installs the build into a scratch prefix and checks that Kestrava lands
# where a Linux desktop looks for a program: the executables on the path (the
# window program and kestrava-cli), its menu entry and its icon.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<scratch dir> -P install_check.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(program "${PREFIX}/bin/kestrava")
set(command_line "${PREFIX}/bin/kestrava-cli")
set(entry "${PREFIX}/share/applications/kestrava.desktop")
set(icon "${PREFIX}/share/icons/hicolor/256x256/apps/kestrava.png")
set(mime "${PREFIX}/share/mime/packages/kestrava.xml")
foreach(path IN ITEMS "${program}" "${command_line}" "${entry}" "${icon}" "${mime}")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
foreach(path IN ITEMS "${program}" "${command_line}")
  execute_process(COMMAND test -x "${path}" RESULT_VARIABLE not_executable)
  if(not_executable)
    message(FATAL_ERROR "not executable: ${path}")
  endif()
endforeach()

# The entry starts the program by name with the file it is given, shows the
# installed icon and opens the project type the package declares.
file(STRINGS "${entry}" lines)
foreach(wanted IN ITEMS "[Desktop Entry]" "Type=Application" "Name=Kestrava" "Exec=kestrava %F" "Icon=kestrava"
                        "MimeType=application/x-kestrava-project;")
  if(NOT wanted IN_LIST lines)
    message(FATAL_ERROR "${entry} lacks the line ${wanted}")
  endif()
endforeach()
file(READ "${icon}" signature LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "${icon} is not a PNG picture")
endif()
file(READ "${mime}" types)
foreach(wanted IN ITEMS "type=\"application/x-kestrava-project\"" "pattern=\"*.kestrava\"")
  string(FIND "${types}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${mime} lacks ${wanted}")
  endif()
endforeach()
message(STATUS "installed: ${program}, ${entry}, ${icon}, ${mime}")
