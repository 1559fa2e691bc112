// The walk of a host's hardware tree shared by the context's list builders
// and its applicability test: child lists taken as copies, and the
// "readable" test of each level (its information getter answers 0).
#ifndef VTDM_CLI_SHELL_CLI_MODEL_WALK_H
#define VTDM_CLI_SHELL_CLI_MODEL_WALK_H

#include "TslyString.h"

#include <vector>

class DataObject;
class Host;
class PhysicalAdapter;
class PhysicalPort;
class Function;
class Ndis;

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

// The host's name as the lists show it; false when it cannot be read.
bool ReadHostName(Host* host, TslyStringT<char>& name);

// The OS kind of the host's system information; false when it is not read.
bool HostOsKind(Host* host, unsigned& kind);

}  // namespace cliwalk

#endif
