# Compiler settings and helpers shared by every target of the project.

# Warnings stay on and clean. Never -ffast-math: floating-point faults must
# stay observable (see src/model/floating_point_check.h).
add_compile_options(-Wall -Wextra -fno-fast-math)
# Release is -O2, not CMake's -O3: the floating-point checks must hold at the
# optimisation level we ship, and that is the level they are tested at. Target
# options come after the configuration's flags, so this one wins.
add_compile_options($<$<CONFIG:Release>:-O2>)

if(KESTRAVA_SANITIZE)
  add_compile_options(-fsanitize=${KESTRAVA_SANITIZE} -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${KESTRAVA_SANITIZE})
endif()

# kestrava_precompile(<target> <headers...>)
# The big headers a library's files all parse (Qt's modules, Eigen, CLI11,
# nlohmann-json, GoogleTest) are compiled once per target instead of once per
# file: most of the build's time went into parsing them again and again.
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them, as a check that
# every file still includes what it uses.
set(KESTRAVA_STD_HEADERS <algorithm> <cmath> <cstdint> <functional> <map> <memory> <optional>
    <sstream> <string> <string_view> <utility> <variant> <vector>)
function(kestrava_precompile target)
  target_precompile_headers(${target} PRIVATE ${KESTRAVA_STD_HEADERS} ${ARGN})
endfunction()

# kestrava_add_plain_library(<name> <sources...>)
# A library of plain C++ (no Qt): moc has nothing to do there. Its headers are
# included from the one include root, src/ ("model/layer_model.h").
function(kestrava_add_plain_library name)
  add_library(${name} STATIC ${ARGN})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  kestrava_precompile(${name})
endfunction()

# kestrava_add_test(<name> SOURCES <files...> LIBS <targets...> [GUI | APP])
# One GoogleTest binary registered with CTest. Without an option the test is
# plain C++ and links no Qt. GUI tests get a QApplication from tests/support,
# APP tests the program's own application object (tests/app), so the window's
# last-resort error handling is the one under test. Both run on the offscreen
# platform, so they need no display.
function(kestrava_add_test name)
  cmake_parse_arguments(ARG "GUI;APP" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(ARG_APP)
    target_link_libraries(${name} PRIVATE kestrava_app_test_main)
    target_precompile_headers(${name} REUSE_FROM kestrava_app_test_main)
  elseif(ARG_GUI)
    target_link_libraries(${name} PRIVATE kestrava_gui_test_main)
    target_precompile_headers(${name} REUSE_FROM kestrava_gui_test_main)
  else()
    target_precompile_headers(${name} REUSE_FROM kestrava_test_pch)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
