// The VLAN table a built Morvik adapter keeps in each port's NVRAM (its
// image at 0x13000, big-endian words: the revision, the flags, four port
// words of the VLAN mode, eight function words of VLAN ID | priority << 16
// at 24, eight 512-byte ID bit maps at 56, the check word after 4,296
// bytes): a port that carries VLAN interfaces filters their IDs (mode 1,
// its function's map), other ports stay Normal (0); a Morvik adapter without
// VLAN interfaces keeps no table.
#include "SimHost.h"
#include "SimNvmLayout.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vtdm_test {
namespace {

constexpr size_t kVlanTableAt = 0x13000, kTableBytes = 4296;

std::string VlanTableOf(const std::string& root, const std::string& ifname) {
  const std::string nv = ReadText(root + "/sim/" + ifname + "/nvram.bin");
  return nv.size() < kVlanTableAt + kTableBytes + 4 ? std::string() : nv.substr(kVlanTableAt, kTableBytes + 4);
}

uint32_t BeAt(const std::string& b, size_t at) {
  uint32_t w = 0;
  for (size_t k = 0; k < 4; ++k) w = w << 8 | static_cast<uint8_t>(b.at(at + k));
  return w;
}

// The IDs set in function f's map.
std::vector<int> IdsOf(const std::string& table, int f) {
  std::vector<int> ids;
  for (int id = 0; id < 4096; ++id)
    if ((static_cast<uint8_t>(table.at(56 + 512 * static_cast<size_t>(f) + static_cast<size_t>(id / 8))) >> (id % 8) & 1) != 0)
      ids.push_back(id);
  return ids;
}

TEST(BuilderVlanTable, APortWithVlanInterfacesFiltersTheirIds) {
  const std::string root = BuildHost(
      "host vt\nadapter morvik device=0x168E bus=4 slot=1\nport eth0 ipv4=10.1.1.1/24\nport eth1\n"
      "vlan eth1 210\nvlan eth1 4094\nvlan eth0 1\n"
      "adapter morvik device=0x168E bus=5 slot=2\nport eth2\nport eth3\n"
      "adapter zr4\nport eth4\nvlan eth4 300\n");
  // Both ports of the first adapter hold the same table.
  const std::string table = VlanTableOf(root, "eth0");
  ASSERT_EQ(kTableBytes + 4, table.size());
  EXPECT_TRUE(table == VlanTableOf(root, "eth1"));
  EXPECT_EQ(1u, BeAt(table, 0)) << "revision";
  EXPECT_EQ(0u, BeAt(table, 4)) << "flags";
  const uint32_t modes[4] = {1, 1, 0, 0};
  for (size_t p = 0; p < 4; ++p) EXPECT_EQ(modes[p], BeAt(table, 8 + 4 * p)) << "port " << p;
  for (size_t f = 0; f < 8; ++f) EXPECT_EQ(0u, BeAt(table, 24 + 4 * f)) << "function " << f << ": no VLAN ID";
  EXPECT_EQ(std::vector<int>{1}, IdsOf(table, 0));
  EXPECT_EQ((std::vector<int>{210, 4094}), IdsOf(table, 1));
  for (int f = 2; f < 8; ++f) EXPECT_TRUE(IdsOf(table, f).empty()) << f;
  std::string checked = table.substr(0, kTableBytes) + std::string(4, '\0');
  vtdm::SimNvmPutCheckWord(reinterpret_cast<uint8_t*>(&checked[0]), kTableBytes);
  EXPECT_EQ(checked.substr(kTableBytes), table.substr(kTableBytes)) << "check word";

  // The second Morvik carries no VLAN interface: its table is blank (the
  // area's check word is that of zeros).
  EXPECT_TRUE(std::string(kTableBytes, '\0') == VlanTableOf(root, "eth2").substr(0, kTableBytes));
}

// The demo hosts' descriptions: host 0's partitioned Morvik filters eth3's
// VLAN 100 (port 0, function 0), host 1's filters eth1's VLAN 210 (port 1,
// function 1).
TEST(BuilderVlanTable, TheDemoHostsFilterTheirVlans) {
  const struct {
    std::string root;
    const char* ifname;
    int port;
    int id;
  } cases[] = {{BuildHost("demo"), "eth3", 0, 100},
               {BuildHost(ReadText(DEMO_AGENT_HOST)), "eth0", 1, 210}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ifname);
    const std::string table = VlanTableOf(c.root, c.ifname);
    ASSERT_EQ(kTableBytes + 4, table.size());
    EXPECT_EQ(1u, BeAt(table, 0));
    for (int p = 0; p < 2; ++p) EXPECT_EQ(p == c.port ? 1u : 0u, BeAt(table, 8 + 4 * static_cast<size_t>(p)));
    for (int f = 0; f < 2; ++f)
      EXPECT_EQ(f == c.port ? std::vector<int>{c.id} : std::vector<int>{}, IdsOf(table, f)) << f;
  }
}

}  // namespace
}  // namespace vtdm_test
