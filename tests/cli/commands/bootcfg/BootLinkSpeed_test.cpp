// The option ROM's link speed text of a port whose media runs at one speed,
// on the ports of the Windows stand-in agent's resource host
// (tests/support/winagent/WinResourceFixture.h), whose functions carry the
// PHY configuration words the text depends on: the Gorse adapter's port
// has a fixed-speed PHY and shows "10G" where the code says auto-negotiate;
// the Morvik adapter's port has one too, but its second PHY word names a
// media that negotiates, so it stays "AutoNeg". Every other code keeps its
// text.
#include <gtest/gtest.h>

#include <string>

#include "CmdSettingsObj.h"
#include "DataContainer.h"
#include "Host.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"
#include "PhysicalPortBootCfgCxtInfo.h"
#include "WinAgentStandIn.h"
#include "WinResourceFixture.h"

namespace {

namespace rfx = win_resource_fixture;

class BootLinkSpeed : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(agent_.Registered());
    ASSERT_EQ(0u, DataContainer::GetInstance()->ConnectHost(&profile_, true, false, nullptr));
  }
  void TearDown() override { DataContainer::DeleteInstance(); }

  // The one port of the adapter of the handle; null when there is none.
  PhysicalPort* PortOf(int32_t adapterId) {
    for (DataObject* host : DataContainer::GetInstance()->GetHosts())
      for (DataObject* adapter : static_cast<Host*>(host)->GetAdapters())
        if (adapter->GetHandle() == static_cast<uint32_t>(adapterId))
          for (DataObject* port : static_cast<PhysicalAdapter*>(adapter)->GetPorts())
            return static_cast<PhysicalPort*>(port);
    return nullptr;
  }

  WinAgentStandIn agent_{"", "resource"};
  CmdSettingsObj profile_{"127.0.0.1", 0, "http", "root", "secret", kConnTypeRemote, false, "basic", nullptr};
};

std::string SpeedText(uint32_t code, PhysicalPort* port) {
  return PhysicalPortBootCfgCxtInfo::GetLinkSpeedText(code, port).GetString();
}

TEST_F(BootLinkSpeed, AutoNegotiationOfASpeedLockedMediaIsTenGigabit) {
  PhysicalPort* morvik = PortOf(rfx::kFunctions[0].adapterId);
  PhysicalPort* gorse = PortOf(rfx::kFunctions[1].adapterId);
  ASSERT_NE(nullptr, morvik);
  ASSERT_NE(nullptr, gorse);
  EXPECT_TRUE(gorse->IsSpeedLockedMedia());
  EXPECT_FALSE(gorse->HasSpeedMediaOverride());
  EXPECT_EQ("10G", SpeedText(0, gorse));
  EXPECT_TRUE(morvik->IsSpeedLockedMedia());
  EXPECT_TRUE(morvik->HasSpeedMediaOverride());
  EXPECT_EQ("AutoNeg", SpeedText(0, morvik));
  // The other codes are the same on either port.
  const struct {
    uint32_t code;
    const char* text;
  } codes[] = {{6, "1000M Full"}, {8, "10G"}, {14, "50G"}, {17, "100G"}, {19, ""}};
  for (const auto& c : codes) {
    EXPECT_EQ(c.text, SpeedText(c.code, gorse)) << c.code;
    EXPECT_EQ(c.text, SpeedText(c.code, morvik)) << c.code;
  }
  // Neither port offers BriskAN: its extended speed is not known.
  EXPECT_EQ("UNKNOWN", std::string(PhysicalPortBootCfgCxtInfo::GetExtendedSpeedText(gorse).GetString()));
}

}  // namespace
