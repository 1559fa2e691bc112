// PCI functions of the model built over a host the host API has connected:
// each function hangs below its adapter and port as the host API lists them
// (plain model objects standing for the adapter and the port, below a real
// host handle), and a print of what the functions and their NIC devices show.
#ifndef VTDM_TESTS_CLI_MODEL_TREE_WALK_H
#define VTDM_TESTS_CLI_MODEL_TREE_WALK_H

#include "Function.h"
#include "TreeTestUtil.h"

#include <memory>

namespace tree_test {

// An adapter or a port: its kind and handle, answered by the model's base.
struct ParentObject : DataObject {
  ParentObject(int32_t kind, DataObject* parent, uint32_t handle) {
    SetImp(new DataObjectImp(this));
    SetKind(kind);
    SetParent(parent);
    SetHandle(handle);
  }
};

struct ModelFunctions {
  explicit ModelFunctions(uint32_t hostId) : host(hostId) {
    status = host.host.ReInit(0, false);
    for (uint32_t a : List(GAM_GetAdapterHandles, hostId)) {
      parents.emplace_back(new ParentObject(2, &host.host, a));
      DataObject* adapter = parents.back().get();
      for (uint32_t p : List(GAM_GetPhyPortHandles, a)) {
        parents.emplace_back(new ParentObject(3, adapter, p));
        for (uint32_t f : List(GAM_GetFunctionHandles, p)) {
          functions.emplace_back(new Function());
          Function* function = functions.back().get();
          function->SetParent(parents.back().get());
          function->SetType(5);
          function->SetHandle(f);
          reInit.push_back(function->ReInit(0xFFFFFFFF, false));
        }
      }
    }
  }
  ~ModelFunctions() {
    functions.clear();  // children before their parents
    parents.clear();
  }
  std::vector<Function*> Functions() {
    std::vector<Function*> out;
    for (auto& f : functions) out.push_back(f.get());
    return out;
  }
  ModelHostOnly host;
  std::vector<std::unique_ptr<ParentObject>> parents;
  std::vector<std::unique_ptr<Function>> functions;
  uint32_t status = 0;          // the host's
  std::vector<uint32_t> reInit;  // each function's, in order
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
