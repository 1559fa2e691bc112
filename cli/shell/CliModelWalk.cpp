// The model calls behind the context's walks.
#include "CliModelWalk.h"

#include "DataContainer.h"
#include "DataObject.h"
#include "Function.h"
#include "Host.h"
#include "Ndis.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"
#include "Storage.h"

namespace cliwalk {

namespace {

// A copy of a model child list as handles of one class (null entries and
// objects of another class left out).
template <class T, class List>
std::vector<T*> Copy(const List& list) {
  std::vector<T*> out;
  for (auto* object : list)
    if (T* typed = dynamic_cast<T*>(object)) out.push_back(typed);
  return out;
}

}  // namespace

std::vector<Host*> Hosts() { return Copy<Host>(DataContainer::GetInstance()->GetHosts()); }

std::vector<PhysicalAdapter*> Adapters(Host* host) { return Copy<PhysicalAdapter>(host->GetAdapters()); }

std::vector<PhysicalPort*> Ports(PhysicalAdapter* adapter) { return Copy<PhysicalPort>(adapter->GetPorts()); }

std::vector<Function*> Functions(PhysicalPort* port) { return Copy<Function>(port->GetFunctions()); }

bool Readable(PhysicalAdapter* adapter) {
  PhysicalAdapterInfo info;
  return adapter->GetAdapterInfo(info) == 0;
}

// A walk only asks whether the port was read: its link state and transceiver
// are read again when a view shows them.
bool Readable(PhysicalPort* port) { return port->HasPortInfo(); }

bool Readable(Function* function) {
  FUNCTION_INFO info;
  return function->GetFunctionInfo(info) == 0;
}

bool Readable(Ndis* ndis) {
  NdisInfo info;
  return ndis->GetNdisInfo(info) == 0;
}

Ndis* NdisOf(Function* function) {
  Ndis* ndis = nullptr;
  if (function->GetNDIS(ndis) != 0) return nullptr;
  return ndis;
}

iSCSI* IscsiOf(Function* function) {
  iSCSI* device = nullptr;
  if (function->GetISCSI(device) != 0) return nullptr;
  return device;
}

FCoE* FcoeOf(Function* function) {
  FCoE* device = nullptr;
  if (function->GetFCoE(device) != 0) return nullptr;
  return device;
}

bool Readable(iSCSI* device) {
  std::vector<DataObject*> sessions;
  device->GetSessions(sessions);
  IscsiDeviceInfo info;
  return device->GetISCSIInfo(info) == 0;
}

bool Readable(VNPort* port) {
  VNPortRInfo info;
  return port->GetVNPortInfo(info) == 0;
}

bool Readable(FCoETarget* target) {
  FCoETargetRInfo info;
  return target->GetTargetInfo(info) == 0;
}

bool Readable(LUN* lun) {
  LUN_R_INFO info;
  return lun->GetLunRecord(info) == 0;
}

std::vector<DataObject*> Portals(iSCSI* device) {
  std::vector<DataObject*> portals;
  device->GetPortals(portals);
  return portals;
}

bool ReadHostName(Host* host, TslyStringT<char>& name) { return host != nullptr && host->GetHostName(name) == 0; }

bool HostOsKind(Host* host, unsigned& kind) {
  OSVersionInfo info{};
  if (host->GetSystemInfo(info) != 0) return false;
  kind = static_cast<unsigned>(info.OSType);
  return true;
}

}  // namespace cliwalk
