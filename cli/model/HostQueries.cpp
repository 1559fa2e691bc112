// The host's queries that walk its hardware tree: adapters in list order,
// then each adapter's ports, then each port's functions.
#include "Function.h"
#include "HostImp.h"
#include "Ndis.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"

// Flattens the hardware tree into plain lists and searches it by handle or name. Functions() gives
// the non-null functions in adapter, port and function order, and GetNdisList() builds on it. The
// two searches instead ask each adapter to look through its own children. No lock is taken here.
std::vector<Function*> HostImp::Functions() const {
  std::vector<Function*> functions;
  for (DataObject* a : m_adapters) {
    if (a == nullptr) continue;
    for (DataObject* p : static_cast<PhysicalAdapter*>(a)->GetPorts()) {
      if (p == nullptr) continue;
      for (DataObject* f : static_cast<PhysicalPort*>(p)->GetFunctions())
        if (f != nullptr) functions.push_back(static_cast<Function*>(f));
    }
  }
  return functions;
}

// A function without an NDIS device is skipped silently, so the result holds no null entry.
std::list<Ndis*> HostImp::GetNdisList() {
  std::list<Ndis*> devices;
  for (Function* f : Functions()) {
    Ndis* device = nullptr;
    if (f->GetNDIS(device) == kModelOk && device != nullptr) devices.push_back(device);
  }
  return devices;
}

// Stops at the first adapter that reports the handle.
bool HostImp::FindNdisByHandle(uint32_t handle, DataObject** out) {
  for (DataObject* a : m_adapters)
    if (a != nullptr && static_cast<PhysicalAdapter*>(a)->FindChildByHandle(handle, out)) return true;
  return false;
}

bool HostImp::FindNdisByName(const TslyString& name, DataObject** out) {
  for (DataObject* a : m_adapters) {
    const TslyString copy(name);
    if (a != nullptr && static_cast<PhysicalAdapter*>(a)->FindChildByName(copy, out)) return true;
  }
  return false;
}
