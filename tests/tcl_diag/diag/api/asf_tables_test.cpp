// The platform's ASF tables on the demo host: the head of the record filled
// from its SMBIOS system UUID and its ACPI ASF! table as the simulated host's
// firmware tables describe them; the root pointer found in the extended BIOS
// data area; no SMBIOS system information; a truncated ASF! table refused.
#include "ApiTestUtil.h"
#include "TestRoot.h"
#include "VtmapiService.h"

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace vtdm_test;

namespace {

// Addresses of the simulated host's firmware tables.
constexpr off_t kRsdp = 0xF7000;
constexpr off_t kEbda = 0x9FC00;
constexpr off_t kSmbiosEntry = 0xF5000;
constexpr off_t kAsfTable = 0xEA100;

class AsfTables : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0u, host_.status);
    memset(&rec_, 0xEE, sizeof rec_);
    At(0) = 4;
  }
  uint8_t& At(size_t i) { return reinterpret_cast<uint8_t*>(&rec_)[i]; }
  std::vector<uint8_t> Bytes(size_t from, size_t n) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&rec_) + from;
    return std::vector<uint8_t>(p, p + n);
  }
  // Physical memory of the simulated host.
  std::vector<uint8_t> Read(off_t at, size_t n) {
    std::vector<uint8_t> b(n);
    int fd = open((host_.root() + "/dev/mem").c_str(), O_RDONLY);
    EXPECT_EQ(static_cast<ssize_t>(n), pread(fd, b.data(), n, at));
    close(fd);
    return b;
  }
  void Write(off_t at, const std::vector<uint8_t>& b) {
    int fd = open((host_.root() + "/dev/mem").c_str(), O_WRONLY);
    EXPECT_EQ(static_cast<ssize_t>(b.size()), pwrite(fd, b.data(), b.size(), at));
    close(fd);
  }
  ApiHost host_;
  Vt_ASF_TABLE rec_;
};

TEST_F(AsfTables, DemoHostFillsTheHeadFromItsTables) {
  ASSERT_EQ(0u, VtmapiGetSystemASFTables(&rec_));
  EXPECT_EQ(4, At(0)) << "the caller's version";
  EXPECT_EQ(0x10, At(4)) << "watchdog reset";
  EXPECT_EQ(0x0A, At(5)) << "poll wait";
  EXPECT_EQ((std::vector<uint8_t>{0x12, 0x34}), Bytes(6, 2)) << "system ID, high byte first";
  EXPECT_EQ((std::vector<uint8_t>{0x6B, 0x1E, 0x00, 0x00}), Bytes(8, 4)) << "IANA manufacturer ID";
  EXPECT_EQ(std::vector<uint8_t>(6, 0xEE), Bytes(12, 6)) << "not interpreted: kept";
  EXPECT_EQ(2, At(18));
  EXPECT_EQ(12, At(19));
  EXPECT_EQ((std::vector<uint8_t>{0x89, 0x04, 0x01, 0x01, 0x05, 0x6F, 0x00, 0x68, 0x10, 0xFF, 0x17, 0x00}),
            Bytes(20, 12));
  EXPECT_EQ((std::vector<uint8_t>{0x89, 0x04, 0x02, 0x02, 0x01, 0x05, 0x00, 0x68, 0x08, 0x01, 0x03, 0x00}),
            Bytes(32, 12));
  EXPECT_EQ(4, At(116));
  EXPECT_EQ(4, At(117));
  EXPECT_EQ((std::vector<uint8_t>{0x00, 0x88, 0x00, 0x03, 0x01, 0x88, 0x00, 0x02, 0x02, 0x88, 0x00, 0x01, 0x03,
                                  0x88, 0x00, 0x04}),
            Bytes(120, 16));
  // RMCP: capabilities, completion code, IANA enterprise ID, special command
  // and parameter, boot options, OEM parameters.
  EXPECT_EQ((std::vector<uint8_t>{0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x11, 0xBE, 0x01,
                                  0x02, 0x00, 0x40, 0x00, 0x03, 0x04}),
            Bytes(152, 19));
  EXPECT_EQ(0xA0, At(172));
  EXPECT_EQ(2, At(173));
  EXPECT_EQ((std::vector<uint8_t>{0x5C, 0x88}), Bytes(174, 2));
  // The UUID as the SMBIOS system information stores it: its first three
  // fields least significant byte first. The host's UUID is in its NVMe NQN.
  std::string nqn;
  ASSERT_TRUE(vtdm::ReadFile(host_.root() + "/etc/nvme/hostnqn", nqn));
  const std::string uuid = nqn.substr(nqn.find("uuid:") + 5, 36);
  unsigned u[16];
  ASSERT_EQ(16, sscanf(uuid.c_str(), "%2x%2x%2x%2x-%2x%2x-%2x%2x-%2x%2x-%2x%2x%2x%2x%2x%2x", &u[0], &u[1], &u[2],
                       &u[3], &u[4], &u[5], &u[6], &u[7], &u[8], &u[9], &u[10], &u[11], &u[12], &u[13], &u[14],
                       &u[15]));
  const std::vector<uint8_t> smbiosOrder = {
      static_cast<uint8_t>(u[3]),  static_cast<uint8_t>(u[2]),  static_cast<uint8_t>(u[1]),
      static_cast<uint8_t>(u[0]),  static_cast<uint8_t>(u[5]),  static_cast<uint8_t>(u[4]),
      static_cast<uint8_t>(u[7]),  static_cast<uint8_t>(u[6]),  static_cast<uint8_t>(u[8]),
      static_cast<uint8_t>(u[9]),  static_cast<uint8_t>(u[10]), static_cast<uint8_t>(u[11]),
      static_cast<uint8_t>(u[12]), static_cast<uint8_t>(u[13]), static_cast<uint8_t>(u[14]),
      static_cast<uint8_t>(u[15])};
  EXPECT_EQ(smbiosOrder, Bytes(192, 16));
  EXPECT_EQ(std::vector<uint8_t>(sizeof rec_ - 232, 0xEE), Bytes(232, sizeof rec_ - 232)) << "after the head";
}

TEST_F(AsfTables, RecordVersionsFourToEightAreServed) {
  for (uint8_t v : {3, 9, 0}) {
    memset(&rec_, 0xEE, sizeof rec_);
    At(0) = v;
    EXPECT_EQ(54u, VtmapiGetSystemASFTables(&rec_)) << int(v);
    EXPECT_EQ(0xEE, At(4)) << "nothing written";
  }
  At(0) = 8;
  EXPECT_EQ(0u, VtmapiGetSystemASFTables(&rec_));
  EXPECT_EQ(8, At(0));
  EXPECT_EQ(5u, VtmapiGetSystemASFTables(nullptr));
  EXPECT_EQ(39u, WhileNotStarted([&] { return VtmapiGetSystemASFTables(&rec_); }));
}

TEST_F(AsfTables, RootPointerInTheExtendedBiosDataArea) {
  const std::vector<uint8_t> rsdp = Read(kRsdp, 20);
  ASSERT_EQ(0, memcmp(rsdp.data(), "RSD PTR ", 8));
  Write(kRsdp, std::vector<uint8_t>(20, 0));
  EXPECT_EQ(95u, VtmapiGetSystemASFTables(&rec_)) << "no root pointer anywhere";
  Write(kEbda + 0x40, rsdp);
  ASSERT_EQ(0u, VtmapiGetSystemASFTables(&rec_));
  EXPECT_EQ(0x10, At(4));
  EXPECT_EQ(0xA0, At(172));
}

TEST_F(AsfTables, WithoutSmbiosNothingIsLookedUp) {
  Write(kSmbiosEntry, {0, 0, 0, 0});
  EXPECT_EQ(94u, VtmapiGetSystemASFTables(&rec_));
  EXPECT_EQ(0xEE, At(4)) << "the ASF! table was not read";
}

TEST_F(AsfTables, TruncatedAsfTableIsRefused) {
  // The alert record (after the 36-byte header and the 16-byte ASF_INFO)
  // claims more bytes than the table holds; the checksum is made right.
  std::vector<uint8_t> t = Read(kAsfTable, 36);
  const uint32_t len = t[4] | t[5] << 8 | t[6] << 16 | static_cast<uint32_t>(t[7]) << 24;
  t = Read(kAsfTable, len);
  ASSERT_EQ(0x01, t[52]) << "the alert record";
  t[54] = 0xF0;
  t[9] = 0;
  uint8_t sum = 0;
  for (uint8_t b : t) sum = static_cast<uint8_t>(sum + b);
  t[9] = static_cast<uint8_t>(0x100 - sum);
  Write(kAsfTable, t);
  EXPECT_EQ(95u, VtmapiGetSystemASFTables(&rec_));
  EXPECT_EQ(0xEE, At(18)) << "no alert copied";
}

}  // namespace
