// The container's views across its hosts: every host's FCoE or iSCSI
// targets, an iSCSI target of a host by name, and the commit of a team
// configuration text to the host a profile names.
#include "CmdSettingsObj.h"
#include "DataContainer.h"
#include "Host.h"

std::vector<DataObject*> DataContainerImp::GetAllFCoETargets() {
  ScopedLock hold(&mCS);
  std::vector<DataObject*> targets;
  for (DataObject* host : m_hosts) {
    if (host == nullptr) continue;
    for (DataObject* target : static_cast<Host*>(host)->GetFCoETargets()) targets.push_back(target);
  }
  return targets;
}

std::vector<DataObject*> DataContainerImp::GetAllIscsiTargets() {
  ScopedLock hold(&mCS);
  std::vector<DataObject*> targets;
  for (DataObject* host : m_hosts) {
    if (host == nullptr) continue;
    for (DataObject* target : static_cast<Host*>(host)->GetIscsiTargets()) targets.push_back(target);
  }
  return targets;
}

uint32_t DataContainerImp::GetIscsiTargetByName(DataObject* host, TslyString name, DataObject*& out) {
  if (host == nullptr) return kModelNotFound;
  return static_cast<Host*>(host)->GetIscsiTargetByName(name, out);
}

std::vector<DataObject*> DataContainer::GetAllFCoETargets() {
  return m_imp != nullptr ? m_imp->GetAllFCoETargets() : std::vector<DataObject*>();
}
std::vector<DataObject*> DataContainer::GetAllIscsiTargets() {
  return m_imp != nullptr ? m_imp->GetAllIscsiTargets() : std::vector<DataObject*>();
}
uint32_t DataContainer::GetIscsiTargetByName(DataObject* host, TslyString name, DataObject*& out) {
  return m_imp != nullptr ? m_imp->GetIscsiTargetByName(host, name, out) : kModelNoImp;
}

uint32_t CommitTeamConfigToHost(const CmdSettingsObj* profile, TslyString text, uint32_t& status) {
  const char* reported = profile == nullptr ? nullptr : profile->GetReportedHostName();
  DataObject* host = nullptr;
  if (DataContainer::GetInstance()->GetHostByName(TslyString(reported == nullptr ? "" : reported), host) != kModelOk ||
      host == nullptr)
    return kModelHostCallFailed;
  uint32_t hostStatus = 0;
  status = static_cast<Host*>(host)->CommitTeamConfig(text, hostStatus);
  return status;
}
