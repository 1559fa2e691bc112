// The named statistics of a NIC device on a Zr4 adapter of the KL kind,
// whose functions also give the forward-error-correction counters.
#include "ModelOnHost.h"
#include "SysRoot.h"
#include "TestRoot.h"
#include "TmFunction.h"
#include "TmHost.h"
#include "TmNdisDevice.h"
#include "TmPhysicalAdapter.h"
#include "TmPhysicalPort.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace vtdm_test;

namespace {

const char kKlHost[] =
    "host kl-host\n"
    "os redhat 7.6\n"
    "adapter zr4 device=0x8070 bus=0x05 slot=4\n"
    "port eth0 ipv4=192.168.60.11/24\n"
    "port eth1 ipv4=192.168.61.11/24\n";

std::vector<std::string> Names(const std::vector<NAME_VALUE_PAIR>& list) {
  std::vector<std::string> names;
  for (const NAME_VALUE_PAIR& p : list) names.push_back(p.Name.GetString());
  return names;
}

}  // namespace

TEST(NdisStatsOnKlAdapter, FecCountersFollowTheGeneralGroup) {
  ModelOnHost kl(kKlHost);
  {
    TmHostPtr host = GetTmHost();
    ASSERT_EQ(1u, host->GetPhyAdaptersCount());
    TmPhysicalAdapterPtr adapter;
    ASSERT_EQ(eOk, host->GetPhyAdapter(U16{0}, adapter));
    TmPhysicalPortPtr port;
    ASSERT_EQ(eOk, adapter->GetPhyPort(U16{0}, port));
    TmFunctionPtr func;
    ASSERT_EQ(eOk, port->GetFunction(U16{0}, func));
    Vt_ADAPTER_INFO_EX rec;
    func->GetVtAdapterInfo(rec);
    ASSERT_NE(0u, rec.flags & VTMAPI_VTMK8YXX_KLDEVICE);
    ASSERT_EQ(0u, rec.flags & VTMAPI_VTMK8YXX_KLPDEVICE);
    TmNdisDevicePtr nic;
    ASSERT_EQ(eOk, func->GetNdisDevice(nic));

    std::vector<NAME_VALUE_PAIR> list;
    ASSERT_EQ(eOk, nic->GetStatsInfo_V2(list));
    std::vector<std::string> names = Names(list);
    ASSERT_EQ(73u + 4u + 19u, names.size());
    EXPECT_EQ("Transmit Late Collisions", names[72]);
    EXPECT_EQ("FEC Mode", names[73]);
    EXPECT_EQ("FEC Core Err Count", names[74]);
    EXPECT_EQ("FEC UnCore Err Count", names[75]);
    EXPECT_EQ("FEC Rsvd", names[76]);
    EXPECT_EQ("Chip Mode", names[77]);  // no "Tx Pre2 Fir" without the KLP flag

    // The function copies the FEC counters whatever its flags.
    NDIS_TSLY_STATS_INFO vltn;
    ASSERT_EQ(eOk, func->GetNICVltnStatsInfo(vltn));
    EXPECT_EQ(list[73].Value, vltn.FecMode);
    EXPECT_EQ(list[74].Value, vltn.FecCoreErrCnt);
  }
}
