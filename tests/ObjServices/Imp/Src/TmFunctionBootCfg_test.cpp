// A Zr4 function's FCoE and iSCSI boot configuration images on the demo
// host's tree: the function's port block decoded from hand-laid images, and
// writes refused before anything changes (the next read is the same).
#include "ModelOnHost.h"
#include "TestRoot.h"
#include "TmFCoETypes.h"
#include "TmFunction.h"
#include "TmFunctionImp.h"
#include "TmHost.h"
#include "TmIscsiCfgTypes.h"
#include "TmPhysicalAdapter.h"
#include "TmPhysicalPort.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace vtdm_test;

// Puts hand-made images straight into the buffers a function keeps, so the decoding can be tested
// with any content and length. Buffer and length must be replaced together, because the length
// tells how much of the buffer may be read.
struct TmFunctionBootCfgTestAccess {
  // The cast is unchecked and relies on impObj() giving the function's TmFunctionImp.
  static TmFunctionImp* Imp(TmFunction* f) { return static_cast<TmFunctionImp*>(f->impObj()); }
  static void KeepFcoe(TmFunction* f, const std::vector<U8>& image) {
    TmFunctionImp* i = Imp(f);
    // Frees the image kept before; deleting a null pointer does nothing, so a function without an
    // image works too. The new buffer must come from new[] to match this delete[].
    delete[] i->mpFCoEBootCfgBuffer;
    i->mpFCoEBootCfgBuffer = new U8[image.size()];
    memcpy(i->mpFCoEBootCfgBuffer, image.data(), image.size());
    i->muFCoEBootCfgLength = static_cast<U32>(image.size());
  }
  static void KeepIscsi(TmFunction* f, const std::vector<U8>& image) {
    TmFunctionImp* i = Imp(f);
    delete[] i->mpiSCSIBootCfgBuffer;
    i->mpiSCSIBootCfgBuffer = new U8[image.size()];
    memcpy(i->mpiSCSIBootCfgBuffer, image.data(), image.size());
    i->muiSCSIBootCfgLength = static_cast<U32>(image.size());
  }
  // Returns a reference, not a copy, so a test can change the port count in place and has to put
  // it back.
  static Vt_TSLY_ADAPTER_INFO_EX& Tsly(TmFunction* f) { return Imp(f)->mTslyAdapt; }
};

namespace {

using BA = TmFunctionBootCfgTestAccess;

// Lowest byte first: 0x10042 is stored as 42 00 01 00.
void Put32(std::vector<U8>& b, size_t at, U32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<U8>(v >> (8 * i));
}
// Copies no terminator. The text ends because the images are zero-filled beforehand.
void PutText(std::vector<U8>& b, size_t at, const char* s) { memcpy(&b[at], s, strlen(s)); }

// One demo host serves the whole suite, so what a test leaves in a function is seen by the next.
// Each test therefore installs its own images before reading.
class BootCfgOnDemo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    demo_ = new ModelOnHost("demo");
    demo_->Start();
  }
  static void TearDownTestSuite() {
    delete demo_;
    demo_ = nullptr;
  }
  // The first function of an adapter of the Zr4 family or of another.
  static TmFunctionPtr First(bool zr4) {
    TmHost* host = demo_->host();
    // Looks only at port 0 and function 0 of each adapter. Adapters where either is absent are
    // passed over.
    for (U32 a = 0; a < host->GetPhyAdaptersCount(); ++a) {
      TmPhysicalAdapterPtr adapter;
      if (host->GetPhyAdapter(static_cast<U16>(a), adapter) != eOk) continue;
      TmPhysicalPortPtr port;
      TmFunctionPtr func;
      if (adapter->GetPhyPort(static_cast<U16>(0), port) != eOk || port->GetFunction(static_cast<U16>(0), func) != eOk) continue;
      // Both the family and the exact NIC type must fit, so an adapter of a third kind is not
      // taken for either.
      if (func->IsZr4() == zr4 && adapter->NicType() == (zr4 ? kNIC_TSLYK8YXX : kNIC_TSLYK8V47)) return func;
    }
    // A null pointer means no adapter fitted; the tests assert on it before use.
    return TmFunctionPtr();
  }
  // The byte offset of the function's port block: the function number
  // modulo the adapter's port count picks one of the four blocks after the
  // 4-byte header.
  static size_t Block(TmFunction* f, size_t stride) {
    const Vt_TSLY_ADAPTER_INFO_EX& t = BA::Tsly(f);
    // Guards the modulo below against division by zero. The function returns a value, so it
    // records the failure with ADD_FAILURE instead of an ASSERT, which needs a void return.
    if (t.uMaxPhyPorts == 0) {
      ADD_FAILURE() << "the demo's Zr4 function has a port count";
      return 4;
    }
    // With a stride of 2048, function 5 on a four-port adapter gets block 5 % 4 = 1, at 4 + 2048 =
    // 2052.
    return 4 + stride * (t.tsly_info.function_no % t.uMaxPhyPorts);
  }
  static ModelOnHost* demo_;
};
ModelOnHost* BootCfgOnDemo::demo_ = nullptr;

std::vector<U8> FcoeImage(size_t at) {
  // The full length of the image: the 4-byte header and four blocks of 2048 bytes. Only the block
  // at the given offset is filled, so decoding another one would give zeros.
  std::vector<U8> b(8196, 0);
  Put32(b, at + 36, 0x4 | 0x1);                 // FIP VLAN discovery, another bit kept
  // 10 * 256 + 5 is 0x0A05: the delay sits in the second byte, the time-out in the lowest.
  Put32(b, at + 40, 10 * 256 + 5);              // link-up delay 10, fabric time-out 5
  // 57344 + 4095 is 0xEFFF: the priority starts at bit 13 and the VLAN lies below it. Both are the
  // largest values a write accepts.
  Put32(b, at + 164, 7 * 8192 + 4095);          // priority 7, VLAN 4095
  for (int i = 0; i < 8; ++i) b[at + 168 + i] = static_cast<U8>(0x20 + i);  // WWNN
  for (int i = 0; i < 8; ++i) b[at + 176 + i] = static_cast<U8>(0x50 + i);  // WWPN
  // Each target entry takes 128 bytes. The first stays zero, so the test can tell a disabled entry
  // from an enabled one.
  const size_t t1 = at + 292 + 128;             // second boot target
  Put32(b, t1, 1);
  for (int i = 0; i < 8; ++i) b[t1 + 4 + i] = static_cast<U8>(0xA0 + i);
  // The bit above the low 16 must be dropped: 0x10042 is expected back as 0x42.
  Put32(b, t1 + 12, 0x10042);                   // LUN: low 16 bits
  return b;
}

// Each expected value is one that FcoeImage laid into the block belonging to this function.
TEST_F(BootCfgOnDemo, FcoePortBlockDecoded) {
  TmFunctionPtr f = First(true);
  ASSERT_TRUE(f) << "the demo host has a Zr4 adapter";
  BA::KeepFcoe(f, FcoeImage(Block(f, 2048)));
  FCOE_BOOT_CFG_INFO info;
  ASSERT_EQ(eOk, f->GetFCoEBootCfgInfo(info));
  EXPECT_EQ(1u, info.valid);
  EXPECT_TRUE(info.FIPVLANDiscovery);
  EXPECT_EQ(10, info.LinkUpDelay);
  EXPECT_EQ(5, info.FabricDiscoveryTimeout);
  EXPECT_EQ(7, info.FIPPriority);
  EXPECT_EQ(4095, info.FIPVLAN);
  EXPECT_EQ(0x20, info.WWNN[0]);
  EXPECT_EQ(0x27, info.WWNN[7]);
  EXPECT_EQ(0x57, info.WWPN[7]);
  EXPECT_FALSE(info.BootSourceInfo[0].Enabled);
  EXPECT_TRUE(info.BootSourceInfo[1].Enabled);
  EXPECT_EQ(0xA7, info.BootSourceInfo[1].WWPN[7]);
  EXPECT_EQ(0x42, info.BootSourceInfo[1].LUN);
}

// A priority above 7 or a VLAN of 4096 or more is refused before the kept
// image is touched: the next read gives what the image held.
TEST_F(BootCfgOnDemo, FcoeRefusedWriteLeavesTheNextReadUnchanged) {
  TmFunctionPtr f = First(true);
  ASSERT_TRUE(f);
  BA::KeepFcoe(f, FcoeImage(Block(f, 2048)));
  // The first two cases break one limit each by the smallest step, and the last breaks both with
  // the largest values the types hold.
  struct Case {
    U8 priority;
    U16 vlan;
  } cases[] = {{8, 10}, {0, 4096}, {255, 65535}};
  for (const Case& c : cases) {
    FCOE_BOOT_CFG_INFO w;
    // These settings are acceptable in themselves and differ from the image, so a write that
    // stored them before checking priority and VLAN would show in the read below.
    w.FIPVLANDiscovery = false;
    w.LinkUpDelay = 1;
    w.FabricDiscoveryTimeout = 2;
    w.FIPPriority = c.priority;
    w.FIPVLAN = c.vlan;
    EXPECT_EQ(eSetFCoEBootCfgFailed, f->SetFCoEBootCfgInfo(w)) << int(c.priority) << " " << c.vlan;
    FCOE_BOOT_CFG_INFO r;
    ASSERT_EQ(eOk, f->GetFCoEBootCfgInfo(r));
    EXPECT_TRUE(r.FIPVLANDiscovery);
    EXPECT_EQ(10, r.LinkUpDelay);
    EXPECT_EQ(5, r.FabricDiscoveryTimeout);
    EXPECT_EQ(7, r.FIPPriority);
    EXPECT_EQ(4095, r.FIPVLAN);
  }
}

// The port argument is the index of the block that starts at the given offset; callers derive it
// as (at - 4) / 6144, so the two always agree.
std::vector<U8> IscsiImage(size_t at, U32 port) {
  // The 4-byte header and four blocks of 6144 bytes.
  std::vector<U8> b(24580, 0);
  Put32(b, at + 0, 0x30 | (port + 4));               // target is the first disk
  Put32(b, at + 24, 0x1 | 0x4 | 0x10 | 0x100);       // CHAP, DHCP target, HBA, independent portal
  // Two 16-bit halves in one word: 60 << 16 | 15 is 0x003C000F.
  Put32(b, at + 28, (60u << 16) | 15);               // login 60, DHCP 15
  PutText(b, at + 32, "vendor-x");
  // Address, mask, gateway and the two DNS servers follow each other, four bytes apiece in the
  // order they are written, from offset 536 to 555.
  const U8 v4[5][4] = {{192, 168, 1, 10}, {255, 255, 255, 0}, {192, 168, 1, 1}, {10, 0, 0, 53}, {10, 0, 0, 54}};
  for (int i = 0; i < 5; ++i) memcpy(&b[at + 536 + 4 * i], v4[i], 4);
  PutText(b, at + 816, "iqn.2026-01.test:host");
  PutText(b, at + 1072, "chapuser");
  // The next field starts right behind, at 1344, and its lowest byte is 0x2C, a comma. A reader
  // that did not stop after 16 characters would add it to the secret.
  memcpy(&b[at + 1328], "0123456789abcdef", 16);     // full width, no terminator
  Put32(b, at + 1344, 300);
  Put32(b, at + 1348, 0x2);
  const size_t t = at + 1816;
  Put32(b, t, 1);
  Put32(b, t + 4, 3260);
  const U8 ta[4] = {192, 168, 1, 200};
  memcpy(&b[t + 40], ta, 4);
  // As with the FCoE LUN, the bits above the low 16 are dropped, and 0x30007 is read as 7.
  Put32(b, t + 60, 0x30007);
  PutText(b, t + 68, "iqn.2026-01.test:target");
  return b;
}

TEST_F(BootCfgOnDemo, IscsiPortBlockDecoded) {
  TmFunctionPtr f = First(true);
  ASSERT_TRUE(f);
  const size_t at = Block(f, 6144);
  // Turns the offset back into the block index: 4 + 6144 gives 1.
  BA::KeepIscsi(f, IscsiImage(at, static_cast<U32>((at - 4) / 6144)));
  ISCSI_BOOT_CFG_INFO info;
  ASSERT_EQ(eOk, f->GetiSCSIBootCfgInfo(info));
  EXPECT_EQ(1u, info.valid);
  EXPECT_TRUE(info.ChapAuthentication);
  EXPECT_FALSE(info.UseDHCPForInitiator);
  EXPECT_TRUE(info.UseDHCPForTargetInfo);
  EXPECT_TRUE(info.HBAMode);
  // This bit and the one for the initiator's DHCP are clear in the image, which shows that each
  // flag is taken from its own bit.
  EXPECT_FALSE(info.UseTCPTimestamp);
  EXPECT_TRUE(info.MPIOInfo.UseIndependentTargetPortal);
  EXPECT_TRUE(info.MPIOInfo.UseIndependentTargetName);
  EXPECT_TRUE(info.TargetAsFirstHDD);
  EXPECT_EQ(1, info.IPMode);
  EXPECT_EQ(15, info.DHCPRequestTimeout);
  EXPECT_EQ(60, info.TargetLoginTimeout);
  EXPECT_EQ(300, info.VLANID);
  EXPECT_STREQ("vendor-x", info.DHCPVendorID);
  EXPECT_STREQ("192.168.1.10", info.IPAddress);
  EXPECT_STREQ("255.255.255.0", info.IPSubnetMask);
  EXPECT_STREQ("192.168.1.1", info.IPGateway);
  EXPECT_STREQ("10.0.0.53", info.IPDNS1);
  EXPECT_STREQ("10.0.0.54", info.IPDNS2);
  EXPECT_STREQ("iqn.2026-01.test:host", info.InitiatorName);
  EXPECT_STREQ("chapuser", info.ChapID);
  EXPECT_STREQ("0123456789abcdef", info.ChapSecret);
  EXPECT_TRUE(info.BootSourceInfo[0].Enabled);
  EXPECT_EQ(3260, info.BootSourceInfo[0].TCPPort);
  EXPECT_EQ(7, info.BootSourceInfo[0].LUN);
  EXPECT_STREQ("192.168.1.200", info.BootSourceInfo[0].Address);
  EXPECT_STREQ("iqn.2026-01.test:target", info.BootSourceInfo[0].Name);
  EXPECT_FALSE(info.BootSourceInfo[1].Enabled);
}

// An address that does not parse is refused with its own status before the
// kept image is touched.
TEST_F(BootCfgOnDemo, IscsiRefusedWriteLeavesTheNextReadUnchanged) {
  TmFunctionPtr f = First(true);
  ASSERT_TRUE(f);
  const size_t at = Block(f, 6144);
  BA::KeepIscsi(f, IscsiImage(at, static_cast<U32>((at - 4) / 6144)));
  struct Case {
    // Each row holds one bad address: an octet of 300, plain text, an IPv4 address of three parts,
    // and an IPv6 address with two "::". The first of each mode spoils the initiator's DNS and the
    // second the target, which have separate statuses.
    U16 mode;
    const char* dns2;
    const char* target;
    ErrorStatus expected;
  } cases[] = {
      {1, "10.0.0.300", "192.168.9.9", eSetBootCfgInitiatorIPv4Failed},
      {2, "nope", "::1", eSetBootCfgInitiatorIPv6Failed},
      {1, "10.0.0.9", "192.168.9", eInvalidBootSrcIP4AddFailed},
      {2, "::2", "fe80::1::2", eInvalidBootSrcIP6AddFailed},
  };
  for (const Case& c : cases) {
    ISCSI_BOOT_CFG_INFO w;
    w.IPMode = c.mode;
    // A valid address of the row's family fills the remaining fields, so that just the row's own
    // bad one can cause the refusal.
    const char* any = c.mode == 2 ? "::1" : "10.0.0.1";
    w.IPAddress = w.IPSubnetMask = w.IPGateway = w.IPDNS1 = any;
    w.IPDNS2 = c.dns2;
    // A valid new name, which the read below must not show.
    w.InitiatorName = "iqn.2026-01.test:changed";
    w.BootSourceInfo[0].Address = c.target;
    w.BootSourceInfo[1].Address = any;
    EXPECT_EQ(c.expected, f->SetiSCSIBootCfgInfo(w)) << c.dns2 << " " << c.target;
    ISCSI_BOOT_CFG_INFO r;
    ASSERT_EQ(eOk, f->GetiSCSIBootCfgInfo(r));
    // Stays 1 even after the rows that asked for mode 2, so the mode is not stored ahead of the
    // address checks either.
    EXPECT_EQ(1, r.IPMode);
    EXPECT_STREQ("10.0.0.54", r.IPDNS2);
    EXPECT_STREQ("iqn.2026-01.test:host", r.InitiatorName);
    EXPECT_STREQ("192.168.1.200", r.BootSourceInfo[0].Address);
  }
}

// The images are decoded only on the Zr4 family; a function whose maker
// record gives no port count, or an image shorter than the Zr4 layout, has
// no port block to read.
TEST_F(BootCfgOnDemo, OtherFamiliesShortImagesAndNoPortCount) {
  TmFunctionPtr other = First(false);
  ASSERT_TRUE(other) << "the demo host has a Morvik adapter";
  // Full-sized images, so the refusal comes from the family and not from a length that is too
  // short.
  BA::KeepFcoe(other, std::vector<U8>(8196, 0));
  BA::KeepIscsi(other, std::vector<U8>(24580, 0));
  FCOE_BOOT_CFG_INFO fc;
  ISCSI_BOOT_CFG_INFO is;
  EXPECT_EQ(eNotSupported, other->GetFCoEBootCfgInfo(fc));
  EXPECT_EQ(eNotSupported, other->GetiSCSIBootCfgInfo(is));
  EXPECT_EQ(0u, fc.valid);

  TmFunctionPtr f = First(true);
  ASSERT_TRUE(f);
  // Shorter than one block, and filled with 0xFF so that anything decoded from it would not pass
  // for an empty setting.
  BA::KeepFcoe(f, std::vector<U8>(1024, 0xFF));
  BA::KeepIscsi(f, std::vector<U8>(2048, 0xFF));
  EXPECT_EQ(eVtmapiFCoEBootCfgNotFound, f->GetFCoEBootCfgInfo(fc));
  EXPECT_EQ(eVtmapiiSCSIBootCfgNotFound, f->GetiSCSIBootCfgInfo(is));

  // Kept for the last line of the test, because the function belongs to the host shared by the
  // whole suite.
  const U32 ports = BA::Tsly(f).uMaxPhyPorts;
  BA::Tsly(f).uMaxPhyPorts = 0;
  // Back to the full length, so the missing port count is the one thing left that can fail.
  BA::KeepFcoe(f, std::vector<U8>(8196, 0));
  BA::KeepIscsi(f, std::vector<U8>(24580, 0));
  EXPECT_EQ(eVtmapiFCoEBootCfgNotFound, f->GetFCoEBootCfgInfo(fc));
  EXPECT_EQ(eVtmapiiSCSIBootCfgNotFound, f->GetiSCSIBootCfgInfo(is));
  // The checks since the count was cleared are EXPECTs, which do not leave the test, so this line
  // is reached even when one of them fails.
  BA::Tsly(f).uMaxPhyPorts = ports;
}

}  // namespace
