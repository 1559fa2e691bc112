// The FC port, FCoE target and LUN processors: one "info" command each,
// which prints the selected object's display (and, for an FC port, the
// FCIDs of the FCoE targets it reaches).
#include "FcoeChildCmdsProcessors.h"

#include "CliConsole.h"
#include "CliStatus.h"
#include "FCoEDisplays.h"
#include "Storage.h"
#include "TargetKindCommon.h"

namespace {

constexpr const char kFcoeChildInfoUsage[] = "Usage: info\r\n";

template <class Display>
int ShowSelection(CmdArgs& args) {
  if (!args.empty() && IsHelpWord(args[0])) return kCliUsageRequested;
  TargetItem selection = cmds::CurrentSelection();
  Display display(&selection);
  display.Display();
  return 0;
}

// Usage of a processor with one command: 0 the help lister, 1 the info text.
int InfoUsage(MultipleCmdsProcessor* parent, unsigned int id, const char* header) {
  if (id == 0) {
    CmdArgs none;
    return cmds::ListCommandsOf(parent, none, header);
  }
  if (id != 1) return kCliStatusUnknownCommand;
  LogPrintf(kColourHighlight, "%s", kFcoeChildInfoUsage);
  return 0;
}

const InfoOnlyCmdsProcessor::Kind kFcPort = {
    kCliTargetFcPort, kObjVNPort, "Not a valid context for executing FC Port related commands!\r\n",
    "Failed to select the FC port!\r\n", "Not a valid context for executing FC port related commands!\r\n",
    "display FCPort information", &FCPortCmdsProcessor::CmdInfo, &FCPortCmdsProcessor::Usage};

const InfoOnlyCmdsProcessor::Kind kFcoeTarget = {
    kCliTargetFcoeTarget, kObjFCoETarget, "Not a valid context for executing FC Port related commands!\r\n",
    "Failed to select the FC port!\r\n", "Not a valid context for executing FC port related commands!\r\n",
    "display FCoE target information", &FcoeTargetCmdsProcessor::CmdInfo, &FcoeTargetCmdsProcessor::Usage};

const InfoOnlyCmdsProcessor::Kind kLun = {
    kCliTargetLun, kObjLun, "Not a valid context for executing LUN related commands!\r\n",
    "Failed to select the LUN!\r\n", "Not a valid context for executing LUN related commands!\r\n",
    "display lun information", &LunCmdsProcessor::CmdInfo, &LunCmdsProcessor::Usage};

}  // namespace

InfoOnlyCmdsProcessor::InfoOnlyCmdsProcessor(const Kind& kind, MultipleCmdsProcessor* parent,
                                             TslyStringT<char> name, TslyStringT<char> param,
                                             TslyStringT<char> description, int id, int flags)
    : MultipleCmdsProcessor(parent, name.GetString(), param.GetString(), description.GetString(), false, id,
                            flags),
      m_kind(kind) {}

int InfoOnlyCmdsProcessor::PreExecute(CmdArgs&) {
  const int rc = cmds::PreExecuteCheck({m_kind.targetType, kCliTargetDevcon}, m_kind.typeMessage,
                                       m_kind.selectMessage, kCliStatusAdapterNotFound, -1);
  if (rc != 0) return rc;
  DataObject* object = cmds::SelectedObject();
  if (object == nullptr || object->GetType() != m_kind.objectKind) {
    LogPrintf(kColourError, "%s", m_kind.kindMessage);
    return kCliInvalidContext;
  }
  return 0;
}

int InfoOnlyCmdsProcessor::PostExecute(CmdArgs&) { return 0; }

int InfoOnlyCmdsProcessor::IsNotApplicable(CmdArgs&) {
  return cmds::NotApplicableFormB({kCliTargetDevcon, m_kind.targetType}, m_kind.objectKind,
                                  static_cast<CliTargetType>(m_kind.targetType));
}

std::vector<CmdProcessor*>& InfoOnlyCmdsProcessor::GetCmdList() {
  if (!CreateCmdList()) return *mpCmdList;
  AddOwnedCmd(cmds::MakeCommand(this, "info", 1, m_kind.infoDescription, m_kind.info, m_kind.usage));
  return *mpCmdList;
}

// ---- FC port

FCPortCmdsProcessor::FCPortCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name,
                                         TslyStringT<char> param, TslyStringT<char> description, int id,
                                         int flags)
    : InfoOnlyCmdsProcessor(kFcPort, parent, name, param, description, id, flags) {}

int FCPortCmdsProcessor::CmdInfo(MultipleCmdsProcessor*, CmdArgs& args) {
  if (!args.empty() && IsHelpWord(args[0])) return kCliUsageRequested;
  TargetItem selection = cmds::CurrentSelection();
  FCPortCxtInfo display(&selection);
  display.Display();
  VNPort* port = dynamic_cast<VNPort*>(selection.GetDataObject());
  if (port == nullptr) return 0;
  const std::vector<DataObject*> targets = port->GetFCoETargets();
  if (!targets.empty()) LogPrintf(kColourPlain, "\r\nFCoE Target\r\n------------------------------\r\n");
  for (DataObject* object : targets) {
    // A target whose record cannot be read has no FCID to print.
    FCoETargetRInfo info;
    if (static_cast<FCoETarget*>(object)->GetTargetInfo(info) != kModelOk) continue;
    LogPrintf(kColourPlain, "    Target FCID 0x%06x\r\n", info.FcId);
  }
  return 0;
}

int FCPortCmdsProcessor::Usage(MultipleCmdsProcessor* parent, CmdArgs&, unsigned int id) {
  return InfoUsage(parent, id,
                   "\r\nFollowing is the list of available commands in the FC Port command mode.\r\n"
                   "For detailed information of each command, please type 'command ?'\r\n");
}

// ---- FCoE target

FcoeTargetCmdsProcessor::FcoeTargetCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name,
                                                 TslyStringT<char> param, TslyStringT<char> description,
                                                 int id, int flags)
    : InfoOnlyCmdsProcessor(kFcoeTarget, parent, name, param, description, id, flags) {}

int FcoeTargetCmdsProcessor::CmdInfo(MultipleCmdsProcessor*, CmdArgs& args) {
  return ShowSelection<FCoETargetCxtInfo>(args);
}

int FcoeTargetCmdsProcessor::Usage(MultipleCmdsProcessor* parent, CmdArgs&, unsigned int id) {
  return InfoUsage(parent, id,
                   "\r\nFollowing is the list of available commands in the FCoE target command mode.\r\n"
                   "For detailed information of each command, please type 'command ?'\r\n");
}

// ---- LUN

LunCmdsProcessor::LunCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name,
                                   TslyStringT<char> param, TslyStringT<char> description, int id, int flags)
    : InfoOnlyCmdsProcessor(kLun, parent, name, param, description, id, flags) {}

int LunCmdsProcessor::CmdInfo(MultipleCmdsProcessor*, CmdArgs& args) { return ShowSelection<LunInfoCxtInfo>(args); }

int LunCmdsProcessor::Usage(MultipleCmdsProcessor* parent, CmdArgs&, unsigned int id) {
  return InfoUsage(parent, id,
                   "\r\nFollowing is the list of available commands in the LUN command mode.\r\n"
                   "For detailed information of each command, please type 'command ?'\r\n");
}
