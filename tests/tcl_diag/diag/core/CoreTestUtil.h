// Helpers of the device access core tests: build a simulated host, run the
// library on it, look at the lists.
#ifndef VTDM_TESTS_CORE_CORE_TEST_UTIL_H
#define VTDM_TESTS_CORE_CORE_TEST_UTIL_H

#include "../DeviceLayers.h"
#include "AdapterInfo.h"
#include "SimHost.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vtdm_test {

// An environment variable for the scope (unset when value is null).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
  }

 private:
  std::string name_;
  std::string old_;
  bool had_ = false;
};

inline std::vector<const ADAPTER_INFO*> ListOf(const ADAPTER_INFO* head) {
  std::vector<const ADAPTER_INFO*> out;
  for (const ADAPTER_INFO* a = head; a != nullptr; a = a->next) out.push_back(a);
  return out;
}

inline const ADAPTER_INFO* ByName(const ADAPTER_INFO* head, const std::string& name) {
  for (const ADAPTER_INFO* a = head; a != nullptr; a = a->next)
    if (name == a->service_name) return a;
  return nullptr;
}

// tmapi with empty lists for the scope (the lists built meanwhile are freed,
// the record restored).
class ScopedLists {
 public:
  ScopedLists() : saved_(tmapi) {
    TMAPI fresh{};
    fresh.lock_id = saved_.lock_id;
    fresh.debug_level = saved_.debug_level;
    fresh.refcnt = saved_.refcnt;
    fresh.handle_count = 1;
    tmapi = fresh;
  }
  ~ScopedLists() {
    FreeAdapterList(tmapi.phy_list);
    FreeAdapterList(tmapi.aux_list);
    FreeAdapterList(tmapi.iscsi_list);
    FreeAdapterList(tmapi.fcoe_list);
    tmapi = saved_;
  }
  // A record appended to phy_list with the next handle.
  ADAPTER_INFO* AddNetwork(const char* name, uint32_t nic_type, const char* driver) {
    ADAPTER_INFO* a = AllocateAdapter();
    snprintf(a->service_name, sizeof a->service_name, "%s", name);
    snprintf(a->driver_name, sizeof a->driver_name, "%s", driver);
    a->adapter.nic_type = nic_type;
    AppendAdapterList(a, &tmapi.phy_list, &tmapi.phy_list_tail);
    TakeNextHandle(a, 1);
    return a;
  }

 private:
  TMAPI saved_;
};

}  // namespace vtdm_test

#endif
