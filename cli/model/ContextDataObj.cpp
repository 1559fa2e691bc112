#include "ContextDataObj.h"

#include "Lun4TargetView.h"

namespace {

uint32_t LunNumberOf(DataObject* view) {
  auto* lun = dynamic_cast<LUN4IScsiTargetView*>(view);
  return lun == nullptr ? kModelNoImp : lun->GetLunNumber();
}

}  // namespace

ContextLun4TargetView::ContextLun4TargetView(DataObject* view)
    : ContextDataObj(kContextKindLunOfTarget, view), m_number(LunNumberOf(view)) {}

ContextLun4TargetView::~ContextLun4TargetView() { delete dynamic_cast<LUN4IScsiTargetView*>(GetDataObject()); }

ContextDataObjContainer* ContextDataObjContainer::mpData = nullptr;
CCriticalSectionPelorCli ContextDataObjContainer::mCS;

ContextDataObjContainer* ContextDataObjContainer::GetInstance() {
  ScopedLock hold(&mCS);
  if (mpData == nullptr) mpData = new ContextDataObjContainer();
  return mpData;
}

void ContextDataObjContainer::DeleteInstance() {
  delete mpData;
  mpData = nullptr;
}

ContextDataObjContainer::~ContextDataObjContainer() { Clear(); }

uint32_t ContextDataObjContainer::Add(const TslyString& name, ContextDataObj* entry, bool replace) {
  ScopedLock hold(&mCS);
  auto found = m_entries.find(name);
  if (found != m_entries.end() && !replace) {
    delete entry;
    return kContextNameTaken;
  }
  if (found != m_entries.end()) {
    if (found->second != entry) delete found->second;
    found->second = entry;
  } else {
    m_entries[name] = entry;
  }
  return 0;
}

uint32_t ContextDataObjContainer::Remove(const TslyString& name) {
  ScopedLock hold(&mCS);
  auto found = m_entries.find(name);
  if (found == m_entries.end()) return kContextNameUnknown;
  ContextDataObj* entry = found->second;
  if (entry != nullptr && !entry->IsKind13()) {
    delete entry;
    m_entries.erase(found);
  }
  return 0;
}

ContextDataObj* ContextDataObjContainer::Get(const TslyString& name) {
  ScopedLock hold(&mCS);
  auto found = m_entries.find(name);
  return found == m_entries.end() ? nullptr : found->second;
}

uint32_t ContextDataObjContainer::SetCurrent(const TslyString& name) {
  ScopedLock hold(&mCS);
  if (m_entries.find(name) == m_entries.end()) return kContextNameUnknown;
  m_current = name;
  return 0;
}

ContextDataObj* ContextDataObjContainer::GetCurrent() {
  ScopedLock hold(&mCS);
  auto found = m_entries.find(m_current);
  return found == m_entries.end() ? nullptr : found->second;
}

void ContextDataObjContainer::Clear() {
  ScopedLock hold(&mCS);
  for (auto& named : m_entries) delete named.second;
  m_entries.clear();
}
