// Simulated NICs for the statistics tests: an adapter of a family whose
// driver reports distinct values for its statistic names, and the names as
// the driver reports them.
#ifndef VTDM_TESTS_CORE_STAT_TEST_UTIL_H
#define VTDM_TESTS_CORE_STAT_TEST_UTIL_H

#include "AdapterInfo.h"
#include "DriverSeam.h"
#include "SimAdapter.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <linux/ethtool.h>
#include <string>
#include <strings.h>
#include <sys/socket.h>
#include <vector>

namespace vtdm_test {

// The statistic names the interface's driver reports, in its order.
inline std::vector<std::string> DriverStatNames(const std::string& ifname) {
  vtdm::Driver& drv = vtdm::GetDriver();
  int sock = drv.Socket(AF_INET, SOCK_DGRAM, 0);
  ethtool_drvinfo info = {};
  info.cmd = ETHTOOL_GDRVINFO;
  std::vector<std::string> out;
  if (drv.Ethtool(sock, ifname.c_str(), &info, sizeof info) == 0) {
    std::vector<char> buf(sizeof(ethtool_gstrings) + ETH_GSTRING_LEN * info.n_stats);
    auto* gs = reinterpret_cast<ethtool_gstrings*>(buf.data());
    gs->cmd = ETHTOOL_GSTRINGS;
    gs->string_set = ETH_SS_STATS;
    gs->len = info.n_stats;
    if (drv.Ethtool(sock, ifname.c_str(), gs, buf.size()) == 0)
      for (uint32_t i = 0; i < info.n_stats; ++i)
        out.emplace_back(reinterpret_cast<char*>(gs->data) + i * ETH_GSTRING_LEN);
  }
  drv.Close(sock);
  return out;
}

// The value the simulated driver gives statistic i (see StatNic).
inline uint64_t StatValue(size_t i) { return 1000 + 7 * i; }

// The value of the last statistic whose name matches (ignoring case when
// asked), or 0 when the driver has no such statistic.
inline uint64_t LastValueOf(const std::vector<std::string>& names, const char* name, bool anyCase) {
  uint64_t v = 0;
  for (size_t i = 0; i < names.size(); ++i)
    if (anyCase ? strcasecmp(names[i].c_str(), name) == 0 : names[i] == name) v = StatValue(i);
  return v;
}

inline const char* DriverOfFamily(vtdm::SimFamily f) {
  switch (f) {
    case vtdm::SimFamily::kWexa: return "wx3";
    case vtdm::SimFamily::kSecondGen: return "kzx2";
    case vtdm::SimFamily::kMorvik: return "kzx2x";
    case vtdm::SimFamily::kZr4: return "ozde";
    default: return "nicx";
  }
}

inline uint32_t NicTypeOfFamily(vtdm::SimFamily f) {
  switch (f) {
    case vtdm::SimFamily::kWexa: return VT_NIC_K377;
    case vtdm::SimFamily::kSecondGen: return VT_NIC_K373;
    case vtdm::SimFamily::kMorvik: return VT_NIC_K8V47;
    case vtdm::SimFamily::kZr4: return VT_NIC_K8YXX;
    default: return VT_NIC_NOT_SUPPORTED;
  }
}

// A simulated adapter of the family in the process's root whose statistic i
// reads StatValue(i), and the record the library keeps for it.
inline ADAPTER_INFO StatNic(const std::string& ifname, vtdm::SimFamily family) {
  vtdm::SimAdapterDesc d;
  d.ifname = ifname;
  d.family = family;
  d.busInfo = "0000:07:00.0";
  d.permMac = "02:6b:00:07:00:00";
  std::string err;
  EXPECT_TRUE(vtdm::CreateSimAdapter(vtdm::SysRoot(), d, &err)) << err;
  size_t n = DriverStatNames(ifname).size();
  std::string values;
  for (size_t i = 0; i < n; ++i) values += (i ? "," : "") + std::to_string(StatValue(i));
  EXPECT_TRUE(vtdm::SetSimState(vtdm::SysRoot(), ifname, "stats", values, &err)) << err;
  ADAPTER_INFO rec;
  memset(&rec, 0, sizeof rec);
  snprintf(rec.service_name, sizeof rec.service_name, "%s", ifname.c_str());
  snprintf(rec.driver_name, sizeof rec.driver_name, "%s", DriverOfFamily(family));
  rec.adapter.nic_type = NicTypeOfFamily(family);
  rec.bus_no = 7;
  rec.diag_fd = -1;
  rec.diag_sem = -1;
  return rec;
}

}  // namespace vtdm_test

#endif
