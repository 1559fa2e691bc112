// The Gorse family's resource reservations changed in-process on the demo
// model: "cfg Resource" of the function context on the demo's second
// generation function (eth1, a K375 chip: a pool of 1024 units, one unit an
// IPv4 connection), with its record served by the host API's double and the
// record written back read from the double. Expected values are the
// reservation rules worked out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ResourceModel.h"
#include "VbdCmdsProcessor.h"

namespace {

using vtdm_test::ConsoleOf;

constexpr char kGorseFunction[] = "03:00.00";

// NDIS on, iSCSI off, first come first served disabled or not.
GAM_RESOURCE_CONFIG_PARAMS GorseRecord(bool reserved) {
  GAM_RESOURCE_CONFIG_PARAMS r;
  memset(&r, 0, sizeof r);
  r.Version = 1;
  r.EnableNDIS = 1;
  r.FirstComeFirstServedDisabled = reserved ? 1 : 0;
  return r;
}

class GorseModel : public resource_test::ResourceModel {
 protected:
  void SetUp() override {
    resource_test::ResourceModel::SetUp();
    processor_.reset(new VbdCmdsProcessor(nullptr, "VBD", "-t", "use this command to query/configure vbd devices", 0, 0));
  }
  void TearDown() override {
    processor_.reset();
    resource_test::ResourceModel::TearDown();
  }

  int Cfg(const std::vector<std::string>& words, std::string* out) {
    CmdArgs args;
    for (const std::string& w : words) args.push_back(TslyStringT<char>(w.c_str()));
    int status = -1;
    *out = ConsoleOf([&] { status = VbdCmdsProcessor::CmdCfg(processor_.get(), args); });
    return status;
  }

  std::unique_ptr<VbdCmdsProcessor> processor_;
};

// Enabling iSCSI while reserving gives it the most connections the pool
// allows at 128 pending tasks: 1024 units, at most 128, and at most the
// chip's capacity 5888 / (64 + 66 + 5 rounded up to 136) = 43. First come
// first served reserves nothing.
TEST_F(GorseModel, EnablingIscsiReservesItsMaximum) {
  const struct {
    bool reserved;
    uint32_t connections;
  } cases[] = {{true, 43}, {false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reserved ? "reserved" : "first come first served");
    Serve(GorseRecord(c.reserved));
    api_double::resourceWrites.clear();
    ASSERT_NO_FATAL_FAILURE(Reconnect());
    SelectFunction(kGorseFunction);
    std::string out;
    EXPECT_EQ(0, Cfg({"Resource", "ISCSI=Enable"}, &out));
    EXPECT_EQ("", out);
    ASSERT_EQ(1u, api_double::resourceWrites.size());
    const GAM_RESOURCE_CONFIG_PARAMS& sent = api_double::resourceWrites[0];
    EXPECT_EQ(1, static_cast<int>(sent.EnableISCSI));
    EXPECT_EQ(1, static_cast<int>(sent.EnableNDIS));
    EXPECT_EQ(c.reserved ? 1 : 0, static_cast<int>(sent.FirstComeFirstServedDisabled));
    EXPECT_EQ(c.connections, static_cast<uint32_t>(sent.IscsiReservedConnections));
    EXPECT_EQ(128u, static_cast<uint32_t>(sent.IscsiPendingTask));
    EXPECT_EQ(0u, static_cast<uint32_t>(sent.ToeReservedConnections));
  }
}

// NDIS and iSCSI reserved on the K375: c iSCSI connections of p pending
// tasks, over IPv6 or not.
GAM_RESOURCE_CONFIG_PARAMS IscsiRecord(uint32_t c, uint32_t p, bool ipv6) {
  GAM_RESOURCE_CONFIG_PARAMS r = GorseRecord(true);
  r.EnableISCSI = 1;
  r.IscsiReservedConnections = c;
  r.IscsiPendingTask = p;
  r.ConfigIscsiIpv6 = ipv6 ? 1 : 0;
  return r;
}

// The IPv6 choices as read are in the model's flags (bits 0 and 1) and in
// its protocol flags, from which a change writes them: a change of another
// key writes iSCSI over IPv6 back as it was read.
TEST_F(GorseModel, AChangeWritesTheIpv6ChoiceBackAsRead) {
  Serve(IscsiRecord(10, 128, true));
  const TargetItem item = SelectFunction(kGorseFunction);
  auto* function = dynamic_cast<Function*>(item.GetDataObject());
  ASSERT_NE(nullptr, function);
  RESOURCE_CFG read;
  ASSERT_EQ(0u, function->GetResourceCfg(read));
  EXPECT_EQ(0x2u, read.Flags & 0x3u);
  EXPECT_EQ(0x2u, read.ProtocolFlags);
  // 20 connections over IPv6 take 60 of the 1024 units; at 128 pending
  // tasks the chip holds 43.
  std::string out;
  EXPECT_EQ(0, Cfg({"Resource", "ISCSICONN=20"}, &out));
  EXPECT_EQ("", out);
  ASSERT_EQ(1u, api_double::resourceWrites.size());
  const GAM_RESOURCE_CONFIG_PARAMS& sent = api_double::resourceWrites[0];
  EXPECT_EQ(20u, static_cast<uint32_t>(sent.IscsiReservedConnections));
  EXPECT_EQ(128u, static_cast<uint32_t>(sent.IscsiPendingTask));
  EXPECT_EQ(1, static_cast<int>(sent.ConfigIscsiIpv6));
  EXPECT_EQ(0, static_cast<int>(sent.ConfigToeIpv6));
  EXPECT_EQ(1, static_cast<int>(sent.EnableISCSI));
  EXPECT_EQ(1, static_cast<int>(sent.FirstComeFirstServedDisabled));
}

// ISCSIPROTOCOL: to IPv6 a connection costs three units, so 30 connections
// become 10; back to IPv4 the number stays.
TEST_F(GorseModel, TheIscsiProtocolTypeRecostsTheConnections) {
  const struct {
    GAM_RESOURCE_CONFIG_PARAMS record;
    const char* word;
    uint32_t connections;
    int ipv6;
  } cases[] = {{IscsiRecord(30, 128, false), "ISCSIPROTOCOL=Ipv6", 10, 1},
               {IscsiRecord(10, 128, true), "ISCSIPROTOCOL=ipv4", 10, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    Serve(c.record);
    api_double::resourceWrites.clear();
    ASSERT_NO_FATAL_FAILURE(Reconnect());
    SelectFunction(kGorseFunction);
    std::string out;
    EXPECT_EQ(0, Cfg({"Resource", c.word}, &out));
    EXPECT_EQ("", out);
    ASSERT_EQ(1u, api_double::resourceWrites.size());
    EXPECT_EQ(c.connections, static_cast<uint32_t>(api_double::resourceWrites[0].IscsiReservedConnections));
    EXPECT_EQ(c.ipv6, static_cast<int>(api_double::resourceWrites[0].ConfigIscsiIpv6));
  }
}

// More pending tasks per connection: 100 connections of 32 tasks fit, but
// at 128 tasks the chip holds 5888 / 136 = 43.
TEST_F(GorseModel, MorePendingTasksCapTheConnectionsAtTheChipsCapacity) {
  Serve(IscsiRecord(100, 32, false));
  SelectFunction(kGorseFunction);
  std::string out;
  EXPECT_EQ(0, Cfg({"Resource", "ISCSIPT=128"}, &out));
  EXPECT_EQ("", out);
  ASSERT_EQ(1u, api_double::resourceWrites.size());
  EXPECT_EQ(128u, static_cast<uint32_t>(api_double::resourceWrites[0].IscsiPendingTask));
  EXPECT_EQ(43u, static_cast<uint32_t>(api_double::resourceWrites[0].IscsiReservedConnections));
}

// Disabling iSCSI frees its reservation; disabling NDIS while iSCSI is off
// is refused and writes nothing.
TEST_F(GorseModel, ProtocolSwitchesFollowTheirRules) {
  Serve(IscsiRecord(10, 128, false));
  SelectFunction(kGorseFunction);
  std::string out;
  EXPECT_EQ(0, Cfg({"Resource", "ISCSI=Disable"}, &out));
  EXPECT_EQ("", out);
  ASSERT_EQ(1u, api_double::resourceWrites.size());
  EXPECT_EQ(0, static_cast<int>(api_double::resourceWrites[0].EnableISCSI));
  EXPECT_EQ(1, static_cast<int>(api_double::resourceWrites[0].EnableNDIS));
  EXPECT_EQ(0u, static_cast<uint32_t>(api_double::resourceWrites[0].IscsiReservedConnections));

  GAM_RESOURCE_CONFIG_PARAMS ndisOnly = GorseRecord(true);
  ndisOnly.IscsiPendingTask = 128;
  Serve(ndisOnly);
  api_double::resourceWrites.clear();
  ASSERT_NO_FATAL_FAILURE(Reconnect());
  SelectFunction(kGorseFunction);
  EXPECT_EQ(0, Cfg({"Resource", "NDIS=Disable"}, &out));
  EXPECT_EQ("\t\tDisable NDIS is not allowed right now.\n\t\tEither NDIS or iSCSI has to be present.\n", out);
  EXPECT_TRUE(api_double::resourceWrites.empty());
}

// NDIS is listed from its own flag (bit 2), whatever the IPv6 flags say.
TEST_F(GorseModel, AllKeysListNdisFromItsOwnFlag) {
  GAM_RESOURCE_CONFIG_PARAMS ndisOnly = GorseRecord(true);
  Serve(ndisOnly);
  SelectFunction(kGorseFunction);
  std::string out;
  EXPECT_EQ(0, Cfg({"Resource"}, &out));
  EXPECT_EQ(
      "\nResource Reservations\n---------------------\n"
      "Offload Configuration:\t\t\tReserved Resources\n\n"
      "Pre-Allocated Resources:\t\tNDIS\n\n"
      "TCP Offload Engine(TOE)\n  TOE Connections:\t\t\t0\n  TOE Allocation(%):\t\t\t0\n"
      "  TOE Protocol Type:\t\t\tN/A\n"
      "iSCSI Offload Engine\n  iSCSI Connections:\t\t\t0\n  iSCSI Allocation(%):\t\t\t0\n"
      "  iSCSI Protocol Type:\t\t\tN/A\n"
      "  iSCSI Pending Tasks Per Connection:\t128\n"
      "Pre-Allocated Resources(%):\t\t0\n"
      "Unavailable(%):\t\t\t\t100\n"
      "Unreserved(%):\t\t\t\t0\n",
      out);
}

// An offload mode other than the two is refused with the usage status and
// no text; nothing is written.
TEST_F(GorseModel, AnUnknownOffloadModeIsAUsageFault) {
  Serve(GorseRecord(true));
  SelectFunction(kGorseFunction);
  std::string out;
  EXPECT_EQ(2, Cfg({"Resource", "CONFIG=SHARED"}, &out));
  EXPECT_EQ("", out);
  EXPECT_TRUE(api_double::resourceWrites.empty());
}

}  // namespace
