// The commands of the adapter context (target types 15 and 5): the adapter's
// information, its configuration ("cfg": NIC partitioning, SR-IOV, VLAN
// tables and adapter-level advanced parameters) and its firmware upgrade.
// The NIC partitioning files go to the class of the adapter's generation,
// the SR-IOV and VLAN table files to their classes; the firmware upgrade
// goes through the first function that runs the adapter's network driver.
#include "PhyAdapterCmdsProcessor.h"

#include "AdapterDisplays.h"
#include "AdvancedCxtInfo.h"
#include "CliConsole.h"
#include "CliStatus.h"
#include "CommandRows.h"
#include "DataObject.h"
#include "Function.h"
#include "FunctionImp.h"
#include "Host.h"
#include "NamedFile.h"
#include "NdisCmdsProcessor.h"
#include "NicPartitionCxtInfo.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"
#include "SriovCfgCxtInfo.h"
#include "TargetKindCommon.h"
#include "Utility.h"
#include "VlanTableCxtInfo.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

constexpr const char kPhyAdapterContext[] = "Not a valid context for executing PhyAdapter related commands!\r\n";
constexpr const char kUnexpected[] = "Unexpected number of arguments.\r\n";
constexpr const char kNoAdapter[] = "Failed to get the adapter object.\r\n";
bool PhyAdapterIs(const TslyStringT<char>& word, const char* text) { return word.CompareNoCase(text) == 0; }

int Unexpected() {
  LogPrintf(kColourError, "%s", kUnexpected);
  return kCliStatusImproperUsage;
}

PhysicalAdapter* AdapterOf(TargetItem& selection) {
  DataObject* object = selection.GetDataObject();
  if (object == nullptr || object->GetType() != kObjPhysicalAdapter) return nullptr;
  return static_cast<PhysicalAdapter*>(object);
}

// The words of the NIC partitioning and VLAN table commands: the whole
// configuration, one key alone, a file to apply or save, or a key of one
// port and function. The class prints its own messages; the command
// answers 0, but for an apply, which ends with the status its class leaves:
// a refused file ends the command with the refusal's status.
template <class Config>
struct ConfigOps {
  bool (Config::*show)(const TslyStringT<char>&, int, int);
  bool (Config::*apply)(const TslyStringT<char>&, bool);
  bool (Config::*save)(const TslyStringT<char>&);
  const char* key;       // the one key of the two-word form
  const char* alsoKey;   // another word for it, or null
  int (Config::*applyStatus)() const;  // the status an apply ends with
};

template <class Config>
int ConfigWords(TargetItem& selection, CmdArgs& args, const ConfigOps<Config>& ops) {
  Config config(&selection);
  switch (args.size()) {
    case 1:
      config.Display();
      return 0;
    case 2:
      if (!PhyAdapterIs(args[1], ops.key) && !(ops.alsoKey != nullptr && PhyAdapterIs(args[1], ops.alsoKey))) return Unexpected();
      (config.*ops.show)(TslyStringT<char>(ops.key), 0, 0);
      return 0;
    case 3:
      if (PhyAdapterIs(args[1], "-c") || PhyAdapterIs(args[1], "-o")) {
        (config.*ops.apply)(args[2], PhyAdapterIs(args[1], "-o"));
        return (config.*ops.applyStatus)();
      }
      if (PhyAdapterIs(args[1], "-s")) (config.*ops.save)(args[2]);
      return 0;  // another option does nothing
    case 4:
    case 6: {
      if (!PhyAdapterIs(args[1], "-p")) return Unexpected();
      const int port = atoi(args[2].GetString());
      int function = port;
      const TslyStringT<char>* key = &args[3];
      if (args.size() == 6 && PhyAdapterIs(args[3], "-f")) {
        function = atoi(args[4].GetString());
        key = &args[5];
      }
      (config.*ops.show)(*key, port, function);
      return 0;
    }
    default:
      return Unexpected();
  }
}

template <class Partition>
int PartitionWords(TargetItem& selection, CmdArgs& args) {
  const ConfigOps<Partition> ops = {&Partition::ShowNicPartition, &Partition::ApplyNicPartitionFile,
                                    &Partition::SaveNicPartitionFile, "Multi-Function mode", "Mode",
                                    &Partition::ApplyStatus};
  return ConfigWords(selection, args, ops);
}

int VlanWords(TargetItem& selection, CmdArgs& args) {
  const ConfigOps<PhysicalAdapterVLANTableCxtInfo> ops = {
      &PhysicalAdapterVLANTableCxtInfo::ShowVlanTable, &PhysicalAdapterVLANTableCxtInfo::ApplyVlanFile,
      &PhysicalAdapterVLANTableCxtInfo::SaveVlanFile, "VLAN Configuration", nullptr,
      &PhysicalAdapterVLANTableCxtInfo::ApplyStatus};
  return ConfigWords(selection, args, ops);
}

// The SR-IOV words: the configuration, or a file to apply or save. An
// apply ends with the status the class leaves, as the other files' do.
int SriovWords(TargetItem& selection, CmdArgs& args) {
  PhysicalAdapterSriovCxtInfo sriov(&selection);
  switch (args.size()) {
    case 1:
      sriov.Display();
      return 0;
    case 3:
      if (PhyAdapterIs(args[1], "-c")) {
        sriov.ApplySriovFile(args[2]);
        return sriov.ApplyStatus();
      }
      if (PhyAdapterIs(args[1], "-s")) sriov.SaveSriovFile(args[2]);
      return 0;  // another option does nothing
    default:
      return Unexpected();
  }
}

// The Zr4 adapters whose adapter-level advanced parameters can be changed.
bool AllowsAdvanced(PhysicalAdapter* adapter) {
  PhysicalAdapterInfo info;
  if (adapter->GetAdapterInfo(info) != kModelOk) return false;
  if (!adapter->IsZr4Adapter()) return false;
  static const struct {
    uint32_t device, subsystem;
  } kIdentities[] = {{0x1634, 0xE4F3}, {0x1634, 0xE4F4}, {0x1666, 0xE4F3}, {0x1666, 0xE4F4},
                     {0x1666, 0xE4F8}, {0x1644, 0xE4F8}, {0x1656, 0xE4F8}};
  for (const auto& id : kIdentities)
    if (info.deviceId == id.device && info.subDeviceId == id.subsystem) return true;
  return false;
}

// Linux on an ARM64 processor; a host that cannot be read is not one.
bool IsArm64Host(DataObject* adapter) {
  Host* host = nullptr;
  if (adapter->GetHost(host) != kModelOk || host == nullptr) return false;
  OSVersionInfo info = OSVersionInfo();
  if (host->GetSystemInfo(info) != kModelOk) return false;
  return info.OSType == kHostOSLinux && info.Architecture == 5;
}

// The PCI function the firmware is upgraded through; null when none fits.
Function* UpgradeFunction(PhysicalAdapter* adapter) {
  const std::list<DataObject*> ports = adapter->GetPorts();
  if (ports.empty() || ports.front() == nullptr) return nullptr;
  const std::list<DataObject*> functions = static_cast<PhysicalPort*>(ports.front())->GetFunctions();
  if (!adapter->IsZr4Adapter()) return functions.empty() ? nullptr : static_cast<Function*>(functions.front());
  for (DataObject* f : functions) {
    if (f == nullptr) continue;
    FUNCTION_INFO info;
    if (static_cast<Function*>(f)->GetFunctionInfo(info) != kModelOk) continue;
    if (info.DriverName == "ozde" || info.DriverName == "ozvbus.sys") return static_cast<Function*>(f);
  }
  return nullptr;
}

// The upgrade's code of a package that cannot be read ("Failed to read
// NVRAM image file.").
constexpr int32_t kPackageUnreadable = 13;

// The command's status for the upgrade's return code, which a one-shot run
// exits with: 0 for a success (95 is one, with a reboot to follow); a
// failure the upgrade's table of texts names is its own code, so the exit
// status tells which; any other failure (a code without a text, or 1 and 2,
// which the command framework reads as quitting and as a usage error) is
// kCliOperationFailed, its message printed already.
int UpgradeStatus(int32_t code) {
  constexpr int32_t kRebootRequired = 95, kLastCode = 166;
  if (code == 0 || code == kRebootRequired) return 0;
  if (code > kCliStatusImproperUsage && code <= kLastCode) return code;
  return kCliOperationFailed;
}

// The code whose text tells why a package was refused. For the families
// that read packages (Morvik, Zr4) the package check answers 16 for a
// package whose table of adapters does not hold this one (another
// adapter's package), whose own text would call the NIC unsupported, and
// 126 for a file that is no package at all, whose own text would call it a
// package for another device: each is told by the text of its cause (126's,
// and 78's "Invalid image/file format."), while the command's status keeps
// the code. Another family takes no package at all: its 126 keeps its text.
int32_t UpgradeTextCode(int32_t code, bool readsPackages) {
  constexpr int32_t kNotForThisAdapter = 16, kNoPackage = 126, kNoImageFormat = 78;
  if (!readsPackages) return code;
  if (code == kNotForThisAdapter) return kNoPackage;
  if (code == kNoPackage) return kNoImageFormat;
  return code;
}

// Whether the package may be handed to the upgrade: false, with a message
// naming it, for a FIFO, a device or another user's link. A file that
// cannot be opened goes on to the upgrade, which reports it with its code.
bool PackageReadable(const TslyStringT<char>& path) {
  vtdm::NamedFileRefusal why;
  const int fd = vtdm::OpenNamedFile(path.GetString(), &why);
  if (fd >= 0) close(fd);
  const std::string refusal = vtdm::NamedFileRefusalText(path.GetString(), why);
  if (refusal.empty()) return true;
  LogPrintf(kColourError, "%s\r\n", refusal.c_str());
  return false;
}

}  // namespace

PhyAdapterCmdsProcessor::PhyAdapterCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name,
        TslyStringT<char> param, TslyStringT<char> description, int id, int flags)
    : MultipleCmdsProcessor(parent, name.GetString(), param.GetString(), description.GetString(),
                            false, id, flags) {}

PhyAdapterCmdsProcessor::~PhyAdapterCmdsProcessor() = default;

int PhyAdapterCmdsProcessor::PreExecute(CmdArgs&) {
  return cmds::PreExecuteCheck({kCliTargetAdapter, kCliTargetDevcon}, kPhyAdapterContext, "Failed to select the physical adapter!\r\n",
                               kCliStatusAdapterNotFound, kObjPhysicalAdapter);
}

int PhyAdapterCmdsProcessor::PostExecute(CmdArgs&) { return 0; }

int PhyAdapterCmdsProcessor::IsNotApplicable(CmdArgs&) {
  return cmds::NotApplicableFormB({kCliTargetDevcon, kCliTargetAdapter}, kObjPhysicalAdapter,
                                  kCliTargetAdapter);
}

namespace {

const char kAdapterUsageInfoUsage[] =
    "Usage: info [all | hardware | resource]\r\n"
    "    - 'hardware'  : display hardware information for the selected adapter.\r\n"
    "    - 'resource'  : display resource information for the selected adapter.\r\n"
    "    - 'all'       : display all the information for the selected adapter.\r\n";

// Joined once with the cfg paragraphs that the NIC device context keeps.
const std::string kAdapterUsageCfgUsage = std::string(
    "Usage: cfg < Multi-Function [\"Multi-Function mode\" |\r\n"
    "                            { -[s|c|o] <filename> } |\r\n"
    "                            { -p port# [-f function#] <key> }]\r\n"
    "             |                                           \r\n"
    "             sriov [-s <filename> | -c <filename>] >     \r\n"
    "       display/save/set multi-function or SRIOV config of a selected\r\n"
    "       adapter.\r\n"
    "       - 'cfg multi-function' will display the current configuration\r\n"
    "       of the selected adapter.\r\n"
    "       - 'cfg multi-function -s <filename>' will save the current \r\n"
    "       configuration into a XML file.\r\n"
    "       - 'cfg multi-function -c <filename>' will configure the selected\r\n"
    "       adapter settings with the specified XML file.\r\n"
    "       - 'cfg multi-function -o <filename>' will configure the selected\r\n"
    "       adapter settings with the specified XML file. This option will \r\n"
    "       overwrite SRIOV configuration if there is any conflict between \r\n"
    "       Multi-function configuration and SRIOV configuration.\r\n"
    "       - 'cfg sriov' will display the current sriov configuration of the\r\n"
    "       selected adapter.\r\n"
    "       - 'cfg sriov -s <filename>' will save the current sriov configuration\r\n"
    "         into a XML file.\r\n"
    "       - 'cfg sriov -c <filename>' will configure sriov settings of the \r\n"
    "       selected adapter with the specified XML file.\r\n"
    "       All keys and command operands are case insensitive.\r\n"
    "       valid key: \r\n"
    "         \"Multi-Function mode\", -p and -f options not required.\r\n"
    "         \"FlowControl\" \r\n"
    "         \"Ethernet/Ndis\" \r\n"
    "         \"iSCSI\"\r\n"
    "         \"FCoE\"\r\n"
    "         \"MaxBandwidth\"\r\n"
    "         \"RelativeBandwidth\"\r\n"
    "         \"TRELMO VIF Profile\"\r\n"
    "         \"TRELMO VIF Profile List\"\r\n"
    "Usage: cfg <Advanced [[default]|[parameter]|[parameter=value]]\r\n"
    "    Get/set configuration parameters of the selected Port.\r\n") +
    kCfgUsageTypingRules + "\n    Examples:\r\n" + kCfgAdvancedShowForm + kCfgAdvancedDefaultForm +
    kCfgAdvancedParameterForms +
    "\nUsage: cfg < VLAN [\"VLAN Configuration\" |\r\n"
    "                   { -[s|c|o] <filename> }] >\r\n"
    "       display/save/set VLAN config of a selected\r\n"
    "       adapter.\r\n"
    "       - 'cfg VLAN' will display the current configuration\r\n"
    "       of the selected adapter.\r\n"
    "       - 'cfg VLAN -s <filename>' will save the current \r\n"
    "       configuration into a XML file.\r\n"
    "       - 'cfg VLAN -c <filename>' will configure the selected\r\n"
    "       adapter settings with the specified XML file.\r\n"
    "       - The 'VLAN_IDPool' is string of bits to be set. e.g  \"2 3 4-8 9\"\r\n";

const char kUpgradeUsage[] =
    "Usage: upgrade < -mbi {<filename>} >\r\n"
    "NOTE: It will Upgrade/Downgrade the FW Image forcefully.\r\n";

const char kPhyAdapterHelpHeader[] =
    "\r\nFollowing is the list of available commands in the PhyAdapter command mode.\r\n"
    "For detailed information of each command, please type 'command ?'\r\n";

// The listing of the context's commands.
int PhyAdapterCmdHelp(MultipleCmdsProcessor* parent, CmdArgs& args) {
  return cmds::ListCommandsOf(parent, args, kPhyAdapterHelpHeader);
}

// The adapter context's commands (word, id, help, usage, applies, handler,
// words min/max, count status and text, hidden, flags, usage routine,
// sub-words, count rules).
const CommandRow kPhyAdapterRows[] = {
    {"info", 1, "display PhyAdapter information", kAdapterUsageInfoUsage, nullptr, &PhyAdapterCmdsProcessor::CmdInfo,
     0, kAnyWords, kCliStatusImproperUsage, nullptr, false, 0, nullptr, nullptr, 0},
    {"cfg", 2, "display/configure multi-function config", kAdapterUsageCfgUsage.c_str(), nullptr,
     &PhyAdapterCmdsProcessor::CmdCfg, 1, kAnyWords, kCliUsageRequested, nullptr, false, 0, nullptr, nullptr, 0,
     kHelpWordsFirst},
    {"upgrade", 3, "upgrade the firmwares on the adapter", kUpgradeUsage, nullptr, &PhyAdapterCmdsProcessor::CmdUpgrade,
     2, 2, kCliUsageRequested, nullptr, false, 0, nullptr, nullptr, 0, kHelpWordsFirst},
};

}  // namespace

std::vector<CmdProcessor*>& PhyAdapterCmdsProcessor::GetCmdList() {
  if (!CreateCmdList()) return *mpCmdList;
  AddCommandRows(this, kPhyAdapterRows);
  return *mpCmdList;
}

int PhyAdapterCmdsProcessor::CmdInfo(MultipleCmdsProcessor*, CmdArgs& args) {
  bool resource = true, hardware = true;
  if (!args.empty() && !PhyAdapterIs(args[0], "all")) {
    if (PhyAdapterIs(args[0], "Hardware")) {
      resource = false;
    } else if (PhyAdapterIs(args[0], "Resource")) {
      hardware = false;
    } else {
      if (IsHelpWord(args[0])) return kCliUsageRequested;
      return Unexpected();
    }
  }
  TargetItem selection = cmds::CurrentSelection();
  if (resource) {
    PhysicalAdapterResCxtInfo display(&selection);
    display.Display();
  }
  if (hardware) {
    PhysicalAdapterHardwareCxtInfo display(&selection);
    display.Display();
  }
  return 0;
}

// Its row gives it one word at least, none asking for help.
int PhyAdapterCmdsProcessor::CmdCfg(MultipleCmdsProcessor*, CmdArgs& args) {
  TargetItem selection = cmds::CurrentSelection();
  PhysicalAdapter* adapter = AdapterOf(selection);
  if (adapter == nullptr) {
    LogPrintf(kColourError, "%s", kNoAdapter);
    return 0;
  }
  const TslyStringT<char>& word = args[0];
  if (PhyAdapterIs(word, "Multi-Function")) {
    if (adapter->IsZr4Adapter()) return PartitionWords<PhysicalAdapterNicPartitionCxtInfoForZr4>(selection, args);
    return PartitionWords<PhysicalAdapterNicPartitionCxtInfo>(selection, args);
  }
  if (PhyAdapterIs(word, "SRIOV")) return SriovWords(selection, args);
  if (PhyAdapterIs(word, "Advanced")) {
    if (AllowsAdvanced(adapter)) return processAdvanced(args);
    LogPrintf(kColourError, "This command is not supported for this Adapter\r\n");
    return 0;
  }
  if (PhyAdapterIs(word, "VLAN")) {
    // A family without VLAN tables: the command was typed right, so no
    // usage follows the refusal.
    if (adapter->IsZr4Adapter()) {
      LogPrintf(kColourError, "Not supported for this family of adapters\n");
      return kCliStatusFeatureNotSupported;
    }
    return VlanWords(selection, args);
  }
  LogPrintf(kColourError, "Unknown parameter %s\n", word.GetString());
  return kCliStatusImproperUsage;
}

int PhyAdapterCmdsProcessor::CmdUpgrade(MultipleCmdsProcessor*, CmdArgs& args) {
  // Its row gives it exactly two words, the first asking for no help.
  if (!(args[0] == "-mbi")) {
    LogPrintf(kColourError, " Only MBI type is supported.\r\n");
    return kCliUsageRequested;
  }
  TargetItem selection = cmds::CurrentSelection();
  PhysicalAdapter* adapter = AdapterOf(selection);
  if (adapter == nullptr) {
    LogPrintf(kColourError, "%s", kNoAdapter);
    return 0;
  }
  if (IsArm64Host(adapter)) {
    LogPrintf(kColourError, "FW Upgrade is not supported for ARM64 Architecture.\r\n");
    return 0;
  }
  Function* function = UpgradeFunction(adapter);
  if (function == nullptr) {
    LogPrintf(kColourError, "FW-Upgrade is possible only through the NIC(ETH) interface\r\n");
    return 0;
  }
  // A package planted as a FIFO, a device or another user's link is named
  // and refused here, before the upgrade starts on either road.
  if (!PackageReadable(args[1])) return kPackageUnreadable;
  LogPrintf(kColourHighlight, "Starting FW-Upgrade Operation.. Please Wait.. It may take some time !! \r\n");
  // Shown before the long wait, ahead of what the firmware commands print.
  fflush(stdout);
  const int32_t code = function->UpgradeFirmware(args[1]);
  static const Utility utility;
  const bool readsPackages = adapter->IsMorvikAdapter() || adapter->IsZr4Adapter();
  LogPrintf(kColourError, "%s\r\n", utility.GetFwUpgradeErrorText(UpgradeTextCode(code, readsPackages)));
  return UpgradeStatus(code);
}

int PhyAdapterCmdsProcessor::Usage(MultipleCmdsProcessor* parent, CmdArgs&, unsigned int id) {
  if (id == 0) {
    CmdArgs none;
    PhyAdapterCmdHelp(parent, none);
    return kCliStatusOk;
  }
  return PrintRowUsage(parent, kPhyAdapterRows, std::size(kPhyAdapterRows), id);
}
