// The host API double: the program links with --wrap for the two calls'
// symbols, so the model's calls come here and go on to the real calls.
#include "HostApiDouble.h"
#include "HostApiIscsiDevice.h"

#include <cstdio>
#include <cstring>

namespace api_double {
// These globals hold all of the double's state. The wrappers below read them anew on each call, so
// a setting takes effect from the next call on and lasts until something sets it back.
GAM_STATUS writeAnswer = 0;
int refreshes = 0;
// A flag of its own decides whether the record is served, so a record left all zero can be served
// too.
bool resourceServed = false;
GAM_RESOURCE_CONFIG_PARAMS resourceRecord = {};
std::vector<GAM_RESOURCE_CONFIG_PARAMS> resourceWrites;
GAM_STATUS resourceAnswer = 0;
uint32_t iscsiDevice = 0;
// Looked at only when the handle read equals iscsiDevice; set alone, it changes nothing for other
// devices.
std::string iscsiExtraIPv6;
bool nivServed = false;
GAM_NIV_CFG nivRecord = {};
std::vector<GAM_NIV_CFG> nivWrites;
GAM_STATUS nivAnswer = 0;
std::vector<std::pair<uint32_t, uint8_t>> toeSwitches;
// Here the value is its own switch: 0 means off, so a chip revision of 0 cannot be served.
uint32_t adapterChipRevID = 0;
bool adapterLinkSettingServed = false;
uint32_t adapterLinkSetting = 0;
bool adapterEditionServed = false;
uint32_t adapterEditionHandle = 0;
uint32_t adapterDeviceID = 0;
uint32_t adapterSubsystemVendorID = 0;
uint32_t adapterSubsystemID = 0;
bool portRecordServed = false;
uint32_t portExtPhyConfig = 0;
uint32_t portExtPhyConfig2 = 0;
bool linkServed = false;
uint32_t linkDriverLoaded = 0;
uint32_t linkSupportedFlags = 0;
bool linkAddressZeroed = false;
bool partitionUnflagged = false;
bool partitionPreventsFcoe = false;
bool functionPhyServed = false;
uint32_t functionExtPhyConfig = 0;
uint32_t functionPortDefaultCfg = 0;
bool vpdServed = false;
std::vector<std::pair<std::string, std::string>> vpdRecords;
}  // namespace api_double

// These are the mangled names, as --wrap works on linker symbols. The first reads: a name of 21
// characters, then two unsigned ints (jj), a pointer to a pointer to the 24-character struct name
// (PP24...), and two unsigned chars (hh). A changed parameter list changes the symbol, so this
// text has to follow it, or the wrapper no longer stands in for the call.
#define SET_PARAMS_SYMBOL "_Z21GAM_SetAdvancedParamsjjPP24VtDM_ADVANCED_PARAM_INFOhh"
#define REFRESH_SYMBOL "_Z11GAM_Refreshjj"
#define REFRESH_CHANGED_SYMBOL "_Z18GAM_RefreshChangedjj"
#define GET_RESOURCE_SYMBOL "_Z27GAM_GetResourceConfigParamsjP26GAM_RESOURCE_CONFIG_PARAMS"
#define SET_RESOURCE_SYMBOL "_Z27GAM_SetResourceConfigParamsjP26GAM_RESOURCE_CONFIG_PARAMSh"

// With --wrap the linker binds __real_X to the original X, and other files' undefined references
// to X to __wrap_X. The asm labels give those symbol names to ordinary C++ functions; the Real
// ones are only declared here, never defined.
GAM_STATUS RealSetAdvancedParams(uint32_t, uint32_t, GAM_ADVANCED_PARAM_INFO**, uint8_t, uint8_t)
    asm("__real_" SET_PARAMS_SYMBOL);
GAM_STATUS RealRefresh(uint32_t, uint32_t) asm("__real_" REFRESH_SYMBOL);
// The label has to be on a declaration ahead of the definition, so that the body below is emitted
// under the __wrap_ symbol.
GAM_STATUS WrapSetAdvancedParams(uint32_t, uint32_t, GAM_ADVANCED_PARAM_INFO**, uint8_t, uint8_t)
    asm("__wrap_" SET_PARAMS_SYMBOL);
GAM_STATUS WrapRefresh(uint32_t, uint32_t) asm("__wrap_" REFRESH_SYMBOL);
GAM_STATUS RealRefreshChanged(uint32_t, uint32_t) asm("__real_" REFRESH_CHANGED_SYMBOL);
GAM_STATUS WrapRefreshChanged(uint32_t, uint32_t) asm("__wrap_" REFRESH_CHANGED_SYMBOL);

GAM_STATUS WrapSetAdvancedParams(uint32_t handle, uint32_t count, GAM_ADVANCED_PARAM_INFO** params,
                                 uint8_t deferReset, uint8_t ignoreNonMatching) {
  // The real write runs first, so its effect stays even when the caller is told otherwise. Only a
  // success is replaced: with writeAnswer 5, a real 0 becomes 5, while a real 7 stays 7.
  const GAM_STATUS real = RealSetAdvancedParams(handle, count, params, deferReset, ignoreNonMatching);
  return real == 0 && api_double::writeAnswer != 0 ? api_double::writeAnswer : real;
}

GAM_STATUS WrapRefresh(uint32_t handle, uint32_t flags) {
  // Counted before the real call, so a refresh that fails counts as well.
  ++api_double::refreshes;
  return RealRefresh(handle, flags);
}

// A change's own refresh counts as a refresh of the host too.
GAM_STATUS WrapRefreshChanged(uint32_t handle, uint32_t flags) {
  ++api_double::refreshes;
  return RealRefreshChanged(handle, flags);
}

GAM_STATUS RealGetResource(uint32_t, GAM_RESOURCE_CONFIG_PARAMS*) asm("__real_" GET_RESOURCE_SYMBOL);
GAM_STATUS RealSetResource(uint32_t, GAM_RESOURCE_CONFIG_PARAMS*, uint8_t) asm("__real_" SET_RESOURCE_SYMBOL);
GAM_STATUS WrapGetResource(uint32_t, GAM_RESOURCE_CONFIG_PARAMS*) asm("__wrap_" GET_RESOURCE_SYMBOL);
GAM_STATUS WrapSetResource(uint32_t, GAM_RESOURCE_CONFIG_PARAMS*, uint8_t) asm("__wrap_" SET_RESOURCE_SYMBOL);

GAM_STATUS WrapGetResource(uint32_t handle, GAM_RESOURCE_CONFIG_PARAMS* config) {
  // While served, the handle is not looked at: every function reads the same record, and the host
  // API is not called.
  if (!api_double::resourceServed) return RealGetResource(handle, config);
  *config = api_double::resourceRecord;
  return 0;
}

GAM_STATUS WrapSetResource(uint32_t handle, GAM_RESOURCE_CONFIG_PARAMS* config, uint8_t deferReset) {
  if (!api_double::resourceServed) return RealSetResource(handle, config, deferReset);
  // The write is recorded even when resourceAnswer is a failure, and it does not alter
  // resourceRecord: a read after it still gives the record the test set. deferReset is not kept.
  api_double::resourceWrites.push_back(*config);
  return api_double::resourceAnswer;
}

#define GET_ISCSI_GENERAL_SYMBOL "_Z26GAM_GetISCSIGeneralCfgInfojP30VtDM_ISCSI_GENERAL_CFG_EX_INFOPj"
GAM_STATUS RealGetIscsiGeneral(uint32_t, GAM_ISCSI_GENERAL_CFG_EX_INFO*, uint32_t*) asm("__real_" GET_ISCSI_GENERAL_SYMBOL);
GAM_STATUS WrapGetIscsiGeneral(uint32_t, GAM_ISCSI_GENERAL_CFG_EX_INFO*, uint32_t*) asm("__wrap_" GET_ISCSI_GENERAL_SYMBOL);

GAM_STATUS WrapGetIscsiGeneral(uint32_t handle, GAM_ISCSI_GENERAL_CFG_EX_INFO* record, uint32_t* size) {
  const GAM_STATUS real = RealGetIscsiGeneral(handle, record, size);
  // A failed read goes back untouched, since its record may not be filled in.
  if (real != 0 || handle != api_double::iscsiDevice) return real;
  record->IPv4EnableDHCP = 1;
  // Entries after the first take 872 bytes each beyond the record's 1152.
  const uint32_t capacity = *size < 1152 ? 0 : (*size - 1152) / 872 + 1;
  // The size is the one left after the real call. 1152 gives room for 1 entry, 2023 still 1, and
  // 2024 gives 2. With one entry already listed and a size of 1152, the address is left out and
  // the answer stays 0, rather than writing past the caller's buffer.
  if (!api_double::iscsiExtraIPv6.empty() && record->CfgEntryCount < capacity) {
    // The new entry takes the slot at the old count, and the count then takes it in.
    VtDM_GENERAL_CFG_ENTRY& entry = record->CfgEntry[record->CfgEntryCount++];
    // Cleared first, so that fields not set below do not show what the buffer held before.
    memset(&entry, 0, sizeof entry);
    entry.EntryType = VtDM_kIPV6Type;
    snprintf(entry.IPv6Cfg.IPv6Address, sizeof entry.IPv6Cfg.IPv6Address, "%s", api_double::iscsiExtraIPv6.c_str());
  }
  return real;
}

#undef GET_ISCSI_GENERAL_SYMBOL

#define GET_NIV_SYMBOL "_Z13GAM_GetNivCfgjP12VtDM_NIV_CFG"
#define SET_NIV_SYMBOL "_Z13GAM_SetNivCfgjP12VtDM_NIV_CFG"
#define SET_TOE_SYMBOL "_Z10GAM_SetTOEjhh"
GAM_STATUS RealGetNiv(uint32_t, GAM_NIV_CFG*) asm("__real_" GET_NIV_SYMBOL);
GAM_STATUS RealSetNiv(uint32_t, GAM_NIV_CFG*) asm("__real_" SET_NIV_SYMBOL);
GAM_STATUS RealSetToe(uint32_t, uint8_t, uint8_t) asm("__real_" SET_TOE_SYMBOL);
GAM_STATUS WrapGetNiv(uint32_t, GAM_NIV_CFG*) asm("__wrap_" GET_NIV_SYMBOL);
GAM_STATUS WrapSetNiv(uint32_t, GAM_NIV_CFG*) asm("__wrap_" SET_NIV_SYMBOL);
GAM_STATUS WrapSetToe(uint32_t, uint8_t, uint8_t) asm("__wrap_" SET_TOE_SYMBOL);

GAM_STATUS WrapGetNiv(uint32_t handle, GAM_NIV_CFG* config) {
  if (!api_double::nivServed) return RealGetNiv(handle, config);
  *config = api_double::nivRecord;
  return 0;
}

GAM_STATUS WrapSetNiv(uint32_t handle, GAM_NIV_CFG* config) {
  if (!api_double::nivServed) return RealSetNiv(handle, config);
  // Kept apart from nivRecord, as with the resource calls: reads do not reflect a recorded write.
  api_double::nivWrites.push_back(*config);
  return api_double::nivAnswer;
}

GAM_STATUS WrapSetToe(uint32_t handle, uint8_t enable, uint8_t deferReset) {
  // Recorded before the real call, so a switch the host API refuses is in the list too.
  api_double::toeSwitches.emplace_back(handle, enable);
  return RealSetToe(handle, enable, deferReset);
}

#undef GET_NIV_SYMBOL
#undef SET_NIV_SYMBOL
#undef SET_TOE_SYMBOL

#define ADAPTER_ENTRY_SYMBOL "_Z29GAM_GetPhyAdapterInfoByHandlejP17VtDM_AdapterEntry"
GAM_STATUS RealAdapterEntry(uint32_t, GAM_AdapterEntry*) asm("__real_" ADAPTER_ENTRY_SYMBOL);
GAM_STATUS WrapAdapterEntry(uint32_t, GAM_AdapterEntry*) asm("__wrap_" ADAPTER_ENTRY_SYMBOL);

GAM_STATUS WrapAdapterEntry(uint32_t handle, GAM_AdapterEntry* entry) {
  const GAM_STATUS real = RealAdapterEntry(handle, entry);
  // The three overrides are independent and can apply to one entry together. The first two touch
  // every adapter, the last only the one handle.
  if (real == 0 && entry != nullptr && api_double::adapterChipRevID != 0) entry->ChipRevID = api_double::adapterChipRevID;
  if (real == 0 && entry != nullptr && api_double::adapterLinkSettingServed)
    entry->LinkSetting = api_double::adapterLinkSetting;
  if (real == 0 && entry != nullptr && api_double::adapterEditionServed && handle == api_double::adapterEditionHandle) {
    entry->DeviceID = api_double::adapterDeviceID;
    entry->SubsystemVendorID = api_double::adapterSubsystemVendorID;
    entry->SubsystemID = api_double::adapterSubsystemID;
  }
  return real;
}

#undef ADAPTER_ENTRY_SYMBOL

#define PORT_RECORD_SYMBOL "_Z27GAM_GetPhyPortInfosByHandlejP13VtDM_PORTINFO"
GAM_STATUS RealPortRecord(uint32_t, GAM_PortInfo*) asm("__real_" PORT_RECORD_SYMBOL);
GAM_STATUS WrapPortRecord(uint32_t, GAM_PortInfo*) asm("__wrap_" PORT_RECORD_SYMBOL);

GAM_STATUS WrapPortRecord(uint32_t handle, GAM_PortInfo* record) {
  const GAM_STATUS real = RealPortRecord(handle, record);
  // Patched only after a successful read; a failure passes through with the record as the real
  // call left it.
  if (real == 0 && record != nullptr && api_double::portRecordServed) {
    record->ext_phy_config = api_double::portExtPhyConfig;
    record->ext_phy_config2 = api_double::portExtPhyConfig2;
  }
  return real;
}

#undef PORT_RECORD_SYMBOL

#define LINK_STATUS_SYMBOL "_Z23GAM_GetLinkStatusExInfojP24VtDM_LINK_STATUS_EX_INFO"
GAM_STATUS RealLinkStatus(uint32_t, GAM_LINK_STATUS_EX_INFO*) asm("__real_" LINK_STATUS_SYMBOL);
GAM_STATUS WrapLinkStatus(uint32_t, GAM_LINK_STATUS_EX_INFO*) asm("__wrap_" LINK_STATUS_SYMBOL);

GAM_STATUS WrapLinkStatus(uint32_t handle, GAM_LINK_STATUS_EX_INFO* record) {
  const GAM_STATUS real = RealLinkStatus(handle, record);
  if (real == 0 && record != nullptr && api_double::linkServed) {
    record->driver_loaded = api_double::linkDriverLoaded;
    record->SupportedFlags = api_double::linkSupportedFlags;
  }
  // Independent of linkServed: both can change the same record.
  if (real == 0 && record != nullptr && api_double::linkAddressZeroed) {
    memset(&record->IPAddress, 0, sizeof record->IPAddress);
    record->IPAddress.sin_family = 2;
  }
  return real;
}

#undef LINK_STATUS_SYMBOL

#define VPD_SYMBOL "_Z14GAM_GetVPDInfojPjPP13VtDM_VPD_INFO"
GAM_STATUS RealVpd(uint32_t, uint32_t*, VtDM_VPD_INFO**) asm("__real_" VPD_SYMBOL);
GAM_STATUS WrapVpd(uint32_t, uint32_t*, VtDM_VPD_INFO**) asm("__wrap_" VPD_SYMBOL);

GAM_STATUS WrapVpd(uint32_t handle, uint32_t* count, VtDM_VPD_INFO** records) {
  if (!api_double::vpdServed) return RealVpd(handle, count, records);
  const uint32_t n = static_cast<uint32_t>(api_double::vpdRecords.size());
  // Without a buffer this is the sizing call: it answers the number of pairs alone.
  if (records == nullptr) {
    *count = n;
    return 0;
  }
  // On the way in, *count is how many record pointers the caller passes, and each one used has to
  // point to a record. snprintf cuts a text too long for its field and still ends it with a null.
  for (uint32_t i = 0; i < n && i < *count; ++i) {
    snprintf(records[i]->VPDTag, sizeof records[i]->VPDTag, "%s", api_double::vpdRecords[i].first.c_str());
    snprintf(records[i]->VPDValue, sizeof records[i]->VPDValue, "%s", api_double::vpdRecords[i].second.c_str());
  }
  // Lowered to the number filled, never raised. With 3 pairs, a count of 5 becomes 3; a count of 2
  // stays 2, with the first two pairs filled and the answer still 0.
  if (*count > n) *count = n;
  return 0;
}

#undef VPD_SYMBOL

#define NIC_PART_SYMBOL "_Z17GAM_GetNicPartCfgjP17VtDM_NIC_PART_CFG"
GAM_STATUS RealNicPart(uint32_t, VtDM_NIC_PART_CFG*) asm("__real_" NIC_PART_SYMBOL);
GAM_STATUS WrapNicPart(uint32_t, VtDM_NIC_PART_CFG*) asm("__wrap_" NIC_PART_SYMBOL);

GAM_STATUS WrapNicPart(uint32_t handle, VtDM_NIC_PART_CFG* record) {
  const GAM_STATUS real = RealNicPart(handle, record);
  // Both switches may be on at once, as they change different fields of the record.
  if (real == 0 && record != nullptr && api_double::partitionUnflagged) record->flags = 0;
  if (real == 0 && record != nullptr && api_double::partitionPreventsFcoe) record->prevent_fcoe = 1;
  return real;
}

#undef NIC_PART_SYMBOL

#define FUNCTION_INFO_SYMBOL "_Z28GAM_GetFunctionInfosByHandlejP20VtDM_FUNCTION_R_INFO"
GAM_STATUS RealFunctionInfo(uint32_t, VtDM_FUNCTION_R_INFO*) asm("__real_" FUNCTION_INFO_SYMBOL);
GAM_STATUS WrapFunctionInfo(uint32_t, VtDM_FUNCTION_R_INFO*) asm("__wrap_" FUNCTION_INFO_SYMBOL);

GAM_STATUS WrapFunctionInfo(uint32_t handle, VtDM_FUNCTION_R_INFO* record) {
  const GAM_STATUS real = RealFunctionInfo(handle, record);
  // Separate from portRecordServed: port records and function records carry their own
  // ext_phy_config, so a test that needs both to agree sets both.
  if (real == 0 && record != nullptr && api_double::functionPhyServed) {
    record->ext_phy_config = api_double::functionExtPhyConfig;
    record->port_default_cfg = api_double::functionPortDefaultCfg;
  }
  return real;
}

#undef FUNCTION_INFO_SYMBOL
