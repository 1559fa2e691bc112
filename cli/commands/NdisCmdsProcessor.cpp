// The commands of the NIC device context (target types 7, 6 and 5): info,
// cfg, stats (NdisStatsCmd.cpp), networkdiag and resetstats.
#include "NdisCmdsProcessor.h"

#include <cstdint>
#include <iterator>
#include <string>

#include "AdvancedCxtInfo.h"
#include "CliConsole.h"
#include "CliStatus.h"
#include "CommandRows.h"
#include "DataContainer.h"
#include "DataObject.h"
#include "Function.h"
#include "FunctionDisplays.h"
#include "Host.h"
#include "Ndis.h"
#include "NdisDisplays.h"
#include "NetworkTestCxtInfo.h"
#include "SriovDisplays.h"
#include "StorageMgmt.h"
#include "TargetKindCommon.h"
#include "TeamDisplays.h"

namespace {

typedef TslyStringT<char> NdisString;

const char kNdisContextMessage[] = "Not a valid context for executing NDIS related commands!\r\n";

// PreExecute lists the same three types; the two have to be changed together.
bool IsNdisTargetType(CliTargetType type) { return cmds::IsTypeOneOf(type, {5, 6, 7}); }

// A NIC device has one kind on Windows hosts and another on the rest. Both are accepted here; code
// that needs one platform compares the kind itself.
bool IsNdisKind(const DataObject* object) {
  return object != nullptr && (object->GetType() == kObjNdisWindows || object->GetType() == kObjNdis);
}

// Gives null for no object and for an object of another class, so callers need a single test
// before using the device.
Ndis* AsNdis(DataObject* object) { return object != nullptr ? dynamic_cast<Ndis*>(object) : nullptr; }

bool NdisSameNoCase(const NdisString& word, const char* text) { return word.CompareNoCase(text) == 0; }

// Display can be any type that is built from a TargetItem pointer and has a Display method. What
// that method returns is dropped.
template <typename Display>
void NdisShow(TargetItem& selection) {
  Display display(&selection);
  display.Display();
}

// The SR-IOV views join the whole information listing of a device whose
// host is not Windows (its kind read) and whose function offers SR-IOV.
bool ShowsSriovInfo(DataObject* object) {
  if (object == nullptr) return false;
  // If the system information cannot be read, the views are left out, just as they are on Windows.
  OSVersionInfo os = {};
  if (object->GetSystemInfo(os) != 0 || os.OSType == kHostOSWindows) return false;
  // The parent may be missing or may not be a function, so IsFunctionKind has to come before the
  // static_cast, which checks nothing itself.
  DataObject* parent = object->GetParent();
  return Function::IsFunctionKind(parent) && static_cast<Function*>(parent)->IsThisFeatureSupported(kFeatureSriov);
}

// The primary member of a team (role 0).
bool IsPrimaryTeamMember(Ndis* ndis) {
  // The start value is not the primary role, so a role of 0 can only come from the call.
  uint8_t role = 255;
  return ndis->IsTeamMember() && ndis->GetTeamMemberRole(role) == 0 && role == 0;
}

// A member of a team in any other role.
bool IsNonPrimaryTeamMember(Ndis* ndis) {
  uint8_t role = 255;
  return ndis->GetTeamMemberRole(role) == 0 && role != 0;
}

// The device is used without a null test. Both callers ask IsNdisTessalyAdapter first, which is
// false for null, and a new caller has to make sure of a device in the same way.
bool IsTeamMember(Ndis* ndis) { return IsPrimaryTeamMember(ndis) || IsNonPrimaryTeamMember(ndis); }

// The device's adapter is of a chip family the utility knows.
bool IsNdisTessalyAdapter(Ndis* ndis) { return ndis != nullptr && ndis->IsTessalyAdapter(); }

// The test of a diagnostics command word on the selected device.
int IsNdisCmdApplicableFor(const char* word) {
  // The order of the tests decides the status: kCliNotApplicable when there is no object of the
  // NIC kind at all, and kCliInvalidContext when there is one but the current target is of another
  // type.
  if (!ObjectKindExists(kCliTargetNdis)) return kCliNotApplicable;
  if (!IsNdisTargetType(cmds::CurrentTargetType())) return kCliInvalidContext;
  DataObject* object = cmds::SelectedObject();
  // The network test runs on NIC devices of Windows hosts only.
  if (object == nullptr || object->GetType() != kObjNdisWindows) return kCliNotApplicable;
  Ndis* ndis = AsNdis(object);
  // An adapter outside the known chip families is let through here with 0, which means applicable.
  // The virtual switch and team rules below therefore concern known families only.
  if (!IsNdisTessalyAdapter(ndis)) return 0;
  const NdisString command(word);
  // A device bound to a virtual switch is refused the network test, whether or not it is in a
  // team.
  if (NdisSameNoCase(command, "networkdiag") && ndis->IsBoundToVSwitch()) return kCliNotApplicable;
  if (NdisSameNoCase(command, "diag") || NdisSameNoCase(command, "cablediag")) return kCliNotApplicable;
  // Team membership refuses the network test for any role: "networkdiag" gives kCliNotApplicable
  // for role 0 as well as for role 1.
  if (IsTeamMember(ndis) &&
      (NdisSameNoCase(command, "diag") || NdisSameNoCase(command, "cablediag") || NdisSameNoCase(command, "networkdiag")))
    return kCliNotApplicable;
  return 0;
}

const char kNdisInfoUsage[] =
    "Usage: info {all | [ vitalsigns | driver | nicpartition | switch | vf]}\r\n"
    "    - 'vitalsigns': display vitalsigns for the selected adapter.\r\n"
    "    - 'driver'    : display driver information for the selected adapter.\r\n"
    "    - 'nicpartition': display nic partition information for the selected\r\n"
    "                      adapter, only apply to L2NIC node under Linux host.\r\n"
    "    - 'switch'    : display SRIOV switch information for the selected adapter.\r\n"
    "    - 'vf'        : display SRIOV VF information for the selected adapter.\r\n"
    "    - 'all'       : display all the information for the selected adapter.\r\n";

// The cfg usage: this head, the typing rules (kCfgUsageTypingRules) and a
// blank line, then the paragraph of each sub-word given, each followed by a
// blank line.
const char kNdisCfgUsageHead[] =
    "Usage: cfg {Advanced [[default]|[parameter]|[parameter=value]]\r\n"
    "           | iSCSIBoot [[key]|[key=value]]}\r\n"
    "    Get/set configuration parameters of the selected NDIS device.\r\n";

// The paragraph of "cfg Advanced": its forms, joined once.
const std::string kCfgUsageAdvanced =
    std::string(kCfgAdvancedShowForm) + kCfgAdvancedDefaultForm + kCfgAdvancedParameterForms;

const char kCfgUsageIscsiBoot[] = "    The \"cfg iSCSIBoot key=value\" will set the value to the key.\r\n";

const char kNetworkDiagUsage[] =
    "Usage: networkdiag [-p <IP Address>]\r\n"
    "       Run network test on selected target.\r\n"
    "       -p option to specify the IP address for the test,\r\n"
    "       if it's missing, DunmarCli will try IP addresses found in Gateway IP list.\r\n";

const char kNdisStatsUsage[] =
    "Usage: stats [all | general | IEEE | custom | tarvos | switch | vf ]\r\n"
    "    - 'general' : display the general information for the selected adapter.\r\n"
    "    - 'IEEE'    : display IEEE statistics for the currently selected adapter.\r\n"
    "    - 'custom'  : display the custom related statistics information.\r\n"
    "    - 'tarvos'    : display the teaming related statistics information.\r\n"
    "    - 'switch'  : display SRIOV switch statistics for the selected adapter.\r\n"
    "    - 'vf'      : display SRIOV VF statistics for the selected adapter.\r\n"
    "    - 'all'     : display all the statistical information for the \r\n"
    "                  selected adapter.\r\n"
    "    Note:\r\n"
    "    - If the no parameter was specified, the stats command will \r\n"
    "      display all the statistical information about the selected adapter.\r\n";

const char kNdisResetStatsUsage[] = "Usage: resetstats\r\n       Reset the statistics.\r\n";

const char kNdisHelpHeader[] =
    "\r\nFollowing is the list of available commands in the NDIS command mode.\r\n"
    "For detailed information of each command, please type 'command ?'\r\n";

// The partition block applies to a device of a non-Windows host that has
// its PCI function above it; it shows the function's partition.
void ShowNdisNicPartition(TargetItem& selection) {
  DataObject* object = selection.GetDataObject();
  // Returns without a message, so "info nicpartition" on a device of a Windows host prints nothing
  // and still ends with 0.
  if (object == nullptr || object->GetType() != kObjNdis || object->GetParent() == nullptr) return;
  FunctionNicPartitionCxtInfo display(&selection);
  display.Display();
}

// Unlike the listings of the iSCSI portal and target contexts, this one has a header.
int NdisCmdHelp(MultipleCmdsProcessor* parent, CmdArgs& args) {
  return cmds::ListCommandsOf(parent, args, kNdisHelpHeader);
}

// "cfg iSCSIBoot": the crash-dump setting of the device ("CDUMP"), shown
// alone, with its valid settings, or changed.
int ProcessNdisIscsiBoot(MultipleCmdsProcessor*, CmdArgs& args) {
  // args[0] is the sub-word "iSCSIBoot" itself, so one word shows the setting, two name a key or a
  // change, and three are refused. The help test comes before the count, so a help word in second
  // place gives the usage even if more words follow.
  if (args.size() >= 2 && IsHelpWord(args[1])) return kCliUsageRequested;
  if (args.size() >= 3) return kCliStatusImproperUsage;
  Ndis* ndis = AsNdis(cmds::SelectedObject());
  if (ndis == nullptr) return NdisCmdsProcessor::kStatusNoDataObject;
  uint32_t value = 0;
  bool fixed = false;
  // The sub-word alone gives the short table. A device whose operating system lacks the setting
  // gets a message of its own, but both failures return the same status.
  if (args.size() == 1) {
    const uint32_t rc = ndis->GetiSCSIDump(value, fixed);
    if (rc != kModelOk) {
      LogPrintf(kColourError, "%s", rc == kModelNotOnThisOS ? "Device does not support iSCSI boot dump config\r\n"
                                                            : "Get iSCSI boot dump info failed\r\n");
      return NdisCmdsProcessor::kStatusIscsiBootDumpFailed;
    }
    LogPrintf(kColourPlain, "\n%s\n", "iSCSI Boot");
    LogPrintf(kColourPlain, "----------\n");
    LogPrintf(kColourPlain, "%s (%s)", "Crash Dump", "CDUMP");
    LogPrintf(kColourPlain, ":\t\t\t\t%s\n", value != 0 ? "Enable" : "Disable");
    return 0;
  }
  const NdisString& word = args[1];
  const int eq = word.Find('=');
  // Without an equals sign the word is a key to show. CDUMP is the one key known, in any case of
  // letters, and it is checked before the device is read.
  if (eq < 0) {
    if (word.CompareNoCase("CDUMP") != 0) {
      LogPrintf(kColourError, "Invalid ISCSIboot parameter: %s\n", word.GetString());
      return NdisCmdsProcessor::kStatusInvalidIscsiParam;
    }
    const uint32_t rc = ndis->GetiSCSIDump(value, fixed);
    if (rc != kModelOk) {
      LogPrintf(kColourError, "%s", rc == kModelNotOnThisOS ? "Device does not support Iscsi boot dump config\r\n"
                                                            : "Get Iscsi boot dump info failed\r\n");
      return NdisCmdsProcessor::kStatusIscsiBootDumpFailed;
    }
    LogPrintf(kColourPlain, "%s (%s):\n", "Crash Dump", "CDUMP");
    LogPrintf(kColourPlain, "Current setting:\t\t\t%s\n", value != 0 ? "Enable" : "Disable");
    // fixed comes from the device together with the value. When it is set, a read-only note takes
    // the place of the two values that can be chosen.
    if (fixed) {
      LogPrintf(kColourPlain, "Valid settings:\t\t\t\tParameter is %s\n\n", "Read Only");
    } else {
      LogPrintf(kColourPlain, "Valid setting:\t\t\t\tDisable\n");
      LogPrintf(kColourPlain, "\t\t\t\t\tEnable\n");
    }
    return 0;
  }
  // For "CDUMP=Enable" eq is 5: Left(5) gives "CDUMP", and Mid(6, 12 - 5 - 1) gives the 6
  // characters of "Enable". Spaces around the equals sign would stay in the parts and make them
  // fail the comparisons.
  const NdisString key = word.Left(eq);
  const NdisString setting = word.Mid(eq + 1, word.GetLength() - eq - 1);
  if (key.CompareNoCase("CDUMP") != 0) {
    LogPrintf(kColourError, "Invalid iSCSI parameter: %s\n", key.GetString());
    return NdisCmdsProcessor::kStatusInvalidIscsiParam;
  }
  // A false enable can mean "Disable" or an unknown text, so the second comparison is needed
  // before the value is used. "CDUMP=" leaves an empty setting, which matches neither and is
  // refused.
  const bool enable = setting.CompareNoCase("Enable") == 0;
  if (!enable && setting.CompareNoCase("Disable") != 0) {
    LogPrintf(kColourError, "Invalid iSCSI parameter value: %s\n", setting.GetString());
    return NdisCmdsProcessor::kStatusInvalidIscsiValue;
  }
  const uint32_t rc = ndis->SetiSCSIDump(enable ? 1 : 0);
  // Result 142 is handled like 0: the restart notice is printed, the flag is set and the command
  // succeeds. Any other result is a failure and leaves the flag alone.
  if (rc != 0 && rc != 142) {
    LogPrintf(kColourError, "Set Iscsi boot dump info failed\r\n");
    return NdisCmdsProcessor::kStatusIscsiBootDumpFailed;
  }
  LogPrintf(kColourPlain, "The change of this configuration needs \r\nto restart the system in order to make \r\nit effective.\r\n");
  // The flag is kept in the shared DataContainer instance, so it outlasts this command. It is set
  // only after the device has taken the change.
  DataContainer::GetInstance()->SetRebootRequired(true);
  return 0;
}

// "cfg StorageMgmt": the storage personality of the device's function.
int ProcessNdisStorageMgmt(MultipleCmdsProcessor*, CmdArgs& args) {
  // The word rules are those of "cfg iSCSIBoot": a help word in second place first, then at most
  // one word after the sub-word.
  if (args.size() >= 2 && IsHelpWord(args[1])) return kCliUsageRequested;
  if (args.size() >= 3) return kCliStatusImproperUsage;
  Ndis* ndis = AsNdis(cmds::SelectedObject());
  if (ndis == nullptr) return NdisCmdsProcessor::kStatusNoDataObject;
  // The feature is tested before StorageMgmt is built, so an unsupported device gets the general
  // status text and nothing is read or changed.
  if (!ndis->IsThisFeatureSupported(kFeatureStorageMgmt)) {
    LogPrintf(kColourError, "%s\n", CliStatusText(kCliStatusFeatureNotSupported));
    return kCliStatusFeatureNotSupported;
  }
  TargetItem selection = cmds::CurrentSelection();
  StorageMgmt storage(&selection);
  // A null pointer stands for no further word. Otherwise the pointer leads into args, which stays
  // alive for the whole call.
  return storage.Run(args.size() == 2 ? &args[1] : nullptr);
}

// Null when the parent is missing or is another kind of processor, so each user tests the result
// before touching the cfg words it keeps.
NdisCmdsProcessor* NdisOwner(MultipleCmdsProcessor* parent) { return dynamic_cast<NdisCmdsProcessor*>(parent); }

// The cfg sub-words (word, usage, refusal, handler): the usage of a word
// given joins the cfg usage; the VBD and iSCSI words are refused.
const SubWordRow kNdisCfgWords[] = {
    {"Advanced", kCfgUsageAdvanced.c_str(), nullptr, [](MultipleCmdsProcessor*, CmdArgs& args) -> int { return processAdvanced(args); }},
    {"iSCSIBoot", kCfgUsageIscsiBoot, nullptr, &ProcessNdisIscsiBoot},
    {"Resource", nullptr, "Command is valid for VBD NIC only\n", nullptr},
    {"StorageMgmt", nullptr, nullptr, &ProcessNdisStorageMgmt},
    {"iSCSIMgmt", nullptr, "Command is valid for iSCSI NIC only\n", nullptr},
};

// The handler for a first word that matches none of the cfg rows. The empty test lets it print its
// message even without a word.
int UnknownCfgWord(MultipleCmdsProcessor*, CmdArgs& args) {
  LogPrintf(kColourError, "Unknown parameter %s\n", args.empty() ? "" : args[0].GetString());
  return kCliStatusImproperUsage;
}

// A usage text of the context: once printed, the cfg sub-words given before
// it no longer choose paragraphs.
int NdisUsage(MultipleCmdsProcessor* parent, const char* text) {
  LogPrintf(kColourHighlight, "%s", text);
  // The returned bits are dropped on purpose; the call is made for its clearing effect.
  if (NdisCmdsProcessor* owner = NdisOwner(parent)) owner->TakeCfgWordsGiven();
  return 0;
}

// The cfg usage: without a NIC device nothing but 45, the sub-words given
// kept for the next one; else the text with the paragraph of each sub-word
// given since a usage text was last printed, in the rows' order.
int NdisCfgUsage(MultipleCmdsProcessor* parent) {
  // This test has to stay ahead of TakeCfgWordsGiven, which clears the words as it reads them.
  if (AsNdis(cmds::SelectedObject()) == nullptr) return NdisCmdsProcessor::kStatusNoDataObject;
  NdisCmdsProcessor* owner = NdisOwner(parent);
  const uint32_t given = owner != nullptr ? owner->TakeCfgWordsGiven() : 0;
  NdisString text(kNdisCfgUsageHead);
  text += kCfgUsageTypingRules;
  text += "\n";
  // Bit i stands for row i. With bits 0 and 1 set, given is 3 and the paragraphs of Advanced and
  // iSCSIBoot follow in that order, whichever was typed first. StorageMgmt can set bit 3 but has
  // no usage text, so it adds nothing. The bits are 32 wide, which limits the number of rows.
  for (size_t i = 0; i < std::size(kNdisCfgWords); ++i) {
    if ((given & (1u << i)) == 0 || kNdisCfgWords[i].usage == nullptr) continue;
    text += kNdisCfgWords[i].usage;
    text += "\n";
  }
  LogPrintf(kColourHighlight, "%s", text.GetString());
  return 0;
}

// The NIC device context's commands (word, id, help, usage, applies,
// handler, words min/max, count status and text, hidden, flags, usage
// routine, sub-words); the usage routines hold the texts.
const CommandRow kNdisRows[] = {
    {"info", 3, "display information about the selected NDIS device", nullptr, nullptr, &NdisCmdsProcessor::CmdInfo, 0,
     kAnyWords, kCliStatusImproperUsage, nullptr, false, 0,
     [](MultipleCmdsProcessor* parent, CmdArgs&) -> int { return NdisUsage(parent, kNdisInfoUsage); }, nullptr, 0},
    {"cfg", 4, "configure the selected NDIS device", nullptr, nullptr, &NdisCmdsProcessor::CmdCfg, 1, kAnyWords,
     kCliInvalidParameters, "Invalid Parameter. Parameter is too few.\n", false, 0,
     [](MultipleCmdsProcessor* parent, CmdArgs&) -> int { return NdisCfgUsage(parent); }, kNdisCfgWords,
     std::size(kNdisCfgWords)},
    {"stats", 6, "display network statistics of the selected NDIS device", nullptr, nullptr,
     &NdisCmdsProcessor::CmdStats, 0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0,
     [](MultipleCmdsProcessor* parent, CmdArgs&) -> int { return NdisUsage(parent, kNdisStatsUsage); }, nullptr, 0},
    {"networkdiag", 8, "run network diagnostic test on the selected NDIS device", nullptr,
     &NdisCmdsProcessor::IsNetworkDiagCmdApplicable, &NdisCmdsProcessor::CmdNetworkDiag, 0, 2,
     kCliInvalidParameters, "Invaid command parameters.\n", false, 0,
     [](MultipleCmdsProcessor* parent, CmdArgs&) -> int { return NdisUsage(parent, kNetworkDiagUsage); }, nullptr, 0,
     kHelpWordsFirst | kWordsInPairs},
    {"resetstats", 9, "reset the statistics", nullptr, nullptr, &NdisCmdsProcessor::CmdResetStats, 0, kAnyWords,
     kCliStatusImproperUsage, nullptr, false, 0,
     [](MultipleCmdsProcessor* parent, CmdArgs&) -> int { return NdisUsage(parent, kNdisResetStatsUsage); }, nullptr, 0},
};

}  // namespace

// The cfg paragraphs that other contexts' cfg usages share (declared in the
// header).
const char kCfgUsageTypingRules[] =
    "    All command/option/parameter/value are case insensitive.\r\n"
    "    All parameter/key/value have to be specified within the double quotes.\r\n"
    "    No space is allowed before or after the '=' in the \"parameter=value\"\r\n"
    "    or the \"key=value\".\r\n";

// kCfgUsageAdvanced, defined further up, joins this text at program start. That works because a
// constant character array is filled before any start-up code runs; as a std::string built at
// start-up it would not be ready yet.
const char kCfgAdvancedShowForm[] =
    "    - \"cfg Advanced\" : display all Advanced parameters and their \r\n"
    "           current settings.\r\n";

const char kCfgAdvancedDefaultForm[] =
    "    - \"cfg Advanced default\" : set all Advanced parameters to their default values\r\n";

const char kCfgAdvancedParameterForms[] =
    "    - \"cfg Advanced parameter\" : display the current setting\r\n"
    "           and all valid settings of the specified parameter.\r\n"
    "    - \"cfg Advanced parameter=value\" : set the specified value\r\n"
    "           to the specified parameter.\r\n"
    "    Note:\r\n"
    "    - parameter specified has to be one that are displayed by \"cfg Advanced\".\r\n"
    "    - value specified has to be one of the valid settings of the parameter\r\n"
    "      that are displayed in \"cfg Advanced parameter\".\r\n";

NdisCmdsProcessor::NdisCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name,
        TslyStringT<char> param, TslyStringT<char> description, int id, int flags)
    : MultipleCmdsProcessor(parent, name.GetString(), param.GetString(), description.GetString(),
                            false, id, flags) {}

NdisCmdsProcessor::~NdisCmdsProcessor() = default;

// Reads and clears in one step, so each word given counts for one usage text. If CmdCfg has
// recorded bits 0 and 1, the first call returns 3 and the next returns 0.
uint32_t NdisCmdsProcessor::TakeCfgWordsGiven() {
  const uint32_t given = mCfgWordsGiven;
  mCfgWordsGiven = 0;
  return given;
}

// Passes -1 where the iSCSI portal and target processors pass one object kind. IsNotApplicable
// tests the two NIC kinds itself.
int NdisCmdsProcessor::PreExecute(CmdArgs&) {
  return cmds::PreExecuteCheck({5, 6, 7}, kNdisContextMessage, "Failed to set selected adapter!\r\n",
                               kCliStatusAdapterNotFound, -1);
}

int NdisCmdsProcessor::PostExecute(CmdArgs&) { return 0; }

// Tests the target type, then the object and its kind, then rules that hold for known chip
// families only; 0 means applicable.
int NdisCmdsProcessor::IsNotApplicable(CmdArgs& args) {
  if (!IsNdisTargetType(cmds::CurrentTargetType())) return kCliInvalidContext;
  DataObject* object = cmds::SelectedObject();
  if (!IsNdisKind(object) || !ObjectKindExists(kCliTargetNdis)) return kCliNotApplicable;
  Ndis* ndis = AsNdis(object);
  if (!IsNdisTessalyAdapter(ndis)) return 0;
  // Every word is examined, not just the first, so a refused name is found wherever it stands in
  // the line.
  for (const NdisString& word : args) {
    if (NdisSameNoCase(word, "diag") || NdisSameNoCase(word, "cablediag")) return kCliNotApplicable;
  }
  // Team members are refused the network test in addition to the two words refused above.
  if (IsTeamMember(ndis)) {
    for (const NdisString& word : args) {
      if (NdisSameNoCase(word, "diag") || NdisSameNoCase(word, "cablediag") || NdisSameNoCase(word, "networkdiag"))
        return kCliNotApplicable;
    }
  }
  return 0;
}

// Rows are added only when CreateCmdList returns true, so a repeated call returns the list without
// adding the commands again.
std::vector<CmdProcessor*>& NdisCmdsProcessor::GetCmdList() {
  if (CreateCmdList()) AddCommandRows(this, kNdisRows);
  return *mpCmdList;
}

// Passes its own command name as a fixed word, because the rules differ by command and the words
// typed are not looked at. The networkdiag row points here.
int NdisCmdsProcessor::IsNetworkDiagCmdApplicable(MultipleCmdsProcessor*, CmdArgs&) {
  return IsNdisCmdApplicableFor("networkdiag");
}

// The word is resolved before the selection is read, so a help word or an unknown word returns
// without touching the device. Words after the first are ignored.
int NdisCmdsProcessor::CmdInfo(MultipleCmdsProcessor*, CmdArgs& args) {
  const bool all = args.empty() || NdisSameNoCase(args[0], "all");
  enum Which { kNone, kVital, kDriver, kTarvos, kPartition, kSwitch, kVf } which = kNone;
  if (!all) {
    const NdisString& word = args[0];
    if (NdisSameNoCase(word, "vitalsigns")) which = kVital;
    else if (NdisSameNoCase(word, "driver")) which = kDriver;
    else if (NdisSameNoCase(word, "tarvos")) which = kTarvos;
    else if (NdisSameNoCase(word, "nicpartition")) which = kPartition;
    else if (NdisSameNoCase(word, "switch")) which = kSwitch;
    else if (NdisSameNoCase(word, "vf")) which = kVf;
    else if (IsHelpWord(word)) return kCliUsageRequested;
    else {
      LogPrintf(kColourError, "Unexpected number of arguments.\n");
      return kCliStatusImproperUsage;
    }
  }
  TargetItem selection = cmds::CurrentSelection();
  DataObject* object = selection.GetDataObject();
  // One lambda serves both the whole listing and the single word, so the partition block follows
  // the same conditions in both.
  auto showPartition = [&selection] { ShowNdisNicPartition(selection); };
  if (all) {
    NdisShow<NdisVitalSignsCxtInfo>(selection);
    NdisShow<NdisDriverInfoCxtInfo>(selection);
    NdisShow<NdisSorbeStateInfoCxtInfo>(selection);
    showPartition();
    // This test applies to the whole listing only. When "switch" or "vf" is named, its display
    // runs directly.
    if (ShowsSriovInfo(object)) {
      NdisShow<FunctionSriovSwitchCxtInfo>(selection);
      NdisShow<FunctionSriovVFCxtInfo>(selection);
    }
    return 0;
  }
  // which is always set here: the whole listing has returned above, and so has a word that names
  // no display.
  switch (which) {
    case kVital: NdisShow<NdisVitalSignsCxtInfo>(selection); break;
    case kDriver: NdisShow<NdisDriverInfoCxtInfo>(selection); break;
    case kTarvos: NdisShow<NdisSorbeStateInfoCxtInfo>(selection); break;
    case kPartition: showPartition(); break;
    case kSwitch: NdisShow<FunctionSriovSwitchCxtInfo>(selection); break;
    case kVf: NdisShow<FunctionSriovVFCxtInfo>(selection); break;
    default: break;
  }
  return 0;
}

int NdisCmdsProcessor::CmdCfg(MultipleCmdsProcessor* parent, CmdArgs& args) {
  // Its row gives it one word at least.
  DataObject* object = cmds::SelectedObject();
  // The device and its host are both needed before a sub-word runs; if either is missing the
  // result is kStatusNoDataObject, without a message.
  if (AsNdis(object) == nullptr) return kStatusNoDataObject;
  Host* host = nullptr;
  if (object->GetHost(host) != 0 || host == nullptr) return kStatusNoDataObject;
  // A sub-word alone needs no special rights. From two words on, administrator rights are
  // required, and that includes showing one parameter or asking for help: both "cfg iSCSIBoot
  // CDUMP" and "cfg iSCSIBoot ?" are refused without them.
  if (args.size() >= 2 && !host->HasAdminPrivilege()) {
    LogPrintf(kColourError, "The user does not have sufficient privilege for this operation.\n");
    return kCliStatusNoPrivilege;
  }
  // The sub-word given, taken and not refused, chooses its paragraph of the
  // usage texts to come.
  NdisCmdsProcessor* owner = NdisOwner(parent);
  // The bit is set before the sub-word runs, so it is already there if the handler asks for the
  // usage: "cfg iSCSIBoot ?" sets bit 1, and the next cfg usage then has that paragraph. Rows with
  // a refusal text set no bit. The bit numbers are row positions, so this loop and NdisCfgUsage
  // must use the same table.
  for (size_t i = 0; owner != nullptr && !args.empty() && i < std::size(kNdisCfgWords); ++i) {
    if (kNdisCfgWords[i].refusal == nullptr && NdisSameNoCase(args[0], kNdisCfgWords[i].word)) owner->mCfgWordsGiven |= 1u << i;
  }
  return RunSubWords(parent, args, kNdisCfgWords, &UnknownCfgWord);
}

int NdisCmdsProcessor::CmdNetworkDiag(MultipleCmdsProcessor*, CmdArgs& args) {
  // The entry's applicability test has checked the context; the first of
  // two words ("-p" in the usage) is not examined.
  TargetItem selection = cmds::CurrentSelection();
  NdisNetworkDiagCxtInfo display(&selection);
  // The row allows no word or one pair. Reading args[1] depends on that rule, since only an empty
  // list is tested here; if the row's limits change, this branch needs its own check.
  if (args.empty())
    display.Display();
  else
    display.DisplayForAddress(args[1]);
  return 0;
}

int NdisCmdsProcessor::CmdResetStats(MultipleCmdsProcessor*, CmdArgs&) {
  DataObject* object = cmds::SelectedObject();
  // Kind and class are both tested, so ndis is set only for one of the two NIC kinds.
  Ndis* ndis = IsNdisKind(object) ? AsNdis(object) : nullptr;
  if (ndis == nullptr) {
    LogPrintf(kColourError, "Command not applicable in the current context.\n");
    return kCliNotApplicable;
  }
  // Support is asked for first; without it the device is left alone and the status text is
  // printed. After a reset the command returns 0 and does not look at a result of ResetStats.
  if (ndis->IsThisFeatureSupported(kFeatureResetStats)) {
    ndis->ResetStats();
    return 0;
  }
  LogPrintf(kColourError, "%s\n", CliStatusText(kCliStatusFeatureNotSupported));
  return kCliStatusFeatureNotSupported;
}

int NdisCmdsProcessor::Usage(MultipleCmdsProcessor* parent, CmdArgs& args, unsigned int id) {
  if (id == 0) {
    CmdArgs none;
    NdisCmdHelp(parent, none);
    // The listing counts as a usage text too, so it clears the cfg words given so far.
    if (NdisCmdsProcessor* owner = NdisOwner(parent)) owner->TakeCfgWordsGiven();
    return 0;
  }
  // Each row here has its own usage routine, which is called without a null test, so a new row
  // must bring one. The routines exist because the cfg text depends on the words given before and
  // can only be put together at the time of the call.
  for (const CommandRow& row : kNdisRows) {
    if (static_cast<unsigned int>(row.id) == id) return row.usageRun(parent, args);
  }
  return kCliStatusUnknownCommand;
}

// The state comes from the caller; nothing is read from a device here. True is shown as "Enable"
// and false as "Disable".
void ShowNdisPowerManagement(bool powerSaving) {
  LogPrintf(kColourPlain, "\n%s\n", "Power Management");
  LogPrintf(kColourPlain, "----------------\n");
  LogPrintf(kColourPlain, "%s", "Power Saving Mode");
  LogPrintf(kColourPlain, ":\t\t\t\t%s\n", powerSaving ? "Enable" : "Disable");
}
