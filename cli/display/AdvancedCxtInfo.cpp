// "cfg Advanced" of the NIC device, port and adapter contexts, and the
// parameter operations the PCI function context shares.
#include "AdvancedCxtInfo.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "CliConsole.h"
#include "CliDebugLog.h"
#include "CliMgmt.h"
#include "CliStatus.h"
#include "DataContainer.h"
#include "Function.h"
#include "Host.h"
#include "Ndis.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"
#include "Utility.h"

using namespace advparam;

namespace {

// Lists, shows, sets and restores a driver's advanced parameters for a selected NIC, port or
// adapter. processAdvanced checks the selection, lets checkAdvancedContext decide whether the
// parent function's parameters are merged in, and then lists them or loads them into a map keyed
// by lower-case display name. A typed word is split against that map, and its value is checked and
// turned into an internal text. A change then reads the list afresh, alters one record and saves
// the whole list. The merge decision has to come before loading, listing or setting, as they all
// rely on it.
constexpr char kRestartText[] = "You must restart your computer for the new settings to take effect.\n";
constexpr char kPrivilegeText[] = "The user does not have sufficient privilege for this operation.\n";
constexpr char kInvalidParam[] = "Invalid Advanced parameter: %s\n";
constexpr char kSpeedDuplex[] = "Speed & Duplex";
constexpr char kFlowControl[] = "Flow Control";
constexpr char kChassisSpeedDuplex[] = "Chassis SW Speed & Duplex";
constexpr char kChassisFlowControl[] = "Chassis SW Flow Control";

// Statuses of the advanced parameter operations. validateParam answers 14 or 15, which
// processAdvanced turns into different messages.
enum : int {
  kAdvInvalidParam = 14,
  kAdvInvalidValue = 15,
  kAdvSetFailed = 17,
  kAdvDefaultFailed = 44,
  kAdvNoObject = 1041,
};

// The value of an enumeration with that number; null when none.
const AdvancedParamEnumValue* EnumEntry(const AdvParamRecord& r, uint32_t value) {
  for (const AdvancedParamEnumValue& e : r.EnumValues)
    if (e.Value == value) return &e;
  return nullptr;
}

// A decimal text as an unsigned 32-bit number; false when it is not one.
bool ReadUnsigned(const std::string& text, uint32_t& out) {
  // Ten digits are enough for 4294967295, the largest 32-bit number, and the length limit keeps
  // strtoull far from overflow. 4294967296 also has ten digits and is refused by the range test
  // below. Signs and blanks are refused, and out is left untouched on failure.
  if (text.empty() || text.size() > 10) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  const unsigned long long v = strtoull(text.c_str(), nullptr, 10);
  if (v > 0xFFFFFFFFull) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

// Cuts a text longer than 127 characters and always ends it with a null. The buffer has to be the
// full 128 bytes.
void CopyOut(char out[128], const std::string& text) { snprintf(out, 128, "%s", text.c_str()); }

void PrintNameValue(const std::string& name, const std::string& value) {
  LogPrintf(kColourPlain, "%s", name.c_str());
  LogPrintf(kColourPlain, ":\t");
  // Lines the values up at column 48 with tab stops of eight. "Flow Control" has 12 characters:
  // with the colon 13, and 13 / 8 = 1, so four more tabs follow the first one, which led to column
  // 16. From 47 characters on the count is negative, and the loop adds nothing.
  const int tabs = 5 - static_cast<int>((name.size() + 1) / 8);
  for (int i = 0; i < tabs; ++i) LogPrintf(kColourPlain, "\t");
  LogPrintf(kColourPlain, "%s\n", value.c_str());
}

}  // namespace

// ---- helpers ----------------------------------------------------------------

namespace advparam {

// The comparison behind the lookups by description. It works on C strings, so text after an
// embedded null plays no part.
bool SameNoCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// Changes just the letters A to Z, whatever the locale. Keys of the parameter map are made with
// it, so a lookup in the map has to pass its name through here too.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

namespace {
// Record texts are fixed arrays. The bounded length keeps the read inside the array even when the
// text fills it without a closing null.
std::string Field(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }
}  // namespace

std::string NameOf(const AdvParamRecord& r) { return Field(r.Name, sizeof r.Name); }
std::string DescOf(const AdvParamRecord& r) { return Field(r.Description, sizeof r.Description); }

// The current value in its internal text form, which StoreValue reads back: an enumeration gives
// its number, not its description. An unknown type gives an empty text.
std::string CurrentText(const AdvParamRecord& r) {
  if (r.Type == kAdvParamEnum) return std::to_string(r.EnumCurrentValue);
  if (r.Type == kAdvParamString) return Field(r.StrCurrentValue, sizeof r.StrCurrentValue);
  if (r.Type == kAdvParamInteger) return std::to_string(r.IntCurrentValue);
  return std::string();
}

// The counterpart of CurrentText for the default. Both use the same form, so
// restoreAdvancedDefaults can compare them as texts.
std::string DefaultText(const AdvParamRecord& r) {
  if (r.Type == kAdvParamEnum) return std::to_string(r.EnumDefaultValue);
  if (r.Type == kAdvParamString) return Field(r.StrDefaultValue, sizeof r.StrDefaultValue);
  if (r.Type == kAdvParamInteger) return std::to_string(r.IntDefaultValue);
  return std::string();
}

// Expects a value that has passed validateThisParam or came from CurrentText or DefaultText. The
// number conversion has no check of its own, so a text without digits would be stored as 0. A text
// that is too long for the record is cut to fit.
void StoreValue(AdvParamRecord& r, const std::string& value) {
  if (r.Type == kAdvParamEnum) {
    r.EnumCurrentValue = static_cast<uint32_t>(strtoul(value.c_str(), nullptr, 10));
  } else if (r.Type == kAdvParamString) {
    snprintf(r.StrCurrentValue, sizeof r.StrCurrentValue, "%s", value.c_str());
  } else {
    r.IntCurrentValue = static_cast<uint32_t>(strtoul(value.c_str(), nullptr, 10));
  }
}

// On chassis systems two parameters are shown under longer names, while the records keep their
// plain descriptions. mapChassisParamName goes the other way, so a name added here needs its
// counterpart there.
std::string DisplayName(const AdvParamRecord& r, bool chassis) {
  const std::string desc = DescOf(r);
  if (chassis && SameNoCase(desc, "Speed & Duplex")) return "Chassis SW Speed & Duplex";
  if (chassis && SameNoCase(desc, "Flow Control")) return "Chassis SW Flow Control";
  return desc;
}

// Compares with the record's own description, not the displayed name, so a chassis name has to be
// mapped back first. With equal descriptions the first record wins.
const AdvParamRecord* FindByDescription(const std::vector<AdvParamRecord>& list, const std::string& name) {
  for (const AdvParamRecord& r : list)
    if (SameNoCase(DescOf(r), name)) return &r;
  return nullptr;
}

AdvParamRecord* FindByDescription(std::vector<AdvParamRecord>& list, const std::string& name) {
  const std::vector<AdvParamRecord>& constant = list;
  // Reuses the search above; the const reference selects that overload and avoids endless
  // recursion. The cast is valid because the caller's list is not const. The pointer leads into
  // the vector, so the list must not grow or shrink while it is in use.
  return const_cast<AdvParamRecord*>(FindByDescription(constant, name));
}

// Takes out each equals sign, not just the leading one that parseAdvancedParam leaves on a value:
// "=a=b" becomes "ab".
std::string WithoutEquals(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '=') out += c;
  return out;
}

}  // namespace advparam

// ---- the shared operations ---------------------------------------------------

std::string mapChassisParamName(const std::string& name) {
  // Turns a displayed chassis name back into the description the driver's records carry. Other
  // names come back unchanged, so callers may apply it without knowing whether the system is a
  // chassis.
  if (SameNoCase(name, kChassisSpeedDuplex)) return kSpeedDuplex;
  if (SameNoCase(name, kChassisFlowControl)) return kFlowControl;
  return name;
}

// Matches the argument against the known names instead of cutting at the first equals sign, so a
// name that contains one still works. The returned value keeps its leading "=". That is how the
// caller tells "Flow Control" (empty value, show it) from "Flow Control=" (value "=", set it).
bool parseAdvancedParam(const AdvParamMap& params, const std::string& argument, std::string& name,
                        std::string& value) {
  const std::string word = Lower(argument);
  for (const auto& entry : params) {
    const std::string& key = entry.first;
    // A key has to be followed by the end of the word or an equals sign. A short name that begins
    // a longer one is therefore passed over, and the search goes on to the longer key.
    if (word.compare(0, key.size(), key) != 0) continue;
    if (word.size() == key.size()) {
      name = key;
      value.clear();
      return true;
    }
    if (word[key.size()] == '=') {
      name = key;
      value = word.substr(key.size());
      return true;
    }
  }
  // No key fits. The name is still filled in for the error message, cut at the last equals sign:
  // "foo=1" is reported as "foo".
  const size_t eq = word.rfind('=');
  name = eq == std::string::npos ? word : word.substr(0, eq);
  value.clear();
  return false;
}

std::string enumValueToName(const AdvParamRecord& record, const std::string& value) {
  if (value.empty() || record.EnumValues.empty()) return std::string();
  for (const AdvancedParamEnumValue& e : record.EnumValues) {
    char text[16];
    // The numbers are compared as texts, so the value has to be in plain decimal form: "3" finds
    // entry 3, "03" does not.
    snprintf(text, sizeof text, "%d", static_cast<int>(e.Value));
    if (value == text) return e.ValueDescription.GetString();
  }
  return std::string();
}

// The reverse of enumValueToName: a description, in upper or lower case, gives the entry's number
// as text. An empty result means no entry has that description.
std::string enumNameToValue(const AdvParamRecord& record, const std::string& name) {
  if (name.empty() || record.EnumValues.empty()) return std::string();
  for (const AdvancedParamEnumValue& e : record.EnumValues) {
    if (!advparam::SameNoCase(name, e.ValueDescription.GetString())) continue;
    char text[16];
    snprintf(text, sizeof text, "%d", static_cast<int>(e.Value));
    return text;
  }
  return std::string();
}

// Builds the value as the list shows it, with " (Default)" added when the current and default
// texts agree. An integer with current and default value 256 gives "256 (Default)". An unknown
// type gives an empty text with no mark.
std::string formatParamValue(const AdvParamRecord& record) {
  std::string text;
  std::string defaultText;
  bool hasDefault = true;
  if (record.Type == kAdvParamEnum) {
    const AdvancedParamEnumValue* current = EnumEntry(record, record.EnumCurrentValue);
    const AdvancedParamEnumValue* byDefault = EnumEntry(record, record.EnumDefaultValue);
    // A current number that has no entry is shown with the default's description, and so gets the
    // default mark too. displayParamSettings shows "Unknown" for the same record.
    if (current == nullptr) current = byDefault;
    if (current != nullptr) text = current->ValueDescription.GetString();
    if (byDefault != nullptr) defaultText = byDefault->ValueDescription.GetString();
  } else if (record.Type == kAdvParamString) {
    text = CurrentText(record);
    defaultText = DefaultText(record);
  } else if (record.Type == kAdvParamInteger) {
    text = std::to_string(record.IntCurrentValue);
    defaultText = std::to_string(record.IntDefaultValue);
  } else {
    hasDefault = false;
  }
  if (hasDefault && SameNoCase(text, defaultText)) text += " (Default)";
  return text;
}

// Prints the block for one parameter, or nothing at all when the list lacks it. The false answer
// lets showAdvancedParam try the function's list next.
bool displayParamSettings(const std::vector<AdvParamRecord>& list, const std::string& name) {
  const AdvParamRecord* found = FindByDescription(list, name);
  if (found == nullptr) return false;
  const AdvParamRecord& r = *found;
  const std::string desc = DescOf(r);
  LogPrintf(kColourPlain, "\n%s\n", desc.c_str());
  LogPrintf(kColourPlain, "--------------------------------------------\n");
  if (r.Type == kAdvParamEnum) {
    const AdvancedParamEnumValue* current = EnumEntry(r, r.EnumCurrentValue);
    LogPrintf(kColourPlain, "Current setting:\t\t\t%s\n",
              current != nullptr ? current->ValueDescription.GetString() : "Unknown");
  } else if (r.Type == kAdvParamString) {
    const std::string current = CurrentText(r);
    // An empty text means the setting is absent. It matches "Not Present" in validateThisParam,
    // which is stored as an empty text.
    LogPrintf(kColourPlain, "Current setting:\t\t\t%s\n", current.empty() ? "Not Present" : current.c_str());
  } else if (r.Type == kAdvParamInteger) {
    LogPrintf(kColourPlain, "Current setting:\t\t\t%u\n", r.IntCurrentValue);
  }
  LogPrintf(kColourPlain, "\nValid settings:\t\t\t\t");
  if (r.Type == kAdvParamEnum) {
    bool first = true;
    for (const AdvancedParamEnumValue& e : r.EnumValues) {
      // The first value stands on the line of the "Valid settings" label; the later ones are
      // indented to sit below it.
      if (!first) LogPrintf(kColourPlain, "\t\t\t\t\t");
      first = false;
      if (e.Value == r.EnumDefaultValue)
        LogPrintf(kColourPlain, "%s (%s)\n", e.ValueDescription.GetString(), "Default");
      else
        LogPrintf(kColourPlain, "%s\n", e.ValueDescription.GetString());
    }
  } else if (r.Type == kAdvParamString) {
    if (SameNoCase(desc, "Locally Administered Address") || SameNoCase(desc, "Network Address")) {
      LogPrintf(kColourPlain, "A valid MAC address with 12-digit \n\t\t\t\t\thexadecimal number.\n");
      LogPrintf(kColourPlain, "\t\t\t\t\tIt has to be a unicast address \n\t\t\t\t\tand cannot be all zeros.\n");
      LogPrintf(kColourPlain, "\t\t\t\t\tUse \"Not Present\" to delete the setting.\n");
    } else {
      LogPrintf(kColourPlain, "Enter a value\n");
    }
  } else if (r.Type == kAdvParamInteger) {
    // Steps of 0 and 1 both mean that each number in the range is allowed, so no increment is
    // printed. validateThisParam draws the same line.
    if (r.IntStep >= 2) {
      LogPrintf(kColourPlain, "%d - %d inclusive\n", static_cast<int>(r.IntMin), static_cast<int>(r.IntMax));
      LogPrintf(kColourPlain, "\t\t\t\t\twith increments of %d\n", static_cast<int>(r.IntStep));
    } else {
      LogPrintf(kColourPlain, "value between %d and %d\n", static_cast<int>(r.IntMin), static_cast<int>(r.IntMax));
    }
    LogPrintf(kColourPlain, "\t\t\t\t\t%u (%s)\n", r.IntDefaultValue, "Default");
  }
  return true;
}

// Turns what the user typed into the internal text that StoreValue takes. It answers 0 when out is
// filled and 15 when the value is refused. For an enumeration the typed description becomes a
// number: with an entry "Disabled" numbered 0, "disabled" gives "0".
int validateThisParam(const AdvParamRecord& record, const std::string& value, char out[128]) {
  if (record.Type == kAdvParamEnum) {
    for (const AdvancedParamEnumValue& e : record.EnumValues) {
      // A copy is trimmed, so blanks around a driver's description don't prevent a match and the
      // record itself stays as it was read.
      TslyStringT<char> desc = e.ValueDescription;
      desc.Trim();
      if (SameNoCase(desc.GetString(), value)) {
        snprintf(out, 128, "%u", e.Value);
        TslyDebugPelorCli::Print("validateThisParam: Set enum param to, Name = %s, Value = %u\n", record.Name, e.Value);
        TslyDebugPelorCli::Print("validateThisParam: internalParamValue = %s\n", out);
        return 0;
      }
    }
    return kAdvInvalidValue;
  }
  if (record.Type == kAdvParamString) {
    const std::string desc = DescOf(record);
    // Just these two text parameters can be set. Others are refused, as there is no rule here to
    // check them by.
    if (desc != "Locally Administered Address" && desc != "Network Address") return kAdvInvalidValue;
    // The empty text stored for "Not Present" is what removes the address setting. This test has
    // to come before the address check, which "Not Present" is not meant to pass.
    if (SameNoCase(value, "Not Present")) {
      CopyOut(out, std::string());
    } else if (!gUtil.IsValidUnicastMacText(value.c_str())) {
      LogPrintf(kColourError, "Invalid MAC address format\n");
      return kAdvInvalidValue;
    } else {
      CopyOut(out, value);
    }
    TslyDebugPelorCli::Print("validateThisParam: internalParamValue = %s\n", out);
    return 0;
  }
  if (record.Type == kAdvParamInteger) {
    TslyDebugPelorCli::Print("validateThisParam: uMin = %d, uMax = %d, uStep = %d\n", static_cast<int>(record.IntMin),
                             static_cast<int>(record.IntMax), static_cast<int>(record.IntStep));
    // A number past 32 bits is refused rather than read wrapped into the range.
    uint32_t number = 0;
    if (!ReadUnsigned(value, number)) return kAdvInvalidValue;
    if (number < record.IntMin || number > record.IntMax) return kAdvInvalidValue;
    // The number has to be a multiple of the step: with a step of 64, 320 passes and 300 is
    // refused because it leaves 44. The test for a step above 1 also prevents a division by zero.
    if (record.IntStep > 1 && number % record.IntStep != 0) return kAdvInvalidValue;
    CopyOut(out, value);
    TslyDebugPelorCli::Print("validateThisParam: internalParamValue = %s\n", out);
    return 0;
  }
  return kAdvInvalidValue;
}

int validateParam(const AdvParamMap& params, const std::string& name, const std::string& value, char out[128]) {
  // The map's keys are lower case, so the name is lowered first. An unknown name gives 14, which
  // keeps it apart from the 15 of a bad value.
  auto it = params.find(Lower(name));
  if (it == params.end()) return kAdvInvalidParam;
  return validateThisParam(it->second, value, out);
}

// ---- the context --------------------------------------------------------------

AdvancedCxtInfo::AdvancedCxtInfo(TargetItem* target) : BaseCategoryItem(target) {
  // At most one of ndis, port and adapter is set, and the other methods branch on which one it is.
  // The pointers are borrowed from the selection. With nothing selected or another kind they stay
  // null, and checkAdvancedContext reports it.
  DataObject* object = GetSelectedObject();
  if (object == nullptr) return;
  const int32_t kind = object->GetType();
  if (kind == kObjNdisWindows || kind == kObjNdis) {
    ndis = static_cast<Ndis*>(object);
    // The parent is kept just when it really is a PCI function; the kind test makes the cast
    // valid. Without it function stays null, which checkAdvancedContext refuses for an adapter
    // that needs the merge.
    DataObject* parent = object->GetParent();
    if (parent != nullptr && Function::IsFunctionKind(parent)) function = static_cast<Function*>(parent);
  } else if (kind == kObjPhysicalPort) {
    port = static_cast<PhysicalPort*>(object);
  } else if (kind == kObjPhysicalAdapter) {
    adapter = static_cast<PhysicalAdapter*>(object);
  }
}

// Has to run before a list is read, shown or changed, since it sets mergeFunction. When it answers
// 0 with mergeFunction set, function is not null, and later methods use it without another test.
int AdvancedCxtInfo::checkAdvancedContext() {
  if (ndis == nullptr && port == nullptr && adapter == nullptr) return kAdvNoObject;
  if (ndis != nullptr && ndis->IsTessalyAdapter()) {
    mergeFunction = true;
    return function == nullptr ? kAdvNoObject : 0;
  }
  mergeFunction = false;
  return 0;
}

uint32_t AdvancedCxtInfo::readObjectList(std::vector<AdvParamRecord>& list) {
  // Fills the list from the one object selected. Callers see 0 for success and otherwise a status
  // from the object, or 1041 when there is none.
  if (ndis != nullptr) return ndis->GetAdvConfig(list);
  if (port != nullptr) return port->GetAdvConfig(list);
  if (adapter != nullptr) return adapter->GetAdvConfig(list);
  return kAdvNoObject;
}

// Writes the whole list back, not one record, so the list has to be the complete one that
// readObjectList gave. The last line uses adapter without a test: one of the three pointers must
// be set, which setNicAdvancedParam checks beforehand.
uint32_t AdvancedCxtInfo::saveObjectList(std::vector<AdvParamRecord>& list) {
  uint32_t count = static_cast<uint32_t>(list.size());
  if (ndis != nullptr) return ndis->SaveAdvConfig(list, count, false);
  if (port != nullptr) return port->SaveAdvConfig(list, &count, false);
  return adapter->SaveAdvConfig(list, &count, false);
}

// A record without a name or a description can't be addressed by the user and is hidden. "wol_cap"
// is hidden too unless the function allows it; without a merge wolCapShown stays false, so it is
// hidden there.
bool AdvancedCxtInfo::isHidden(const AdvParamRecord& record, bool wolCapShown) const {
  if (record.Name[0] == '\0' || record.Description[0] == '\0') return true;
  return SameNoCase(DescOf(record), "wol_cap") && !wolCapShown;
}

// Uses function without a test, so it is for callers that know it to be set.
uint32_t AdvancedCxtInfo::readFunctionList(std::vector<AdvParamRecord>& list) {
  const uint32_t status = function->GetAdvConfig(list);
  // A function of an adapter kind without parameters of its own (32) adds
  // nothing to the device's list; it does not make the device's fail.
  if (status == kModelNotOnThisOS) {
    list.clear();
    return 0;
  }
  return status;
}

// Reads the parameters into mParams under lower-case display names. When two records give the same
// key, emplace keeps the first, so the device's record wins over the function's. A failed read of
// the function's list also fails the load, though mParams may already hold the device's entries by
// then.
int AdvancedCxtInfo::loadAdvancedParams() {
  if (checkAdvancedContext() != 0) return kAdvNoObject;
  std::vector<AdvParamRecord> list;
  if (readObjectList(list) != 0) return kAdvNoObject;
  bool wolCapShown = false;
  bool chassis = false;
  if (mergeFunction) {
    wolCapShown = !function->IsWolCapHidden();
    chassis = function->IsChassisSwSpeedDuplex();
  }
  mParams.clear();
  std::set<std::string> descriptions;
  for (const AdvParamRecord& r : list) {
    // The description is noted before the hidden test. A parameter hidden on the device would
    // otherwise come back from the function's list below.
    descriptions.insert(Lower(DescOf(r)));
    if (isHidden(r, wolCapShown)) continue;
    mParams.emplace(Lower(DisplayName(r, chassis)), r);
  }
  if (mergeFunction) {
    std::vector<AdvParamRecord> functionList;
    if (readFunctionList(functionList) != 0) return kAdvNoObject;
    for (const AdvParamRecord& r : functionList) {
      // Compares plain descriptions on both sides, so the chassis names do not disturb the search
      // for duplicates.
      if (descriptions.count(Lower(DescOf(r))) != 0) continue;
      mParams.emplace(Lower(DisplayName(r, chassis)), r);
    }
  }
  return 0;
}

// Reads the lists itself and does not need loadAdvancedParams. The heading is printed first, so it
// appears even when the read then fails with 1041.
int AdvancedCxtInfo::listAdvancedParams() {
  LogPrintf(kColourHeading, "\n%s\n", "Advanced");
  LogPrintf(kColourHeading, "--------------\n");
  std::vector<AdvParamRecord> list;
  if ((ndis == nullptr && port == nullptr && adapter == nullptr) || readObjectList(list) != 0) return kAdvNoObject;
  bool wolCapShown = false;
  bool chassis = false;
  if (mergeFunction) {
    wolCapShown = !function->IsWolCapHidden();
    chassis = function->IsChassisSwSpeedDuplex();
  }
  std::map<std::string, std::string> shown;
  std::set<std::string> descriptions;
  for (const AdvParamRecord& r : list) {
    descriptions.insert(Lower(DescOf(r)));
    // "max_chains_per_vf" is left out of the list here but not in loadAdvancedParams, so it can
    // still be shown or set by name. The description is noted one line earlier for the same reason
    // as in the load.
    if (NameOf(r) == "max_chains_per_vf" || isHidden(r, wolCapShown)) continue;
    shown[DisplayName(r, chassis)] = formatParamValue(r);
  }
  if (mergeFunction) {
    std::vector<AdvParamRecord> functionList;
    if (readFunctionList(functionList) != 0) return kAdvNoObject;
    // Matched by internal name, and left out of the list when they come from the function. The
    // device's own records with these names are not affected.
    static const char* const kDriverOnly[] = {"int_coalescing_mode", "fw_flow_ctrl", "int_per_sec_rx",
                                              "int_per_sec_tx"};
    for (const AdvParamRecord& r : functionList) {
      bool driverOnly = false;
      for (const char* n : kDriverOnly) driverOnly = driverOnly || NameOf(r) == n;
      if (driverOnly || descriptions.count(Lower(DescOf(r))) != 0) continue;
      shown[DisplayName(r, chassis)] = formatParamValue(r);
    }
  }
  // Rows were collected first so that they come out sorted by displayed name and nothing is
  // printed half way when the function's list fails. The order is by character code, so capitals
  // stand before small letters.
  for (const auto& entry : shown) PrintNameValue(entry.first, entry.second);
  return 0;
}

// Looks in the device's list first and in the function's just when the device lacks the name. It
// reads both afresh, so it shows present values and not those held in mParams. The name has to be
// the plain description; processAdvanced maps chassis names before the call.
bool AdvancedCxtInfo::showAdvancedParam(const std::string& name) {
  std::vector<AdvParamRecord> list;
  if (readObjectList(list) != 0) return false;
  if (displayParamSettings(list, name)) return true;
  if (!mergeFunction || function == nullptr) return false;
  std::vector<AdvParamRecord> functionList;
  if (readFunctionList(functionList) != 0) return false;
  return displayParamSettings(functionList, name);
}

// Takes the plain description and the internal value text, so an enumeration arrives as a number.
// The list is read again, one record is altered, and the complete list is saved. A name missing
// from the device is no error by itself, as it may belong to the function, which is tried at the
// end.
int AdvancedCxtInfo::setNicAdvancedParam(const std::string& name, const std::string& value) {
  TslyDebugPelorCli::Print("setNicAdvancedParam: User Input ---> paramDesc = %s, paramValue = %s\n", name.c_str(),
                           value.c_str());
  if (ndis == nullptr && port == nullptr && adapter == nullptr) return kAdvNoObject;
  std::vector<AdvParamRecord> list;
  if (readObjectList(list) != 0) return kAdvNoObject;
  int result = 0;
  AdvParamRecord* found = FindByDescription(list, name);
  if (found == nullptr) {
    TslyDebugPelorCli::Print("setNicAdvancedParam: Param not found in device\n");
  } else {
    // Equal values skip the store, but the save below still runs with the list unchanged.
    if (SameNoCase(CurrentText(*found), value))
      TslyDebugPelorCli::Print("setNicAdvancedParam: Param value is the same\n");
    else
      StoreValue(*found, value);
    DataContainer* container = DataContainer::GetInstance();
    const uint32_t saved = saveObjectList(list);
    if (saved == 0 && ndis != nullptr) {
      // For a NIC, saving is not enough: ApplyChanges puts the values into effect and says whether
      // a restart is needed. The program-wide restart mark follows its answer, so a later change
      // that needs none clears it.
      const uint32_t applied = ndis->ApplyChanges();
      container->SetRebootRequired(applied == kModelRestartNeeded);
      if (applied == kModelRestartNeeded) {
        ndis->ReInit(0xFFFFFFFFu, false);
        LogPrintf(kColourError, "%s", kRestartText);
      }
    } else if (saved == 0) {
      container->SetRebootRequired(false);
      LogPrintf(kColourError, "%s", kRestartText);
    } else if (saved == kModelRestartNeeded) {
      // The change is written and waits for a restart: the program's exit
      // status says so until a later change succeeds without one.
      container->SetRebootRequired(true);
      LogPrintf(kColourError, "%s", kRestartText);
    } else {
      TslyDebugPelorCli::Print(ndis != nullptr   ? "setNicAdvancedParam: SaveAdvConfig failed %d\n"
                               : port != nullptr ? "setPortAdvancedParam: SaveAdvConfig failed %d\n"
                                                 : "setAdapterAdvancedParam: SaveAdvConfig failed %d\n",
                               static_cast<int>(saved));
      result = static_cast<int>(saved);
    }
  }
  // The function's own copy is written just on Windows and when the lists are merged. The device's
  // result goes along, so a failure there is not lost when the function's part succeeds.
  if (mergeFunction && ndis != nullptr && function != nullptr && ndis->GetHostOSType() == kHostOSWindows)
    result = setFunctionParam(name, value, result);
  return result;
}

// Repeats the change on the parent function's list. It returns the result passed in unless reading
// or saving the function's list fails, in which case that failure replaces it.
int AdvancedCxtInfo::setFunctionParam(const std::string& name, const std::string& value, int result) {
  std::vector<AdvParamRecord> list;
  if (readFunctionList(list) != 0) return kAdvNoObject;
  AdvParamRecord* found = FindByDescription(list, name);
  if (found == nullptr) {
    TslyDebugPelorCli::Print("setNicAdvancedParam: Param not found in Function device\n");
    return result;
  }
  if (SameNoCase(CurrentText(*found), value)) {
    TslyDebugPelorCli::Print("setNicAdvancedParam: Param value is the same\n");
  } else if (found->Type == kAdvParamEnum && SameNoCase(DescOf(*found), kSpeedDuplex) && value == "25000") {
    found->EnumCurrentValue = 11;
  } else {
    StoreValue(*found, value);
  }
  uint32_t count = static_cast<uint32_t>(list.size());
  const uint32_t saved = function->SaveAdvConfig(list, count, false);
  // A needed restart is no failure: the values are written, and the code goes on to set the
  // restart mark.
  if (saved != 0 && saved != kModelRestartNeeded) {
    TslyDebugPelorCli::Print("setNicAdvancedParam: SaveAdvConfig failed %d\n", static_cast<int>(saved));
    return static_cast<int>(saved);
  }
  // A write that itself needs a restart counts as the apply's answer.
  const uint32_t applied = saved == kModelRestartNeeded ? saved : function->ApplyChanges();
  DataContainer::GetInstance()->SetRebootRequired(applied == kModelRestartNeeded);
  if (applied == kModelRestartNeeded) {
    // Both objects are set up again, because the change reached the NIC as well as its function.
    ndis->ReInit(0xFFFFFFFFu, false);
    function->ReInit(0xFFFFFFFFu, false);
    LogPrintf(kColourError, "%s", kRestartText);
  }
  return result;
}

// Works through the map as loaded, so each entry still holds the value from before the change.
// With A and B differing from their defaults, if B fails, B is given its old value, then A, and
// the answer is 44. The results of these steps back are not looked at. Parameters already at their
// default are not written.
int AdvancedCxtInfo::restoreAdvancedDefaults() {
  std::vector<std::pair<std::string, std::string>> changed;
  for (const auto& entry : mParams) {
    const std::string current = CurrentText(entry.second);
    const std::string byDefault = DefaultText(entry.second);
    if (SameNoCase(current, byDefault)) continue;
    if (setNicAdvancedParam(entry.first, byDefault) == 0) {
      changed.emplace_back(entry.first, current);
      continue;
    }
    // The failed parameter is put back too, as the device's part may have been written before the
    // function's part failed.
    setNicAdvancedParam(entry.first, current);
    for (const auto& back : changed) setNicAdvancedParam(back.first, back.second);
    return kAdvDefaultFailed;
  }
  return 0;
}

// ---- the command --------------------------------------------------------------

int processAdvanced(CmdArgs& args) {
  CliMgmt* mgmt = CliMgmt::GetInstance();
  const int type = static_cast<int>(mgmt->GetTargetType());
  if (type != 5 && type != 6 && type != 7 && type != 8 && type != 15 && type != 16) {
    LogPrintf(kColourError, "Not a valid context for executing cfg Advanced commands!\r\n");
    return kCliInvalidContext;
  }
  TargetItem item = mgmt->GetSelection(mgmt->GetTargetType());
  // The object is given the address of item, so item is declared first and is destroyed after it.
  AdvancedCxtInfo info(&item);
  DataObject* object = item.GetDataObject();
  if (object == nullptr) return kAdvNoObject;
  const int32_t kind = object->GetType();
  Host* host = nullptr;
  if (kind == kObjNdisWindows || kind == kObjNdis) {
    // The host is needed later for the privilege test, so a selection without one is refused here
    // for each kind, even for a plain list.
    if (object->GetHost(host) != 0 || host == nullptr) return kAdvNoObject;
    if (!static_cast<Ndis*>(object)->IsThisFeatureSupported(kFeatureNdisAdvParams)) {
      LogPrintf(kColourError, "%s\n", CliStatusText(kCliStatusFeatureNotSupported));
      return kCliStatusFeatureNotSupported;
    }
  } else if (kind == kObjPhysicalPort || kind == kObjPhysicalAdapter) {
    if (object->GetHost(host) != 0 || host == nullptr) return kAdvNoObject;
  } else {
    return kAdvNoObject;
  }
  // Sets mergeFunction as well as checking the selection, so it has to precede the list and the
  // load below.
  if (info.checkAdvancedContext() != 0) return 1;

  int status = 0;
  if (args.size() == 1) {
    status = info.listAdvancedParams();
  } else if (args.size() == 2) {
    if (info.loadAdvancedParams() != 0) {
      LogPrintf(kColourError, "Failed to initilize Advanced parameters\n");
      return 1;
    }
    const std::string word = args[1].GetString();
    // Tested before the word is matched with the parameter names, so "default" means a restore
    // even if a parameter had that name.
    if (SameNoCase(word, "default")) {
      TslyDebugPelorCli::Print("default: param = %s", word.c_str());
      if (!host->HasAdminPrivilege()) {
        LogPrintf(kColourError, "%s", kPrivilegeText);
        return kCliStatusNoPrivilege;
      }
      return info.restoreAdvancedDefaults();
    }
    std::string name;
    std::string value;
    // "Flow Control=Disabled" gives the name "flow control" and the value "=disabled". The bare
    // text "disabled" is then checked against the records, and its number is what gets stored.
    if (!parseAdvancedParam(info.params(), word, name, value)) {
      LogPrintf(kColourError, kInvalidParam, name.c_str());
      return kAdvInvalidParam;
    }
    // Empty means the word held a name alone, which is a request to show it. No privilege is asked
    // for that.
    if (value.empty()) {
      if (!info.showAdvancedParam(mapChassisParamName(word))) {
        LogPrintf(kColourError, kInvalidParam, word.c_str());
        status = kAdvInvalidParam;
      }
    } else {
      const std::string bare = WithoutEquals(value);
      TslyDebugPelorCli::Print("param = %s, value = %s\n", name.c_str(), bare.c_str());
      // Checked before the value is looked at, so a user without the privilege gets the same
      // answer for good and bad values.
      if (!host->HasAdminPrivilege()) {
        LogPrintf(kColourError, "%s", kPrivilegeText);
        return kCliStatusNoPrivilege;
      }
      char internal[128] = {};
      const int valid = validateParam(info.params(), name, bare, internal);
      if (valid == kAdvInvalidParam) {
        LogPrintf(kColourError, kInvalidParam, name.c_str());
        return valid;
      }
      if (valid == kAdvInvalidValue) {
        // Reached with "name=" for an integer, for instance: the value was "=", and nothing is
        // left once the sign is removed. The message then leaves out the value.
        if (bare.empty())
          LogPrintf(kColourError, "Invalid Advanced parameter value.\n");
        else
          LogPrintf(kColourError, "Invalid Advanced parameter value: %s\n", bare.c_str());
        return valid;
      }
      if (valid != 0) {
        TslyDebugPelorCli::Print("uRet = %d", valid);
        return valid;
      }
      // The map's key may be a chassis name, so it is mapped back to the driver's description. The
      // status of a failed save is not passed on; the user sees 17 whatever the cause.
      if (info.setNicAdvancedParam(mapChassisParamName(name), internal) != 0) {
        LogPrintf(kColourError, "%s", CliStatusText(kAdvSetFailed));
        status = kAdvSetFailed;
      }
    }
  } else {
    LogPrintf(kColourError, kInvalidParam, args.size() > 1 ? args[1].GetString() : "");
    status = kCliInvalidParameters;
  }
  TslyDebugPelorCli::Print("processAdvanced: exit, uRet = %d\n", status);
  return status;
}
