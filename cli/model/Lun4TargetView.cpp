// A LUN number of an iSCSI target seen as an object of its own.
#include "Lun4TargetView.h"

LUN4IScsiTargetViewImp::LUN4IScsiTargetViewImp(DataObject* owner, iSCSITarget* target, uint32_t number)
    : DataObjectImp(owner), m_number(number), m_name(LUN::FormatLunName(number)) {
  SetParent(target);
  m_key.Format("%u#%u", target == nullptr ? 0u : target->GetHandle(), number);
}

uint32_t LUN4IScsiTargetViewImp::GetName(StorageText& out) {
  out = m_name;
  return kModelOk;
}

uint32_t LUN4IScsiTargetViewImp::GetKey(StorageText& out) {
  out = m_key;
  return kModelOk;
}

uint32_t LUN4IScsiTargetViewImp::GetLunInfo(IscsiLunInfo& out) {
  auto* target = static_cast<iSCSITarget*>(GetParent());
  return target == nullptr ? kModelNoImp : target->GetLunInfo(m_number, out);
}

LUN4IScsiTargetView::LUN4IScsiTargetView(iSCSITarget* target, uint32_t number) {
  SetKind(kObjLun4IScsiTargetView);
  SetImp(new LUN4IScsiTargetViewImp(this, target, number));
}

namespace {

LUN4IScsiTargetViewImp* ViewImpOf(const DataObject* handle) {
  return static_cast<LUN4IScsiTargetViewImp*>(handle->GetImp());
}

}  // namespace

uint32_t LUN4IScsiTargetView::GetLunNumber() {
  return ViewImpOf(this) == nullptr ? kModelNoImp : ViewImpOf(this)->GetLunNumber();
}
uint32_t LUN4IScsiTargetView::GetName(StorageText& out) {
  return ViewImpOf(this) == nullptr ? kModelNoImp : ViewImpOf(this)->GetName(out);
}
uint32_t LUN4IScsiTargetView::GetKey(StorageText& out) {
  return ViewImpOf(this) == nullptr ? kModelNoImp : ViewImpOf(this)->GetKey(out);
}
uint32_t LUN4IScsiTargetView::GetLunInfo(IscsiLunInfo& out) {
  return ViewImpOf(this) == nullptr ? kModelNoImp : ViewImpOf(this)->GetLunInfo(out);
}
