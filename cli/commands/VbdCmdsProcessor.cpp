// The commands of the virtual bus device context (target types 8 and 5).

#include <iterator>
#include <string>
#include "VbdCmdsProcessor.h"

#include "CliConsole.h"
#include "CliDebugLog.h"
#include "CliStatus.h"
#include "CommandRows.h"
#include "Function.h"
#include "FunctionDisplays.h"
#include "GorseResourceCxtInfo.h"
#include "MorvikResourceCxtInfo.h"
#include "NdisCmdsProcessor.h"
#include "SriovDisplays.h"
#include "StorageMgmt.h"
#include "TargetKindCommon.h"
#include "VbdAdvanced.h"

namespace {

// Serves the info, cfg, stats and resetstats commands for one selected PCI function. A table of
// command rows leads to static handlers, which take the current selection, narrow it to a Function
// and build a display or resource object on the stack for that one call. The cfg command passes
// through a second table of sub-words, where a keyword either has a handler or a fixed refusal
// text. State kept between commands is a small bit set in the processor: CmdCfg adds a bit for the
// keyword typed, and Usage takes the bits to choose the paragraphs of the cfg help.
enum : int { kNoFunctionSelected = 1041 };
// A resource change refused on a NIC of a teaming-driver team.
constexpr int kResourceTeamed = 28;

constexpr char kVbdInfoUsage[] =
    "Usage: info {all | [ vitalsigns | driver | nicpartition | switch | vf]}\r\n"
    "    - 'vitalsigns'  : display vitalsigns for the selected adapter.\r\n"
    "    - 'driver'      : display driver information for the selected adapter.\r\n"
    "    - 'nicpartition': display nic partition information for the selected adapter.\r\n"
    "    - 'switch'      : display SRIOV switch information for the selected adapter.\r\n"
    "    - 'vf'          : display SRIOV VF information for the selected adapter.\r\n"
    "    - 'all'         : display all the information for the selected adapter.\r\n";

// Joined once with the typing rules that the NIC device context keeps.
const std::string kVbdCfgUsageHead = std::string(
    "Usage: cfg {Advanced [[default]|[parameter]|[parameter=value]] | \r\n"
    "            Resource [[key]|[key=value]] | \r\n"
    "            StorageMgmt [[key]|[key=value]]}\r\n"
    "    get/set configuration parameters of the selected VBD device.\r\n") +
    kCfgUsageTypingRules + "\n";

// Appended to the cfg usage when the kUsageResource bit is set, which a cfg keyword unknown to
// this context also does.
constexpr char kCfgUsageResource[] =
    "    - \"cfg Resource\" : display all Resource Keys and their \r\n"
    "           current settings.\r\n"
    "    - \"cfg Resource Configurable\" : display the current setting and\r\n"
    "           all valid settings of the Configurable keys.\r\n"
    "    - \"cfg Resource key\" : display the current setting and all\r\n"
    "           valid settings of the specified key.\r\n"
    "    - \"cfg Resource key=value\" : set the specified value\r\n"
    "           to the specified key.\r\n"
    "    Note:\r\n"
    "    - The value specified has to be one of the valid settings of the key\r\n"
    "           that are displayed in \"cfg Resource key\".\r\n"
    "    - The valid \"key\" are as following:\r\n"
    "      * CONFIG : set \"Offload Configuration\" parameter to either\r\n"
    "           'FCFS' (First Come First Served) or 'RSVD' (Reserved Resources).\r\n"
    "      * NDIS : set \"Pre-Allocated Resources for NDIS\" parameter\r\n"
    "           to either 'Enable' or 'Disable'.\r\n"
    "      * TOE : set \"Pre-Allocated Resources for TOE\" parameter\r\n"
    "           to either 'Enable' or 'Disable'.\r\n"
    "      * iSCSI : set \"Pre-Allocated Resources for iSCSI\" parameter\r\n"
    "           to either 'Enable' or 'Disable'.\r\n"
    "      * FCOE : set \"Pre-Allocated Resources for FCoE\" parameter\r\n"
    "           to either 'Enable' or 'Disable'.\r\n"
    "      * TOECONN : set \"TOE Connections\" parameter to the range allowed\r\n"
    "           displayed in 'cfg resource Configurable'.\r\n"
    "      * iSCSICONN : set \"iSCSI Connections\" parameter to the range allowed\r\n"
    "           displayed in 'cfg resource Configurable'.\r\n"
    "      * iSCSIPT : set \"iSCSI Pending Task per Connection\" parameter\r\n"
    "           to the range allowed displayed in 'cfg resource Configurable.\r\n"
    "      * TOEPROTOCOL : set \"TOE Protocol Type\" parameter to either\r\n"
    "           'ipv4' or 'ipv6'.\r\n"
    "      * iSCSIPROTOCOL : set \"iSCSI Protocol Type\" parameter to either\r\n"
    "           'ipv4' or 'ipv6'.\r\n"
    "      * MEMCONSUMPTION : set \"iSCSI Memory Consumption\" parameter to valid\r\n"
    "           range displayed in 'cfg Resource Configurable'.\r\n";

// Appended to the cfg usage when the kUsageStorageMgmt bit is set, after the Resource paragraph if
// both are due.
constexpr char kCfgUsageStorageMgmt[] =
    "    - \"cfg StorageMgmt\" : display the current setting of Storage Personality\r\n"
    "\n";

constexpr char kVbdStatsUsage[] =
    "Usage: stats [all | custom | switch | vf]\r\n"
    "    - 'custom'  : display custom statistics for the currently selected adapter.\r\n"
    "    - 'switch'  : display SRIOV switch statistics for the currently selected adapter.\r\n"
    "    - 'vf'      : display SRIOV VF statistics for the currently selected adapter.\r\n"
    "    - 'all'     : display all the statistical information for the \r\n"
    "                  selected adapter.\r\n"
    "    Note:\r\n"
    "    - If the no parameter was specified, the stats command will \r\n"
    "      display all the statistical information about the selected adapter.\r\n";

constexpr char kVbdResetStatsUsage[] =
    "Usage: resetstats\r\n"
    "       Reset the statistics.\r\n";

constexpr char kVbdContextMessage[] = "Not a valid context for executing VBD related commands!\r\n";

// The same two target types that PreExecute accepts. Handlers that can answer differently for a
// wrong context ask again through this test, so a new type has to be added in both places.
bool IsVbdContext(CliTargetType type) { return cmds::IsTypeOneOf(type, {kCliTargetDevcon, kCliTargetVbd}); }

bool VbdIs(const TslyStringT<char>& word, const char* keyword) { return word.CompareNoCase(keyword) == 0; }

// Meant for the cfg sub-words, where args[0] is the sub-word itself and args[1] the first word
// after it. With one word or none it answers false without touching args[1].
bool SecondIsHelp(const CmdArgs& args) { return args.size() > 1 && IsHelpWord(args[1]); }

// The selected PCI function; null when the selection is no function.
Function* SelectedFunction(const TargetItem& selection) {
  // The kind test comes before the cast, so a selected NIC, port or adapter gives null rather than
  // a wrongly typed pointer. Callers have to test for null before use, and nothing here passes
  // ownership to them.
  DataObject* object = selection.GetDataObject();
  if (!Function::IsFunctionKind(object)) return nullptr;
  return dynamic_cast<Function*>(object);
}

// Builds one display on the stack with the selection, shows it, destroys it.
template <class DisplayClass>
void VbdShow(TargetItem& selection) {
  // The display is given the address of the caller's selection, so that selection has to live
  // through the call. What Display answers is dropped: a display that prints nothing does not
  // change the status of the command.
  DisplayClass display(&selection);
  display.Display();
}

// Printed by ProcessResource after a successful command when the function is an iSCSI boot HBA and
// iSCSI offload is off.
constexpr char kIscsiHbaWarning[] =
    "\r\nWarning: DunmarCli detected the inconsistent status: System is booted up\r\n"
    "         by iSCSI HBA, but the iSCSI Resource is not allocated. Please\r\n"
    "         use the command \"cfg resource iSCSI=enable\" to correct this\r\n"
    "         problem.\r\n\r\n";

// One command of a family's resource class: all keys, the configurable
// keys, or one key's change (refused on a teamed NIC).
template <class Resource>
int RunResource(Resource& resource, const CmdArgs& args, bool& iscsiOffload) {
  // A template, so the two resource classes need no common base here, just the same member names.
  // LoadResourceInfo must have succeeded on the resource before this runs; ProcessResource sees to
  // that.
  int status = kCliStatusOk;
  // args[0] is "Resource" itself, so the word that selects the action is args[1].
  if (args.size() == 2 && args[1].CompareNoCase("CONFIGURABLE") == 0) {
    resource.DisplayConfigurableKeys();
  } else if (args.size() == 2 && std::string(args[1].GetString()).find('=') != std::string::npos) {
    const std::string word = args[1].GetString();
    // The split is at the first equals sign, and later ones stay in the value: "TOECONN=1=2" gives
    // the key "TOECONN" and the value "1=2". "iSCSI=" gives an empty value, which is left to
    // setResourceInfo to judge.
    const size_t equals = word.find('=');
    const TslyStringT<char> key(word.substr(0, equals).c_str());
    const TslyStringT<char> value(word.substr(equals + 1).c_str());
    TslyDebugPelorCli::Print("param = %s, value = %s\n", key.GetString(), value.GetString());
    // Team membership is tested before setResourceInfo, so a refused change never reaches the
    // resource object. Displaying keys needs no such test and works on a teamed NIC too.
    if (resource.IsTeamMember()) {
      LogPrintf(kColourError, "Resource can't be configured if NIC belongs to a Tarvos5 team.\n");
      status = kResourceTeamed;
    } else {
      status = resource.setResourceInfo(key, value);
    }
  } else {
    resource.DisplayAllKeys();
  }
  // Asked last, after a possible change, and also on the refused path, so iscsiOffload is set on
  // each way out of this function.
  iscsiOffload = resource.IsIscsiOffloadEnabled();
  return status;
}

// Checks run from cheap to costly: word count, context, selection, feature, chip family, then the
// form of the argument. The resource object is built and loaded once all of these pass. The count
// includes "Resource" itself, so at most one further word is accepted.
int ProcessResource(CmdArgs& args) {
  if (args.size() >= 3) return kCliStatusImproperUsage;
  const CliTargetType type = cmds::CurrentTargetType();
  TslyDebugPelorCli::Print("processResource: targetType = %d\n", static_cast<int>(type));
  if (!IsVbdContext(type)) {
    LogPrintf(kColourError, "Not a valid context for executing iSCSI related commands!\r\n");
    return kCliInvalidContext;
  }
  TargetItem selection = cmds::CurrentSelection();
  Function* function = SelectedFunction(selection);
  if (function == nullptr) return kCliStatusImproperUsage;
  // Read before the feature test but used at the very end, where it decides on the boot warning.
  const bool hbaBoot = function->IsISCSIBootDevHBA();
  if (!function->IsThisFeatureSupported(kFeatureResources)) {
    LogPrintf(kColourError, "%s\n", CliStatusText(kCliStatusFeatureNotSupported));
    return kCliStatusFeatureNotSupported;
  }
  // The chip predicates choose which of the two resource classes does the work. A chip that
  // belongs to a family has to be listed in one of these two expressions, or the command ends
  // quietly with kCliStatusOk.
  const bool gorse = function->IsK373Adapter() || function->IsK372Adapter() || function->IsK375Adapter();
  const bool morvik = function->IsK8V47Adapter() || function->IsK8V44Adapter() || function->IsZr2Adapter() ||
                      function->IsZr3Adapter();
  // Other chips keep no resource reservations: nothing to show or change.
  if (!gorse && !morvik) return kCliStatusOk;
  if (args.size() == 2) {
    const TslyStringT<char>& word = args[1];
    // Finds a word made of nothing but equals signs, such as "=" or "==", which has neither key
    // nor value. An empty word starts as false and goes on to RunResource, which lists all keys
    // for it. "=x" also passes, since one other character clears the flag, and reaches
    // setResourceInfo with an empty key.
    bool onlyEquals = !word.IsEmpty();
    for (int i = 0; i < word.GetLength(); ++i)
      if (word.GetString()[i] != '=') onlyEquals = false;
    if (onlyEquals) {
      LogPrintf(kColourError, "Unknown parameter %s\n", word.GetString());
      return kCliStatusImproperUsage;
    }
  }
  int status = kCliStatusOk;
  bool iscsiOffload = false;
  if (gorse) {
    GorseResourceCxtInfo resource(&selection);
    // The load fills the object that RunResource then shows or changes. On failure its own status
    // goes back to the caller, and neither RunResource nor the boot warning is reached.
    status = resource.LoadResourceInfo();
    if (status != 0) {
      LogPrintf(kColourError, "Failed to get resource configuration.\n");
      return status;
    }
    status = RunResource(resource, args, iscsiOffload);
  } else {
    MorvikResourceCxtInfo resource(&selection);
    // The same steps as for the other family. They are written out twice because each object lives
    // in its own branch, while RunResource is shared.
    status = resource.LoadResourceInfo();
    if (status != 0) {
      LogPrintf(kColourError, "Failed to get resource configuration.\n");
      return status;
    }
    status = RunResource(resource, args, iscsiOffload);
  }
  // All three conditions are needed: the command succeeded, offload is off, and the system booted
  // through the HBA. After "iSCSI=disable" on such a system the warning therefore follows the
  // change at once, provided the change was accepted and the resource then reports offload as off.
  if (status == kCliStatusOk && !iscsiOffload && hbaBoot) LogPrintf(kColourError, "%s", kIscsiHbaWarning);
  return status;
}

// Follows the pattern of ProcessResource: at most one word after the keyword, then the selection,
// then the feature test. The work itself is left to StorageMgmt, whose status is returned
// unchanged.
int ProcessVbdStorageMgmt(CmdArgs& args) {
  if (args.size() >= 3) return kCliStatusImproperUsage;
  if (SecondIsHelp(args)) return kCliUsageRequested;
  TargetItem selection = cmds::CurrentSelection();
  Function* function = SelectedFunction(selection);
  if (function == nullptr) return kCliStatusImproperUsage;
  if (!function->IsThisFeatureSupported(kFeatureStorageMgmt)) {
    LogPrintf(kColourError, "%s\n", CliStatusText(kCliStatusFeatureNotSupported));
    return kCliStatusFeatureNotSupported;
  }
  StorageMgmt storage(&selection);
  // A null pointer tells Run that no word followed "StorageMgmt". Otherwise it points into args,
  // which outlives the call.
  return storage.Run(args.size() == 2 ? &args[1] : nullptr);
}

}  // namespace

namespace {

// The cfg sub-words (word, usage, refusal, handler); the cfg usage adds the
// paragraphs of the words given itself (VbdCmdsProcessor::Usage).
const SubWordRow kVbdCfgWords[] = {
    {"Advanced", nullptr, nullptr,
     [](MultipleCmdsProcessor*, CmdArgs& args) -> int { return SecondIsHelp(args) ? kCliUsageRequested : ProcessAdvanced(args); }},
    {"iSCSIBoot", nullptr, "Command is valid for NDIS NIC only\n", nullptr},
    {"Power", nullptr, "Command is valid for NDIS NIC only\n", nullptr},
    {"Resource", nullptr, nullptr,
     [](MultipleCmdsProcessor*, CmdArgs& args) -> int { return SecondIsHelp(args) ? kCliUsageRequested : ProcessResource(args); }},
    {"StorageMgmt", nullptr, nullptr,
     [](MultipleCmdsProcessor*, CmdArgs& args) -> int {
       // Help is answered here, before any selection or feature test, so asking for it works even
       // when the function lacks the feature. CmdCfg has already noted the keyword by then, so the
       // usage text includes the StorageMgmt paragraph.
       return SecondIsHelp(args) ? kCliUsageRequested : ProcessVbdStorageMgmt(args);
     }},
    {"iSCSIMgmt", nullptr, "Command is valid for iSCSI NIC only\n", nullptr},
    {nullptr, nullptr, nullptr, [](MultipleCmdsProcessor*, CmdArgs&) -> int { return kCliStatusImproperUsage; }},
};

// What a cfg keyword asks of the cfg usage to come; the refused keywords
// ask nothing, a word the context does not know the Resource paragraph.
uint32_t VbdCfgWordBits(const TslyStringT<char>& word) {
  // The comparisons ignore case and want the whole word, so "resource" matches and "Res" falls
  // through to the last line.
  if (VbdIs(word, "Advanced")) return VbdCmdsProcessor::kUsageAdvanced;
  if (VbdIs(word, "Resource")) return VbdCmdsProcessor::kUsageResource;
  if (VbdIs(word, "StorageMgmt")) return VbdCmdsProcessor::kUsageStorageMgmt;
  // These keywords are in the sub-word table with a refusal text. Without this line they would
  // fall through and add the Resource paragraph to the next cfg usage.
  if (VbdIs(word, "iSCSIBoot") || VbdIs(word, "Power") || VbdIs(word, "iSCSIMgmt")) return 0;
  return VbdCmdsProcessor::kUsageResource;
}

// The VBD context's commands (word, id, help, usage, applies, handler,
// words min/max, count status and text, hidden, flags, usage routine,
// sub-words); the context's Usage prints the texts.
const CommandRow kVbdRows[] = {
    {"info", 0, "display information about the VBD device", nullptr, nullptr, &VbdCmdsProcessor::CmdInfo, 0,
     kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, &UsageOfId<&VbdCmdsProcessor::Usage, 0>, nullptr, 0},
    {"cfg", 1, "configure the VBD device", nullptr, nullptr, &VbdCmdsProcessor::CmdCfg, 0, kAnyWords,
     kCliStatusImproperUsage, nullptr, false, 0, &UsageOfId<&VbdCmdsProcessor::Usage, 1>, kVbdCfgWords,
     std::size(kVbdCfgWords)},
    {"stats", 2, "display statistics of the VBD device", nullptr, nullptr, &VbdCmdsProcessor::CmdStats, 0,
     kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, &UsageOfId<&VbdCmdsProcessor::Usage, 2>, nullptr, 0},
    {"resetstats", 3, "reset the statistics", nullptr, nullptr, &VbdCmdsProcessor::CmdResetStats, 0,
     kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, &UsageOfId<&VbdCmdsProcessor::Usage, 3>, nullptr, 0},
};

}  // namespace

VbdCmdsProcessor::VbdCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name,
        TslyStringT<char> param, TslyStringT<char> description, int id, int flags)
    : MultipleCmdsProcessor(parent, name.GetString(), param.GetString(), description.GetString(),
                            false, id, flags) {}

VbdCmdsProcessor::~VbdCmdsProcessor() = default;

// Reading and clearing belong together. If the bits stayed set, a later cfg usage would repeat
// paragraphs asked for by commands long finished.
uint32_t VbdCmdsProcessor::TakeCfgWordsGiven() {
  const uint32_t given = mCfgWordsGiven;
  mCfgWordsGiven = 0;
  return given;
}

// The common check is given the two target types this context accepts, the text for a wrong
// context, and the text and status for a selection that can't be made.
int VbdCmdsProcessor::PreExecute(CmdArgs&) {
  return cmds::PreExecuteCheck({kCliTargetDevcon, kCliTargetVbd}, kVbdContextMessage,
                               "Failed to set selected the vbd device!\r\n", kCliDeviceNotFound, -1);
}

int VbdCmdsProcessor::PostExecute(CmdArgs&) { return 0; }

// Answers 0 when the command may run. The context is tested first, so a wrong target type gives
// kCliInvalidContext, while a missing function or device kind gives kCliNotApplicable.
int VbdCmdsProcessor::IsNotApplicable(CmdArgs& args) {
  if (!IsVbdContext(cmds::CurrentTargetType())) return kCliInvalidContext;
  TargetItem selection = cmds::CurrentSelection();
  Function* function = SelectedFunction(selection);
  if (function == nullptr || !ObjectKindExists(kCliTargetVbd)) return kCliNotApplicable;
  // The whole argument list is searched, so "cablediag" is noticed at whatever position it stands.
  // Other words have no effect on the answer.
  for (const TslyStringT<char>& word : args)
    if (VbdIs(word, "cablediag") && !function->IsCableDiagSupported()) return kCliNotApplicable;
  return 0;
}

std::vector<CmdProcessor*>& VbdCmdsProcessor::GetCmdList() {
  // The rows are added when CreateCmdList reports true. Adding them without that test would repeat
  // the commands on each call.
  if (CreateCmdList()) AddCommandRows(this, kVbdRows);
  return *mpCmdList;
}

// args holds the words after "info", so args[0] is the category; this differs from the cfg
// handlers, whose args[0] is their own keyword. With no word, or with "all", each display that
// applies is shown. Words after the first are not looked at.
int VbdCmdsProcessor::CmdInfo(MultipleCmdsProcessor*, CmdArgs& args) {
  // The word is turned into one of these values first, and the displays are run afterwards, so a
  // bad word is refused before anything is printed.
  enum Which { kAll, kDriver, kVitalSigns, kNicPartition, kSwitch, kVf };
  Which which = kAll;
  if (!args.empty() && !VbdIs(args[0], "all")) {
    if (VbdIs(args[0], "driver")) which = kDriver;
    else if (VbdIs(args[0], "vitalsigns")) which = kVitalSigns;
    else if (VbdIs(args[0], "nicpartition")) which = kNicPartition;
    else if (VbdIs(args[0], "switch")) which = kSwitch;
    else if (VbdIs(args[0], "vf")) which = kVf;
    else if (IsHelpWord(args[0])) return kCliUsageRequested;
    else {
      LogPrintf(kColourError, "Unexpected number of arguments.\r\n");
      return kCliStatusImproperUsage;
    }
  }
  TargetItem selection = cmds::CurrentSelection();
  // The order of these tests is the order of the output for "all": driver, vital signs, partition,
  // then the two SR-IOV displays.
  if (which == kAll || which == kDriver) VbdShow<FunctionDriverInfoCxtInfo>(selection);
  if (which == kAll || which == kVitalSigns) VbdShow<FunctionVitalSignsCxtInfo>(selection);
  if (which == kAll || which == kNicPartition) VbdShow<FunctionNicPartitionCxtInfo>(selection);
  if (which == kAll) {
    Function* function = SelectedFunction(selection);
    // For "all" the SR-IOV parts are left out quietly when the function lacks the feature. When
    // the user names "switch" or "vf", the display runs without this test, and the result is up to
    // the display.
    if (function != nullptr && function->IsThisFeatureSupported(kFeatureSriov)) {
      VbdShow<FunctionSriovSwitchCxtInfo>(selection);
      VbdShow<FunctionSriovVFCxtInfo>(selection);
    }
  }
  if (which == kSwitch) VbdShow<FunctionSriovSwitchCxtInfo>(selection);
  if (which == kVf) VbdShow<FunctionSriovVFCxtInfo>(selection);
  return kCliStatusOk;
}

// Refreshes the function's live data once and then shows it, so the displays of one command follow
// the same refresh.
int VbdCmdsProcessor::CmdStats(MultipleCmdsProcessor*, CmdArgs& args) {
  TargetItem selection = cmds::CurrentSelection();
  Function* function = SelectedFunction(selection);
  // The null test has to stand first, as the second half calls through the pointer. Both cases
  // print the same text and answer kCliStatusOk, so a script can't tell them from success by the
  // status.
  if (function == nullptr || function->UpdateLiveData(true) != 0) {
    LogPrintf(kColourPlain, "Failed to get latest statistics.\r\n");
    return kCliStatusOk;
  }
  if (args.empty() || VbdIs(args[0], "all")) {
    VbdShow<FunctionCustomStatCxtInfo>(selection);
    // As with "info", the SR-IOV statistics depend on the feature for "all" but are shown without
    // that test when named.
    if (function->IsThisFeatureSupported(kFeatureSriov)) {
      VbdShow<SriovSwitchStatCxtInfo>(selection);
      VbdShow<SriovVFStatCxtInfo>(selection);
    }
  } else if (VbdIs(args[0], "switch")) {
    VbdShow<SriovSwitchStatCxtInfo>(selection);
  } else if (VbdIs(args[0], "vf")) {
    VbdShow<SriovVFStatCxtInfo>(selection);
  }
  // Any other word (a help word too) shows nothing.
  return kCliStatusOk;
}

// Tells two cases apart: nothing selected gives 1041 without a message, and a selection that is
// not a PCI function gives a message and kCliNotApplicable.
int VbdCmdsProcessor::CmdResetStats(MultipleCmdsProcessor*, CmdArgs&) {
  TargetItem selection = cmds::CurrentSelection();
  DataObject* object = selection.GetDataObject();
  if (object == nullptr) return kNoFunctionSelected;
  Function* function = SelectedFunction(selection);
  if (function == nullptr) {
    LogPrintf(kColourError, "Command not applicable in the current context.\n");
    return kCliNotApplicable;
  }
  function->ResetStatistics(2);
  return kCliStatusOk;
}

// args[0] is the cfg keyword, and it stays in args for the sub-word handlers, which is why they
// count it in their size checks.
int VbdCmdsProcessor::CmdCfg(MultipleCmdsProcessor* parent, CmdArgs& args) {
  TslyDebugPelorCli::Print("args.size = %d\n", static_cast<int>(args.size()));
  // The keyword chooses its paragraph of the usage texts to come, whatever
  // the command then answers.
  VbdCmdsProcessor* owner = dynamic_cast<VbdCmdsProcessor*>(parent);
  // The bits are added, not replaced. "cfg Resource" followed by "cfg StorageMgmt" leaves 0x1 |
  // 0x8 = 0x9, and the next cfg usage prints both paragraphs. A parent of another class gives a
  // null owner, and then nothing is noted.
  if (owner != nullptr && !args.empty()) owner->mCfgWordsGiven |= VbdCfgWordBits(args[0]);
  // The last argument is the handler for a call that RunSubWords can't give to a row; like the
  // table's closing row, it answers kCliStatusImproperUsage.
  return RunSubWords(parent, args, kVbdCfgWords, [](MultipleCmdsProcessor*, CmdArgs&) -> int { return kCliStatusImproperUsage; });
}

int VbdCmdsProcessor::Usage(MultipleCmdsProcessor* parent, CmdArgs&, unsigned int id) {
  // Indexed by the command ids in kVbdRows, so the two orders have to stay in step. The null at
  // index 1 marks cfg, whose text is put together below.
  const char* const texts[] = {kVbdInfoUsage, nullptr, kVbdStatsUsage, kVbdResetStatsUsage};
  // Leaves before the bits are taken, so a call with an unknown id loses none of the noted
  // keywords.
  if (id >= std::size(texts)) return kCliStatusUnknownCommand;
  VbdCmdsProcessor* owner = dynamic_cast<VbdCmdsProcessor*>(parent);
  // Taken for each known id, not just cfg: printing the info usage also clears what earlier cfg
  // commands noted.
  const uint32_t given = owner != nullptr ? owner->TakeCfgWordsGiven() : 0;
  if (texts[id] != nullptr) {
    LogPrintf(kColourHighlight, "%s", texts[id]);
    return kCliStatusOk;
  }
  // Works on a copy, as the head is shared by all calls. With 0x9 the text is head, Resource,
  // StorageMgmt, in that order whatever order the keywords were typed in. With 0x4, the bit of
  // "Advanced", the head stands alone.
  std::string text = kVbdCfgUsageHead;
  if ((given & kUsageResource) != 0) text += kCfgUsageResource;
  if ((given & kUsageStorageMgmt) != 0) text += kCfgUsageStorageMgmt;
  LogPrintf(kColourHighlight, "%s", text.c_str());
  return kCliStatusOk;
}

// Looks for the device kind before the context, the reverse of IsNotApplicable. When both fail,
// this one therefore answers kCliNotApplicable and the other kCliInvalidContext.
int VbdCmdsProcessor::IsVbdCableDiagApplicable(MultipleCmdsProcessor*, CmdArgs&) {
  if (!ObjectKindExists(kCliTargetVbd)) return kCliNotApplicable;
  if (!IsVbdContext(cmds::CurrentTargetType())) return kCliInvalidContext;
  TargetItem selection = cmds::CurrentSelection();
  Function* function = SelectedFunction(selection);
  return function != nullptr && function->IsCableDiagSupported() ? 0 : kCliNotApplicable;
}
