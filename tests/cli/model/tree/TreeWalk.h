// PCI functions of the model built over a host the host API has connected:
// the host builds its adapters, ports and functions, and a print of what the
// functions and their NIC devices show.
#ifndef VTDM_TESTS_CLI_MODEL_TREE_WALK_H
#define VTDM_TESTS_CLI_MODEL_TREE_WALK_H

#include "Function.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"
#include "TreeTestUtil.h"

#include <memory>

namespace tree_test {

// The functions of the host's tree as the host builds it (adapters, their
// ports, the ports' functions), each re-initialised once more in tree order.
struct ModelFunctions {
  explicit ModelFunctions(uint32_t hostId) : host(hostId) {
    status = host.host.ReInit(0xFFFFFFFF, false);
    for (DataObject* a : host.host.GetAdapters())
      for (DataObject* p : static_cast<PhysicalAdapter*>(a)->GetPorts())
        for (DataObject* f : static_cast<PhysicalPort*>(p)->GetFunctions()) {
          Function* function = static_cast<Function*>(f);
          functions.push_back(function);
          reInit.push_back(function->ReInit(0xFFFFFFFF, false));
        }
  }
  std::vector<Function*> Functions() { return functions; }
  ModelHostOnly host;
  std::vector<Function*> functions;  // owned by their ports
  uint32_t status = 0;               // the host's
  std::vector<uint32_t> reInit;      // each function's, in order
};

// What the functions and their NIC devices show, one line each.
inline std::vector<std::string> Print(ModelFunctions& model) {
  std::vector<std::string> lines;
  for (Function* f : model.Functions()) {
    FUNCTION_INFO info;
    TslyString title, bdf;
    std::string line = "function";
    if (f->GetFunctionInfo(info) == 0) {
      f->GetTitle(title);
      f->GetBDF(bdf);
      line += " " + std::to_string(f->GetType()) + " " + bdf.GetString() + " " + title.GetString() + " " +
              info.DriverName.GetString() + " " + info.DriverVersion.GetString() + " " +
              info.DriverDate.GetString() + " " + info.MacAddress.GetString() + " " +
              std::to_string(info.FunctionNumber) + " " + std::to_string(info.SupportedFlags) + " " +
              std::to_string(info.DriverLoaded) + " " + std::to_string(info.LinkSpeed);
      for (const auto& a : info.IPv4Addresses) line += std::string(" ") + a.GetString();
    }
    lines.push_back(line);
    Ndis* nic = nullptr;
    if (f->GetNDIS(nic) != 0 || nic == nullptr) continue;
    NdisInfo n;
    TslyString mac, ntitle;
    nic->GetMACAddress(mac);
    nic->GetTitle(ntitle);
    line = "nic";
    if (nic->GetNdisInfo(n) == 0) {
      line += " " + std::to_string(nic->GetType()) + " " + ntitle.GetString() + " " + n.DriverName.GetString() +
              " " + n.DriverVersion.GetString() + " " + std::to_string(n.DriverLoaded) + " " + mac.GetString() +
              " " + std::to_string(nic->GetMTU()) + " " + n.OffloadCaps.GetString();
      for (const auto& a : n.IPv4Addresses) line += std::string(" ") + a.GetString();
      for (const auto& a : n.IPv6Addresses) line += std::string(" ") + a.GetString();
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace tree_test

#endif
