# GoogleTest: the system package natively; for Windows, built from the Debian
# source package with the cross compiler.
if(WIN32)
  if(NOT TARGET gtest)
    set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # The win32 thread model's C++ library has no std::mutex, which
    # GoogleTest's Notification needs: it gets one of our own.
    target_compile_definitions(gtest PUBLIC GTEST_HAS_NOTIFICATION_=1)
    target_compile_options(gtest PUBLIC -include ${PROJECT_SOURCE_DIR}/tests/support/gtest_notification.h)
  endif()
  set(CSSFILTER_GTEST gtest_main gtest)
else()
  find_package(GTest REQUIRED)
  set(CSSFILTER_GTEST GTest::gtest_main GTest::gtest)
endif()

# cssfilter_unit_test(NAME src... LINK library...): one test program linked
# with the given layers, the inspect library and the shared test helpers
# (tests/support), registered as one ctest entry (run under Wine for Windows).
function(cssfilter_unit_test name)
  cmake_parse_arguments(PARSE_ARGV 1 test "" "" "LINK")
  add_executable(${name} ${test_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${test_LINK} cssfilter_inspect cssfilter_test_support ${CSSFILTER_GTEST})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  cssfilter_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    FIXTURES_REQUIRED wineprefix)
endfunction()
