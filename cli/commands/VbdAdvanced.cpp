// "cfg Advanced" of the virtual bus device context: the advanced driver
// parameters of the selected PCI function. A single change is written to the
// function and then, when the function has a NIC device, to the device's own
// list; each write is committed on its own. Parsing, validation, the
// single-parameter view and value texts are the shared parameter operations.
#include "VbdAdvanced.h"

#include <strings.h>

#include <map>
#include <string>
#include <vector>

#include "AdvancedCxtInfo.h"
#include "CliConsole.h"
#include "CliDebugLog.h"
#include "CliMgmt.h"
#include "CliStatus.h"
#include "DataContainer.h"
#include "Function.h"
#include "HandleMaps.h"
#include "Host.h"
#include "Ndis.h"

using namespace advparam;

namespace {

constexpr char kInvalidParam[] = "Invalid Advanced parameter: %s\n";
constexpr char kPrivilegeText[] = "The user does not have sufficient privilege for this operation.\n";
constexpr char kSetter[] = "SetAdvancedParamValue";
constexpr uint32_t kAllFlags = 0xFFFFFFFFu;

enum : int { kAdvInvalidParam = 14, kAdvInvalidValue = 15, kAdvNoObject = 1041 };

// Display name to value text, in byte order of the names.
typedef std::map<std::string, std::string> ValueMap;

bool Listed(const AdvParamRecord& r, bool wolCapHidden) {
  if (r.Name[0] == '\0' || r.Description[0] == '\0') return false;
  return !(wolCapHidden && SameNoCase(DescOf(r), "wol_cap"));
}

void BuildVbdAdvancedParamMaps(Function* function, const std::vector<AdvParamRecord>& list, ValueMap& values,
                               AdvParamMap& records) {
  const bool wolCapHidden = function->IsWolCapHidden();
  const bool chassis = function->IsChassisSwSpeedDuplex();
  for (const AdvParamRecord& r : list) {
    if (!Listed(r, wolCapHidden) || NameOf(r) == "*SpeedDuplex") continue;
    const std::string name = DisplayName(r, chassis);
    values[name] = formatParamValue(r);
    records.emplace(Lower(name), r);
  }
}

void BuildNdisAdvancedParamMap(Ndis* ndis, const std::vector<AdvParamRecord>& list, AdvParamMap& records) {
  const bool wolCapHidden = ndis->IsWolCapHidden();
  const bool chassis = ndis->IsChassisSwSpeedDuplex();
  for (const AdvParamRecord& r : list)
    if (Listed(r, wolCapHidden)) records.emplace(Lower(DisplayName(r, chassis)), r);
}

// Whether the function has a child of a storage kind, as the host lists it.
typedef GAM_STATUS (*ChildHandles)(uint32_t, uint32_t*, uint32_t*);
bool HasChild(Function* function, ChildHandles call) {
  uint32_t count = 0;
  return call(function->GetHandle(), &count, nullptr) == 0 && count != 0;
}

// Stores value in the first record named name; true when it changed it.
bool SetAdvancedParamValue(std::vector<AdvParamRecord>& list, const std::string& name, const std::string& value,
                           int pass) {
  TslyDebugPelorCli::Print("%s: User Input ---> paramDesc = %s, paramValue = %s\n", kSetter, name.c_str(),
                           value.c_str());
  AdvParamRecord* r = FindByDescription(list, name);
  if (r != nullptr) {
    std::string current = CurrentText(*r);
    // The NIC device takes the 25G speed as 11 whatever it shows now.
    if (pass == 1 && r->Type == kAdvParamEnum && SameNoCase(DescOf(*r), "Speed & Duplex") && value == "11")
      current = "25000";
    if (SameNoCase(current, value)) return false;
    StoreValue(*r, value);
    return true;
  }
  TslyDebugPelorCli::Print("%s: Param not found in Function device\n", kSetter);
  return false;
}

void ShowVbdAdvancedList(Function* function, Host* host, const ValueMap& values) {
  TslyString hostName, osText, arch;
  host->GetOSInfo(hostName, osText, arch);
  const bool hideChains = (function->IsZr3Adapter() && arch == "32 bit") ||
                          HasChild(function, GAM_GetISCSIHandles) || HasChild(function, GAM_GetFCoEHandles);
  for (const auto& entry : values) {
    if (hideChains && SameNoCase(entry.first, "max_chains_per_vf")) continue;
    LogPrintf(kColourPlain, "%s", entry.first.c_str());
    LogPrintf(kColourPlain, ":");
    const int tabs = 5 - static_cast<int>((entry.first.size() + 1) / 8);
    for (int i = 0; i < tabs; ++i) LogPrintf(kColourPlain, "\t");
    LogPrintf(kColourPlain, "%s\n", entry.second.c_str());
  }
}

int ResetVbdAdvancedDefaults(Function* function, const AdvParamMap& records, std::vector<AdvParamRecord>& list) {
  if (function == nullptr) return kAdvNoObject;
  if (!function->HasAdminPrivilege()) {
    LogPrintf(kColourError, "%s", kPrivilegeText);
    return kCliStatusNoPrivilege;
  }
  bool changed = false;
  for (const auto& entry : records) {
    const AdvParamRecord& r = entry.second;
    const std::string byDefault = DefaultText(r);
    // The key is the lower-cased display name: a parameter shown under a
    // chassis-switch name is not found and keeps its value.
    changed = SetAdvancedParamValue(list, entry.first, byDefault, 0) || changed;
  }
  if (changed) {
    uint32_t count = static_cast<uint32_t>(list.size());
    const uint32_t saved = function->SaveAdvConfig(list, count, false);
    if (saved == kModelRestartNeeded) {
      DataContainer::GetInstance()->SetRebootRequired(true);
      function->ReInit(kAllFlags, false);
      LogPrintf(kColourError, "You must restart your computer for the new settings to take effect.\n");
    } else if (saved == 0) {
      DataContainer::GetInstance()->SetRebootRequired(false);
    }
  }
  return 0;
}

// Validates a value against a map: 0 with the internal text, or the
// refusal printed and its status.
int Validate(const AdvParamMap& records, const std::string& name, const std::string& value, char internal[128]) {
  const int status = validateParam(records, name, value, internal);
  if (status == kAdvInvalidParam) {
    LogPrintf(kColourError, kInvalidParam, name.c_str());
  } else if (status == kAdvInvalidValue) {
    if (value.empty())
      LogPrintf(kColourError, "Invalid Advanced parameter value.\n");
    else
      LogPrintf(kColourError, "Invalid Advanced parameter value: %s\n", value.c_str());
  } else if (status != 0) {
    TslyDebugPelorCli::Print("uRet = %d", status);
  }
  return status;
}

// Commits a changed list: a refused write is reported; otherwise the
// restart flag follows the write and true says a restart is needed.
bool Commit(uint32_t saved) {
  if (saved != 0 && saved != kModelRestartNeeded) {
    LogPrintf(kColourError, "Failed to commit advanced parameter change.\r\n");
    return false;
  }
  DataContainer::GetInstance()->SetRebootRequired(saved == kModelRestartNeeded);
  return saved == kModelRestartNeeded;
}

int SetVbdAdvancedParam(Function* function, const std::string& word, const AdvParamMap& records,
                        std::vector<AdvParamRecord>& list, const std::string& name, const std::string& splitValue) {
  if (splitValue.empty()) {
    if (!displayParamSettings(list, mapChassisParamName(word))) LogPrintf(kColourError, kInvalidParam, word.c_str());
    return 0;
  }
  const std::string value = WithoutEquals(splitValue);
  if (function == nullptr) return kAdvNoObject;
  if (!function->HasAdminPrivilege()) {
    LogPrintf(kColourError, "%s", kPrivilegeText);
    return kCliStatusNoPrivilege;
  }
  char internal[128] = {};
  int status = Validate(records, name, value, internal);
  if (status != 0) return status;
  const std::string mapped = mapChassisParamName(name);
  bool restart = false;
  if (SetAdvancedParamValue(list, mapped, internal, 0)) {
    uint32_t count = static_cast<uint32_t>(list.size());
    restart = Commit(function->SaveAdvConfig(list, count, false)) || restart;
  }
  Ndis* ndis = nullptr;
  if (function->GetNDIS(ndis) == 0 && ndis != nullptr) {
    std::vector<AdvParamRecord> ndisList;
    if (ndis->GetAdvConfig(ndisList) != 0) return kAdvNoObject;
    AdvParamMap ndisRecords;
    BuildNdisAdvancedParamMap(ndis, ndisList, ndisRecords);
    std::string ndisName, ndisValue;
    if (parseAdvancedParam(ndisRecords, word, ndisName, ndisValue)) {
      const std::string bare = WithoutEquals(ndisValue);
      char ndisInternal[128] = {};
      status = Validate(ndisRecords, ndisName, bare, ndisInternal);
      if (status != 0) return status;
      if (SetAdvancedParamValue(ndisList, mapped, ndisInternal, 1)) {
        uint32_t count = static_cast<uint32_t>(ndisList.size());
        restart = Commit(ndis->SaveAdvConfig(ndisList, count, false)) || restart;
      }
    }
  }
  if (restart) {
    function->ReInit(kAllFlags, false);
    LogPrintf(kColourError, "You must restart your computer for the new settings to take effect.\r\n");
  }
  return 0;
}

}  // namespace

int ProcessAdvanced(CmdArgs& args) {
  CliMgmt* mgmt = CliMgmt::GetInstance();
  TslyDebugPelorCli::Print("ProcessAdvanced: targetType = %d\n", static_cast<int>(mgmt->GetTargetType()));
  if (args.size() >= 3) return kCliStatusImproperUsage;
  const CliTargetType type = mgmt->GetTargetType();
  if (type != kCliTargetDevcon && type != kCliTargetVbd) {
    LogPrintf(kColourError, "Not a valid context for executing cfg Advanced command!\r\n");
    return kCliInvalidContext;
  }
  DataObject* object = mgmt->GetSelection(type).GetDataObject();
  if (object == nullptr || !Function::IsFunctionKind(object)) return kAdvNoObject;
  Function* function = static_cast<Function*>(object);
  Ndis* ndis = nullptr;
  if (function->GetNDIS(ndis) == 0 && ndis != nullptr && !function->IsThisFeatureSupported(kFeatureAdvancedParams)) {
    LogPrintf(kColourError, "%s\n", CliStatusText(kCliStatusFeatureNotSupported));
    return kCliStatusFeatureNotSupported;
  }
  std::vector<AdvParamRecord> list;
  if (function->GetAdvConfig(list) != 0) return kAdvNoObject;
  ValueMap values;
  AdvParamMap records;
  BuildVbdAdvancedParamMaps(function, list, values, records);
  if (args.size() <= 1) {
    Host* host = nullptr;
    if (function->GetHost(host) != 0 || host == nullptr) return kAdvNoObject;
    ShowVbdAdvancedList(function, host, values);
    return 0;
  }
  const std::string word = args[1].GetString();
  if (SameNoCase(word, "default")) {
    TslyDebugPelorCli::Print("default: param = %s", word.c_str());
    return ResetVbdAdvancedDefaults(function, records, list);
  }
  std::string name, value;
  if (!parseAdvancedParam(records, word, name, value)) {
    LogPrintf(kColourError, kInvalidParam, name.c_str());
    return kAdvInvalidParam;
  }
  TslyDebugPelorCli::Print("param = %s, value = %s\n", name.c_str(), value.c_str());
  return SetVbdAdvancedParam(function, word, records, list, name, value);
}
