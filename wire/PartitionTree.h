// The wire's tree of a function's partitioning or VLAN-table configuration
// against the C API's flat record, the same walk at both ends: with P ports,
// port p of the chain owns the function entries p, p + P, p + 2P and so on up
// to the last entry. The entries themselves cross by PartitionWire.h.
#ifndef VTDM_WIRE_PARTITION_TREE_H
#define VTDM_WIRE_PARTITION_TREE_H

#include <cstdint>
#include <cstdlib>

namespace vtwire {

// Releases a chain that no response holds.
template <class T>
void FreePartitionChain(T* head) {
  while (head != nullptr) {
    T* next = head->next;
    free(head);
    head = next;
  }
}

// The first `ports` port nodes of the chain: portTo(p, port) for each,
// funcTo(f, func) for each function node of port p whose entry f is at most
// lastEntry; the walk stops at the end of a chain.
template <class Port, class PortTo, class FuncTo>
void WalkPartitionTree(Port* head, uint32_t ports, uint32_t lastEntry, PortTo portTo, FuncTo funcTo) {
  uint32_t p = 0;
  for (Port* port = head; port != nullptr && p < ports; port = port->next, ++p) {
    portTo(p, *port);
    uint32_t f = p;
    for (auto* func = port->funcConfig; func != nullptr && f <= lastEntry; func = func->next, f += ports)
      funcTo(f, *func);
  }
}

// Whether the chain holds every port and every function entry of the layout.
template <class Port>
bool PartitionTreeComplete(const Port* head, uint32_t ports, uint32_t lastEntry) {
  const Port* port = head;
  for (uint32_t p = 0; p < ports; ++p, port = port->next) {
    if (port == nullptr) return false;
    auto* func = port->funcConfig;
    for (uint32_t f = p; f <= lastEntry; f += ports, func = func->next)
      if (func == nullptr) return false;
  }
  return true;
}

// Builds the chain of the layout at head: portFrom(p, port) fills port p,
// funcFrom(f, func) the node of entry f. When memory runs out, missing("Port"
// or "Function") is told, what was built stays linked (a port whose
// functions failed is released) and the answer is false.
template <class Port, class Func, class PortFrom, class FuncFrom, class Missing>
bool BuildPartitionTree(Port** head, uint32_t ports, uint32_t lastEntry, PortFrom portFrom, FuncFrom funcFrom,
                        Missing missing) {
  Port** portLink = head;
  while (*portLink != nullptr) portLink = &(*portLink)->next;
  for (uint32_t p = 0; p < ports; ++p) {
    auto* port = static_cast<Port*>(calloc(1, sizeof(Port)));
    if (port == nullptr) {
      missing("Port");
      return false;
    }
    portFrom(p, *port);
    Func** funcLink = &port->funcConfig;
    for (uint32_t f = p; f <= lastEntry; f += ports) {
      auto* func = static_cast<Func*>(calloc(1, sizeof(Func)));
      if (func == nullptr) {
        missing("Function");
        FreePartitionChain(port->funcConfig);
        free(port);
        return false;
      }
      funcFrom(f, *func);
      *funcLink = func;
      funcLink = &func->next;
    }
    *portLink = port;
    portLink = &port->next;
  }
  return true;
}

}  // namespace vtwire

#endif
