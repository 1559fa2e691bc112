# Helpers shared by every folder of the tree.

set(_VTDM_TEST_GROUPS ${CMAKE_CURRENT_LIST_DIR}/VtDMTestGroups.cmake)

# VTDM_UNITY: each product library is compiled in batches of its source files
# (unity build), VTDM_UNITY_BATCH files per translation unit. A batch reads
# the headers its files share, the standard library's above all, once instead
# of once per file: in CI's configuration (sanitizers, -Og) the product's
# libraries took 414 s of CPU time instead of 777 s from scratch in batches of
# 8 (382 s in batches of 16); CI builds so (.ci/run). Off by default: a
# developer's edit recompiles only its own file, and every file is still
# compiled on its own, so a missing #include shows at once.
# The files of a batch share one translation unit, so the names each file
# keeps to itself (static and unnamed-namespace functions, variables, types,
# constants) must be unique within a library, and a file #undefs its own
# macros at its end; scripts/file-local-names lists every name that breaks
# this, repeated names that would merge silently as overloads included.
option(VTDM_UNITY "Compile the product's libraries in batches of source files (unity build)" OFF)
set(VTDM_UNITY_BATCH 8 CACHE STRING "Source files per translation unit of a product library with VTDM_UNITY")
# Set by the top-level CMakeLists.txt while it adds the product's folders: the
# simulator's libraries are compiled file by file.
set(VTDM_PRODUCT_FOLDERS OFF)

# The wire's generated header (vtlxremote.h) defines its procedure numbers
# as macros, REFRESH and others, which the C API's configuration types
# (VtDMConfigTypes.h) name as enumerators: a file that includes both includes
# the C API's first. In a batch a later file may include the C API's after an
# earlier file included the wire's, so every batch that can see the C API's
# header includes it first.
set(_VTDM_UNITY_PREAMBLE [=[
#if __has_include("VtDMConfigTypes.h")
#include "VtDMConfigTypes.h"
#endif]=])

# One static library per folder, built from every source file in it.
#   vtdm_library(<name> [LIBS <link libraries>] [EXCLUDE <file names>]
#                [ALONE <file names>])
# ALONE: with VTDM_UNITY, files compiled each on its own, outside the batches
# (say why beside the call).
function(vtdm_library name)
  cmake_parse_arguments(A "" "" "LIBS;EXCLUDE;ALONE" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(_x ${A_EXCLUDE})
    list(REMOVE_ITEM _srcs ${CMAKE_CURRENT_SOURCE_DIR}/${_x})
  endforeach()
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  if(VTDM_UNITY AND VTDM_PRODUCT_FOLDERS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                          UNITY_BUILD_BATCH_SIZE ${VTDM_UNITY_BATCH}
                          UNITY_BUILD_CODE_BEFORE_INCLUDE "${_VTDM_UNITY_PREAMBLE}")
    # A class of a file that holds a type of the file's unnamed namespace would
    # be taken for a header's class in a batch, where every file is included
    # (as for the test programs above).
    target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
    foreach(_f ${A_ALONE})
      set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/${_f}
                                  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
  endif()
endfunction()

# VTDM_TEST_BATCH: test files compiled as one translation unit (1: each alone).
set(VTDM_TEST_BATCH 8 CACHE STRING "Test files per translation unit (1: each file alone)")

# Test code is compiled without optimisation: table-driven test bodies cost
# minutes at -O2 and run just as well at -O0. The precompiled header of the
# test programs (tests/CMakeLists.txt) is compiled with the same options.
# VTDM_TEST_DEBUG: the test files' debug information. CI takes -g0: a
# sanitizer's report then gives the test functions' frames by name without
# their lines (the product's frames keep theirs; a failed assertion prints its
# line from the source either way), and the test programs compile in about a
# tenth less CPU time.
set(VTDM_TEST_DEBUG -g1 CACHE STRING "Debug information of the test files (-g0 in CI)")
set(VTDM_TEST_COMPILE_OPTIONS -O0 ${VTDM_TEST_DEBUG})
if(VTDM_SANITIZE)
  # The test files themselves are compiled without the undefined-behaviour
  # checks, which make about two fifths of their compile time at -O0 (37 s ->
  # 22 s of CPU for the heaviest batch). The product's libraries and programs
  # and the simulator keep them, and AddressSanitizer stays on in the test
  # files too: their arrays and structures keep the guard zones that show a
  # product function writing past a buffer a test hands it. What is lost:
  # undefined behaviour in a test's own code, and in an inline function or
  # template instance that a test file and a product file both emit, where the
  # test program may link the test file's copy.
  list(APPEND VTDM_TEST_COMPILE_OPTIONS -fno-sanitize=undefined)
endif()
if(VTDM_TEST_BATCH GREATER 1)
  # In a batch every test file is an included file, so each class of a test
  # file that holds a type of its file's anonymous namespace would be taken
  # for a header's class that every includer gets a different copy of.
  list(APPEND VTDM_TEST_COMPILE_OPTIONS -Wno-subobject-linkage)
endif()
# ccache keeps a compilation that uses a precompiled header only when allowed
# to overlook what it cannot see through the header: macros defined before it
# and the time macros. Test programs are compiled through this launcher.
set(VTDM_TEST_LAUNCHER)
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(VTDM_TEST_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros
      ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# One GoogleTest program per tested folder, from every *_test.cpp in it; each
# test process runs on a private root (tests/support).
#   vtdm_tests(<name> [LIGHT] [PORTMAPPER] LIBS <libraries under test>
#              [DIRS <sub-folders>] [ISOLATE <suites>] [SPLIT <suites>]
#              [ALONE <files>])
# LIGHT: a program below the simulated platform links the test support
# without the simulated hosts.
# PORTMAPPER: a program that registers agents (or talks to rpcbind at all):
# its processes run in a network and mount namespace of their own with an
# rpcbind of their own (tests/support/PrivatePortmapper.h), so they run in
# parallel with every other test and with the machine's own agents. Where
# namespaces are not permitted they share the machine's portmapper and take
# turns on a lock file (tests/e2e/PortmapperLock.h).
#
# How the tests reach CTest (cmake/VtDMTestGroups.cmake, run by CTest before
# the tests): one CTest entry per GoogleTest suite, named "<Suite>.*", whose
# cases run in one process one after the other; starting a process per case
# cost more than the cases themselves. A failing entry shows, with
# --output-on-failure, GoogleTest's "[  FAILED  ] <Suite>.<Case>" lines; run
# one case alone with `<program> --gtest_filter=<Suite>.<Case>`.
# ISOLATE <suites>: the cases of these suites get a process (and a CTest
# entry "<Suite>.<Case>") each, for cases that leave state behind in their
# process or must start from a fresh one; "*" isolates every suite of the
# program.
# SPLIT <suites>: suites whose cases take minutes together in one process
# (on two busy cores, an agent suite of ten cases took five minutes: half
# CTest's time-out, which is ten minutes) run as a few CTest entries
# "<Suite>.*/<i>of<n>" of at most three cases each, the cases dealt in turn,
# so that they spread over the cores and no entry runs for minutes; each
# entry pays the suite's set-up (its hosts, its agent) once, against once per
# case with ISOLATE.
# ALONE <files>: test files compiled each on its own, outside the batches of
# the program (see VTDM_TEST_BATCH below): files whose file-local helpers
# share a name with another file's, or whose headers cannot meet another
# file's headers in one translation unit.
function(vtdm_tests name)
  cmake_parse_arguments(A "LIGHT;PORTMAPPER" "" "LIBS;DIRS;ISOLATE;SPLIT;ALONE" ${ARGN})
  if(A_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vtdm_tests(${name}): unknown arguments ${A_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT A_DIRS)
    set(A_DIRS .)
  endif()
  set(_srcs)
  foreach(_d ${A_DIRS})
    file(GLOB _found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${_d}/*_test.cpp)
    if(NOT _found)
      message(FATAL_ERROR "vtdm_tests(${name}): no *_test.cpp in ${CMAKE_CURRENT_SOURCE_DIR}/${_d}")
    endif()
    list(APPEND _srcs ${_found})
  endforeach()
  add_executable(${name} ${_srcs})
  if(A_LIGHT)
    target_link_libraries(${name} PRIVATE ${A_LIBS} vtdm_testsupport_light)
  else()
    target_link_libraries(${name} PRIVATE ${A_LIBS} vtdm_testsupport)
  endif()
  if(A_PORTMAPPER)
    target_link_libraries(${name} PRIVATE vtdm_portmapper_program)
  endif()
  target_compile_options(${name} PRIVATE ${VTDM_TEST_COMPILE_OPTIONS})
  # GoogleTest and the standard library, precompiled once (tests/CMakeLists.txt;
  # -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON compiles without).
  target_precompile_headers(${name} REUSE_FROM vtdm_test_pch)
  set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "${VTDM_TEST_LAUNCHER}")
  # Test files are compiled in batches (unity build): most of a test file's
  # compile time is GoogleTest, the standard library and the code every test
  # file instantiates from them again; a batch pays for them once.
  if(VTDM_TEST_BATCH GREATER 1)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                          UNITY_BUILD_BATCH_SIZE ${VTDM_TEST_BATCH})
    foreach(_f ${A_ALONE})
      set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/${_f}
                                  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
  endif()
  set(_include "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
  file(GENERATE OUTPUT "${_include}" CONTENT
"include([==[${_VTDM_TEST_GROUPS}]==])
vtdm_test_groups(EXE [==[$<TARGET_FILE:${name}>]==]
  OUT [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_groups.cmake]==]
  ISOLATE [==[${A_ISOLATE}]==] SPLIT [==[${A_SPLIT}]==] TIMEOUT 600)
include([==[${CMAKE_CURRENT_BINARY_DIR}/${name}_groups.cmake]==])
vtdm_test_slots(LIST [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_groups.cmake]==]
  TIMES [==[${PROJECT_SOURCE_DIR}/tests/test-times.txt]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_include}")
endfunction()
