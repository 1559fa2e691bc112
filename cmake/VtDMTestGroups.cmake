# Run by CTest (through a directory's TEST_INCLUDE_FILES) before the tests of
# one GoogleTest program: lists the program's tests and writes one CTest
# entry per test suite (the suite's cases run in one process, one after the
# other), or one entry per test case for the suites that need a process each.
# The list is written again when the program is newer than it; it is
# replaced whole, never seen half written.
#
#   vtdm_test_groups(EXE <program> OUT <ctest file> [ISOLATE <suites>] [TIMEOUT <seconds>])
#
# ISOLATE: suite names, or "*" for every suite of the program.
function(vtdm_test_groups)
  cmake_parse_arguments(A "" "EXE;OUT;TIMEOUT" "ISOLATE" ${ARGN})
  # The list is also written again when the options change.
  set(signature "# ISOLATE=${A_ISOLATE} TIMEOUT=${A_TIMEOUT}")
  if(EXISTS "${A_OUT}" AND NOT "${A_EXE}" IS_NEWER_THAN "${A_OUT}")
    file(STRINGS "${A_OUT}" first LIMIT_COUNT 1)
    if(first STREQUAL signature)
      return()
    endif()
  endif()
  if(NOT EXISTS "${A_EXE}")
    message(FATAL_ERROR "vtdm_test_groups: no program ${A_EXE}")
  endif()
  execute_process(COMMAND "${A_EXE}" --gtest_list_tests
                  TIMEOUT 120 OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "vtdm_test_groups: ${A_EXE} --gtest_list_tests failed (${rc}):\n${listing}")
  endif()
  set(props TIMEOUT ${A_TIMEOUT})
  set(script "${signature}\n")
  set(suite "")
  set(isolated FALSE)
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    # Parameterised tests carry "  # GetParam() = ..." after the name.
    string(REGEX REPLACE " *#.*$" "" line "${line}")
    if(line STREQUAL "")
      continue()
    endif()
    if(NOT line MATCHES "^ ")
      string(REGEX REPLACE "\\.$" "" suite "${line}")
      if(suite MATCHES "^DISABLED_|/DISABLED_")
        set(suite "")
        continue()
      endif()
      list(FIND A_ISOLATE "${suite}" at)
      list(FIND A_ISOLATE "*" all)
      if(at GREATER -1 OR all GREATER -1)
        set(isolated TRUE)
      else()
        set(isolated FALSE)
        string(APPEND script
               "add_test([==[${suite}.*]==] \"${A_EXE}\" [==[--gtest_filter=${suite}.*]==])\n"
               "set_tests_properties([==[${suite}.*]==] PROPERTIES ${props})\n")
      endif()
    elseif(isolated AND NOT suite STREQUAL "")
      string(STRIP "${line}" case)
      if(case MATCHES "^DISABLED_")
        continue()
      endif()
      string(APPEND script
             "add_test([==[${suite}.${case}]==] \"${A_EXE}\" [==[--gtest_filter=${suite}.${case}]==])\n"
             "set_tests_properties([==[${suite}.${case}]==] PROPERTIES ${props})\n")
    endif()
  endforeach()
  # Written beside the list and renamed over it: two CTest runs of one build
  # folder may write it at once, and a run that read it half written would
  # leave tests out without a word.
  string(RANDOM LENGTH 12 tag)
  file(WRITE "${A_OUT}.${tag}" "${script}")
  file(RENAME "${A_OUT}.${tag}" "${A_OUT}")
endfunction()
