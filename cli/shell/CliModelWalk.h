// The walk of a host's hardware tree shared by the context's list builders
// and its applicability test: child lists taken as copies, and the
// "readable" test of each level (its information getter answers 0).
#ifndef VTDM_CLI_SHELL_CLI_MODEL_WALK_H
#define VTDM_CLI_SHELL_CLI_MODEL_WALK_H

#include "TslyString.h"

#include <cstdint>
#include <vector>

class DataObject;
class Host;
class PhysicalAdapter;
class PhysicalPort;
class Function;
class Ndis;
class iSCSI;
class FCoE;
class VNPort;
class FCoETarget;
class LUN;

namespace cliwalk {

// The connected hosts, in the model's order (null entries left out).
std::vector<Host*> Hosts();
std::vector<PhysicalAdapter*> Adapters(Host* host);
std::vector<PhysicalPort*> Ports(PhysicalAdapter* adapter);
std::vector<Function*> Functions(PhysicalPort* port);

bool Readable(PhysicalAdapter* adapter);
bool Readable(PhysicalPort* port);
bool Readable(Function* function);
bool Readable(Ndis* ndis);

// The function's NIC device when it has one (null otherwise).
Ndis* NdisOf(Function* function);

// The function's storage devices when it has them (null otherwise).
iSCSI* IscsiOf(Function* function);
FCoE* FcoeOf(Function* function);
// An iSCSI device's sessions are enumerated before its information is read.
bool Readable(iSCSI* device);
bool Readable(VNPort* port);
bool Readable(FCoETarget* target);
bool Readable(LUN* lun);
// A child list of a storage object as handles of one class.
std::vector<DataObject*> Portals(iSCSI* device);
template <class T>
std::vector<T*> As(const std::vector<DataObject*>& list) {
  std::vector<T*> out;
  for (DataObject* object : list)
    if (T* typed = dynamic_cast<T*>(object)) out.push_back(typed);
  return out;
}

// The host's name as the lists show it; false when it cannot be read.
bool ReadHostName(Host* host, TslyStringT<char>& name);

// Whether one host holds an object of a CLI target type among its adapters,
// ports, functions, NIC devices, storage objects and virtual NICs; a walk
// that stops at the first proof.
bool HostHolds(Host* host, int32_t type);

// The OS kind of the host's system information; false when it is not read.
bool HostOsKind(Host* host, unsigned& kind);

}  // namespace cliwalk

#endif
