# GoogleTest for both toolchains and one helper to register a test program.
include(GoogleTest)

if(CMAKE_CROSSCOMPILING)
  # Debian ships GoogleTest's sources; build them with the cross compiler.
  set(RUNGE_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source tree")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(${RUNGE_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # GCC 12 sees an overlapping copy in std::string's inlined replace at -O3 on 32-bit Linux
  # that cannot happen (its bug 105329); only GoogleTest's own sources trip over it.
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    foreach(t gtest gtest_main gmock gmock_main)
      target_compile_options(${t} PRIVATE -Wno-restrict)
    endforeach()
  endif()
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
    add_library(GTest::gmock ALIAS gmock)
  endif()
else()
  find_package(GTest REQUIRED)
endif()

# A program under Wine takes one of the Wine sessions that tools/test starts, each its own
# display and prefix (tools/wine-exec); without a resource file ctest ignores this.
set(RUNGE_WINE_SESSION "wine:1")

# runge_add_gtest(<target> [LABELS ...] [TIMEOUT s] [COST s]): one ctest entry per test case
# on Linux (also under qemu-i386, which starts in a fraction of a second), one per program
# under Wine (discovery there would start Wine once more for every program).
function(runge_add_gtest target)
  cmake_parse_arguments(ARG "" "TIMEOUT;COST" "LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if(WIN32)
    add_test(NAME ${target} COMMAND ${target} --gtest_color=no)
    # The viewer keeps no settings across test programs; those that test it choose a file.
    set_tests_properties(${target} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${ARG_LABELS}"
      ENVIRONMENT "AVIEW_SETTINGS_FILE=-" RESOURCE_GROUPS ${RUNGE_WINE_SESSION})
    # The longest programs first, so that the others fill the sessions beside them (ctest
    # goes by the last run's times once it has them).
    if(ARG_COST)
      set_tests_properties(${target} PROPERTIES COST ${ARG_COST})
    endif()
  else()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
      PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${ARG_LABELS}")
  endif()
endfunction()
