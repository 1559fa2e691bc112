// The port's boot agent settings (range checks before anything reaches the
// adapter, the UEFI marker of the maker's boards, one Zr4 function's boot
// protocol) and its DCBX and PFC frame counters, on the small port host.
#include "PortTestHost.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using vtdm_test::LonePort;
using vtdm_test::PortAccess;
using vtdm_test::PortTestHost;

class PortBootOnHost : public ::testing::Test {
 protected:
  std::vector<uint8_t> Nvram(const char* ifname) {
    return vtdm_test::ReadBytes(vtdm::SimAdapterDir(host_.root(), ifname) + "/nvram.bin");
  }
  PortTestHost host_;
};

RBX_BOOT_CFG_INFO Settings() {
  RBX_BOOT_CFG_INFO s;
  s.OptionROM = true;
  s.BootProtocol = 1;  // PXE
  s.BootStrapType = 2;
  s.BannerEnabled = true;
  s.BannerTimeout = 7;
  s.HotKey = 1;
  s.LinkSpeed = 8;
  s.PrebootWakeOnLAN = true;
  s.VLANMode = true;
  s.VLANID = 300;
  s.BootRetryCount = 3;
  s.valid = 1;
  return s;
}

TEST_F(PortBootOnHost, SettingsWrittenReadBack) {
  LonePort port({"eth4"}, 0);  // Morvik: the block sits in NVRAM
  const RBX_BOOT_CFG_INFO s = Settings();
  ASSERT_EQ(eOk, port->SetBootCfgInfo(s));
  RBX_BOOT_CFG_INFO r;
  ASSERT_EQ(eOk, port->GetBootCfgInfo(r));
  EXPECT_EQ(1u, r.valid);
  EXPECT_TRUE(r.OptionROM);
  EXPECT_EQ(1u, r.BootProtocol);
  EXPECT_EQ(2u, r.BootStrapType);
  EXPECT_TRUE(r.BannerEnabled);
  EXPECT_EQ(7u, r.BannerTimeout);
  EXPECT_EQ(1u, r.HotKey);
  EXPECT_EQ(8u, r.LinkSpeed);
  EXPECT_TRUE(r.PrebootWakeOnLAN);
  EXPECT_TRUE(r.VLANMode);
  EXPECT_EQ(300u, r.VLANID);
  EXPECT_EQ(3u, r.BootRetryCount);
  EXPECT_EQ(0u, r.prevent_iscsi) << "not one of the boards that keep their UEFI boot mode";
}

// Each setting at its largest accepted value passes; one above is refused
// with nothing written to the adapter and the next read unchanged.
TEST_F(PortBootOnHost, EachSettingIsBoundedBeforeAnythingIsWritten) {
  LonePort port({"eth4"}, 0);
  ASSERT_EQ(eOk, port->SetBootCfgInfo(Settings()));
  struct Case {
    const char* name;
    U32 RBX_BOOT_CFG_INFO::*field;
    U32 largest;
  };
  const Case cases[] = {
      {"BootProtocol", &RBX_BOOT_CFG_INFO::BootProtocol, 5},
      {"BootStrapType", &RBX_BOOT_CFG_INFO::BootStrapType, 3},
      {"BannerTimeout", &RBX_BOOT_CFG_INFO::BannerTimeout, 15},
      {"HotKey", &RBX_BOOT_CFG_INFO::HotKey, 1},
      {"LinkSpeed", &RBX_BOOT_CFG_INFO::LinkSpeed, 13},
      {"VLANID", &RBX_BOOT_CFG_INFO::VLANID, 1023},
  };
  for (const Case& c : cases) {
    RBX_BOOT_CFG_INFO s = Settings();
    s.*c.field = c.largest;
    ASSERT_EQ(eOk, port->SetBootCfgInfo(s)) << c.name;
    RBX_BOOT_CFG_INFO before;
    ASSERT_EQ(eOk, port->GetBootCfgInfo(before));
    EXPECT_EQ(c.largest, before.*c.field) << c.name;
    const std::vector<uint8_t> image = Nvram("eth4");
    s.*c.field = c.largest + 1;
    s.BootRetryCount = 9;  // would show if anything were written
    EXPECT_EQ(eInvalidSettings, port->SetBootCfgInfo(s)) << c.name;
    EXPECT_EQ(image, Nvram("eth4")) << c.name << ": the adapter's NVRAM is untouched";
    RBX_BOOT_CFG_INFO after;
    ASSERT_EQ(eOk, port->GetBootCfgInfo(after));
    EXPECT_EQ(c.largest, after.*c.field) << c.name;
    EXPECT_EQ(3u, after.BootRetryCount) << c.name;
  }
}

TEST_F(PortBootOnHost, RefusedWithoutFunctionsOrAValidRecord) {
  LonePort port({"eth4"}, 0);
  RBX_BOOT_CFG_INFO s = Settings();
  s.valid = 0;
  const std::vector<uint8_t> image = Nvram("eth4");
  EXPECT_EQ(eFailed, port->SetBootCfgInfo(s));
  EXPECT_EQ(image, Nvram("eth4"));
  PortAccess::Handles(port.get()).clear();
  EXPECT_EQ(eFailed, port->SetBootCfgInfo(Settings()));
  RBX_BOOT_CFG_INFO r;
  r.valid = 5;
  EXPECT_EQ(eFailed, port->GetBootCfgInfo(r));
  EXPECT_EQ(0u, r.valid);
}

// Boards of the maker with subsystem 0x1006 to 0x1008 (or of partner D) are
// written with the marker that keeps their UEFI boot mode; others with 0.
TEST_F(PortBootOnHost, UefiMarkerOnTheMakersBoards) {
  struct Case {
    U32 subVendor, subId, marker;
  };
  const Case cases[] = {{0x1E6B, 0x1007, 0x669955AA},
                        {0x1E6B, 0x1009, 0},
                        {0x1E6F, 0x0001, 0x669955AA},
                        {0x1E6C, 0x1007, 0}};
  for (const Case& c : cases) {
    LonePort port({"eth4"}, 0);
    Vt_ADAPTER_INFO_EX& a = PortAccess::Adapt(port.get())[0];
    a.vendor_id = 0x1E6B;
    a.subsystem_vendor_id = c.subVendor;
    a.subsystem_id = c.subId;
    RBX_BOOT_CFG_INFO s = Settings();
    s.prevent_iscsi = 0x12345678;  // the caller's value is never sent
    ASSERT_EQ(eOk, port->SetBootCfgInfo(s));
    RBX_BOOT_CFG_INFO r;
    ASSERT_EQ(eOk, port->GetBootCfgInfo(r));
    EXPECT_EQ(c.marker, r.prevent_iscsi) << std::hex << c.subVendor << "/" << c.subId;
  }
  // A Zr4 port never carries it.
  LonePort zr4({"eth2"}, 0);
  Vt_ADAPTER_INFO_EX& a = PortAccess::Adapt(zr4.get())[0];
  a.vendor_id = 0x1E6B;
  a.subsystem_vendor_id = 0x1E6B;
  a.subsystem_id = 0x1007;
  ASSERT_EQ(eOk, zr4->SetBootCfgInfo(Settings()));
  RBX_BOOT_CFG_INFO r;
  ASSERT_EQ(eOk, zr4->GetBootCfgInfo(r));
  EXPECT_EQ(0u, r.prevent_iscsi);
}

// Only the chosen function's boot protocol changes; the port's own settings
// stay as they were.
TEST_F(PortBootOnHost, Zr4FunctionBootProtocolAlone) {
  LonePort port({"eth2"}, 0);
  ASSERT_EQ(eOk, port->SetBootCfgInfo(Settings()));
  Vt_ADAPTER_INFO_EX fn = PortAccess::Adapt(port.get())[0];
  U32 iscsi = 4;
  ASSERT_EQ(eOk, port->SetZr4BootProtocol(fn, iscsi));
  const U32 location = fn.domain_no << 16 | fn.bus_no << 8 | fn.device_no << 3 | fn.function_no;
  RBX_BOOT_CFG_INFO selected;
  selected.prevent_fcoe = location;
  ASSERT_EQ(eOk, port->GetBootCfgInfo(selected));
  EXPECT_EQ(4u, selected.BootProtocol);
  EXPECT_EQ(location, selected.prevent_fcoe);
  RBX_BOOT_CFG_INFO own;
  ASSERT_EQ(eOk, port->GetBootCfgInfo(own));
  EXPECT_EQ(1u, own.BootProtocol) << "the port's PXE setting";
  EXPECT_EQ(300u, own.VLANID);
  // The function's protocol passes the same range check.
  U32 bad = 6;
  EXPECT_EQ(eInvalidSettings, port->SetZr4BootProtocol(fn, bad));
  ASSERT_EQ(eOk, port->GetBootCfgInfo(selected));
  EXPECT_EQ(4u, selected.BootProtocol);
}

// The DCB netlink exchange reports no frame counters: every counter reads as
// not available (all ones).
TEST_F(PortBootOnHost, FrameCountersOfTheDcbxExchange) {
  LonePort port({"eth4"}, 0);
  PHYSICAL_PORT_STATS_R_INFO s;
  ASSERT_EQ(eOk, port->GetPhyPortStatsInfo(s));
  EXPECT_EQ(1u, s.valid);
  EXPECT_EQ(0xFFFFFFFFull, s.DCBXFramesSent) << "widened from 32 bits";
  EXPECT_EQ(0xFFFFFFFFull, s.DCBXFramesReceived);
  EXPECT_EQ(0xFFFFFFFFFFFFFFFFull, s.PFCFramesSent);
  EXPECT_EQ(0xFFFFFFFFFFFFFFFFull, s.PFCFramesReceived);
  // No function answers: the last code, mapped; valid stays 0.
  std::string err;
  ASSERT_TRUE(vtdm::SetSimFault(host_.root(), "eth4", "dcb.cee_get", 5, &err)) << err;
  ASSERT_TRUE(vtdm::SetSimFault(host_.root(), "eth4", "socket.netlink", 5, &err)) << err;
  PHYSICAL_PORT_STATS_R_INFO f;
  f.valid = 7;
  EXPECT_NE(eOk, port->GetPhyPortStatsInfo(f));
  EXPECT_EQ(0u, f.valid);
  // A port without functions answers 0 with nothing filled.
  PortAccess::Handles(port.get()).clear();
  PHYSICAL_PORT_STATS_R_INFO none;
  EXPECT_EQ(eOk, port->GetPhyPortStatsInfo(none));
  EXPECT_EQ(0u, none.valid);
}

TEST_F(PortBootOnHost, QosViewIsNotServed) {
  LonePort port({"eth4"}, 0);
  QOS_DCBX_PARAMS q;
  U8 buffer[16];
  U32 len = sizeof buffer;
  EXPECT_EQ(eNotSupported, port->GetQoSDCBXParams(q));
  EXPECT_EQ(eNotSupported, port->GetQoSDCBXParamsBuffer(buffer, &len));
}

}  // namespace
