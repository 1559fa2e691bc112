# What every libFuzzer project of the tree shares: clang, C++17, the address
# and undefined-behaviour checkers on everything built, ccache when present.
# A fuzz folder is a project of its own, built apart from the main build:
#   project(...)
#   include(<path to>/cmake/VtFuzz.cmake)
#   vtdm_fuzz_project()
#   vtdm_fuzz_library(<name> <sources>...)   the code under test, instrumented
#   vtdm_fuzz_target(<name> <source> [LIBS <libraries>...])

# The project's settings; a macro, so that they hold in the calling folder.
macro(vtdm_fuzz_project)
  set(CMAKE_CXX_STANDARD 17)
  set(CMAKE_CXX_STANDARD_REQUIRED ON)
  if(NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE RelWithDebInfo)
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "the fuzz targets need clang (libFuzzer)")
  endif()
  find_program(CCACHE_PROGRAM ccache)
  if(CCACHE_PROGRAM)
    set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  endif()
  set(VTDM_FUZZ_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(-Wall -Wextra ${VTDM_FUZZ_SANITIZE})
  add_link_options(${VTDM_FUZZ_SANITIZE})
endmacro()

# A static library of the code under test, instrumented for coverage.
function(vtdm_fuzz_library name)
  add_library(${name} STATIC ${ARGN})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
endfunction()

# A fuzz target: one source with LLVMFuzzerTestOneInput, linked with libFuzzer.
function(vtdm_fuzz_target name source)
  cmake_parse_arguments(FUZZ "" "" "LIBS" ${ARGN})
  add_executable(${name} ${source} ${FUZZ_UNPARSED_ARGUMENTS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  if(FUZZ_LIBS)
    target_link_libraries(${name} PRIVATE ${FUZZ_LIBS})
  endif()
endfunction()
