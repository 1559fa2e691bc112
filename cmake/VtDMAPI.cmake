# The management library VtDMAPI: the objects of every layer of the product in
# one shared library, which a C program links alone:
#   cc prog.c -I<prefix>/include/vtdm -L<prefix>/lib -lVtDMAPI
# It names its own dependencies (the C++ runtime, Tcl, zlib, ...) as needed
# libraries, and no symbol of it is left to the program to supply. The
# simulator is not in it: a program that wants simulated adapters links vtsim
# beside it, after it.
#
# In a sanitizer build the library is built with the sanitizers like the rest
# and needs their run-time: a program built with the same -fsanitize options
# links it as any other.

include(GNUInstallDirs)

# The product's layers, bottom up. Each layer's objects are all in VtDMAPI.
set(VTDM_LAYERS
  VtPlatform
  Utils
  VtDMUtils
  VtCore
  VtLink
  VtChips
  VtApi
  VtFwUpg
  VtZv2
  VtNvm
  VtNvmCmd
  ObjApi
  ObjImp
  TmToVt
)

# The public C headers: the C API, its records and the codes they name.
set(VTDM_PUBLIC_HEADERS
  TmToVt/VtDMAPI.h
  TmToVt/VtDMAPI_AllRows.def
  TmToVt/VtDMAPI_Function.def
  TmToVt/VtDMAPI_General.def
  TmToVt/VtDMAPI_HandleMgmt.def
  TmToVt/VtDMAPI_Host.def
  TmToVt/VtDMAPI_Ndis.def
  TmToVt/VtDMAPI_Params.def
  TmToVt/VtDMAPI_PhyPort.def
  TmToVt/VtDMAPI_Partition.def
  TmToVt/VtDMAdapterRecords.h
  fields/VtDMFields.h
  fields/VtDMLinkStatusFields.h
  fields/VtDMNdisInfoFields.h
  fields/VtDMNdisStatsFields.h
  fields/VtDMNicVltnStatsFields.h
  fields/VtDMDcbxFields.h
  fields/VtDMParamFields.h
  fields/VtDMAdapterFields.h
  fields/VtDMPortInfoFields.h
  fields/VtDMFunctionInfoFields.h
  fields/VtDMPortConfigFields.h
  fields/VtDMPartitionFields.h
  fields/VtDMIscsiFields.h
  fields/VtDMStorageFields.h
  fields/VtDMFCoEFields.h
  TmToVt/VtDMApiTypes.h
  TmToVt/VtDMFunctionRecords.h
  TmToVt/VtDMLinkStatus.h
  TmToVt/VtDMNdisRecords.h
  TmToVt/VtDMParamRecords.h
  TmToVt/VtDMPortRecords.h
  VtDMUtils/Src/VtDMAddrRecord.h
  TmToVt/VtDMPartitionRecords.h
  VtDMUtils/Src/VtDMConfigTypes.h
  # iSCSI device, its objects, discovery, login and logout.
  TmToVt/VtDMAPI_iSCSIDevice.def
  TmToVt/VtDMAPI_HostiSCSI.def
  TmToVt/VtDMDiagRecords.h
  TmToVt/VtDMiSCSIRecords.h
  VtDMUtils/Src/VtDMDiagParams.h
  VtDMUtils/Src/VtDMDumpType.h
  VtDMUtils/Src/VtDMEventData.h
  VtDMUtils/Src/VtDMObjectTypes.h
  Utils/Src/VtDMStatus.h
  Utils/Src/VtDMStatusList.h
  Utils/Src/VtDMTypes.h
)
# The storage, FCoE and iSCSI configuration records and their rows.
list(APPEND VTDM_PUBLIC_HEADERS
  TmToVt/VtDMAPI_FCoE.def
  TmToVt/VtDMAPI_iSCSICfg.def
  TmToVt/VtDMFCoERecords.h
  TmToVt/VtDMStorageRecords.h
  TmToVt/VtDMiSCSICfgRecords.h
  fields/VtDMIscsiBootFields.h
  fields/VtDMIscsiGenCfgFields.h
)
# The NIC team records.
list(APPEND VTDM_PUBLIC_HEADERS
  TmToVt/VtDMTeamRecords.h
  fields/VtDMTeamFields.h
)

# The public include folder of the build tree holds copies of exactly those
# headers, so a program built against it can include nothing else.
set(VTDM_PUBLIC_INCLUDE_DIR ${CMAKE_BINARY_DIR}/include/vtdm)
foreach(_h ${VTDM_PUBLIC_HEADERS})
  get_filename_component(_name ${_h} NAME)
  configure_file(${CMAKE_SOURCE_DIR}/${_h} ${VTDM_PUBLIC_INCLUDE_DIR}/${_name} COPYONLY)
endforeach()

set(_objects)
foreach(_layer ${VTDM_LAYERS})
  list(APPEND _objects $<TARGET_OBJECTS:${_layer}>)
endforeach()
add_library(VtDMAPI SHARED ${_objects})
# The layers' own dependencies (system libraries); the layers' archives add
# nothing, as their objects are already in.
target_link_libraries(VtDMAPI PRIVATE ${VTDM_LAYERS})
target_link_options(VtDMAPI PRIVATE -Wl,--no-undefined)
target_include_directories(VtDMAPI INTERFACE
  $<BUILD_INTERFACE:${VTDM_PUBLIC_INCLUDE_DIR}>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/vtdm>)
set_target_properties(VtDMAPI PROPERTIES LINKER_LANGUAGE CXX)

# ---- Installation ------------------------------------------------------------

install(TARGETS VtDMAPI LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
list(TRANSFORM VTDM_PUBLIC_HEADERS PREPEND ${CMAKE_SOURCE_DIR}/ OUTPUT_VARIABLE _headers)
install(FILES ${_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vtdm)

# A product program (PelorCli, vtlxremote) installs itself by calling this from
# its own folder once its target is defined (this file is read before the
# folders, so that they find it):
#   vtdm_install_program(PelorCli)
function(vtdm_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
