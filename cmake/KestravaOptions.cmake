# Compiler settings shared by every target of the project.

# Warnings stay on and clean. Never -ffast-math: floating-point faults must
# stay observable (see src/model/floating_point_check.h).
add_compile_options(-Wall -Wextra -fno-fast-math)

if(KESTRAVA_SANITIZE)
  add_compile_options(-fsanitize=${KESTRAVA_SANITIZE} -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${KESTRAVA_SANITIZE})
endif()

# kestrava_add_test(<name> SOURCES <files...> LIBS <targets...> [GUI])
# One GoogleTest binary registered with CTest. GUI tests get a QApplication
# from tests/support and run on the offscreen platform, so they need no display.
function(kestrava_add_test name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE kestrava_gui_test_main)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
