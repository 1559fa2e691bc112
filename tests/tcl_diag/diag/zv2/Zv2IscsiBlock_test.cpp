// The iSCSI boot configuration block's two layouts: the conversions against
// blocks made by hand from the layouts' field offsets, and the block the
// engine reads being the one the device-access API hands out.
#include "ServiceTestUtil.h"
#include "VtmapiApi.h"
#include "Zv2IscsiBlock.h"
#include "Zv2TestDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using vtdm_test::Zv2TestDevice;

namespace {

using Bytes = std::vector<uint8_t>;

void Le16(Bytes* b, size_t at, uint16_t v) {
  (*b)[at] = v & 0xFF;
  (*b)[at + 1] = v >> 8;
}
void Le32(Bytes* b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put(Bytes* b, size_t at, const std::string& s) { memcpy(b->data() + at, s.data(), s.size()); }
void Ip4(Bytes* b, size_t at, uint8_t a, uint8_t c, uint8_t d, uint8_t e) {
  const uint8_t ip[4] = {a, c, d, e};
  memcpy(b->data() + at, ip, 4);
}

// General part and secondary NIC of both layouts (offsets 0 to 167).
void PutGeneral(Bytes* b, uint16_t version, uint32_t flags) {
  Le16(b, 0, 0x6269);
  Le16(b, 2, version);
  Le32(b, 4, flags);
  Put(b, 8, "VENDOR-ID");
  (*b)[41] = 7;
  (*b)[42] = 3;
  Le16(b, 128, 0x0001);
  Put(b, 130, std::string("\x00\x10\x18\xAA\xBB\xCC", 6));
}

const std::string kLongChap = "chap-user-name-longer-than-32-characters";  // 40

// A first-layout IPv4 block.
Bytes V1Block() {
  Bytes b(1024, 0);
  PutGeneral(&b, 0x0100, 0x5);
  Ip4(&b, 168, 192, 168, 1, 10);
  Ip4(&b, 172, 255, 255, 255, 0);
  Ip4(&b, 176, 192, 168, 1, 1);
  Put(&b, 180, "iqn.2001-04.com.example:init");
  Put(&b, 309, "chapuser");
  Put(&b, 342, "secret12345");
  Ip4(&b, 359, 8, 8, 8, 8);
  Ip4(&b, 363, 8, 8, 4, 4);
  Le16(&b, 424, 0x0003);
  Le16(&b, 426, 3260);
  Ip4(&b, 428, 10, 0, 0, 5);
  Le16(&b, 432, 2);
  Put(&b, 434, "tuser");
  Put(&b, 467, "tpass");
  Put(&b, 484, "iqn.target1");
  Le16(&b, 682, 860);
  Ip4(&b, 684, 10, 0, 0, 6);
  Put(&b, 740, "iqn.target2");
  return b;
}

// The same settings in the second layout; IPv6 leaves the addresses 0 and
// gives the initiator's prefix length 64.
Bytes V2Block(bool ipv6, const std::string& initiatorChap = "chapuser") {
  Bytes b(2048, 0);
  PutGeneral(&b, 0x0200, ipv6 ? 0x105 : 0x5);
  if (!ipv6) {
    Ip4(&b, 168, 192, 168, 1, 10);
    Ip4(&b, 184, 255, 255, 255, 0);
    Ip4(&b, 200, 192, 168, 1, 1);
    Ip4(&b, 216, 8, 8, 8, 8);
    Ip4(&b, 232, 8, 8, 4, 4);
    Ip4(&b, 708, 10, 0, 0, 5);
    Ip4(&b, 1284, 10, 0, 0, 6);
  } else {
    b[184] = 64;
  }
  Put(&b, 248, "iqn.2001-04.com.example:init");
  Put(&b, 377, initiatorChap);
  Put(&b, 506, "secret12345");
  Le16(&b, 704, 0x0003);
  Le16(&b, 706, 3260);
  Le16(&b, 724, 2);
  Put(&b, 726, "tuser");
  Put(&b, 855, "tpass");
  Put(&b, 872, "iqn.target1");
  Le16(&b, 1282, 860);
  Put(&b, 1448, "iqn.target2");
  return b;
}

Bytes Of(const void* p, size_t n) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return Bytes(b, b + n);
}

TEST(Zv2IscsiBlock, FirstLayoutBecomesTheSecond) {
  for (int ipv6 : {0, 1}) {
    const Bytes v1 = V1Block();
    zv2::NVM_ISCSI_CFG_BLOCK from;
    memcpy(&from, v1.data(), sizeof from);
    zv2::NVM_ISCSI_CFG_BLOCK_V2 to;
    memset(&to, 0xEE, sizeof to);
    EXPECT_EQ(0, zv2::ib_migrate_cfgblk_v1_to_v2(&from, &to, ipv6));
    EXPECT_EQ(V2Block(ipv6 != 0), Of(&to, sizeof to)) << "ipv6 " << ipv6;
  }
}

TEST(Zv2IscsiBlock, SecondLayoutBecomesTheFirst) {
  // IPv4: the addresses' first four bytes; IPv6: no address, texts kept.
  struct Case {
    bool ipv6;
  } cases[] = {{false}, {true}};
  for (const Case& c : cases) {
    Bytes v2 = V2Block(c.ipv6, kLongChap);
    if (c.ipv6) Put(&v2, 168, std::string("\xFE\x80\0\0\0\0\0\0\0\0\0\0\0\0\0\x01", 16));
    zv2::NVM_ISCSI_CFG_BLOCK_V2 from;
    memcpy(&from, v2.data(), sizeof from);
    zv2::NVM_ISCSI_CFG_BLOCK to;
    memset(&to, 0xEE, sizeof to);
    EXPECT_EQ(0, zv2::ib_migrate_cfgblk_v2_to_v1(&from, &to));
    Bytes want = V1Block();
    if (c.ipv6)
      for (size_t at : {168, 172, 176, 359, 363, 428, 684}) Ip4(&want, at, 0, 0, 0, 0);
    // The first layout's initiator CHAP name keeps 32 of its 40 characters.
    memset(&want[309], 0, 33);
    Put(&want, 309, kLongChap.substr(0, 32));
    EXPECT_EQ(want, Of(&to, sizeof to)) << "ipv6 " << c.ipv6;
  }
}

TEST(Zv2IscsiBlock, SecondLayoutChangesItsAddressFamily) {
  Bytes v2 = V2Block(false);
  zv2::NVM_ISCSI_CFG_BLOCK_V2 block;
  memcpy(&block, v2.data(), sizeof block);
  EXPECT_EQ(0, zv2::ib_migrate_v2_cfgblk(&block, 0));
  EXPECT_EQ(V2Block(true), Of(&block, sizeof block));
  EXPECT_EQ(0, zv2::ib_migrate_v2_cfgblk(&block, 1));
  Bytes v4 = V2Block(false);
  for (size_t at : {168, 184, 200, 216, 232, 708, 1284}) Ip4(&v4, at, 0, 0, 0, 0);
  EXPECT_EQ(v4, Of(&block, sizeof block));
}

TEST(Zv2IscsiBlock, EngineReadsTheBlockTheDeviceApiReads) {
  // The simulated second-generation adapter (eth1 of the demo host) keeps
  // its first iSCSI boot block where its directory's ISB_CFG entry says,
  // 0x2000, each word most significant byte first.
  vtdm_test::ServiceHost host("demo");
  const Bytes block = V1Block();
  std::string stored(block.size(), '\0');
  for (size_t i = 0; i < block.size(); i += 4)
    for (int k = 0; k < 4; ++k) stored[i + k] = static_cast<char>(block[i + 3 - k]);
  vtdm_test::PatchNvram(host.root(), "eth1", 0x2000, stored);

  std::vector<uint32_t> api(256, 0);
  uint32_t len = 1024;
  ASSERT_EQ(0u, VtmapiGetIscsiCfg(vtdm_test::HandleOf("eth1"), api.data(), &len));
  ASSERT_EQ(1024u, len);

  Zv2TestDevice d(0x4000);
  const std::string nvram = vtdm_test::NvramBytes(host.root(), "eth1", 0, 0x4000);
  memcpy(d.nvram.data(), nvram.data(), nvram.size());
  zv2::NVM_ISCSI_CFG_BLOCK engine;
  uint32_t got = 0;
  ASSERT_EQ(0, zv2::read_image_by_type(d.record(), 0xC0000000, reinterpret_cast<u8_t*>(&engine), sizeof engine, &got));
  EXPECT_EQ(1024u, got);
  EXPECT_EQ(block, Of(&engine, sizeof engine));
  // The object model reverses each word of the API's block: the same bytes.
  Bytes model = Of(api.data(), 1024);
  for (size_t i = 0; i < model.size(); i += 4) std::swap(model[i], model[i + 3]), std::swap(model[i + 1], model[i + 2]);
  EXPECT_EQ(block, model);
  const uint16_t port = engine.target1.tcp_port;
  EXPECT_EQ(3260, port);
  EXPECT_STREQ("iqn.target2", engine.target2.iscsi_name);
  // A block longer than the caller's room is not read.
  EXPECT_EQ(-1, zv2::read_image_by_type(d.record(), 0xC0000000, reinterpret_cast<u8_t*>(&engine), 1020, &got));
}

}  // namespace
