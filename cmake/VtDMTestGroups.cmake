# Run by CTest (through a directory's TEST_INCLUDE_FILES) before the tests of
# one GoogleTest program: lists the program's tests and writes one CTest
# entry per test suite (the suite's cases run in one process, one after the
# other), one entry per test case for the suites that need a process each, or
# a few entries of a few cases each for the suites that take minutes.
# The list is written again when the program is newer than it; it is
# replaced whole, never seen half written.
#
#   vtdm_test_groups(EXE <program> OUT <ctest file> [ISOLATE <suites>] [SPLIT <suites>]
#                    [TIMEOUT <seconds>])
#
# ISOLATE: suite names, or "*" for every suite of the program.
# SPLIT: suite names: the suite's cases are dealt in turn into entries of at
# most three cases each, "<Suite>.*/<i>of<n>", each running its cases in one
# process.
function(vtdm_test_groups)
  cmake_parse_arguments(A "" "EXE;OUT;TIMEOUT" "ISOLATE;SPLIT" ${ARGN})
  # The list is also written again when the options change.
  set(signature "# ISOLATE=${A_ISOLATE} SPLIT=${A_SPLIT} TIMEOUT=${A_TIMEOUT}")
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
  # The suites in their order, each with its cases.
  set(suites 0)
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    # Parameterised tests carry "  # GetParam() = ..." after the name.
    string(REGEX REPLACE " *#.*$" "" line "${line}")
    if(line STREQUAL "")
      continue()
    endif()
    if(NOT line MATCHES "^ ")
      math(EXPR suites "${suites} + 1")
      string(REGEX REPLACE "\\.$" "" suite_${suites} "${line}")
      set(cases_${suites} "")
    elseif(suites GREATER 0)
      string(STRIP "${line}" case)
      if(NOT case MATCHES "^DISABLED_")
        list(APPEND cases_${suites} "${case}")
      endif()
    endif()
  endforeach()
  set(script "${signature}\n")
  set(numbers "")
  if(suites GREATER 0)
    foreach(i RANGE 1 ${suites})
      list(APPEND numbers ${i})
    endforeach()
  endif()
  foreach(i IN LISTS numbers)
    set(suite "${suite_${i}}")
    if(suite MATCHES "^DISABLED_|/DISABLED_")
      continue()
    endif()
    set(cases ${cases_${i}})
    list(LENGTH cases count)
    list(FIND A_ISOLATE "${suite}" at)
    list(FIND A_ISOLATE "*" all)
    list(FIND A_SPLIT "${suite}" split)
    if(at GREATER -1 OR all GREATER -1)
      foreach(case IN LISTS cases)
        string(APPEND script
               "add_test([==[${suite}.${case}]==] \"${A_EXE}\" [==[--gtest_filter=${suite}.${case}]==])\n"
               "set_tests_properties([==[${suite}.${case}]==] PROPERTIES ${props})\n")
      endforeach()
    elseif(split GREATER -1 AND count GREATER 3)
      # Dealt in turn: cases written one after another, often alike in what
      # they cost, go to different entries.
      math(EXPR parts "(${count} + 2) / 3")
      math(EXPR last "${parts} - 1")
      foreach(part RANGE 0 ${last})
        set(filter "")
        set(k ${part})
        while(k LESS count)
          list(GET cases ${k} case)
          if(NOT filter STREQUAL "")
            string(APPEND filter ":")
          endif()
          string(APPEND filter "${suite}.${case}")
          math(EXPR k "${k} + ${parts}")
        endwhile()
        math(EXPR number "${part} + 1")
        set(name "${suite}.*/${number}of${parts}")
        string(APPEND script
               "add_test([==[${name}]==] \"${A_EXE}\" [==[--gtest_filter=${filter}]==])\n"
               "set_tests_properties([==[${name}]==] PROPERTIES ${props})\n")
      endforeach()
    else()
      string(APPEND script
             "add_test([==[${suite}.*]==] \"${A_EXE}\" [==[--gtest_filter=${suite}.*]==])\n"
             "set_tests_properties([==[${suite}.*]==] PROPERTIES ${props})\n")
    endif()
  endforeach()
  # Written beside the list and renamed over it: two CTest runs of one build
  # folder may write it at once, and a run that read it half written would
  # leave tests out without a word.
  string(RANDOM LENGTH 12 tag)
  file(WRITE "${A_OUT}.${tag}" "${script}")
  file(RENAME "${A_OUT}.${tag}" "${A_OUT}")
endfunction()

# Run by CTest after a program's entries are defined: how many of CTest's
# slots each entry takes, when the environment asks for it (scripts/test sets
# VTDM_TEST_SLOTS). Many entries spend most of their time waiting (a self
# test's ticks, an agent's time-outs, a peer that does not answer) and little
# on a processor. scripts/test gives CTest VTDM_TEST_SLOTS slots per core; an
# entry whose processor time in tests/test-times.txt is below half its time
# from start to end takes one slot, every other entry (and one the file does
# not name) VTDM_TEST_SLOTS: as many busy entries run at once as there are
# cores, and the waiting ones fill the time those leave (scripts/test-times
# marks them "w"). Without the
# variable every entry takes one slot, as CTest gives by default.
#
#   vtdm_test_slots(LIST <ctest file of the program> TIMES <tests/test-times.txt>)
function(vtdm_test_slots)
  cmake_parse_arguments(A "" "LIST;TIMES" "" ${ARGN})
  set(slots "$ENV{VTDM_TEST_SLOTS}")
  if(NOT slots MATCHES "^[1-9][0-9]*$" OR slots EQUAL 1 OR NOT EXISTS "${A_TIMES}")
    return()
  endif()
  # The entries this program defines.
  file(STRINGS "${A_LIST}" defined REGEX "^add_test\\(")
  set(names "")
  foreach(line IN LISTS defined)
    string(REGEX REPLACE "^add_test\\(\\[==\\[(.*)\\]==\\] .*$" "\\1" name "${line}")
    list(APPEND names "${name}")
  endforeach()
  # The waiting entries: "<seconds> <processor seconds> w <name>" lines.
  file(STRINGS "${A_TIMES}" timed REGEX "^[0-9.]+ [0-9.]+ w ")
  set(waiting "")
  foreach(line IN LISTS timed)
    string(REGEX REPLACE "^[0-9.]+ [0-9.]+ w " "" name "${line}")
    list(APPEND waiting "${name}")
  endforeach()
  foreach(name IN LISTS names)
    list(FIND waiting "${name}" at)
    if(at GREATER -1)
      set_tests_properties("${name}" PROPERTIES PROCESSORS 1)
    else()
      set_tests_properties("${name}" PROPERTIES PROCESSORS ${slots})
    endif()
  endforeach()
endfunction()
