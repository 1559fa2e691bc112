// The shapes of the logged wrappers, written once, and the rows of
// AgentWrappers.def expanded over them.
#include "AgentWrappers.h"

#include <cstring>
#include <type_traits>

#include "AgentLog.h"

VtDM_Status LoggedStatus(const char* name, VtDM_Status status) {
  if (status != VtDM_eOk) {
    Log(VTLX_INFO, "%s failed with status %d", name, status);
  } else {
    Log(VTLX_INFO, "%s success", name);
  }
  return status;
}

namespace {

enum Stamp { kZeroOnly, kStampVersion };
enum RecordFlags { kStartDebug = 1, kFailError = 2, kNoStartLine = 4 };

template <class T, class = void>
struct HasVersion : std::false_type {};
template <class T>
struct HasVersion<T, std::void_t<decltype(T::Version)>> : std::true_type {};

// Zero-fills a record and, where asked, sets its Version to 1 wherever the
// record type places that member.
template <class Record>
void Prepare(Record* record, Stamp stamp) {
  memset(record, 0, sizeof *record);
  if constexpr (HasVersion<Record>::value) {
    if (stamp == kStampVersion) record->Version = 1;
  }
}

// An array of count records, each zero-filled (and stamped); nullptr when
// memory runs out, after releasing what was allocated.
template <class Record>
Record** NewRecordList(VtDM_UINT32 count, Stamp stamp) {
  auto** list = static_cast<Record**>(calloc(count == 0 ? 1 : count, sizeof(Record*)));
  if (list == nullptr) return nullptr;
  for (VtDM_UINT32 i = 0; i < count; ++i) {
    list[i] = static_cast<Record*>(malloc(sizeof(Record)));
    if (list[i] == nullptr) {
      FreeRecordList(list, i);
      return nullptr;
    }
    Prepare(list[i], stamp);
  }
  return list;
}

// Shape H.
template <class Api>
VtDM_Status FetchHandles(Api api, const char* name, const char* parent, const char* none,
                         VtDM_UINT32 parentHandle, VtDM_UINT32* count, VtDM_UINT32** handles) {
  VtDM_UINT32 n = 0;
  if (parent != nullptr) Log(VTLX_INFO, "%s %s handle %u", name, parent, parentHandle);
  VtDM_Status status = api(parentHandle, &n, nullptr);
  if (status != VtDM_eOk) {
    Log(VTLX_INFO, "%s failed(1) with status %d", name, status);
    return status;
  }
  if (n == 0) {
    if (none != nullptr) Log(VTLX_INFO, "%s", none);
    return VtDM_eFailed;
  }
  const VtDM_UINT32 first = n;
  auto* array = static_cast<VtDM_UINT32*>(calloc(n, sizeof(VtDM_UINT32)));
  if (array == nullptr) return VtDM_eFailed;
  *handles = array;
  status = api(parentHandle, &n, array);
  if (status != VtDM_eOk) {
    Log(VTLX_INFO, "%s failed(2) with status %d", name, status);
    return status;
  }
  // Never more handles than the array holds, whatever the second call says.
  *count = n < first ? n : first;
  Log(VTLX_INFO, "%s success count %d", name, *count);
  return VtDM_eOk;
}

// Shape L.
template <class Record, class Api>
Record** FetchRecords(Api api, const char* name, Stamp stamp, int flags, VtDM_UINT32* handles,
                      VtDM_UINT32 count, VtDM_Status* status) {
  if ((flags & kNoStartLine) == 0) Log((flags & kStartDebug) ? VTLX_DEBUG : VTLX_INFO, "%s", name);
  Record** list = NewRecordList<Record>(count, stamp);
  if (list == nullptr) {
    *status = VtDM_eFailed;
    return nullptr;
  }
  *status = api(count, handles, list);
  if (*status != VtDM_eOk) {
    Log((flags & kFailError) ? VTLX_ERROR : VTLX_INFO, "%s failed with status %d", name, *status);
  } else {
    Log(VTLX_INFO, "%s success", name);
  }
  return list;
}

// Shape C; call(count, list) makes the C API call for the object.
template <class Record, class Call>
Record** FetchCounted(Call call, const char* name, Stamp stamp, const char* none,
                      VtDM_UINT32 handle, VtDM_UINT32* count, VtDM_Status* status) {
  VtDM_UINT32 n = 0;
  Log(VTLX_INFO, "%s with handle %u", name, handle);
  *status = call(&n, static_cast<Record**>(nullptr));
  if (*status != VtDM_eOk) {
    Log(VTLX_INFO, "%s failed(1) with status %d", name, *status);
    return nullptr;
  }
  if (n == 0) {
    if (none != nullptr) Log(VTLX_INFO, "%s", none);
    *status = VtDM_eFailed;
    return nullptr;
  }
  Record** list = NewRecordList<Record>(n, stamp);
  if (list == nullptr) {
    *status = VtDM_eFailed;
    return nullptr;
  }
  VtDM_UINT32 filled = n;
  *status = call(&filled, list);
  if (*status != VtDM_eOk) {
    Log(VTLX_INFO, "%s failed(2) with status %d", name, *status);
    *count = n;  // so that the caller can release every record
    return list;
  }
  // Objects that went away between the two calls leave records unfilled:
  // the list ends at the last one filled, and never reaches past the array.
  const VtDM_UINT32 kept = filled < n ? filled : n;
  for (VtDM_UINT32 i = kept; i < n; ++i) {
    free(list[i]);
    list[i] = nullptr;
  }
  Log(VTLX_INFO, "%s success count %d", name, kept);
  *count = kept;
  return list;
}

// Shape P.
template <class Api, class Record>
VtDM_Status FillOne(Api api, const char* name, VtDM_UINT32 handle, Record* out) {
  return LoggedStatus(name, api(handle, out));
}

// A change whose object is logged before the call, and only its failure after.
VtDM_Status LoggedFailure(const char* name, VtDM_Status status) {
  if (status != VtDM_eOk) Log(VTLX_INFO, "%s failed with status %d", name, status);
  return status;
}

// Shape P of a write that may need a reboot: that status is a success here,
// for the caller to tell its client.
template <class Api, class Record>
VtDM_Status WriteMayReboot(Api api, const char* name, const char* rebootLine, VtDM_UINT32 handle, Record* in) {
  VtDM_Status status = api(handle, in);
  if (status != VtDM_eREBOOT_REQUIRED) return LoggedStatus(name, status);
  Log(VTLX_INFO, "%s %s", name, rebootLine);
  return status;
}

}  // namespace

#define VTLX_HANDLES(wrapper, api, parent, none)                                                \
  VtDM_Status wrapper(VtDM_UINT32 parent_handle, VtDM_UINT32* count, VtDM_UINT32** handles) { \
    return FetchHandles(api, #api, parent, none, parent_handle, count, handles);               \
  }
#define VTLX_RECORDS(wrapper, api, record, stamp, flags)                                     \
  record** wrapper(VtDM_UINT32* handles, VtDM_UINT32 count, VtDM_Status* status) {          \
    return FetchRecords<record>(api, #api, stamp, flags, handles, count, status);            \
  }
#define VTLX_COUNTED(wrapper, api, record, stamp, none)                                      \
  record** wrapper(VtDM_UINT32 handle, VtDM_UINT32* count, VtDM_Status* status) {           \
    return FetchCounted<record>(                                                             \
        [handle](VtDM_UINT32* n, record** list) { return api(handle, n, list); }, #api,      \
        stamp, none, handle, count, status);                                                 \
  }
#define VTLX_FILL(wrapper, api, record) \
  VtDM_Status wrapper(VtDM_UINT32 handle, record* out) { return FillOne(api, #api, handle, out); }
#define VTLX_FILL_AS(wrapper, api, name, record) \
  VtDM_Status wrapper(VtDM_UINT32 handle, record* out) { return FillOne(api, name, handle, out); }
#define VTLX_FILL_VERSIONED(wrapper, api, record, member)                 \
  VtDM_Status wrapper(VtDM_UINT32 handle, record* out) {                  \
    Log(VTLX_INFO, "%s version  %d", #api, static_cast<int>(out->member)); \
    return FillOne(api, #api, handle, out);                               \
  }
#define VTLX_FILL_CURRENT(wrapper, api, currentApi, record)                      \
  VtDM_Status wrapper(VtDM_UINT32 handle, record* out, int current) {           \
    return current != 0 ? FillOne(currentApi, #currentApi, handle, out)         \
                        : FillOne(api, #api, handle, out);                      \
  }
#define VTLX_FILL_REBOOT(wrapper, api, record, rebootLine)                     \
  VtDM_Status wrapper(VtDM_UINT32 handle, record* in) {                       \
    return WriteMayReboot(api, #api, rebootLine, handle, in);                 \
  }
#define VTLX_CALL_AS(wrapper, api, name, parameters, arguments) \
  VtDM_Status wrapper parameters { return LoggedStatus(name, api arguments); }
#define VTLX_CALL_ON(wrapper, api, words, handle, parameters, arguments) \
  VtDM_Status wrapper parameters {                                       \
    Log(VTLX_INFO, "%s %s %u", #api, words, handle);                      \
    return LoggedFailure(#api, api arguments);                           \
  }
#include "AgentWrappers.def"

VtDM_Status loadVtdmapiLibrary(int load) {
  const bool start = load == 1;
  Log(VTLX_INFO, start ? "initialize library" : "uninitialize library");
  VtDM_Status status = start ? VtDM_Initialize(1, 1) : VtDM_UnInitialize();
  if (status != VtDM_eOk) {
    Log(VTLX_INFO, start ? "VtDM_Initialize failed with status %d"
                         : "VtDM_UnInitialize failed with status %d",
        status);
    return status;
  }
  Log(VTLX_INFO, "initialize or uninitialize library COMPLETED");
  return VtDM_eOk;
}

namespace {

// Shape P with a DETAIL banner of the record on success: the title between
// dash lines, then the record's lines.
template <class Record, class Lines>
VtDM_Status FillWithBanner(VtDM_Status (*api)(Record*), const char* name, const char* title,
                           Record* info, Lines lines) {
  const char dashes[] = "------------------------------------";
  VtDM_Status status = api(info);
  if (status != VtDM_eOk) {
    Log(VTLX_INFO, "%s failed withs status %d", name, status);
    return status;
  }
  Log(VTLX_DETAIL, "%s", dashes);
  Log(VTLX_DETAIL, "%s", title);
  Log(VTLX_DETAIL, "%s", dashes);
  lines(*info);
  Log(VTLX_DETAIL, "%s", dashes);
  return status;
}

}  // namespace

VtDM_Status VTLX_VtDM_GetHostInfo(VtDM_HostInfo* info) {
  return FillWithBanner(VtDM_GetHostInfo, "VtDM_GetHostInfo", "---           OS INFO           ----", info,
                        [](const VtDM_HostInfo& h) {
                          Log(VTLX_DETAIL, "HostVersion %.256s", h.HostVersion);
                          Log(VTLX_DETAIL, "Platform value %d", h.Platform);
                          Log(VTLX_DETAIL, "OSType value %d", h.Type);
                          Log(VTLX_DETAIL, "SystemGUID %.256s", h.SystemGUID);
                          Log(VTLX_DETAIL, "Handle %d", h.Handle);
                        });
}

VtDM_Status VTLX_VtDM_GetSystemInfo(VtDM_SystemInfo* info) {
  return FillWithBanner(VtDM_GetSystemInfo, "VtDM_GetSystemInfo", "---           System INFO           ----", info,
                        [](const VtDM_SystemInfo& s) {
                          Log(VTLX_DETAIL, "Architecture %d", s.Architecture);
                          Log(VTLX_DETAIL, "OperatingSystemSKU value %d", s.Win.OperatingSystemSKU);
                          Log(VTLX_DETAIL, "OperatingSystem value %d", s.OperatingSystem);
                        });
}

VtDM_ENUM_VALUE_DESC_PAIR** VTLX_VtDM_GetEnumParamValuesDesc(VtDM_UINT32 handle, const char* name,
                                                             VtDM_UINT32* count, VtDM_Status* status) {
  auto* paramName = reinterpret_cast<VtDM_UINT8*>(const_cast<char*>(name));
  return FetchCounted<VtDM_ENUM_VALUE_DESC_PAIR>(
      [handle, paramName](VtDM_UINT32* n, VtDM_ENUM_VALUE_DESC_PAIR** list) {
        return VtDM_GetEnumParamValuesDesc(handle, paramName, n, list);
      },
      "VtDM_GetEnumParamValuesDesc", kStampVersion, nullptr, handle, count, status);
}

VtDM_ENUM_VALUE_DESC_PAIR_V2** VTLX_VtDM_GetEnumParamValuesDesc_V2(VtDM_UINT32 handle,
                                                                   VtDM_UINT32* count,
                                                                   VtDM_Status* status) {
  VtDM_ENUM_VALUE_DESC_PAIR_V2** list = FetchCounted<VtDM_ENUM_VALUE_DESC_PAIR_V2>(
      [handle](VtDM_UINT32* n, VtDM_ENUM_VALUE_DESC_PAIR_V2** l) {
        return VtDM_GetEnumParamValuesDesc_V2(handle, n, l);
      },
      "VtDM_GetEnumParamValuesDesc_V2", kStampVersion, nullptr, handle, count, status);
  if (list != nullptr && *status == VtDM_eOk) {
    // The library leaves the time it took in the first record.
    Log(VTLX_INFO, "VTLX_VtDM_GetEnumParamValuesDesc_V2 success time took %d nsec",
        static_cast<int>(list[0]->Version));
    Log(VTLX_INFO, "VTLX_VtDM_GetEnumParamValuesDesc_V2 success time took %d sec",
        list[0]->Padding[0]);
  } else if (list == nullptr && *status == VtDM_eFailed) {
    Log(VTLX_INFO, "VTLX_VtDM_GetEnumParamValuesDesc_V2 failed(3) with status %d", *status);
  }
  return list;
}

VtDM_Status VTLX_VtDM_SetFunctionAdvancedParams(VtDM_UINT32 handle, VtDM_UINT32 count,
                                                VtDM_ADVANCED_PARAM_INFO** params,
                                                VtDM_Boolean deferReset,
                                                VtDM_Boolean ignoreNonMatching) {
  VtDM_Status status = VtDM_SetAdvancedParams(handle, count, params, deferReset, ignoreNonMatching);
  if (status != VtDM_eOk) {
    Log(VTLX_ERROR, "Failed status [%d] from VtDM_SetAdvancedParams ", status);
  } else {
    Log(VTLX_DEBUG, "Good from VtDM_SetAdvancedParams ");
  }
  return status;
}

VtDM_EVENT_DATA** VTLX_VtDM_GetEvents(VtDM_UINT32* count, VtDM_Status* status) {
  const VtDM_UINT32 wanted = *count;
  auto** list = static_cast<VtDM_EVENT_DATA**>(calloc(wanted == 0 ? 1 : wanted, sizeof(VtDM_EVENT_DATA*)));
  if (list == nullptr) {
    *status = VtDM_eFailed;
    return nullptr;
  }
  for (VtDM_UINT32 i = 0; i < wanted; ++i) {
    list[i] = static_cast<VtDM_EVENT_DATA*>(calloc(1, sizeof(VtDM_EVENT_DATA)));
    if (list[i] == nullptr) {
      FreeRecordList(list, i);
      *status = VtDM_eFailed;
      return nullptr;
    }
    list[i]->version = 1;
  }
  *count = 0;
  *status = VtDM_GetEvents(0, list, wanted, count);
  if (*status != VtDM_eOk) {
    Log(VTLX_INFO, "VtDM_GetEvents failed with status %d", *status);
  } else {
    Log(VTLX_INFO, "VtDM_GetEvents success nRemaining= %d", *count);
  }
  return list;
}

VtDM_Status VTLX_VtDM_GetISCSISessionHandles(VtDM_UINT32 iscsi, VtDM_UINT32* count, VtDM_UINT32** handles) {
  return FetchHandles([](VtDM_UINT32 parent, VtDM_UINT32* n,
                         VtDM_UINT32* list) { return VtDM_GetISCSISessionHandles(parent, n, list, 0); },
                      "VtDM_GetISCSISessionHandles", "for iSCSI device", nullptr, iscsi, count, handles);
}

VtDM_TARGET_R_INFO** VTLX_VtDM_GetHostiSCSITargetInfos(VtDM_UINT32 host, VtDM_UINT32 count, VtDM_UINT32* handles,
                                                       VtDM_Status* status) {
  return FetchRecords<VtDM_TARGET_R_INFO>(
      [host](VtDM_UINT32 n, VtDM_UINT32* list, VtDM_TARGET_R_INFO** records) {
        return VtDM_GetHostiSCSITargetInfos(host, n, list, records);
      },
      "VtDM_GetHostiSCSITargetInfos", kStampVersion, 0, handles, count, status);
}

VtDM_ISCSI_BOOT_CFG_INFO** VTLX_VtDM_GetISCSIBootCfgInfo(VtDM_UINT32* handles, VtDM_UINT32 count,
                                                         VtDM_UINT32 version, VtDM_Status* status) {
  return FetchRecords<VtDM_ISCSI_BOOT_CFG_INFO>(
      [version](VtDM_UINT32 n, VtDM_UINT32* list, VtDM_ISCSI_BOOT_CFG_INFO** records) {
        for (VtDM_UINT32 i = 0; i < n; ++i) records[i]->Version = version;
        return VtDM_GetISCSIBootCfgInfo(n, list, records);
      },
      "VtDM_GetISCSIBootCfgInfo", kZeroOnly, kNoStartLine, handles, count, status);
}

VtDM_ISCSI_NEGOTIATION_R_INFO** VTLX_VtDM_GetISCSINegotiationInfo(VtDM_UINT32* handles, VtDM_UINT32 count,
                                                                  VtDM_UINT32 version, VtDM_Status* status) {
  return FetchRecords<VtDM_ISCSI_NEGOTIATION_R_INFO>(
      [version](VtDM_UINT32 n, VtDM_UINT32* list, VtDM_ISCSI_NEGOTIATION_R_INFO** records) {
        for (VtDM_UINT32 i = 0; i < n; ++i) records[i]->Version = version;
        return VtDM_GetISCSINegotiationInfo(n, list, records);
      },
      "VtDM_GetISCSINegotiationInfo", kZeroOnly, 0, handles, count, status);
}

#undef VTLX_HANDLES
#undef VTLX_RECORDS
#undef VTLX_COUNTED
#undef VTLX_FILL
#undef VTLX_FILL_AS
#undef VTLX_FILL_VERSIONED
#undef VTLX_FILL_CURRENT
#undef VTLX_FILL_REBOOT
#undef VTLX_CALL_AS
#undef VTLX_CALL_ON

VtDM_Status VTLX_VtDM_GetSRIOVforSF(VtDM_UINT32 function, VtDM_UINT32* sriov, VtDM_UINT32* vfCount) {
  const VtDM_Status status = VtDM_GetSRIOVforSF(function, sriov, vfCount);
  if (status != VtDM_eOk)
    Log(VTLX_INFO, "VtDM_GetSRIOVforSF failed with status %d", status);
  else
    Log(VTLX_INFO, "VtDM_GetSRIOVforSF success SR-IOV %d NumOfVF %d", static_cast<int>(*sriov),
        static_cast<int>(*vfCount));
  return status;
}

VtDM_Status VTLX_VtDM_FWUpg(VtDM_UINT32 function, VtDM_Boolean noReset, VtDM_Boolean force, const char* type,
                            const char* image, const char* saveImage, VtDM_UINT32* returnCode) {
  Log(VTLX_INFO, "VTLX_VtDM_FWUpg %s", LogText(saveImage != nullptr ? saveImage : "", 1024).c_str());
  const VtDM_Status status = VtDM_FwUpg(function, noReset, force, type, image, saveImage, returnCode);
  // The line after the call has always carried this number, not the status.
  Log(VTLX_INFO, "VTLX_VtDM_FWUpg %d", 839);
  return LoggedStatus("VtDM_FwUpg", status);
}
