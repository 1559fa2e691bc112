// The model's tree of a host connected through the host API: the host
// handle built over a connected host ID, the walk to its PCI functions and
// a print of what they and their NIC devices show.
#ifndef VTDM_TESTS_CLI_MODEL_TREE_WALK_H
#define VTDM_TESTS_CLI_MODEL_TREE_WALK_H

#include "CmdSettingsObj.h"
#include "Function.h"
#include "Host.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"
#include "TreeTestUtil.h"

namespace tree_test {

// A host of the model over a host the host API has connected.
struct ModelHost {
  explicit ModelHost(uint32_t hostId)
      : profile("localhost", 0, "", "", "", 1, false, "", ""), host(&profile, "", "") {
    profile.SetHostHandle(hostId);
    host.SetHandle(hostId);
    status = host.ReInit(0xFFFFFFFF, false);
  }
  // Every PCI function of the tree, in tree order.
  std::vector<Function*> Functions() {
    std::vector<Function*> out;
    for (DataObject* a : host.GetAdapters())
      for (DataObject* p : static_cast<PhysicalAdapter*>(a)->GetPorts())
        for (DataObject* f : static_cast<PhysicalPort*>(p)->GetFunctions())
          out.push_back(static_cast<Function*>(f));
    return out;
  }
  CmdSettingsObj profile;
  Host host;
  uint32_t status = 0;
};

// What the tree shows of its functions and NIC devices, one line each.
inline std::vector<std::string> Print(ModelHost& model) {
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
