// The bundled demo host, built in a temporary folder and made the process's
// root for the scope, and the library started on it.
#ifndef VTDM_TESTS_LINK_DEMO_ROOT_H
#define VTDM_TESTS_LINK_DEMO_ROOT_H

#include "../DeviceLayers.h"
#include "AdapterInfo.h"
#include "SimHost.h"
#include "Vtmapi.h"
#include "VtmapiLock.h"

#include <gtest/gtest.h>
#include <string>

namespace vtdm_test {

class DemoRoot : public ScopedHost {
 public:
  DemoRoot() : ScopedHost("demo") {}
};

// A copy of the library's record of an interface (the library is started).
inline bool FindNic(const char* ifname, ADAPTER_INFO* out) {
  LockEnter(tmapi.lock_id);
  bool found = FindAdapterByService(ifname, tmapi.phy_list, out) != nullptr;
  LockLeave(tmapi.lock_id);
  return found;
}

}  // namespace vtdm_test

#endif
