// Helpers of the management C API tests: a simulated host built into a fresh
// folder and the library started on it through the facade.
#ifndef VTDM_TESTS_TMTOVT_API_TEST_UTIL_H
#define VTDM_TESTS_TMTOVT_API_TEST_UTIL_H

#include "SimHost.h"
#include "SysRoot.h"
#include "TestRoot.h"
#include "VtDMAPI.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace vtdm_test {

// The library started through VtDM_Initialize on a simulated host for the scope.
class ApiOnHost {
 public:
  explicit ApiOnHost(const std::string& host = "demo") : host_(host) { status = VtDM_Initialize(1, 1); }
  ~ApiOnHost() {
    if (status == VtDM_eOk) VtDM_UnInitialize();
  }
  const std::string& root() const { return host_.root(); }
  VtDM_Status status;

 private:
  ScopedHost host_;
};

// The children of one handle through a facade list, with the two-call protocol.
template <class List>
std::vector<VtDM_UINT32> Children(List list, VtDM_UINT32 parent) {
  VtDM_UINT32 count = 0xDEAD;
  EXPECT_EQ(VtDM_eOk, list(parent, &count, nullptr)) << parent;
  if (count == 0xDEAD || count == 0) return {};
  std::vector<VtDM_UINT32> handles(count, 0);
  VtDM_UINT32 n = count;
  EXPECT_EQ(VtDM_eOk, list(parent, &n, handles.data())) << parent;
  EXPECT_EQ(count, n) << "a fill call never writes the count";
  return handles;
}

// The events posted for this process since the last drain: (handle, kind).
inline std::vector<std::pair<VtDM_UINT32, VtDM_UINT32>> DrainEvents() {
  std::vector<VtDM_EVENT_DATA> records(64);
  std::vector<VtDM_EVENT_DATA*> pointers;
  for (auto& r : records) {
    r.version = 1;
    r.handle = 0;
    r.uType = 0;
    pointers.push_back(&r);
  }
  VtDM_UINT32 left = 0;
  std::vector<std::pair<VtDM_UINT32, VtDM_UINT32>> out;
  if (VtDM_GetEvents(0, pointers.data(), 64, &left) != VtDM_eOk) return out;
  for (const auto& r : records)
    if (r.uType != 0) out.emplace_back(r.handle, r.uType);
  return out;
}

}  // namespace vtdm_test

#endif
