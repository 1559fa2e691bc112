// The shared context checks, help lister and row applicability tests of the
// target-kind command processors.
#include "TargetKindCommon.h"

#include "CliConsole.h"
#include "CliStatus.h"
#include "DataObject.h"

namespace cmds {

CliTargetType CurrentTargetType() { return CliMgmt::GetInstance()->GetTargetType(); }

bool IsTypeOneOf(CliTargetType type, std::initializer_list<int> types) {
  for (int t : types) {
    if (static_cast<int>(type) == t) return true;
  }
  return false;
}

TargetItem CurrentSelection() {
  CliMgmt* mgmt = CliMgmt::GetInstance();
  return mgmt->GetSelection(mgmt->GetTargetType());
}

DataObject* SelectedObject() { return CurrentSelection().GetDataObject(); }

int NotApplicableFormA(std::initializer_list<int> types, int kind, CliTargetType own) {
  if (!IsTypeOneOf(CurrentTargetType(), types)) return kCliInvalidContext;
  DataObject* object = SelectedObject();
  if (object == nullptr || object->GetType() != kind || !ObjectKindExists(own))
    return kCliNotApplicable;
  return 0;
}

int NotApplicableFormB(std::initializer_list<int> types, int kind, CliTargetType own) {
  if (!IsTypeOneOf(CurrentTargetType(), types)) return kCliInvalidContext;
  DataObject* object = SelectedObject();
  if (object == nullptr || object->GetType() != kind) return kCliInvalidContext;
  if (!ObjectKindExists(own)) return kCliNotApplicable;
  return 0;
}

int PreExecuteCheck(std::initializer_list<int> types, const char* contextMessage,
                    const char* failureMessage, int failureStatus, int kind) {
  if (!IsTypeOneOf(CurrentTargetType(), types)) {
    LogPrintf(kColourError, "%s", contextMessage);
    return kCliInvalidContext;
  }
  TargetItem selection = CurrentSelection();
  if (CliMgmt::GetInstance()->FindTargetItem(selection) == -1) {
    if (failureMessage != nullptr) LogPrintf(kColourError, "%s", failureMessage);
    return failureStatus;
  }
  if (kind >= 0) {
    DataObject* object = selection.GetDataObject();
    if (object == nullptr || object->GetType() != kind) {
      LogPrintf(kColourError, "%s", contextMessage);
      return kCliInvalidContext;
    }
  }
  return 0;
}

int ListCommandsOf(MultipleCmdsProcessor* parent, CmdArgs& args, const char* header) {
  if (header != nullptr) LogPrintf(kColourHeading2, "%s", header);
  LogPrintf(kColourHeading, "All commands are case insensitive.\r\n\r\n");
  const bool eng = (g_uFlags.load() & kCliFlagEngineering) != 0;
  for (CmdProcessor* entry : parent->GetCmdList()) {
    if (entry == nullptr) continue;
    const int flags = entry->GetFlags();
    if (!(flags == 0 || ((flags & 1) != 0 && eng))) continue;
    if (entry->IsNotApplicable(args) != 0) continue;
    // The listing's own format: the 0 flag has no effect on a text.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
    LogPrintf(kColourHighlight, "%-012s: ", entry->GetName().GetString());
#pragma GCC diagnostic pop
    LogPrintf(kColourHighlight, "%s\r\n", entry->GetDescription().GetString());
  }
  return 0;
}

int ReportUnavailable() {
  LogPrintf(kColourError, "%s\n", CliStatusText(kCliStatusFeatureNotSupported));
  return kCliStatusFeatureNotSupported;
}

}  // namespace cmds
