# payroll_module(NAME SOURCES ... DEPS ... TESTS ... TEST_DEPS ...)
# One library target per folder; its tests sit beside it and run under ctest.
function(payroll_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;TESTS;TEST_DEPS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS})
  if(M_TESTS)
    payroll_tests(${name}_test SOURCES ${M_TESTS} DEPS ${name} ${M_TEST_DEPS})
  endif()
endfunction()

# payroll_tests(NAME SOURCES ... DEPS ...): a GoogleTest executable registered with ctest.
function(payroll_tests name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT PAYROLL_TESTS)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "PAYROLL_BIN=${CMAKE_BINARY_DIR}/bin")
endfunction()

# payroll_program(NAME PAGE): one of the suite's programs, installed with its manual page.
# Tests: --version prints the name and the build's version; the page renders without a
# warning and names the same settings and options as --help.
function(payroll_program name page)
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  if(NOT PAYROLL_TESTS)
    return()
  endif()
  add_test(NAME ${name}_version COMMAND ${name} --version)
  string(REPLACE "." "\\." version ${PROJECT_VERSION})
  set_tests_properties(${name}_version PROPERTIES PASS_REGULAR_EXPRESSION "^${name} ${version}\n$")
  add_test(NAME ${name}_manual COMMAND ${PROJECT_SOURCE_DIR}/cmake/manual_test.sh $<TARGET_FILE:${name}> ${page})
  set_tests_properties(${name}_manual PROPERTIES SKIP_RETURN_CODE 77)
endfunction()
