// The prompt text of the interactive shell.
#include "CliMgmt.h"
#include "DataObject.h"
#include "MainCmdsProcessor.h"

namespace {

// The segment of a target type between the host name and the position.
const char* TypeSegment(CliTargetType type, const TargetItem& selection) {
  switch (type) {
    case kCliTargetTeam: return "\\team\\";
    case kCliTargetDevcon: return "\\devcon\\";
    case kCliTargetTeamview: return "\\teamview\\";
    case kCliTargetNdis: {
      DataObject* object = selection.GetDataObject();
      return object != nullptr && object->GetType() == 6 ? "\\ndis\\" : "\\L2NIC\\";
    }
    case kCliTargetVbd: return "\\vbd\\";
    case kCliTargetIscsi: return "\\iSCSI\\";
    case kCliTargetIscsiPortal: return "\\iSCSIPortal\\";
    case kCliTargetFcoe: return "\\FCoE\\";
    case kCliTargetFcPort: return "\\FCPort\\";
    case kCliTargetIscsiTarget: return "\\iSCSITarget\\";
    case kCliTargetFcoeTarget: return "\\FCoETarget\\";
    case kCliTargetAdapter: return "\\adapter\\";
    case kCliTargetPort: return "\\port\\";
    case kCliTargetHost: return "\\host\\";
    case kCliTargetLun: return "\\lun\\";
    case kCliTargetVnic: return "\\vnic\\";
    case kCliTargetSystem: return "\\system\\";
    default: return "\\INVALID\\";
  }
}

}  // namespace

TslyStringT<char> BuildPrompt() {
  CliMgmt* context = CliMgmt::GetInstance();
  CliTargetType type = context->GetTargetType();
  TargetItem selection = context->GetSelection(type);
  int32_t pos = context->FindTargetItem(selection);
  if (mIdx_iSCSItrgt != -1 && type == kCliTargetDevcon) {
    pos = mIdx_iSCSItrgt;
  } else {
    mIdx_iSCSItrgt = -1;
  }
  if (pos == -1 || selection.GetDataObject() == nullptr) return TslyStringT<char>("INVALID");
  TslyStringT<char> text = selection.GetName();
  text += TypeSegment(type, selection);
  text.AppendFormat("%u", static_cast<unsigned>(pos));
  if (type == kCliTargetDevcon || type == kCliTargetTeamview) {
    text += "\\";
    text += selection.GetTypeName();
  }
  return text;
}
