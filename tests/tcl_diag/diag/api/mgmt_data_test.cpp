// Management firmware data of first-generation NICs on a simulated Wexa
// SeraManage part (0x1687, ASIC 0x5762 with an APE) and a management part
// (0x1643): the APE data images created, written and read at their edges,
// the shared-memory window's bounds, the configuration image and the
// per-port enable state in the manufacturing region.
#include "ServiceTestUtil.h"
#include "ChipPredicates.h"
#include "VtmapiLog.h"

#include <cstring>
#include <string>
#include <zlib.h>

using namespace vtdm_test;

namespace {

const char kHost[] =
    "host mgmt\n"
    "adapter wexa device=0x1687 bus=0x02 slot=1\n"
    "port eth0\n"
    "adapter wexa device=0x1643 bus=0x03 slot=2\n"
    "port eth1\n";

uint32_t Be32(const std::string& s, size_t at) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(s.data()) + at;
  return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 | static_cast<uint32_t>(b[2]) << 8 | b[3];
}

// The NVRAM offset and length of the directory image of the type, read from
// the simulated NVRAM's header (entries of three big-endian words from 20).
bool DirEntry(const std::string& root, const char* ifname, uint32_t type, uint32_t* offset, uint32_t* length) {
  const std::string h = NvramBytes(root, ifname, 0, 116);
  for (int i = 0; i < 8; ++i) {
    const uint32_t typeLen = Be32(h, 20 + 12 * i + 4), at = Be32(h, 20 + 12 * i + 8);
    if (at != 0 && (typeLen >> 24) == type) {
      *offset = at;
      *length = (typeLen & 0x3FFFFF) * 4;
      return true;
    }
  }
  return false;
}

// Discovery does not read a Wexa chip's bond id yet; the SeraManage part is
// the 0x1687 part of bond id 0, which the library's record is given here.
void SetBondId(const char* ifname, uint32_t bond) {
  LockEnter(tmapi.lock_id);
  ADAPTER_INFO copy;
  ADAPTER_INFO* live = FindAdapterByService(ifname, tmapi.phy_list, &copy);
  if (live != nullptr) live->bond_id = bond;
  LockLeave(tmapi.lock_id);
  ASSERT_NE(nullptr, live) << ifname;
}

class MgmtData : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBondId("eth0", 0);
    ADAPTER_INFO a = Nic("eth0");
    ASSERT_EQ(1, IsSeraManage(&a)) << "the SeraManage part";
  }
  ServiceHost host_{kHost};
  uint32_t eth0_ = HandleOf("eth0");
  uint32_t eth1_ = HandleOf("eth1");
};

}  // namespace

TEST_F(MgmtData, WebDataImageCreatedWrittenAndReadAtItsEdges) {
  uint8_t buf[8];
  memset(buf, 0x5A, sizeof buf);
  EXPECT_EQ(0u, VtmapiGetMgmtWebData(eth0_, 0, buf, 8)) << "no image: nothing to read";
  EXPECT_EQ(std::string(8, '\x5A'), std::string(reinterpret_cast<char*>(buf), 8)) << "buffer untouched";
  EXPECT_EQ(235u, VtmapiSetMgmtWebData(eth0_, 0, buf, 8));
  uint32_t len = 99;
  EXPECT_EQ(0u, VtmapiGetMgmtWebDataLength(eth0_, &len));
  EXPECT_EQ(0u, len);

  ASSERT_EQ(0u, VtmapiCreateMgmtWebData(eth0_, 0x100));
  uint32_t at = 0, dirLen = 0;
  ASSERT_TRUE(DirEntry(host_.root(), "eth0", 18, &at, &dirLen)) << "a directory entry of type 18";
  EXPECT_EQ(0x100u, dirLen);
  EXPECT_EQ(0u, VtmapiGetMgmtWebDataLength(eth0_, &len));
  EXPECT_EQ(0x100u, len);

  const uint8_t data[4] = {1, 2, 3, 4};
  EXPECT_EQ(0u, VtmapiSetMgmtWebData(eth0_, 0xFC, const_cast<uint8_t*>(data), 4)) << "ends exactly at the end";
  EXPECT_EQ(std::string("\x01\x02\x03\x04", 4), NvramBytes(host_.root(), "eth0", at + 0xFC, 4));
  EXPECT_EQ(3u, VtmapiSetMgmtWebData(eth0_, 0xFC, buf, 8)) << "one word past the end";
  EXPECT_EQ(std::string("\x01\x02\x03\x04", 4), NvramBytes(host_.root(), "eth0", at + 0xFC, 4)) << "nothing written";
  EXPECT_EQ(234u, VtmapiGetMgmtWebData(eth0_, 0xFC, buf, 8));
  EXPECT_EQ(3u, VtmapiSetMgmtWebData(eth0_, 0xFFFFFFFC, buf, 8)) << "offset plus length wraps";
  memset(buf, 0, sizeof buf);
  EXPECT_EQ(0u, VtmapiGetMgmtWebData(eth0_, 0xF8, buf, 8));
  EXPECT_EQ(std::string("\0\0\0\0\x01\x02\x03\x04", 8), std::string(reinterpret_cast<char*>(buf), 8));
  EXPECT_FALSE(InDiag("eth0"));

  EXPECT_EQ(5u, VtmapiSetMgmtWebData(eth0_, 2, buf, 4)) << "unaligned offset";
  EXPECT_EQ(5u, VtmapiGetMgmtWebData(eth0_, 0, nullptr, 4));
  EXPECT_EQ(5u, VtmapiCreateMgmtData(eth0_, 6));
  EXPECT_EQ(36u, VtmapiGetMgmtWebData(eth1_, 0, buf, 4)) << "not a SeraManage part";
}

TEST_F(MgmtData, DataImageAndSharedMemoryBounds) {
  ASSERT_EQ(0u, VtmapiCreateMgmtData(eth0_, 0x40));
  uint32_t len = 0;
  EXPECT_EQ(0u, VtmapiGetMgmtDataLength(eth0_, &len));
  EXPECT_EQ(0x40u, len);
  uint8_t buf[8] = {9, 8, 7, 6, 5, 4, 3, 2};
  EXPECT_EQ(0u, VtmapiSetMgmtData(eth0_, 0x38, buf, 8));
  uint8_t back[8] = {};
  EXPECT_EQ(0u, VtmapiGetMgmtData(eth0_, 0x38, back, 8));
  EXPECT_EQ(0, memcmp(buf, back, 8));

  EXPECT_EQ(0u, VtmapiGetMgmtSharedMem(eth0_, 4092, buf, 4));
  EXPECT_EQ(5u, VtmapiGetMgmtSharedMem(eth0_, 4092, buf, 8));
  EXPECT_EQ(5u, VtmapiGetMgmtSharedMem(eth0_, 0xFFFFFFFC, buf, 8)) << "a sum that wraps";
  EXPECT_EQ(5u, VtmapiGetMgmtSharedMem(eth0_, 2, buf, 4));
}

TEST_F(MgmtData, ConfigurationAndEnableState) {
  uint8_t buf[4] = {};
  EXPECT_EQ(0u, VtmapiSetMgmtConfig(eth1_, buf, 0)) << "nothing to write";
  EXPECT_EQ(5u, VtmapiGetMgmtEnableState(eth1_, nullptr));
  uint32_t state = 7;
  ASSERT_EQ(0u, VtmapiGetMgmtEnableState(eth1_, &state));
  EXPECT_EQ(0u, state);
  ASSERT_EQ(0u, VtmapiSetMgmtEnableState(eth1_, 1));
  // Port 0's feature word at NVRAM 196, big-endian: bit 7 in byte 199; the
  // manufacturing region's CRC follows the change.
  EXPECT_EQ(0x80, static_cast<uint8_t>(NvramBytes(host_.root(), "eth1", 199, 1)[0]) & 0x80);
  const std::string m = NvramBytes(host_.root(), "eth1", 116, 140);
  const uint32_t crc = static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(m.data()), 136));
  std::string le(4, '\0');
  for (int i = 0; i < 4; ++i) le[i] = static_cast<char>(crc >> (8 * i));
  EXPECT_EQ(le, m.substr(136, 4));
  ASSERT_EQ(0u, VtmapiGetMgmtEnableState(eth1_, &state));
  EXPECT_EQ(1u, state);
  EXPECT_FALSE(InDiag("eth1"));
}

// The write and read lines name the image each works on.
TEST_F(MgmtData, WorkLinesNameTheImage) {
  const std::string log = host_.root() + "/var/tmp/vtmapilnx.log";
  const uint32_t saved = tmapi.debug_level;
  tmapi.debug_level = VTMAPI_LOG_INFO | VTMAPI_LOG_DEBUG;
  ASSERT_EQ(0u, VtmapiCreateMgmtWebData(eth0_, 0x40));
  ASSERT_EQ(0u, VtmapiCreateMgmtData(eth0_, 0x40));
  uint8_t buf[4] = {1, 2, 3, 4};
  const size_t from = ReadText(log).size();
  EXPECT_EQ(0u, VtmapiSetMgmtWebData(eth0_, 0, buf, 4));
  EXPECT_EQ(0u, VtmapiSetMgmtData(eth0_, 0, buf, 4));
  EXPECT_EQ(0u, VtmapiGetMgmtWebData(eth0_, 0, buf, 4));
  tmapi.debug_level = saved;
  const std::string lines = ReadText(log).substr(from);
  EXPECT_NE(std::string::npos, lines.find("VtmapiSetMgmtWebData() writing APE WEB data ...\r\n"));
  EXPECT_NE(std::string::npos, lines.find("VtmapiSetMgmtWebData() return VTMAPI_OK\r\n"));
  EXPECT_NE(std::string::npos, lines.find("VtmapiSetMgmtData() writing APE data ...\r\n"));
  EXPECT_NE(std::string::npos, lines.find("VtmapiGetMgmtWebData() reading APE data ...\r\n"));
  EXPECT_EQ(std::string::npos, lines.find("VtmapiSetMgmtWebData() writing APE data"));
}

TEST(MgmtDataNoLibrary, NullStateRefusedBeforeAnything) {
  uint32_t* none = nullptr;
  EXPECT_EQ(5u, VtmapiGetMgmtEnableState(1, none));
}
