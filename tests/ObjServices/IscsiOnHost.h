// The iSCSI devices of the object model's host, found from the top of the tree.
#ifndef VTDM_TESTS_OBJSERVICES_ISCSI_ON_HOST_H
#define VTDM_TESTS_OBJSERVICES_ISCSI_ON_HOST_H

#include "TmFunction.h"
#include "TmHost.h"
#include "TmISCSIDevice.h"
#include "TmPhysicalAdapter.h"
#include "TmPhysicalPort.h"

#include <string>

namespace vtdm_test {

// The device with the id, or the first device when id is empty; null when none.
inline TmISCSIDevice* FindISCSIDevice(TmHostPtr& host, const std::string& id = "") {
  for (U32 a = 0; a < host->GetPhyAdaptersCount(); ++a) {
    TmPhysicalAdapterPtr adapter;
    if (host->GetPhyAdapter(static_cast<U16>(a), adapter) != eOk) continue;
    for (U32 p = 0; p < adapter->GetPhyPortsCount(); ++p) {
      TmPhysicalPortPtr port;
      if (adapter->GetPhyPort(static_cast<U16>(p), port) != eOk) continue;
      for (U32 f = 0; f < port->GetFunctionCount(); ++f) {
        TmFunctionPtr function;
        TmISCSIDevicePtr device;
        if (port->GetFunction(static_cast<U16>(f), function) == eOk && function->GetISCSIDevice(device) == eOk &&
            (id.empty() || id == device->GetId()))
          return device.p;
      }
    }
  }
  return nullptr;
}

}  // namespace vtdm_test

#endif
