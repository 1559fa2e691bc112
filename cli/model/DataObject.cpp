#include "DataObject.h"

#include "CmdSettingsObj.h"
#include "Host.h"
#include "Utility.h"

CCriticalSectionPelorCli DataObjectImp::mCS;

// --- DataObject --------------------------------------------------------------

DataObject::~DataObject() {
  delete m_imp;
  m_imp = nullptr;
}

uint32_t DataObject::GetRestartStatus() { return kModelNotSupported; }
uint32_t DataObject::ApplyChanges() { return kModelNotSupported; }

uint32_t DataObject::GetHost(Host*& host) {
  return m_imp != nullptr ? m_imp->GetHost(host) : kModelNoImp;
}

uint32_t DataObject::GetSystemInfo(OSVersionInfo& info) {
  return m_imp != nullptr ? m_imp->GetSystemInfo(info) : kModelNoImp;
}

uint32_t DataObject::GetTOEChimneyState(int& state) {
  return m_imp != nullptr ? m_imp->GetTOEChimneyState(state) : kModelNoImp;
}

uint32_t DataObject::SetTOEChimneyState(int state) {
  return m_imp != nullptr ? m_imp->SetTOEChimneyState(state) : kModelNoImp;
}

uint32_t DataObject::GetHostName(TslyString& name) {
  return m_imp != nullptr ? m_imp->GetHostName(name) : kModelNoImp;
}

uint32_t DataObject::HostQuery(int32_t number, TslyString text, void* out1, void* out2,
                               void* out3) {
  return m_imp != nullptr ? m_imp->HostQuery(number, text, out1, out2, out3) : kModelNoImp;
}

bool DataObject::HasAdminPrivilege() { return m_imp != nullptr && m_imp->HasAdminPrivilege(); }

bool DataObject::IsDriverDateSupported() {
  return m_imp != nullptr && m_imp->IsDriverDateSupported();
}

bool DataObject::IsConnected() { return m_imp != nullptr && m_imp->IsConnected(); }

bool DataObject::IsConnectedEx() { return m_imp != nullptr && m_imp->IsConnectedEx(); }

uint32_t DataObject::ReInit(uint32_t flags, bool noRefresh) {
  return m_imp != nullptr ? m_imp->ReInit(flags, noRefresh) : kModelNoImp;
}

uint32_t DataObject::GetCmdSettingsObj(CmdSettingsObj*& profile, bool selector) {
  return m_imp != nullptr ? m_imp->GetCmdSettingsObj(profile, selector) : kModelNoImp;
}

void DataObject::SetHandle(uint32_t handle) {
  if (m_imp != nullptr) m_imp->SetHandle(handle);
}

uint32_t DataObject::GetHandle() const { return m_imp != nullptr ? m_imp->GetHandle() : 0; }

void DataObject::SetParent(DataObject* parent) {
  if (m_imp != nullptr) m_imp->SetParent(parent);
}

DataObject* DataObject::GetParent() const {
  return m_imp != nullptr ? m_imp->GetParent() : nullptr;
}

uint32_t DataObject::GetHostOSType() const {
  return m_imp != nullptr ? m_imp->GetHostOSType() : 0;
}

namespace {

uint32_t HandleText(const DataObjectImp* imp, TslyString& text) {
  if (imp == nullptr) return kModelNoImp;
  text.Format("%u", imp->GetHandle());
  return kModelOk;
}

}  // namespace

uint32_t DataObject::GetHandleText1(TslyString& text) const { return HandleText(m_imp, text); }
uint32_t DataObject::GetHandleText2(TslyString& text) const { return HandleText(m_imp, text); }
uint32_t DataObject::GetHandleText3(TslyString& text) const { return HandleText(m_imp, text); }

// --- DataObjectImp -----------------------------------------------------------

DataObjectImp::~DataObjectImp() { m_parent = nullptr; }

uint32_t DataObjectImp::ReInit(uint32_t flags, bool /*noRefresh*/) {
  return static_cast<int32_t>(flags) < 0 ? kModelNoAnswer : kModelOk;
}

uint32_t DataObjectImp::GetRestartStatus() { return kModelNotSupported; }

uint32_t DataObjectImp::GetHost(Host*& host) {
  return m_parent != nullptr ? m_parent->GetHost(host) : kModelNoAnswer;
}

uint32_t DataObjectImp::GetSystemInfo(OSVersionInfo& info) {
  return m_parent != nullptr ? m_parent->GetSystemInfo(info) : kModelNoAnswer;
}

uint32_t DataObjectImp::GetTOEChimneyState(int& state) {
  return m_parent != nullptr ? m_parent->GetTOEChimneyState(state) : kModelNoAnswer;
}

uint32_t DataObjectImp::SetTOEChimneyState(int state) {
  return m_parent != nullptr ? m_parent->SetTOEChimneyState(state) : kModelNoAnswer;
}

uint32_t DataObjectImp::GetHostName(TslyString& name) {
  return m_parent != nullptr ? m_parent->GetHostName(name) : kModelNoAnswer;
}

uint32_t DataObjectImp::HostQuery(int32_t number, TslyString text, void* out1, void* out2,
                                  void* out3) {
  return m_parent != nullptr ? m_parent->HostQuery(number, text, out1, out2, out3)
                             : kModelNoAnswer;
}

bool DataObjectImp::HasAdminPrivilege() {
  return m_parent != nullptr && m_parent->HasAdminPrivilege();
}

bool DataObjectImp::IsDriverDateSupported() {
  OSVersionInfo info = {};
  if (GetSystemInfo(info) != kModelOk) return false;
  return gUtil.IsFeatureSupportedByOS(kFeatureDriverDate, info);
}

bool DataObjectImp::IsConnected() {
  CmdSettingsObj* profile = nullptr;
  if (GetCmdSettingsObj(profile, false) != kModelOk || profile == nullptr) return false;
  return profile->IsConnected();
}

bool DataObjectImp::IsConnectedEx() { return DataObjectImp::IsConnected(); }

uint32_t DataObjectImp::GetCmdSettingsObj(CmdSettingsObj*& profile, bool selector) {
  return m_parent != nullptr ? m_parent->GetCmdSettingsObj(profile, selector) : kModelNoProfile;
}

DataObject* DataObjectImp::FindAncestor(int32_t kind) const {
  for (DataObject* object = m_parent; object != nullptr; object = object->GetParent())
    if (object->GetType() == kind) return object;
  return nullptr;
}

DataObject* DataObjectImp::GetParentHost() const { return FindAncestor(kObjHost); }
DataObject* DataObjectImp::GetParentAdapter() const { return FindAncestor(kObjPhysicalAdapter); }
DataObject* DataObjectImp::GetParentPort() const { return FindAncestor(kObjPhysicalPort); }
DataObject* DataObjectImp::GetParentTeam() const { return FindAncestor(kObjTeam); }

DataObject* DataObjectImp::GetParentFunction() const {
  for (DataObject* object = m_parent; object != nullptr; object = object->GetParent()) {
    if (object->GetType() == kObjFunctionWindows) return object;
    if (object->GetType() == kObjFunctionLinux && object->GetHostOSType() == kHostOSLinux)
      return object;
  }
  return nullptr;
}

namespace {

bool AskHostOSType(DataObject* object, uint32_t& kind) {
  if (object == nullptr || object->GetType() != kObjHost) return false;
  HostOSInfo info;
  info.OSInfo = OSVersionInfo();
  info.Valid = 0;
  if (static_cast<Host*>(object)->GetHostOSInfo(info) != kModelOk) return false;
  kind = info.OSInfo.OSType;
  return true;
}

}  // namespace

uint32_t DataObjectImp::GetHostOSType() const {
  uint32_t kind = 0;
  for (DataObject* object = m_parent; object != nullptr; object = object->GetParent())
    if (AskHostOSType(object, kind)) return kind;
  if (AskHostOSType(m_owner, kind)) return kind;
  return 0;
}
