// Configuration spaces of the built functions, walked the way the library
// walks them (capability lists from 0x34, extended capabilities from 0x100).
#include "HostBuilder.h"
#include "SimHost.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <gtest/gtest.h>
#include "DeviceTable.h"

#include <dirent.h>
#include <map>

namespace vtdm_test {
namespace {

using namespace vtdm::simhost;

// Capability id -> offset, following the list with a bound on its length.
std::map<unsigned, size_t> Capabilities(const std::vector<uint8_t>& c) {
  std::map<unsigned, size_t> out;
  size_t p = c[0x34];
  for (int guard = 0; p != 0 && p < 256 && guard < 48; ++guard) {
    out[c[p]] = p;
    p = c[p + 1];
  }
  return out;
}

std::map<unsigned, size_t> ExtendedCapabilities(const std::vector<uint8_t>& c) {
  std::map<unsigned, size_t> out;
  size_t p = 0x100;
  for (int guard = 0; p >= 0x100 && p < c.size() && guard < 64; ++guard) {
    uint32_t h = Le32(c, p);
    if (h == 0) break;
    out[h & 0xFFFF] = p;
    p = h >> 20;
  }
  return out;
}

TEST(BuilderConfig, EveryFunctionOfTheDemoHost) {
  std::string root = BuildHost("demo");
  DIR* d = opendir((root + "/sys/bus/pci/devices").c_str());
  ASSERT_NE(nullptr, d);
  int endpoints = 0;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::string dir = root + "/sys/bus/pci/devices/" + e->d_name;
    SCOPED_TRACE(e->d_name);
    std::vector<uint8_t> c = ReadBytes(dir + "/config");
    ASSERT_EQ(4096u, c.size());
    EXPECT_EQ(0x0010u, Le16(c, 6) & 0x0010) << "capability list";
    EXPECT_NE(0u, Le16(c, 4) & 0x0002) << "memory space on";
    std::map<unsigned, size_t> caps = Capabilities(c);
    ASSERT_EQ(1u, caps.count(0x10)) << "PCI Express";
    if (c[0x0B] == 0x06) continue;  // bridges end here
    ++endpoints;
    const DeviceRow* row = FindDeviceRow(static_cast<uint16_t>(Le16(c, 0)), static_cast<uint16_t>(Le16(c, 2)));
    ASSERT_NE(nullptr, row);
    // Power management: D0.
    ASSERT_EQ(1u, caps.count(0x01));
    EXPECT_EQ(0u, Le16(c, caps[0x01] + 4) & 3);
    EXPECT_EQ(1u, caps.count(0x03)) << "VPD";
    // The register window registers lie outside every capability.
    for (const auto& cap : caps) EXPECT_TRUE(cap.second + 4 <= 0x78 || cap.second >= 0x84) << cap.first;
    // Link status in the dword at 0xBC, as the sysfs attributes say.
    EXPECT_EQ(0xACu, caps[0x10]);
    uint32_t link = Le32(c, 0xBC);
    EXPECT_EQ(row->linkSpeedGen, (link >> 16) & 0xF);
    EXPECT_EQ(row->linkWidth, (link >> 20) & 0x3F);
    EXPECT_EQ(std::to_string(row->linkWidth), FirstLine(dir + "/current_link_width"));
    // MSI-X enabled where the function has it; otherwise one MSI message.
    unsigned irqFile = static_cast<unsigned>(strtoul(FirstLine(dir + "/irq").c_str(), nullptr, 0));
    if (row->msixVectors > 0) {
      ASSERT_EQ(1u, caps.count(0x11));
      uint32_t w = Le32(c, caps[0x11]);
      EXPECT_NE(0u, w & 0x80000000u) << "enabled";
      EXPECT_EQ(row->msixVectors, ((w >> 16) & 0x7FF) + 1u);
      EXPECT_EQ(0u, Le32(c, caps[0x05]) & 0x10000u) << "MSI off";
      EXPECT_EQ(c[0x3C], irqFile);
    } else {
      EXPECT_EQ(0u, caps.count(0x11));
      EXPECT_NE(0u, Le32(c, caps[0x05]) & 0x10000u) << "MSI on";
      EXPECT_NE(c[0x3C], irqFile) << "sysfs shows the message's interrupt";
    }
    // SR-IOV on the network functions of the families that have it.
    std::map<unsigned, size_t> ext = ExtendedCapabilities(c);
    EXPECT_EQ(1u, ext.count(0x0001)) << "AER";
    bool sriov = row->kind == FunctionKind::kNetwork && row->totalVfs > 0;
    ASSERT_EQ(sriov ? 1u : 0u, ext.count(0x0010));
    if (sriov) {
      EXPECT_EQ(row->totalVfs, Le16(c, ext[0x0010] + 0x0E));
      EXPECT_EQ(std::to_string(row->totalVfs), FirstLine(dir + "/sriov_totalvfs"));
      uint32_t vf = Le16(c, ext[0x0010] + 0x1A);
      EXPECT_TRUE(vf == 0x16AF || vf == 0x1664 || vf == 0x8090) << std::hex << vf << " (a VF discovery drops)";
    }
  }
  closedir(d);
  EXPECT_EQ(10, endpoints);
}

}  // namespace
}  // namespace vtdm_test
