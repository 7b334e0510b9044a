# Builds the Debian package from the build tree, unpacks it into a scratch
# folder and checks that the programs, the desktop entry and the icon are
# where the package puts them, with the dependencies declared.
#   cmake -DBUILD_DIR=<build> -DSCRATCH=<dir> -DFILES=<path;path...> -P deb_package_check.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}/out" "${SCRATCH}/root")
get_filename_component(cmake_dir "${CMAKE_COMMAND}" DIRECTORY)
find_program(CPACK cpack HINTS "${cmake_dir}" REQUIRED)
find_program(DPKG_DEB dpkg-deb REQUIRED)

execute_process(COMMAND "${CPACK}" -G DEB -B "${SCRATCH}/out"
                WORKING_DIRECTORY "${BUILD_DIR}" RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack -G DEB failed (${result}):\n${log}")
endif()
file(GLOB packages "${SCRATCH}/out/*.deb")
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one .deb in ${SCRATCH}/out, found: ${packages}")
endif()

execute_process(COMMAND "${DPKG_DEB}" -x "${packages}" "${SCRATCH}/root" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x failed: ${result}")
endif()
foreach(path IN LISTS FILES)
  if(NOT EXISTS "${SCRATCH}/root/${path}")
    message(FATAL_ERROR "not in the package: /${path}")
  endif()
endforeach()
execute_process(COMMAND test -x "${SCRATCH}/root/usr/bin/kestrava" RESULT_VARIABLE not_executable)
if(not_executable)
  message(FATAL_ERROR "not executable in the package: /usr/bin/kestrava")
endif()

# The manual page reads as one: man renders it with the commands' sections.
set(manual "${SCRATCH}/root/usr/share/man/man1/kestrava-cli.1")
find_program(MAN man)
if(EXISTS "${manual}" AND MAN)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env MANPAGER=cat MANWIDTH=100 "${MAN}" -l "${manual}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE page ERROR_VARIABLE errors)
  foreach(wanted IN ITEMS "kestrava-cli - one-dimensional DC resistivity sounding" "COMMANDS" "Usage: kestrava-cli fit")
    string(FIND "${page}" "${wanted}" at)
    if(NOT result EQUAL 0 OR at EQUAL -1)
      message(FATAL_ERROR "man -l ${manual} (${result}) lacks '${wanted}':\n${page}${errors}")
    endif()
  endforeach()
endif()

execute_process(COMMAND "${DPKG_DEB}" -f "${packages}" Package Depends OUTPUT_VARIABLE fields)
foreach(wanted IN ITEMS "Package: kestrava" "libqt6widgets6" "qt6-qpa-plugins" "fonts-liberation")
  string(FIND "${fields}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package's control fields lack ${wanted}:\n${fields}")
  endif()
endforeach()
message(STATUS "${packages} holds ${FILES}")
