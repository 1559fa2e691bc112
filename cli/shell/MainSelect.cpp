// The main commands that work on the current target list: select and
// showsel.
#include <cstdlib>

#include "CliConsole.h"
#include "CliMgmt.h"
#include "CliStatus.h"
#include "DataObject.h"
#include "ListCmdProcessor.h"
#include "MainCmdsProcessor.h"

namespace {

const char kMainSelectParameterError[] = "Command parameter Error!\r\n";

// The kind of an iSCSI target object.
const int kKindIscsiTarget = 13;

ListCmdProcessor* ListCommandOf(MultipleCmdsProcessor* parent) {
  MainCmdsProcessor* main = dynamic_cast<MainCmdsProcessor*>(parent);
  if (main == nullptr) main = MainCmdsProcessor::GetInstance();
  return main->GetList();
}

}  // namespace

int MainCmdsProcessor::CmdSelect(MultipleCmdsProcessor* parent, CmdArgs& args) {
  // Its row allows one word at most.
  if (args.size() == 1 && !IsAllDigits(args[0])) {
    LogPrintf(12, kMainSelectParameterError);
    return kCliStatusImproperUsage;
  }
  if (args.empty()) return CmdShowSel(parent, args);
  // The decimal value in a signed 32-bit number, compared unsigned: a value
  // past the 32 bits never selects a listed row.
  unsigned long long value = strtoull(args[0].GetString(), nullptr, 10);
  int32_t index = static_cast<int32_t>(static_cast<uint32_t>(value));
  if (value > 0xFFFFFFFFull) index = -1;
  CliMgmt* context = CliMgmt::GetInstance();
  std::vector<TargetItem> targets = context->GetTargetList();
  if (static_cast<uint32_t>(index) >= targets.size()) {
    LogPrintf(12, "Target index selection is out of range!\r\n");
    return kCliStatusImproperUsage;
  }
  TargetItem item = targets[static_cast<size_t>(index)];
  if (!context->SetSelection(context->GetTargetType(), item)) {
    LogPrintf(12, "Failure to select the target!\r\n");
    return kCliStatusImproperUsage;
  }
  DataObject* object = item.GetDataObject();
  if (object != nullptr && object->GetType() == kKindIscsiTarget) mIdx_iSCSItrgt = index;
  ListCmdProcessor* list = ListCommandOf(parent);
  if (list != nullptr) {
    CmdArgs none;
    list->Execute(none);
  }
  return 0;
}

int MainCmdsProcessor::CmdShowSel(MultipleCmdsProcessor* parent, CmdArgs&) {
  CliMgmt* context = CliMgmt::GetInstance();
  std::vector<TargetItem> targets = context->GetTargetList();
  TargetItem selection = context->GetSelection(context->GetTargetType());
  ListCmdProcessor* list = ListCommandOf(parent);
  for (size_t i = 0; i < targets.size(); ++i) {
    if (targets[i] == selection && list != nullptr) {
      return list->ShowCurrentView(static_cast<int>(i));
    }
  }
  LogPrintf(12, "No active target item currently selected\r\n");
  return kCliNoTargetSelected;
}
