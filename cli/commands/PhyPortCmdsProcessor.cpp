// The commands of the port context (target types 16 and 5): information,
// port-level advanced parameters, statistics and their reset, and the entries
// of the self tests, the cable analysis and the boot configuration.
#include "PhyPortCmdsProcessor.h"

#include "AdvancedCxtInfo.h"
#include "CliConsole.h"
#include "CliStatus.h"
#include "CommandRows.h"
#include "NdisCmdsProcessor.h"
#include "NdisEEEInfoCxtInfo.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"
#include "PortDiagCxtInfo.h"
#include "PhysicalPortBootCfgCxtInfo.h"
#include "PortDisplays.h"
#include "TargetKindCommon.h"
#include "Utility.h"
#include "VendorIds.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// The subsystem vendor id of the boards that keep their advanced parameters
// at adapter level only.
constexpr uint32_t kMelrinSubsystemVendorId = vtdm::kVendorPartnerD;
// The words of "diag -c" and their test bits.
struct DiagWord {
  // Matched as a whole word, without regard to case.
  const char* word;
  // One bit of the mask that CmdDiag collects and hands to RunDiagTests.
  uint32_t bit;
};
// Each word has a bit of its own, so several -c options add up and a repeated one changes nothing:
// "-c REG -c LED" gives 0x1 | 0x100 = 0x101. ALL is not a row, because its mask comes from the
// port's supported tests.
constexpr DiagWord kDiagWords[] = {{"REG", 0x1},  {"MII", 0x2},    {"EEP", 0x4},    {"MEM", 0x8},  {"CPU", 0x10},
                                   {"INT", 0x20}, {"MACLB", 0x40}, {"PHYLB", 0x80}, {"LED", 0x100}};
// Room for twelve option and value pairs. The nine test words with one -l and one -v make eleven
// pairs, 22 words, so a line that names every test once still fits; a tenth test word would use up
// the last pair.
constexpr int kMaxDiagWords = 24;
// Has to equal the MACLB entry of kDiagWords: CmdDiag compares against it to find the one test
// that needs a check of the port.
constexpr uint32_t kMacLoopbackBit = 0x40;

const char kPhyPortHelpHeader[] =
    "\r\nFollowing is the list of available commands in the PhyPorts command mode.\r\n"
    "For detailed information of each command, please type 'command ?'\r\n";
const char kUnexpectedArgs[] = "Unexpected number of arguments.\n";
// Shared by CmdDiag, for a bad option or value, and by the diag and cablediag rows as their count
// text, so a change of wording reaches both commands.
const char kBadDiagWords[] = "Invaid command parameters.\n";
const char kBadBootWords[] = "The paramters are incorrect.\r\n";

const char kUsageInfo[] =
    "Usage: info [all | [ vitalsigns | resource | dcbx | eee]] [-a]\r\n"
    "    - 'vitalsigns': display vitalsigns for the selected adapter.\r\n"
    "    - 'resource'  : display resource information for the selected adapter.\r\n"
    "    - 'dcbx'      : display DCBX information for the selected adapter.\r\n"
    "    - 'eee'       : display EEE information for the selected adapter.\r\n"
    "    - 'all'       : display all the information for the selected adapter.\r\n"
    "    - '-a'        : only applies to 'dcbx' or 'all' to display more\r\n"
    "                    DCBX advanced information.\r\n";
// Joined once with the cfg paragraphs that the NIC device context keeps.
const std::string kUsageCfg = std::string(
    "Usage: cfg {Advanced [[default]|[parameter]|[parameter=value]]\r\n"
    "    Get/set configuration parameters of the selected Port.\r\n") +
    kCfgUsageTypingRules + "\n    Examples:\r\n" + kCfgAdvancedShowForm + kCfgAdvancedDefaultForm +
    kCfgAdvancedParameterForms + "\n";
// The defaults named here, 1 loop and an LED interval of 5, are the starting values of the
// variables in CmdDiag; change them together.
const char kUsageDiag[] =
    "Usage: diag { [-c REG ] [-c MII ] [-c EEP] [-c MEM] [-c CPU]\r\n"
    "\t\t[-c INT] [-c MACLB ] [-c PHYLB] [-c LED] } | [-c ALL]\r\n"
    "\t\t[-l <Cnt>] [-v <LEDIntv> ]\r\n"
    "       Run diagnostic tests on the selected target.\r\n"
    "       -c option to select which tests to run, if it's missing\r\n"
    "          a list of diagnostic tests available on the selected target\r\n"
    "          will be displayed.\r\n"
    "       -l option to specify loop counter for test to run, default is 1.\r\n"
    "       -v option to specify LED interval, default is 5.\r\n";
const char kUsageStats[] =
    "Usage: stats [all | custom | DCBX]\r\n"
    "    - 'custom'  : display custom statistics for the currently selected adapter.\r\n"
    "    - 'DCBX'    : display the DCBX statistics for the selected adapter.\r\n"
    "    Note:\r\n"
    "    - If the no parameter was specified, the stats command will \r\n"
    "      display all the statistical information about the selected adapter.\r\n";
const char kUsageResetStats[] =
    "Usage: resetstats\r\n"
    "       Reset the statistics.\r\n";
const char kUsageBootCfg[] =
    "Usage: bootcfg [-t {iscsi | fcoe | rbx}]\r\n"
    "               [-o show [General | Initiator | Target | MPIO]]\r\n"
    "               [-o {save <filename.xml> | restore <filename.xml>}]\r\n"
    "    Note:\r\n"
    "      - this command displays the current iSCSI/FCoE/RBX boot configuration or\r\n"
    "        one of its sub-category boot configuraion,\r\n"
    "        or saves the current iSCSI/FCoE/RBX boot configuration to a file,\r\n"
    "        or restores the iSCSI/FCoE/RBX boot configuration from a file.\r\n"
    "      - the format of the file is xml.\r\n"
    "      - '-t' specifies what boot configuration to display, iSCSI, fcoe, or rbx\r\n"
    "        all configurations will be displayed if no '-t' \r\n"
    "      - '-o' specifies operations: \r\n"
    "          - show: display configurations\r\n"
    "          - save: save configurations to a file\r\n"
    "          - restore: read configurations from a file and apply to port\r\n";
const char kUsageCableDiag[] =
    "Usage: cablediag\r\n"
    "     run cable analysis test on the selected physical port device.\r\n";

// Compares the whole word and ignores case: "ADVANCED" equals "Advanced", while the short form
// "adv" does not.
bool PhyPortIs(const TslyStringT<char>& word, const char* wanted) { return word.CompareNoCase(wanted) == 0; }

int ListPortCommands(MultipleCmdsProcessor* parent, CmdArgs& args) {
  return cmds::ListCommandsOf(parent, args, kPhyPortHelpHeader);
}

// The applicability shared by the port's commands (the command name is not
// used).
int PortApplicability(MultipleCmdsProcessor* /*parent*/, CmdArgs& /*args*/, const char* /*name*/) {
  // The tests go from coarse to fine, and 0 means applicable. Without a port target the answer is
  // "not applicable" whatever is selected; a selection of another target type is an invalid
  // context; and a selection of an accepted type must still hold a physical port object, since
  // kCliTargetDevcon alone does not prove that.
  if (!ObjectKindExists(kCliTargetPort)) return kCliNotApplicable;
  if (!cmds::IsTypeOneOf(cmds::CurrentTargetType(), {kCliTargetDevcon, kCliTargetPort})) return kCliInvalidContext;
  DataObject* object = cmds::SelectedObject();
  return object != nullptr && object->GetType() == kObjPhysicalPort ? 0 : kCliNotApplicable;
}

// The same test under an empty name; no entry of the table uses it.
[[maybe_unused]] int IsPortCmdApplicable(MultipleCmdsProcessor* parent, CmdArgs& args) {
  return PortApplicability(parent, args, "");
}

// Looks at the object's type before the cast and gives null both for no selection and for an
// object of another kind, so callers need a single null test. It returns the same object and
// creates nothing.
PhysicalPort* AsPort(DataObject* object) {
  return object != nullptr && object->GetType() == kObjPhysicalPort ? dynamic_cast<PhysicalPort*>(object) : nullptr;
}

}  // namespace

// Builds no commands; the list is filled by GetCmdList.
PhyPortCmdsProcessor::PhyPortCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name,
        TslyStringT<char> param, TslyStringT<char> description, int id, int flags)
    : MultipleCmdsProcessor(parent, name.GetString(), param.GetString(), description.GetString(),
                            false, id, flags) {}

PhyPortCmdsProcessor::~PhyPortCmdsProcessor() = default;

// Passes -1 where the adapter context passes an object type, so this step names no port type.
// Handlers that need a port therefore test for one themselves through AsPort.
int PhyPortCmdsProcessor::PreExecute(CmdArgs& /*args*/) {
  return cmds::PreExecuteCheck({kCliTargetDevcon, kCliTargetPort},
                               "Not a valid context for executing physical port related commands!\r\n",
                               "Failed to set selected physical port!\r\n", kCliStatusAdapterNotFound, -1);
}

int PhyPortCmdsProcessor::PostExecute(CmdArgs& /*args*/) { return 0; }

int PhyPortCmdsProcessor::IsNotApplicable(CmdArgs& /*args*/) {
  return cmds::NotApplicableFormA({kCliTargetDevcon, kCliTargetPort}, kObjPhysicalPort, kCliTargetPort);
}

namespace {

// The port context's commands (word, id, help, usage, applies, handler,
// words min/max, count status and text, hidden, flags, usage routine,
// sub-words, count rules).
const CommandRow kPhyPortRows[] = {
    {"info", 1, "display information about the selected physical port device", kUsageInfo, nullptr, &PhyPortCmdsProcessor::CmdInfo, 0, kAnyWords,
     kCliStatusImproperUsage, nullptr, false, 0, nullptr, nullptr, 0},
    {"cfg", 2, "configure the selected Physical Port device", kUsageCfg.c_str(), nullptr, &PhyPortCmdsProcessor::CmdCfg, 0, kAnyWords,
     kCliStatusImproperUsage, nullptr, false, 0, nullptr, nullptr, 0},
    {"diag", 3, "display diagnostic tests available on the selected PhyPort device", kUsageDiag, &PhyPortCmdsProcessor::IsDiagCmdApplicable, &PhyPortCmdsProcessor::CmdDiag, 0, kMaxDiagWords,
     kCliInvalidParameters, kBadDiagWords, false, 0, nullptr, nullptr, 0, kHelpWordsFirst | kWordsInPairs},
    {"stats", 4, "display network statistics of the selected PhyPort device", kUsageStats, nullptr, &PhyPortCmdsProcessor::CmdStats, 0, kAnyWords,
     kCliStatusImproperUsage, nullptr, false, 0, nullptr, nullptr, 0},
    {"resetstats", 5, "reset the statistics", kUsageResetStats, nullptr, &PhyPortCmdsProcessor::CmdResetStats, 0, kAnyWords,
     kCliStatusImproperUsage, nullptr, false, 0, nullptr, nullptr, 0},
    {"bootcfg", 6, "run boot cfg on the selected Physical port device", kUsageBootCfg, nullptr, &PhyPortCmdsProcessor::CmdBootCfg, 0, kAnyWords,
     kCliStatusImproperUsage, nullptr, false, 0, nullptr, nullptr, 0},
    {"cablediag", 7, "run cable analysis test on the selected PhyPort device", kUsageCableDiag, &PhyPortCmdsProcessor::IsCableDiagCmdApplicable, &PhyPortCmdsProcessor::CmdCableDiag, 0, 0,
     kCliInvalidParameters, kBadDiagWords, false, 0, nullptr, nullptr, 0, kHelpWordsFirst},
};

}  // namespace

// The rows are added only when CreateCmdList returns true; adding them on every call would enter
// each command again. The reference is to the processor's own list, not to a copy.
std::vector<CmdProcessor*>& PhyPortCmdsProcessor::GetCmdList() {
  if (CreateCmdList()) AddCommandRows(this, kPhyPortRows);
  return *mpCmdList;
}

// Id 0 lists the commands with an empty word list, so what the user typed does not reach the
// listing. Any other id is looked up in kPhyPortRows, where 3, for example, gives the text of
// diag.
int PhyPortCmdsProcessor::Usage(MultipleCmdsProcessor* parent, CmdArgs& /*args*/, unsigned int id) {
  if (id == 0) {
    CmdArgs none;
    ListPortCommands(parent, none);
    return 0;
  }
  return PrintRowUsage(parent, kPhyPortRows, std::size(kPhyPortRows), id);
}

int PhyPortCmdsProcessor::IsDiagCmdApplicable(MultipleCmdsProcessor* parent, CmdArgs& args) {
  return PortApplicability(parent, args, "diag");
}

// The port must support cable diagnosis and pass the common port tests. A port without PHY
// diagnosis is also refused on one particular system, the one with OSType 0 and version 6.3; on
// other systems, or when the system cannot be read, that lack alone does not decide.
int PhyPortCmdsProcessor::IsCableDiagCmdApplicable(MultipleCmdsProcessor* parent, CmdArgs& args) {
  PhysicalPort* port = AsPort(cmds::SelectedObject());
  if (port != nullptr && !port->IsPhyDiagSupported()) {
    OSVersionInfo system;
    // Zero is itself the OSType tested below, so a cleared struct could pass that part of the
    // test; the result of GetSystemInfo has to be checked first.
    memset(&system, 0, sizeof system);
    if (port->GetSystemInfo(system) == 0 && system.OSType == 0 && system.Version1 == 6 && system.Version2 == 3)
      return kCliNotApplicable;
  }
  // Turns every refusal into kCliNotApplicable, the invalid context included, whereas diag passes
  // the exact status on.
  if (PortApplicability(parent, args, "cablediag") != 0) return kCliNotApplicable;
  return port != nullptr && port->IsCableDiagSupported() ? 0 : kCliNotApplicable;
}

// Works out a set of displays as bits and then prints the chosen ones in a fixed order. No word,
// or "all", keeps the full set; one known word replaces it with that display's single bit.
int PhyPortCmdsProcessor::CmdInfo(MultipleCmdsProcessor* /*parent*/, CmdArgs& args) {
  // One bit for each display, and kAll is their sum: 1 + 2 + 4 + 8 + 16 + 32 = 63. A further
  // display would take 64 and raise kAll to 127.
  enum { kVital = 1, kResource = 2, kDcbx = 4, kEee = 8, kHardware = 16, kDmi = 32, kAll = 63 };
  int shown = kAll;
  if (!args.empty() && !PhyPortIs(args[0], "all")) {
    static const struct {
      const char* word;
      int display;
    } kWords[] = {{"vitalsigns", kVital}, {"resource", kResource}, {"DCBX", kDcbx},
                  {"EEE", kEee},          {"hardware", kHardware}, {"dmi", kDmi}};
    // Zero can stand for "no word matched" because every display has a nonzero bit.
    shown = 0;
    for (const auto& w : kWords)
      if (PhyPortIs(args[0], w.word)) shown = w.display;
    if (shown == 0) {
      // A help word is tried only after the display words have failed to match, and it ends with
      // the usage status instead of the error message.
      if (IsHelpWord(args[0])) return kCliUsageRequested;
      LogPrintf(kColourError, "%s", kUnexpectedArgs);
      return kCliStatusImproperUsage;
    }
  }
  // The -a counts only as the second word and only when DCBX is among the displays: "info dcbx -a"
  // and "info all -a" set it, "info eee -a" does not. As the first word it has already been turned
  // away above.
  const bool full = (shown & kDcbx) != 0 && args.size() > 1 && PhyPortIs(args[1], "-a");
  TargetItem selection = cmds::CurrentSelection();
  PhysicalPort* port = AsPort(selection.GetDataObject());
  // The EEE block alone, asked of a port without EEE, would show nothing.
  if (shown == kEee && port != nullptr && !port->IsThisFeatureSupported(kFeatureEee))
    return PrintCliStatus(kColourWarning, kCliStatusFeatureNotSupported, nullptr);
  PhysicalPortInfo info;
  if (port != nullptr) port->GetPortInfo(info);
  if (shown & kVital) PhysicalPortVitalSignsCxtInfo(&selection).Display();
  if (shown & kResource) PhysicalPortResCxtInfo(&selection).Display();
  // The argument has the opposite sense of full: with -a it is false.
  if (shown & kDcbx) PhysicalPortDcbxCxtInfo(&selection).DisplayDcbxInfo(!full);
  if (shown & kEee) NdisEEEInfoCxtInfo(&selection).Display();
  if (shown & kHardware) PhysicalPortHardwareCxtInfo(&selection).Display();
  // The transceiver data is shown when the port's read of it succeeded.
  if ((shown & kDmi) && info.DmiVersion != 0) PhysicalPortDMIDataCxtInfo(&selection).Display();
  return 0;
}

// A chain of refusals that ends in processAdvanced. Wrong words end with kCliInvalidParameters; an
// adapter or mode that does not support the command gets a message and the status 0, since the
// command itself was typed correctly.
int PhyPortCmdsProcessor::CmdCfg(MultipleCmdsProcessor* /*parent*/, CmdArgs& args) {
  if (args.empty()) {
    LogPrintf(kColourError, "Invalid Parameter. This command takes at least one parameter.\r\n");
    return kCliInvalidParameters;
  }
  TargetItem selection = cmds::CurrentSelection();
  PhysicalPort* port = AsPort(selection.GetDataObject());
  if (port == nullptr) return kCliInvalidParameters;
  // The vendor id, the adapter entry and the OEM mode tested below belong to the parent adapter,
  // not to the port.
  auto* adapter = dynamic_cast<PhysicalAdapter*>(port->GetParent());
  if (adapter == nullptr) return 0;
  PhysicalAdapterInfo adapterInfo;
  adapter->GetAdapterInfo(adapterInfo);
  PhysicalPortInfo portInfo;
  port->GetPortInfo(portInfo);
  if (!PhyPortIs(args[0], "Advanced")) {
    LogPrintf(kColourError, "Invalid Parameter. This command takes \"Advanced\" as the first parameter.\r\n");
    return kCliInvalidParameters;
  }
  // Takes bits 8 to 15 of Reserved2: 0x0300 gives 3, while 0x00FF gives 0 because only the lowest
  // byte is set. Zero counts as no capability and refuses the command.
  const uint32_t smartAnCapability = (portInfo.Reserved2 >> 8) & 0xFF;
  // Any one of the three conditions is enough to refuse: the port has to be on a Zr4 adapter, of
  // another subsystem vendor than the one above, and with a nonzero capability.
  if (!port->IsZr4Adapter() || adapterInfo.subVendorId == kMelrinSubsystemVendorId || smartAnCapability == 0) {
    LogPrintf(kColourError, "This command is not supported for this Adapter at Port Level\r\n");
    return 0;
  }
  GAM_AdapterEntry entry;
  // Cleared first so that IsArdentAdapter sees zeros, not leftover stack contents, in any field
  // GetAdapterEntry leaves unset.
  memset(&entry, 0, sizeof entry);
  adapter->GetAdapterEntry(entry);
  const uint32_t oemMode = adapter->GetOEMMode();
  // Modes 6 and 7 refuse the command on Ardent adapters only; the same modes on another adapter go
  // through.
  if (gUtil.IsArdentAdapter(entry) && (oemMode == 6 || oemMode == 7)) {
    LogPrintf(kColourError, "This command is not supported for this Adapter in GX/MF_ALLOWED mode \r\n");
    return 0;
  }
  // The words are passed on whole, with "Advanced" still the first, as the adapter context's cfg
  // does too.
  return processAdvanced(args);
}

// Its row gives it option and value pairs, kMaxDiagWords words at most.
int PhyPortCmdsProcessor::CmdDiag(MultipleCmdsProcessor* /*parent*/, CmdArgs& args) {
  TargetItem selection = cmds::CurrentSelection();
  PhysicalPort* port = AsPort(selection.GetDataObject());
  // Created before the words are looked at, because the same object lists the tests, tells which
  // are supported and runs them.
  PhysicalPortDiagTestCxtInfo tests(&selection);
  if (args.empty()) {
    tests.Display();
    return 0;
  }
  uint32_t mask = 0;
  long loops = 1, ledInterval = 5;
  // Steps from option to option and reads args[i + 1] with no bounds check. That relies on
  // kWordsInPairs in the command's row to keep the count even; without it a lone "-c" would read
  // past the end.
  for (size_t i = 0; i < args.size(); i += 2) {
    const TslyStringT<char>& option = args[i];
    const TslyStringT<char>& value = args[i + 1];
    // Starts false for every pair, so a valid pair cannot cover for a bad one; the first bad pair
    // ends the command before any test has run.
    bool good = false;
    if (PhyPortIs(option, "-c")) {
      if (PhyPortIs(value, "ALL")) {
        // Assigns where the single words add: "-c REG -c ALL" leaves exactly the supported tests,
        // while a word after ALL is still added to them. The loop below finds no match for ALL.
        mask = tests.GetSupportedTests();
        good = true;
      }
      for (const DiagWord& w : kDiagWords) {
        if (!PhyPortIs(value, w.word)) continue;
        // Set before the loopback check, because the word was understood even if the port cannot
        // do the test. "-c MACLB -c REG" on such a port prints the message, leaves the bit out and
        // runs with mask 0x1.
        good = true;
        if (w.bit == kMacLoopbackBit && (port == nullptr || !port->IsMacLoopbackSupported()))
          LogPrintf(kColourError, "MAC Loopback test is not supported for this device.\r\n");
        else
          mask |= w.bit;
      }
    } else if (PhyPortIs(option, "-l")) {
      // atol gives 0 for text that does not start with a number, so the test against zero refuses
      // "-l abc" as well as "-l 0". "-l 3x" counts as 3. The same holds for -v.
      loops = atol(value.GetString());
      good = loops != 0;
    } else if (PhyPortIs(option, "-v")) {
      ledInterval = atol(value.GetString());
      good = ledInterval != 0;
    }
    if (!good) {
      LogPrintf(kColourError, "%s", kBadDiagWords);
      return kCliInvalidParameters;
    }
  }
  // The interval goes before the loop count. Both are int, so swapping them would compile without
  // complaint.
  return tests.RunDiagTests(mask, static_cast<int>(ledInterval), static_cast<int>(loops));
}

int PhyPortCmdsProcessor::CmdStats(MultipleCmdsProcessor* /*parent*/, CmdArgs& args) {
  TargetItem selection = cmds::CurrentSelection();
  PhysicalPort* port = AsPort(selection.GetDataObject());
  // Refreshes the port's data once, ahead of both displays. The null test has to stay on the left,
  // as it keeps UpdateLiveData from being called without a port.
  if (port == nullptr || port->UpdateLiveData(true) != 0) {
    LogPrintf(kColourPlain, "Failed to get latest statistics.\r\n");
    return 0;
  }
  // No word, or "all", leaves both groups on. Otherwise at most one of the two comparisons below
  // can hold, so "stats dcbx" gives dcbx true and custom false, and an unknown word leaves both
  // false and is refused.
  bool dcbx = true, custom = true;
  if (!args.empty() && !PhyPortIs(args[0], "all")) {
    dcbx = PhyPortIs(args[0], "dcbx");
    custom = PhyPortIs(args[0], "custom");
    if (!dcbx && !custom) {
      LogPrintf(kColourError, "%s", kUnexpectedArgs);
      return kCliStatusImproperUsage;
    }
  }
  bool printed = false, dcbxShown = false;
  if (dcbx) {
    PhysicalPortDcbxStatsCxtInfo display(&selection);
    printed = display.Display() || printed;
    // Asked after Display and kept apart from its result, because the final test needs to know
    // whether DCBX counters really appeared. It is copied out since the display object ends with
    // this block.
    dcbxShown = display.Shown();
  }
  // Display stands to the left of || so that it is called in every case. Written the other way
  // round, a DCBX display that had already printed would short-circuit the expression and the
  // custom counters would be skipped.
  if (custom) printed = PhysicalPortCustomStatCxtInfo(&selection).Display() || printed;
  // The DCBX counters alone, asked of a port that cannot read them, would
  // show nothing.
  if (printed && (custom || dcbxShown)) return 0;
  LogPrintf(kColourWarning, "No Stats are supported on this port.\n");
  return kCliNotApplicable;
}

int PhyPortCmdsProcessor::CmdResetStats(MultipleCmdsProcessor* /*parent*/, CmdArgs& /*args*/) {
  PhysicalPort* port = AsPort(cmds::SelectedObject());
  if (port == nullptr) {
    LogPrintf(kColourError, "Command not applicable in the current context.\n");
    return kCliNotApplicable;
  }
  // Refuses only when the port has neither group of counters; one of them is enough for a reset.
  if (!port->IsThisFeatureSupported(kFeatureCustomStats) && !port->IsThisFeatureSupported(kFeatureDcbx)) {
    LogPrintf(kColourError, "Command not applicable on the device.\n");
    return kCliNotApplicable;
  }
  port->ResetStatistics();
  return 0;
}

// Its row gives it no word.
int PhyPortCmdsProcessor::CmdCableDiag(MultipleCmdsProcessor* /*parent*/, CmdArgs&) {
  // There is no port test here: the row names IsCableDiagCmdApplicable, which asks for a port that
  // supports cable diagnosis.
  TargetItem selection = cmds::CurrentSelection();
  PhysicalPortCableAnalysisCxtInfo(&selection).Display();
  return 0;
}

// Reads all the words into a kind, an operation, a section and a file before it acts, so a bad
// last word stops the command before anything is saved or restored. The words may repeat; the
// later value replaces the earlier one.
int PhyPortCmdsProcessor::CmdBootCfg(MultipleCmdsProcessor* /*parent*/, CmdArgs& args) {
  if (AsPort(cmds::SelectedObject()) == nullptr) {
    LogPrintf(kColourError, "Command not applicable in the current context.\r\n");
    return kCliNotApplicable;
  }
  if (!args.empty() && IsHelpWord(args[0])) return kCliUsageRequested;
  // The number is passed on to ShowBootCfg as it stands, so the values matter and not just the
  // names. kAllKinds means that no -t was given, which only show accepts.
  enum Kind { kIscsi = 0, kFcoe = 1, kRbx = 2, kAllKinds = 3 };
  enum Operation { kShow, kSave, kRestore };
  int kind = kAllKinds;
  Operation operation = kShow;
  const char* shown = "all";
  TslyStringT<char> file;
  size_t i = 0;
  auto bad = [] {
    LogPrintf(kColourError, "%s", kBadBootWords);
    return kCliInvalidParameters;
  };
  // Each branch moves i past the words it used: two for -t, two or three for show, three for save
  // and restore. Every other path returns, so the loop cannot stall.
  while (i < args.size()) {
    const TslyStringT<char>& word = args[i];
    if (PhyPortIs(word, "-t")) {
      if (i + 1 >= args.size()) return bad();
      const TslyStringT<char>& k = args[i + 1];
      if (PhyPortIs(k, "iSCSI")) kind = kIscsi;
      else if (PhyPortIs(k, "FCoE")) kind = kFcoe;
      else if (PhyPortIs(k, "RBX")) kind = kRbx;
      else return bad();
      i += 2;
    } else if (PhyPortIs(word, "-o")) {
      if (i + 1 >= args.size()) return bad();
      const TslyStringT<char>& op = args[i + 1];
      if (PhyPortIs(op, "show")) {
        operation = kShow;
        i += 2;
        // The section is optional. A "-t" here means it was left out and the next option begins;
        // any other word is taken as a section, so "-o show -o" is refused as an unknown one.
        if (i < args.size() && !PhyPortIs(args[i], "-t")) {
          const TslyStringT<char>& section = args[i];
          // The kind is the one read so far, so the order of the options counts: "-t iscsi -o show
          // Initiator" passes, but "-o show Initiator -t iscsi" is refused because the kind is
          // still kAllKinds at that point. General goes with every kind.
          const bool allowed = PhyPortIs(section, "General") || (PhyPortIs(section, "Initiator") && kind == kIscsi) ||
                               (PhyPortIs(section, "Target") && (kind == kIscsi || kind == kFcoe)) ||
                               (PhyPortIs(section, "MPIO") && kind == kIscsi);
          if (!allowed) return bad();
          // Gives ShowBootCfg one fixed spelling however the word was typed. The last arm needs no
          // test of its own, as only the four allowed words get this far.
          shown = PhyPortIs(section, "MPIO") ? "Mpio" : PhyPortIs(section, "General") ? "General"
                  : PhyPortIs(section, "Initiator") ? "Initiator" : "Target";
          ++i;
        }
      } else if (PhyPortIs(op, "save") || PhyPortIs(op, "restore")) {
        // The file name is the third word counted from "-o", so index i + 2 has to exist.
        if (i + 2 >= args.size()) return bad();
        file = args[i + 2];
        if (PhyPortIs(op, "restore")) {
          // Only a restore needs a file that exists; a save may name a new one. The check happens
          // while the words are still being read, so a missing file is reported ahead of a missing
          // -t.
          if (!gUtil.FileExists(file.GetString())) {
            LogPrintf(kColourError, "Configuration file %s is not existing\n", file.GetString());
            return kCliInvalidParameters;
          }
          operation = kRestore;
        } else {
          operation = kSave;
        }
        i += 3;
      } else {
        return bad();
      }
    } else {
      return bad();
    }
  }
  // Each kind has its own save and restore call, so one must be chosen. Testing after the loop
  // lets the type come last: "-o save a.xml -t fcoe" is accepted.
  if (operation != kShow && kind == kAllKinds) {
    LogPrintf(kColourError, "The paramters are incorrect. Configuration type not specified.\r\n");
    return kCliInvalidParameters;
  }
  TargetItem selection = cmds::CurrentSelection();
  PhysicalPortBootCfgCxtInfo boot(&selection);
  if (operation == kShow) {
    boot.ShowBootCfg(TslyStringT<char>(shown), kind);
  } else if (operation == kSave) {
    // The final else can only be RBX, because the check above has already turned away kAllKinds; a
    // new kind would need its own branch here and in the restore below.
    if (kind == kIscsi) boot.SaveIscsiBootCfg(file);
    else if (kind == kFcoe) boot.SaveFcoeBootCfg(file);
    else boot.SaveRbxBootCfg(file);
  } else {
    if (kind == kIscsi) boot.RestoreIscsiBootCfg(file);
    else if (kind == kFcoe) boot.RestoreFcoeBootCfg(file);
    else boot.RestoreRbxBootCfg(file);
    // A refused file is not a success: the restore's status ends the command.
    return boot.RestoreStatus();
  }
  return 0;
}
