# Warnings, sanitizers and small helpers shared by every folder.

add_library(zavo_warnings INTERFACE)
target_compile_options(zavo_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wno-unused-parameter
    $<$<BOOL:${ZAVO_WERROR}>:-Werror>)

if(ZAVO_SANITIZE)
  string(REPLACE ";" "," _zavo_san "${ZAVO_SANITIZE}")
  add_compile_options(-fsanitize=${_zavo_san} -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=${_zavo_san})
endif()

if(ZAVO_FUZZ)
  # The libraries under the fuzz targets carry libFuzzer's coverage and the
  # same sanitizers, so the fuzzer sees and checks their code too.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()

# zavo_part_built(<folder> <out-var>): whether a source folder is part of this build.
function(zavo_part_built part out)
  if(part IN_LIST ZAVO_BUILT_PARTS)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# zavo_add_test(NAME <name> SOURCES <files...> LIBS <libs...> LABELS <labels...>
#               [ENV <VAR=value...>] [TIMEOUT <s>] [QT])
# A GoogleTest program registered with ctest under its labels. QT sets the
# offscreen platform so window tests run headless.
function(zavo_add_test)
  cmake_parse_arguments(T "QT" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main zavo_warnings)
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(_env "ZAVO_BUILD_DIR=${CMAKE_BINARY_DIR}" "ZAVO_SOURCE_DIR=${CMAKE_SOURCE_DIR}" ${T_ENV})
  if(T_QT)
    list(APPEND _env "QT_QPA_PLATFORM=offscreen")
  endif()
  if("thread" IN_LIST ZAVO_SANITIZE)
    list(APPEND _env "TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/tsan.supp")
  endif()
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
                       ENVIRONMENT "${_env}")
endfunction()
