# Generation of the wire protocol's sources from vtlxremote.x, shared by the
# main build and the fuzzing build (fuzz/CMakeLists.txt):
#   vtlxremote.h, vtlxremote_xdr.c, vtlxremote_clnt.c  rpcgen: types, codecs, client stubs
#   vtlxremote_procs.h                                 the procedure table (VtlxProcTable.cmake)
#   vtlxremote_svc.h                                   the service routines' names (VtlxProcTable.cmake)
#   vtlxremote_flat.h                                  the records without pointers (VtlxFlatRecords.cmake)
#
#   vtlx_generate(<output folder> <variable for the generated sources>)
find_program(VTLX_RPCGEN rpcgen REQUIRED)
set(VTLX_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})

function(vtlx_generate out_dir out_var)
  set(x ${VTLX_SOURCE_DIR}/vtlxremote.x)
  file(MAKE_DIRECTORY ${out_dir})
  set(generated)
  # rpcgen names the header in the sources it generates after its input file
  # as given, and will not overwrite an output: it runs on a copy in the output
  # folder, after the old output is removed.
  add_custom_command(OUTPUT ${out_dir}/vtlxremote.x
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${x} ${out_dir}/vtlxremote.x
    DEPENDS ${x}
    VERBATIM)
  foreach(pair "h;vtlxremote.h" "c;vtlxremote_xdr.c" "l;vtlxremote_clnt.c")
    list(GET pair 0 flag)
    list(GET pair 1 file)
    add_custom_command(OUTPUT ${out_dir}/${file}
      COMMAND ${CMAKE_COMMAND} -E rm -f ${file}
      COMMAND ${VTLX_RPCGEN} -${flag} -o ${file} vtlxremote.x
      DEPENDS ${out_dir}/vtlxremote.x
      WORKING_DIRECTORY ${out_dir}
      COMMENT "rpcgen -${flag} vtlxremote.x"
      VERBATIM)
    list(APPEND generated ${out_dir}/${file})
  endforeach()
  add_custom_command(OUTPUT ${out_dir}/vtlxremote_procs.h ${out_dir}/vtlxremote_svc.h
    COMMAND ${CMAKE_COMMAND} -DIN=${x} -DOUT=${out_dir}/vtlxremote_procs.h -DSVC=${out_dir}/vtlxremote_svc.h
            -P ${VTLX_SOURCE_DIR}/VtlxProcTable.cmake
    DEPENDS ${x} ${VTLX_SOURCE_DIR}/VtlxProcTable.cmake
    COMMENT "procedure table of vtlxremote.x"
    VERBATIM)
  list(APPEND generated ${out_dir}/vtlxremote_procs.h ${out_dir}/vtlxremote_svc.h)
  add_custom_command(OUTPUT ${out_dir}/vtlxremote_flat.h
    COMMAND ${CMAKE_COMMAND} -DIN=${x} -DOUT=${out_dir}/vtlxremote_flat.h
            -P ${VTLX_SOURCE_DIR}/VtlxFlatRecords.cmake
    DEPENDS ${x} ${VTLX_SOURCE_DIR}/VtlxFlatRecords.cmake
    COMMENT "flat records of vtlxremote.x"
    VERBATIM)
  list(APPEND generated ${out_dir}/vtlxremote_flat.h)
  set(${out_var} ${generated} PARENT_SCOPE)
endfunction()
