// The agent's logged wrappers over the management C API (prefix VTLX_VtDM_).
// A wrapper logs the call and its outcome, owns the C API's memory protocol
// and passes the C API's status on unchanged; the only status it makes itself
// is VtDM_eFailed (1), for an empty list or exhausted memory. Everything a
// wrapper hands out is allocated with malloc and belongs to the caller, who
// frees it (a record list: every record, then the array; FreeRecordList).
//
// The members come from AgentWrappers.def, one row each, in four shapes:
//  H  handle list:  status = W(parent, &count, &handles). Two calls (count, then
//     fill). A parent without children gives 1 and leaves both outputs
//     untouched; the array is handed out before the second call, so a failed
//     second call still leaves it with the caller (the count output is then
//     not written).
//  L  records of given handles: list = W(handles, count, &status). One
//     zero-filled record per handle (Version 1 where the row says so), handed
//     back also when the call failed; no list only when memory ran out.
//  C  records of one object: list = W(handle, &count, &status). Two calls; no
//     list when the first fails or finds none (status 1). The count output
//     holds the number of records of the list handed out: those filled on
//     success, all of them when the second call failed.
//  P  one record: status = W(handle, &record); the caller zero-fills the record
//     and sets its version. The rows with a current flag take it third:
//     status = W(handle, &record, current).
// and the changes of one call: status = W(arguments of the C API call).
#ifndef VTLX_AGENT_WRAPPERS_H
#define VTLX_AGENT_WRAPPERS_H

#include <cstdlib>

#include "VtDMAPI.h"

// A call's status logged under the name, "<name> failed with status <status>"
// or "<name> success", and handed back.
VtDM_Status LoggedStatus(const char* name, VtDM_Status status);

// Starts (load 1) or stops (any other value) the management library: 0, or
// the status of VtDM_Initialize / VtDM_UnInitialize.
VtDM_Status loadVtdmapiLibrary(int load);

#define VTLX_HANDLES(wrapper, api, parent, none) \
  VtDM_Status wrapper(VtDM_UINT32 parent_handle, VtDM_UINT32* count, VtDM_UINT32** handles);
#define VTLX_RECORDS(wrapper, api, record, stamp, flags) \
  record** wrapper(VtDM_UINT32* handles, VtDM_UINT32 count, VtDM_Status* status);
#define VTLX_COUNTED(wrapper, api, record, stamp, none) \
  record** wrapper(VtDM_UINT32 handle, VtDM_UINT32* count, VtDM_Status* status);
#define VTLX_FILL(wrapper, api, record) VtDM_Status wrapper(VtDM_UINT32 handle, record* out);
#define VTLX_FILL_AS(wrapper, api, name, record) VtDM_Status wrapper(VtDM_UINT32 handle, record* out);
#define VTLX_FILL_VERSIONED(wrapper, api, record, member) VtDM_Status wrapper(VtDM_UINT32 handle, record* out);
#define VTLX_FILL_CURRENT(wrapper, api, currentApi, record) \
  VtDM_Status wrapper(VtDM_UINT32 handle, record* out, int current);
#define VTLX_FILL_REBOOT(wrapper, api, record, rebootLine) VtDM_Status wrapper(VtDM_UINT32 handle, record* in);
#define VTLX_CALL_AS(wrapper, api, name, parameters, arguments) VtDM_Status wrapper parameters;
#define VTLX_CALL_ON(wrapper, api, words, handle, parameters, arguments) VtDM_Status wrapper parameters;
#include "AgentWrappers.def"

// The host and system records (shape P) with a DETAIL banner on success.
VtDM_Status VTLX_VtDM_GetHostInfo(VtDM_HostInfo* info);
VtDM_Status VTLX_VtDM_GetSystemInfo(VtDM_SystemInfo* info);

// The values of one enumerated parameter (shape C with the parameter's name).
VtDM_ENUM_VALUE_DESC_PAIR** VTLX_VtDM_GetEnumParamValuesDesc(VtDM_UINT32 handle, const char* name,
                                                             VtDM_UINT32* count, VtDM_Status* status);
// The values of every enumerated parameter of the object in one table (shape C).
VtDM_ENUM_VALUE_DESC_PAIR_V2** VTLX_VtDM_GetEnumParamValuesDesc_V2(VtDM_UINT32 handle,
                                                                   VtDM_UINT32* count,
                                                                   VtDM_Status* status);
// Applies count parameters of the list to the function or NIC device.
VtDM_Status VTLX_VtDM_SetFunctionAdvancedParams(VtDM_UINT32 handle, VtDM_UINT32 count,
                                                VtDM_ADVANCED_PARAM_INFO** params,
                                                VtDM_Boolean deferReset,
                                                VtDM_Boolean ignoreNonMatching);

// This process's pending library events: *count slots wanted on input; on
// output the number of pending events that did not fit. The list has the
// slots wanted (a slot whose uType is 0 carries no event); nullptr only when
// memory ran out (status 1).
VtDM_EVENT_DATA** VTLX_VtDM_GetEvents(VtDM_UINT32* count, VtDM_Status* status);

// The session handles of an iSCSI device (shape H), without enumerating its
// targets and sessions first.
VtDM_Status VTLX_VtDM_GetISCSISessionHandles(VtDM_UINT32 iscsi, VtDM_UINT32* count, VtDM_UINT32** handles);
// A function's SR-IOV setting and VF count, logged with the success.
VtDM_Status VTLX_VtDM_GetSRIOVforSF(VtDM_UINT32 function, VtDM_UINT32* sriov, VtDM_UINT32* vfCount);
// The function's firmware upgrade from the image file; the upgrade's return
// code through returnCode (the library's status is 172 or 173 once it ran).
VtDM_Status VTLX_VtDM_FWUpg(VtDM_UINT32 function, VtDM_Boolean noReset, VtDM_Boolean force, const char* type,
                            const char* image, const char* saveImage, VtDM_UINT32* returnCode);
// The host's own iSCSI targets (shape L; the host handle goes first).
VtDM_TARGET_R_INFO** VTLX_VtDM_GetHostiSCSITargetInfos(VtDM_UINT32 host, VtDM_UINT32 count, VtDM_UINT32* handles,
                                                       VtDM_Status* status);
// The boot configuration of iSCSI devices (shape L, each record's Version
// set to version, nothing logged before the call).
VtDM_ISCSI_BOOT_CFG_INFO** VTLX_VtDM_GetISCSIBootCfgInfo(VtDM_UINT32* handles, VtDM_UINT32 count,
                                                         VtDM_UINT32 version, VtDM_Status* status);
// The negotiation defaults of iSCSI devices (shape L, each record's Version
// set to version).
VtDM_ISCSI_NEGOTIATION_R_INFO** VTLX_VtDM_GetISCSINegotiationInfo(VtDM_UINT32* handles, VtDM_UINT32 count,
                                                                  VtDM_UINT32 version, VtDM_Status* status);

// A handle list of one parent from a shape H wrapper, released when its
// level is done.
struct WrapperHandles {
  VtDM_UINT32 count = 0;
  VtDM_UINT32* list = nullptr;
  VtDM_Status status = VtDM_eFailed;
  template <class Wrapper>
  WrapperHandles(Wrapper wrapper, VtDM_UINT32 parent) : status(wrapper(parent, &count, &list)) {}
  // The call succeeded and handed a list out.
  bool fetched() const { return status == VtDM_eOk && list != nullptr; }
  ~WrapperHandles() { free(list); }
  WrapperHandles(const WrapperHandles&) = delete;
  WrapperHandles& operator=(const WrapperHandles&) = delete;
};

// Releases a record list of count records that a wrapper handed out.
template <class Record>
void FreeRecordList(Record** list, VtDM_UINT32 count) {
  if (list == nullptr) return;
  for (VtDM_UINT32 i = 0; i < count; ++i) free(list[i]);
  free(list);
}

#endif
