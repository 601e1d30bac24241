# SPDX-License-Identifier: MIT
# sky_module(NAME SOURCES a.cpp b.cpp [DEPS lib ...])
# One static library per engine area or game folder; headers are included as
# "platform/core/object.h", "game/GameController.h" and so on, relative to src/.
function(sky_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${M_DEPS})
  sky_warnings(${name})
endfunction()

function(sky_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(SKY_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# sky_test(NAME SOURCES a.cpp ... DEPS lib ...): one gtest binary, registered with ctest.
function(sky_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    SKY_TEST_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content"
    SKY_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    SKY_BINARY="$<TARGET_FILE:skyramp>")
  sky_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()
