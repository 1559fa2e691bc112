// Target items: construction, equality and the display words of kinds and roles.
#include "TargetItem.h"

#include "CliMgmt.h"
#include "DataObject.h"
#include "Ndis.h"

#include <cstdint>

TargetItem::TargetItem(const TslyStringT<char>& name, const TslyStringT<char>& label)
    : mName(name), mLabel(label) {}

TargetItem::TargetItem(int role, int kind, unsigned index, int auxIndex, const TslyStringT<char>& name)
    : mKind(kind),
      mRole(role),
      mName(name),
      mIndex(kind == 1 ? static_cast<int>(index) : -1),
      mAuxIndex(auxIndex) {}

TargetItem::TargetItem(int role, int kind, unsigned index, const TslyStringT<char>& name)
    : TargetItem(role, kind, index, 0, name) {}

bool TargetItem::operator==(const TargetItem& other) const {
  return mKind == other.mKind && mRole == other.mRole && mIndex == other.mIndex && mName == other.mName &&
         mLabel == other.mLabel && mpDataObject == other.mpDataObject &&
         (mBuild == 0 || other.mBuild == 0 || mBuild == other.mBuild);
}

namespace {

// In the team view an NDIS device shows its role in its team.
const char* TeamRoleWord(DataObject* object) {
  Ndis* ndis = dynamic_cast<Ndis*>(object);
  uint8_t role = 255;
  if (ndis == nullptr || ndis->GetTeamMemberRole(role) != 0) return "Unknown";
  return role == 0 ? "Primary" : "Standby";
}

}  // namespace

TslyStringT<char> TargetItem::GetTypeName() const {
  const int kind = mpDataObject != nullptr ? mpDataObject->GetType() : 0;
  switch (kind) {
    case kObjHost: return "host";
    case kObjPhysicalAdapter: return "adapter";
    case kObjPhysicalPort: return "port";
    case kObjFunctionWindows: return "vbd";
    case kObjNdisWindows:
      if (CliMgmt::GetInstance()->GetTargetType() == kCliTargetTeamview) return TeamRoleWord(mpDataObject);
      return "ndis";
    case kObjIscsi: return "iscsi";
    case kObjFCoE: return "fcoe";
    case kObjIscsiPortal:
    case kObjIscsiDiscoveryPortal:
    case kObjVNPort:
    case kObjIscsiSession: return "";
    case kObjIscsiTarget: return "iScsiTarget";
    case kObjFCoETarget: return "FCoETarget";
    case kObjLun: return "lun";
    case kObjTeam: return "Team";
    case kObjVirNic: return "vnic";
    case kObjNdis: return "L2NIC";
    default: return "N/A";
  }
}

TslyStringT<char> TargetItem::GetRoleName() const {
  switch (mRole) {
    case 1:
    case 2:
    case 4: return "NDIS";
    case 3: return "VBD";
    case 5: return "iSCSI";
    case 6: return "Team";
    case 7: return "Vnic";
    case 8:
    case 9:
    case 10: return "Primary";
    case 11:
    case 12:
    case 13: return "Standby";
    default: return "";
  }
}
