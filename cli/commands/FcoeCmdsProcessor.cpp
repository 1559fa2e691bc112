// The FCoE device processor. The NPIV commands take a full port name ("-p")
// or a safe-mode text "x:xx" that changes only the second hex digit and the
// second byte of the device's own port name; after each of them the list of
// the target type the command ran in (devcon or FCoE) is rebuilt and the
// selection taken again at its old position, so the prompt stays on the
// device.
#include "FcoeCmdsProcessor.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CliConsole.h"
#include "CliDebugLog.h"
#include "CliStatus.h"
#include "CommandRows.h"
#include "FCoEDisplays.h"
#include "FcoeMgmt.h"
#include "NdisCmdsProcessor.h"
#include "Host.h"
#include "Storage.h"
#include "TargetKindCommon.h"

namespace {

typedef TslyStringT<char> FcoeString;

constexpr const char kFcoeInvalid[] = "Invalid Parameter.\n";
constexpr const char kFcoeWrongCount[] = "Invalid Parameter. Number of Parameters is not correct.\n";
constexpr const char kNoMgmt[] = "Failed to get FCoEMgmt information from host\n";

bool FcoeIs(const FcoeString& word, const char* text) { return word.CompareNoCase(text) == 0; }

int Refuse(const char* message, int status) {
  LogPrintf(kColourError, "%s", message);
  return status;
}

// The selected FCoE device in the devcon or FCoE context; null otherwise.
FCoE* FcoeSelectedDevice() {
  if (!cmds::IsTypeOneOf(cmds::CurrentTargetType(), {kCliTargetDevcon, kCliTargetFcoe})) return nullptr;
  DataObject* object = cmds::SelectedObject();
  if (object == nullptr || object->GetType() != kObjFCoE) return nullptr;
  return dynamic_cast<FCoE*>(object);
}

// The steps every changing command takes first: the context (1004 without
// a message), the word count and the host's privilege. Answers 0 to go on.
int FcoeCommonSteps(FCoE* fcoe, const CmdArgs& args) {
  if (fcoe == nullptr) return kCliInvalidContext;
  Host* host = nullptr;
  if (fcoe->GetHost(host) != kModelOk) host = nullptr;
  TslyDebugPelorCli::Print(kCliLogDebug, "args.size = %d\n", static_cast<int>(args.size()));
  if (args.empty()) return Refuse("Invalid Parameter. Parameter is too few.\n", kCliInvalidParameters);
  if (args.size() >= 2 && host != nullptr && !host->HasAdminPrivilege())
    return Refuse("The user does not have sufficient privilege for this operation.\n", kCliStatusNoPrivilege);
  return 0;
}

bool IsHexDigit(char c) { return isxdigit(static_cast<unsigned char>(c)) != 0; }

// The device's port name with characters 1 to 4 of its text replaced by the
// safe-mode text "x:xx": 0, or 1042 for a text of another form.
int ExpandSafeModeWwpn(const FCoERInfo& device, const FcoeString& safe, FcoeString& out) {
  const char* s = safe.GetString();
  if (strlen(s) != 4 || !IsHexDigit(s[0]) || s[1] != ':' || !IsHexDigit(s[2]) || !IsHexDigit(s[3])) {
    LogPrintf(kColourError, "Safe mode WWN format: x:xx\n");
    return kCliInvalidParameters;
  }
  const uint8_t* w = device.Wwpn;
  char text[32];
  snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x:%02x:%02x", w[0], w[1], w[2], w[3], w[4], w[5], w[6],
           w[7]);
  memcpy(text + 1, s, 4);
  out = text;
  return 0;
}

// The names the range commands take from their "-s", "-e" (safe-mode texts)
// and "-n" words; a failed expansion answers 1042.
struct RangeWords {
  FcoeString start, end;
  int count = 0;
};

int ReadRangeWords(FCoE* fcoe, const CmdArgs& args, RangeWords& out) {
  FCoERInfo device;
  fcoe->GetFCoEInfo(device);
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    FcoeString* target = FcoeIs(args[i], "-s") ? &out.start : FcoeIs(args[i], "-e") ? &out.end : nullptr;
    if (target != nullptr) {
      if (ExpandSafeModeWwpn(device, args[i + 1], *target) != 0) return Refuse(kFcoeInvalid, kCliInvalidParameters);
    } else if (FcoeIs(args[i], "-n")) {
      out.count = atoi(args[i + 1].GetString());
    }
  }
  return 0;
}

// Runs one NPIV operation of FcoeMgmt, then rebuilds the list of the target
// type current before and selects in it the item at the old position.
template <class Operation>
int WithReselect(bool refreshHost, Operation operation) {
  CliMgmt* mgmt = CliMgmt::GetInstance();
  const CliTargetType type = mgmt->GetTargetType();
  TargetItem selection = mgmt->GetSelection(type);
  const int32_t position = mgmt->FindTargetItem(selection);
  FcoeMgmt fcoeMgmt(&selection);
  if (fcoeMgmt.LoadParams(true) != 0) return Refuse(kNoMgmt, 10);
  const int status = operation(fcoeMgmt);
  if (refreshHost) {
    Host* host = nullptr;
    if (selection.GetDataObject() != nullptr && selection.GetDataObject()->GetHost(host) == kModelOk &&
        host != nullptr)
      host->RefreshHostData();
  }
  mgmt->BuildTargetList(type, false);
  const std::vector<TargetItem> list = mgmt->GetTargetList();
  if (position != -1 && static_cast<size_t>(position) < list.size()) mgmt->SetSelection(type, list[position]);
  return status;
}

int HostOSKind(FCoE* fcoe) {
  Host* host = nullptr;
  if (fcoe->GetHost(host) != kModelOk || host == nullptr) return -1;
  return static_cast<int>(host->GetHostOSType());
}

}  // namespace

FcoeCmdsProcessor::FcoeCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name,
                                     TslyStringT<char> param, TslyStringT<char> description, int id, int flags)
    : MultipleCmdsProcessor(parent, name.GetString(), param.GetString(), description.GetString(), false, id,
                            flags) {}

FcoeCmdsProcessor::~FcoeCmdsProcessor() = default;

uint32_t FcoeCmdsProcessor::TakeCfgWordsGiven() {
  const uint32_t given = mCfgWordsGiven;
  mCfgWordsGiven = 0;
  return given;
}

void FcoeCmdsProcessor::NoteCfgAdvanced() { mCfgWordsGiven |= kUsageAdvanced; }

int FcoeCmdsProcessor::PreExecute(CmdArgs&) {
  return cmds::PreExecuteCheck({kCliTargetDevcon, kCliTargetFcoe},
                               "Not a valid context for executing FCoE related commands!\r\n",
                               "Failed to set selected FCoE device!\r\n", kCliStatusAdapterNotFound, -1);
}

int FcoeCmdsProcessor::PostExecute(CmdArgs&) { return 0; }

int FcoeCmdsProcessor::IsNotApplicable(CmdArgs&) {
  return cmds::NotApplicableFormA({kCliTargetDevcon, kCliTargetFcoe}, kObjFCoE, kCliTargetFcoe);
}

namespace {

// The usage of "cfg Advanced", after the cfg usage: the forms the NIC device
// context keeps, without the one that sets the defaults, joined once.
const std::string kFcoeCfgAdvancedUsage = std::string(kCfgAdvancedShowForm) + kCfgAdvancedParameterForms + "\n";

// "cfg Advanced": the parameters of the FCoE device, shown or set.
int FcoeCfgAdvanced(MultipleCmdsProcessor*, CmdArgs& args);
// "cfg" with no words or another word: the common steps' refusal, or 2.
int FcoeCfgOther(MultipleCmdsProcessor*, CmdArgs& args);

// The cfg sub-words (word, usage, refusal, handler); the cfg usage adds the
// forms of "cfg Advanced" itself (FcoeCmdsProcessor::Usage).
const SubWordRow kFcoeCfgWords[] = {
    {"Advanced", nullptr, nullptr, &FcoeCfgAdvanced},
};

// The usage texts by id (0: the listing).
const char* const kFcoeUsages[] = {
    nullptr,
    "Usage: info {all | [ vitalsigns | driver | hardware | resource ]}\r\n"
    "    - 'vitalsigns': display vitalsigns for the selected adapter.\r\n"
    "    - 'driver'    : display driver information for the selected adapter.\r\n"
    "    - 'hardware'  : display hardware information for the selected adapter.\r\n"
    "    - 'resource'  : display resource information for the selected adapter.\r\n"
    "    - 'all'       : display all the information for the selected adapter.\r\n",
    "Usage: cfg {Advanced [[parameter]|[parameter=value]]}\r\n"
    "    Get/set configuration parameters of the selected FCoE device.\r\n"
    "    All command/option/parameter/value are case insensitive.\r\n"
    "    All parameter/key/value have to be specified within the double quotes.\r\n"
    "    No space is allowed before or after the '=' in the \"parameter=value\"\r\n"
    "    or the \"key=value\".\r\n\n",
    "Usage: createnpivport {-s <x:xx>} | {-p <WWPN>}\r\n"
    "    - 'WWPN'  : World Wide Port Name.It consists of 16 hexadecimal digits grouped as 8 pairs.\r\n"
    "                Example for the WWPN is 21:00:02:c4:19:05:05:04 (Veltrin FCoE HBA Card)\r\n"
    "    - 'x:xx'  : It indicates the only 3 digits (1-3) of current WWPN.\r\n"
    "                For example: Only <x:xx> part in WWPN - 2x:xx:02:5d:7a:aa::bb::cc\r\n"
    "    - '-s'    : Safe Mode, in this mode, only 3 digits (1-3) of current WWPN (only <x:xx> part) will be "
    "allowed to change.\r\n"
    "                Other digits will be taken automatically from the current WWPN.\r\n"
    "                For example: createnpivport -s x:xx\r\n"
    "    - '-p'    : Expert Mode, in this mode, The complete WWPN (World Wide Port Name) will be passed.\r\n"
    "                For example: createnpivport -p 21:00:02:c4:19:05:05:04\r\n",
    "Usage: createmultinpivport {{-s <x:xx>} {-e <x:xx>} {-n <num>}}\r\n"
    "    - '-s'    : starting name range, only 3 digits(1-3) allow to change.\r\n"
    "                for example: 2x:xx:02:5d:7a:aa::bb::cc\r\n"
    "    - '-e'    : ending name range, only 3 digits(1-3) allow to change.\r\n"
    "                for example: 2x:xx:02:5d:7a:aa::bb::cc\r\n"
    "    - '-n'    : Number of NPIV ports need to be created.\r\n",
    "Usage: removenpivport {-p <WWPN>}\r\n"
    "    - 'WWPN'  : world wide port name.\r\n",
    "Usage: stats \r\n"
    "       display FCoE statistics for the currently selected adapter.\r\n",
    "Usage: resetstats\r\n"
    "       Reset the statistics.\r\n",
    "Usage: removemultinpivport {{-s <x:xx>} {-e <x:xx>}}\r\n"
    "    - '-s'    : starting name range, only 3 digits(1-3) allow to change.\r\n"
    "                for example: 2x:xx:02:5d:7a:aa::bb::cc\r\n"
    "    - '-e'    : ending name range, only 3 digits(1-3) allow to change.\r\n"
    "                for example: 2x:xx:02:5d:7a:aa::bb::cc\r\n",
};

const char kFcoeHelpHeader[] =
    "\r\nFollowing is the list of available commands in the FCoE command mode.\r\n"
    "For detailed information of each command, please type 'command ?'\r\n";

int FcoeCmdHelp(MultipleCmdsProcessor* parent, CmdArgs& args) {
  return cmds::ListCommandsOf(parent, args, kFcoeHelpHeader);
}

// The FCoE context's commands (word, id, help, usage, applies, handler,
// words min/max, count status and text, hidden, flags, usage routine,
// sub-words); the context's Usage prints the texts.
const CommandRow kFcoeRows[] = {
    {"info", 1, "display information about the selected FCoE device", nullptr, nullptr, &FcoeCmdsProcessor::CmdInfo,
     0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, &UsageOfId<&FcoeCmdsProcessor::Usage, 1>, nullptr, 0},
    {"cfg", 2, "configure the selected FCoE device", nullptr, nullptr, &FcoeCmdsProcessor::CmdCfg, 0, kAnyWords,
     kCliStatusImproperUsage, nullptr, false, 0, &UsageOfId<&FcoeCmdsProcessor::Usage, 2>, kFcoeCfgWords,
     std::size(kFcoeCfgWords)},
    {"createnpivport", 3, "create NPIV port for FCoE device", nullptr, nullptr, &FcoeCmdsProcessor::CmdCreateNpivPort,
     0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, &UsageOfId<&FcoeCmdsProcessor::Usage, 3>, nullptr, 0},
    {"createmultinpivport", 4, "create multiple NPIV ports for FCoE device", nullptr, nullptr,
     &FcoeCmdsProcessor::CmdCreateMultiNpivPort, 0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0,
     &UsageOfId<&FcoeCmdsProcessor::Usage, 4>, nullptr, 0},
    {"removenpivport", 5, "remove NPIV port for FCoE device", nullptr, nullptr, &FcoeCmdsProcessor::CmdRemoveNpivPort,
     0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, &UsageOfId<&FcoeCmdsProcessor::Usage, 5>, nullptr, 0},
    {"removemultinpivport", 8, "remove multiple NPIV ports for FCoE device", nullptr, nullptr,
     &FcoeCmdsProcessor::CmdRemoveMultiNpivPort, 0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0,
     &UsageOfId<&FcoeCmdsProcessor::Usage, 8>, nullptr, 0},
    {"stats", 6, "display network statistics of the selected FCoE device", nullptr, nullptr,
     &FcoeCmdsProcessor::CmdStats, 0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0,
     &UsageOfId<&FcoeCmdsProcessor::Usage, 6>, nullptr, 0},
    {"resetstats", 7, "reset the statistics", nullptr, nullptr, &FcoeCmdsProcessor::CmdResetStats, 0, kAnyWords,
     kCliStatusImproperUsage, nullptr, false, 0, &UsageOfId<&FcoeCmdsProcessor::Usage, 7>, nullptr, 0},
};

}  // namespace

std::vector<CmdProcessor*>& FcoeCmdsProcessor::GetCmdList() {
  if (CreateCmdList()) AddCommandRows(this, kFcoeRows);
  return *mpCmdList;
}

int FcoeCmdsProcessor::Usage(MultipleCmdsProcessor* parent, CmdArgs&, unsigned int id) {
  if (id >= std::size(kFcoeUsages)) return kCliStatusUnknownCommand;
  if (id == 0) {
    CmdArgs none;
    FcoeCmdHelp(parent, none);
  } else if (id == 2) {
    FcoeCmdsProcessor* owner = dynamic_cast<FcoeCmdsProcessor*>(parent);
    const bool advanced = owner != nullptr && (owner->mCfgWordsGiven & kUsageAdvanced) != 0;
    std::string text = kFcoeUsages[id];
    if (advanced) text += kFcoeCfgAdvancedUsage;
    LogPrintf(kColourHighlight, "%s", text.c_str());
  } else {
    LogPrintf(kColourHighlight, "%s", kFcoeUsages[id]);
  }
  if (FcoeCmdsProcessor* owner = dynamic_cast<FcoeCmdsProcessor*>(parent)) owner->TakeCfgWordsGiven();
  return kCliStatusOk;
}

int FcoeCmdsProcessor::IsFcoeCmdApplicable(MultipleCmdsProcessor*, CmdArgs&, const char*) {
  if (!ObjectKindExists(kCliTargetFcoe)) return kCliNotApplicable;
  if (!cmds::IsTypeOneOf(cmds::CurrentTargetType(), {kCliTargetDevcon, kCliTargetFcoe})) return kCliInvalidContext;
  DataObject* object = cmds::SelectedObject();
  return object != nullptr && object->GetType() == kObjFCoE ? 0 : kCliNotApplicable;
}

int FcoeCmdsProcessor::IsDiagCmdApplicable(MultipleCmdsProcessor* parent, CmdArgs& args) {
  return IsFcoeCmdApplicable(parent, args, "diag");
}

int FcoeCmdsProcessor::IsCmdApplicable(MultipleCmdsProcessor* parent, CmdArgs& args) {
  return IsFcoeCmdApplicable(parent, args, "");
}

int FcoeCmdsProcessor::CmdInfo(MultipleCmdsProcessor*, CmdArgs& args) {
  bool vitals = true, driver = true, ports = true;
  if (!args.empty() && !FcoeIs(args[0], "all")) {
    ports = false;
    if (FcoeIs(args[0], "vitalsigns")) {
      driver = false;
    } else if (FcoeIs(args[0], "driver")) {
      vitals = false;
    } else {
      if (IsHelpWord(args[0])) return kCliUsageRequested;
      return Refuse("Unexpected number of arguments.\n", kCliStatusImproperUsage);
    }
  }
  TargetItem selection = cmds::CurrentSelection();
  if (vitals) {
    FCoEVitalSignsCxtInfo display(&selection);
    display.Display();
  }
  if (driver) {
    FCoEDriverInfoCxtInfo display(&selection);
    display.Display();
  }
  FCoE* fcoe = dynamic_cast<FCoE*>(selection.GetDataObject());
  if (!ports || fcoe == nullptr) return 0;
  const std::vector<DataObject*> vnPorts = fcoe->GetVNPorts();
  if (!vnPorts.empty()) LogPrintf(kColourPlain, "\r\nFCPort\r\n------------------------------\r\n");
  for (DataObject* object : vnPorts) {
    VNPort* port = static_cast<VNPort*>(object);
    VNPortRInfo info;
    if (port->IsStale()) continue;
    port->GetVNPortInfo(info);
    const uint8_t* w = info.Wwpn;
    LogPrintf(kColourPlain, "    Port %02x:%02x:%02x:%02x:%02x:%02x:%02x:%02x\r\n", w[0], w[1], w[2], w[3], w[4],
              w[5], w[6], w[7]);
  }
  return 0;
}

int FcoeCmdsProcessor::CmdCfg(MultipleCmdsProcessor* parent, CmdArgs& args) {
  return RunSubWords(parent, args, kFcoeCfgWords, &FcoeCfgOther);
}

namespace {

int FcoeCfgOther(MultipleCmdsProcessor*, CmdArgs& args) {
  const int common = FcoeCommonSteps(FcoeSelectedDevice(), args);
  return common != 0 ? common : kCliStatusImproperUsage;
}

int FcoeCfgAdvanced(MultipleCmdsProcessor* parent, CmdArgs& args) {
  FCoE* fcoe = FcoeSelectedDevice();
  const int common = FcoeCommonSteps(fcoe, args);
  if (common != 0) return common;
  // The usage texts to come show the forms of "cfg Advanced", whatever this
  // command answers.
  if (FcoeCmdsProcessor* owner = dynamic_cast<FcoeCmdsProcessor*>(parent)) owner->NoteCfgAdvanced();
  TargetItem selection = cmds::CurrentSelection();
  FcoeMgmt mgmt(&selection);
  if (mgmt.LoadParams(false) != 0) return Refuse("Failed to get FCoEIMgmt information from host\n", 10);
  if (args.size() == 1) return mgmt.DisplayAllParams();
  if (args.size() != 2) return kCliStatusImproperUsage;
  const FcoeString& word = args[1];
  const int eq = word.Find('=');
  if (eq <= 0) return mgmt.DisplayParam(word);
  FcoeString key = word.Left(eq);
  FcoeString value = word.Mid(eq + 1, word.GetLength() - eq - 1);
  key.Trim();
  value.Trim();
  const int rc = mgmt.setFcoeParamInfo(key, value);
  if (rc == 42) {
    LogPrintf(kColourError, "Invalid FCoE parameter: %s\n", key.GetString());
  } else if (rc == 43) {
    LogPrintf(kColourError, "Invalid FCoE parameter value: %s\n", value.GetString());
    mgmt.DisplayValidSetting(key);
  } else if (rc != 0) {
    TslyDebugPelorCli::Print(kCliLogDebug, "uRet = %d", rc);
  }
  return rc;
}

}  // namespace

int FcoeCmdsProcessor::CmdStats(MultipleCmdsProcessor*, CmdArgs&) {
  TargetItem selection = cmds::CurrentSelection();
  FCoE* fcoe = dynamic_cast<FCoE*>(selection.GetDataObject());
  if (fcoe == nullptr || fcoe->UpdateLiveData(1) != kModelOk) {
    LogPrintf(kColourPlain, "Failed to get latest statistics.\r\n");
    return 0;
  }
  FCoEStatCxtInfo display(&selection);
  display.Display();
  return 0;
}

int FcoeCmdsProcessor::CmdResetStats(MultipleCmdsProcessor*, CmdArgs&) {
  DataObject* object = cmds::SelectedObject();
  FCoE* fcoe = object != nullptr && object->GetType() == kObjFCoE ? dynamic_cast<FCoE*>(object) : nullptr;
  if (fcoe == nullptr) return Refuse("Command not applicable in the current context.\n", kCliNotApplicable);
  fcoe->ResetStatistics();
  return 0;
}

int FcoeCmdsProcessor::CmdCreateNpivPort(MultipleCmdsProcessor*, CmdArgs& args) {
  FCoE* fcoe = FcoeSelectedDevice();
  const int common = FcoeCommonSteps(fcoe, args);
  if (common != 0) return common;
  if (args.size() != 2) return Refuse(kFcoeWrongCount, kCliInvalidParameters);
  FCoERInfo device;
  fcoe->GetFCoEInfo(device);
  FcoeString wwpn;
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (FcoeIs(args[i], "-p")) {
      wwpn = args[i + 1];
    } else if (FcoeIs(args[i], "-s")) {
      if (ExpandSafeModeWwpn(device, args[i + 1], wwpn) != 0) return Refuse(kFcoeInvalid, kCliInvalidParameters);
      break;
    }
  }
  if (wwpn.IsEmpty()) return Refuse(kFcoeInvalid, kCliInvalidParameters);
  return WithReselect(false, [&](FcoeMgmt& mgmt) { return mgmt.CreateNpivPort(wwpn); });
}

int FcoeCmdsProcessor::CmdRemoveNpivPort(MultipleCmdsProcessor*, CmdArgs& args) {
  FCoE* fcoe = FcoeSelectedDevice();
  const int common = FcoeCommonSteps(fcoe, args);
  if (common != 0) return common;
  if (!FcoeIs(args[0], "-p") || args.size() < 2) return Refuse(kFcoeInvalid, kCliInvalidParameters);
  const FcoeString wwpn = args[1];
  return WithReselect(false, [&](FcoeMgmt& mgmt) { return mgmt.RemoveNpivPort(wwpn); });
}

int FcoeCmdsProcessor::CmdCreateMultiNpivPort(MultipleCmdsProcessor*, CmdArgs& args) {
  FCoE* fcoe = FcoeSelectedDevice();
  const int common = FcoeCommonSteps(fcoe, args);
  if (common != 0) return common;
  if (args.size() != 6) return Refuse(kFcoeWrongCount, kCliInvalidParameters);
  RangeWords range;
  const int rc = ReadRangeWords(fcoe, args, range);
  if (rc != 0) return rc;
  if (range.start.IsEmpty() || range.end.IsEmpty() || range.count == 0) return Refuse(kFcoeInvalid, kCliInvalidParameters);
  const int os = HostOSKind(fcoe);
  if (os == static_cast<int>(kHostOSLinux) && range.count > 64)
    return Refuse(" For Linux Host, MAX VN Port Count should be upto 64. Please check [-n] Parameter. \n",
                  kCliInvalidParameters);
  if (os == static_cast<int>(kHostOSWindows) && range.count > 255)
    return Refuse(" For Windows Host, MAX VN Port Count should be upto 255. Please check [-n] Parameter. \n",
                  kCliInvalidParameters);
  return WithReselect(false, [&](FcoeMgmt& mgmt) { return mgmt.CreateMultiNpivPort(range.start, range.end, range.count); });
}

int FcoeCmdsProcessor::CmdRemoveMultiNpivPort(MultipleCmdsProcessor*, CmdArgs& args) {
  FCoE* fcoe = FcoeSelectedDevice();
  const int common = FcoeCommonSteps(fcoe, args);
  if (common != 0) return common;
  if (args.size() != 4) return Refuse(kFcoeWrongCount, kCliInvalidParameters);
  RangeWords range;
  const int rc = ReadRangeWords(fcoe, args, range);
  if (rc != 0) return rc;
  if (range.start.IsEmpty() || range.end.IsEmpty()) return Refuse(kFcoeInvalid, kCliInvalidParameters);
  return WithReselect(true, [&](FcoeMgmt& mgmt) { return mgmt.RemoveMultiNpivPort(range.start, range.end); });
}
