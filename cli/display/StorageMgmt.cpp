// The storage personality block and its one key, STORAGEPER.
#include "StorageMgmt.h"

#include <cstring>
#include <string>

#include "CliConsole.h"
#include "Function.h"

namespace {

constexpr char kTitle[] = "Storage Personality";
constexpr char kKey[] = "STORAGEPER";
constexpr uint32_t kStorageFCoE = 1;
constexpr uint32_t kStorageIscsi = 2;

// Any value but 1 reads as iSCSI, so callers first let IsConfigurable admit only 1 and 2.
const char* PersonalityText(uint32_t storage) { return storage == kStorageFCoE ? "FCoE" : "iSCSI"; }

}  // namespace

Function* StorageMgmt::FindFunction() {
  DataObject* object = GetSelectedObject();
  if (object == nullptr) return nullptr;
  // A NIC device's personality is its function's.
  if (target != nullptr && target->GetTypeName() == "L2NIC") object = object->GetParent();
  // The parent taken for an L2NIC target may be null, hence a second null test before the kind is
  // checked.
  if (object == nullptr || !Function::IsFunctionKind(object)) return nullptr;
  return dynamic_cast<Function*>(object);
}

// The record may be filled even when the answer is false. SetParam relies on the filled record: it
// changes one field and writes the whole back. A failed read prints its own message here, before
// whatever the caller prints.
bool StorageMgmt::IsConfigurable(RESOURCE_CFG& config) {
  Function* function = FindFunction();
  if (function == nullptr) return false;
  if (function->GetResourceCfg(config) != 0) {
    LogPrintf(kColourError, "Get resource configuration failed.\r\n");
    return false;
  }
  return config.PreventFCoE == 0 && config.PreventISCSI == 0 &&
         (config.StorageEnum == kStorageFCoE || config.StorageEnum == kStorageIscsi);
}

bool StorageMgmt::Display() {
  RESOURCE_CFG config;
  memset(&config, 0, sizeof config);
  // This text stands for every refusal alike: no function, a failed read, a prevented protocol or
  // a storage value other than 1 and 2.
  const char* value = "Not Configurable";
  if (IsConfigurable(config)) value = PersonalityText(config.StorageEnum);
  LogPrintf(kColourPlain, "\n%s\n", kTitle);
  LogPrintf(kColourPlain, "----------------\n");
  LogPrintf(kColourPlain, "%s (%s):\t\t%s\n", kTitle, kKey, value);
  return true;
}

int StorageMgmt::DisplayParam(const TslyStringT<char>& key) {
  RESOURCE_CFG config;
  memset(&config, 0, sizeof config);
  // Configurability is decided before the key is looked at, so a wrong key on a fixed function
  // returns kNotConfigurable, not kInvalidKey. A missing function ends here too, whereas SetParam
  // reports it as kNoFunction.
  if (!IsConfigurable(config)) {
    LogPrintf(kColourError, "Parameter is not configurable.\n");
    return kNotConfigurable;
  }
  if (key.CompareNoCase(kKey) != 0) return kInvalidKey;
  LogPrintf(kColourPlain, "%s (%s):\n", kTitle, kKey);
  LogPrintf(kColourPlain, "Current setting:\t\t\t%s\n", PersonalityText(config.StorageEnum));
  LogPrintf(kColourPlain, "Valid setting:\t\t\t\t%s\n", "FCoE");
  LogPrintf(kColourPlain, "\t\t\t\t\t%s\n", "iSCSI");
  return kDone;
}

int StorageMgmt::SetParam(const TslyStringT<char>& key, const TslyStringT<char>& value) {
  Function* function = FindFunction();
  if (function == nullptr) return kNoFunction;
  RESOURCE_CFG config;
  memset(&config, 0, sizeof config);
  if (!IsConfigurable(config)) {
    LogPrintf(kColourError, "Parameter is not configurable.\n");
    return kNotConfigurable;
  }
  if (key.CompareNoCase(kKey) != 0) {
    LogPrintf(kColourError, "Invalid parameter.\n");
    return kInvalidKey;
  }
  // Names match in any letter case. Only StorageEnum changes; the other fields go back as they
  // were read.
  if (value.CompareNoCase("FCoE") == 0) {
    config.StorageEnum = kStorageFCoE;
  } else if (value.CompareNoCase("iSCSI") == 0) {
    config.StorageEnum = kStorageIscsi;
  } else {
    LogPrintf(kColourError, "Invalid parameter.\n");
    return kInvalidValue;
  }
  // The change takes two steps, set and then commit; a refused set returns before anything is
  // committed.
  if (function->SetResourceCfg(config) != 0) {
    LogPrintf(kColourError, "Set Resource Config failed.\n");
    return kWriteFailed;
  }
  const uint32_t committed = function->CommitVbdResCfgChanges();
  if (committed == 0) return kDone;
  // A needed restart is reported in the error colour but keeps its own status, so the caller can
  // tell it from a failed write.
  if (committed == kModelRestartNeeded) {
    LogPrintf(kColourError, "You must restart your computer for the new settings to take effect.\r\n");
    return kRestartNeeded;
  }
  LogPrintf(kColourError, "Set resource config failed.\n");
  return kWriteFailed;
}

int StorageMgmt::Run(const TslyStringT<char>* word) {
  if (word == nullptr) {
    Display();
    return kDone;
  }
  const std::string text = word->GetString();
  const size_t equals = text.find('=');
  // Only the first "=" splits: "storageper=fcoe=x" gives the value "fcoe=x", which SetParam
  // refuses as kInvalidValue, as it does the empty value of "storageper=".
  if (equals == std::string::npos) return DisplayParam(*word);
  return SetParam(TslyStringT<char>(text.substr(0, equals).c_str()),
                  TslyStringT<char>(text.substr(equals + 1).c_str()));
}
