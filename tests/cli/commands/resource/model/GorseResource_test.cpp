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
