# Helpers shared by every folder of the tree.

# One static library per folder, built from every source file in it.
#   vtdm_library(<name> [LIBS <link libraries>] [EXCLUDE <file names>])
function(vtdm_library name)
  cmake_parse_arguments(A "" "" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(_x ${A_EXCLUDE})
    list(REMOVE_ITEM _srcs ${CMAKE_CURRENT_SOURCE_DIR}/${_x})
  endforeach()
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
endfunction()

# One GoogleTest program per tested folder, from every *_test.cpp in it; every test
# is registered with CTest on its own, and each test process runs on a private root.
# LIGHT: a program below the simulated platform links the test support
# without the simulated hosts.
#   vtdm_tests(<name> [LIGHT] LIBS <libraries under test> [DIRS <sub-folders>])
function(vtdm_tests name)
  cmake_parse_arguments(A "LIGHT" "" "LIBS;DIRS" ${ARGN})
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
  # Test code is compiled without optimisation: table-driven test bodies cost
  # minutes at -O2 and run just as well at -O0.
  target_compile_options(${name} PRIVATE -O0 -g1)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 120
    DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT 300)
endfunction()
