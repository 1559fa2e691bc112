#include "SimNvmLayout.h"

#include "SimRequests.h"
#include "TslyUtils.h"

#include <algorithm>
#include <cstring>

namespace vtdm {
namespace {

void Put(std::vector<uint8_t>* b, uint32_t off, uint32_t v) {
  (*b)[off] = static_cast<uint8_t>(v >> 24);
  (*b)[off + 1] = static_cast<uint8_t>(v >> 16);
  (*b)[off + 2] = static_cast<uint8_t>(v >> 8);
  (*b)[off + 3] = static_cast<uint8_t>(v);
}

// A region's check word: the CRC-32 (IEEE 802.3, reflected) of the bytes
// before it, stored least significant byte first.
void PutCheckWord(std::vector<uint8_t>* b, uint32_t from, uint32_t at) { SimNvmPutCheckWord(b->data() + from, at - from); }

// The fixed regions below the first image: hardware and feature
// information of both paths.
const struct {
  uint32_t start, length;
} kFixedRegions[] = {{0x100, 0x350}, {0x450, 0xF0}, {0x7E8, 0x350}, {0xB38, 0xF0}};

// The images whose words change in use and the adapter's own settings
// blocks carry no check word.
bool Checked(const SimNvmImage& i) {
  for (const char* name : {"NIVPROFILES", "BOOT_AGENT_CFG", "DCB_CFG", "FUNC_CFG", "FLR_CFG"})
    if (strcmp(i.name, name) == 0) return false;
  return true;
}

void PutEntry(std::vector<uint8_t>* b, uint32_t off, uint32_t load, const SimNvmImage& i) {
  Put(b, off, load);
  Put(b, off + 4, (i.type & 0xF0800003) | (i.loadCode & 0xF) << 24 | (i.length & 0x007FFFFC));
  Put(b, off + 8, i.start);
}

// A second-generation entry: type 0xF0000001, length 0x00FFFFFC.
void PutZv2Entry(std::vector<uint8_t>* b, uint32_t off, const SimNvmImage& i) {
  Put(b, off, 0);
  Put(b, off + 4, (i.type & 0xF0000001) | (i.loadCode & 0xF) << 24 | (i.length & 0x00FFFFFC));
  Put(b, off + 8, i.start);
}

}  // namespace

void SimNvmPutCheckWord(uint8_t* region, size_t n) {
  const uint32_t c = ~Wt3ComputeCrc32(region, static_cast<uint32_t>(n), 0xFFFFFFFF);
  for (int k = 0; k < 4; ++k) region[n + k] = static_cast<uint8_t>(c >> (8 * k));
}

const std::vector<SimNvmImage>& SimMorvikNvmImages() {
  // The iSCSI boot blocks of ports 0 and 1 stand in the directory, those of
  // ports 2 and 3 and the rest in the extended directory.
  static const std::vector<SimNvmImage> images = {
      {"I_B_CFG", 0xC0000000, 1, 0x2000, 0x800, false},
      {"I_B_CFG2", 0x50000000, 1, 0x2800, 0x800, false},
      {"I_B_CFG3", 0x80000001, 1, 0x3000, 0x800, true},
      {"I_B_CFG4", 0x90000001, 1, 0x3800, 0x800, true},
      {"FEB_CFG", 0x10000001, 1, 0x1000, 0x400, true},
      {"FEB_CFG2", 0x30000001, 1, 0x1400, 0x400, true},
      {"NIC_PRTION", 0x50000001, 1, 0x10000, 512, true},
      {"NIV", 0xD0000001, 1, 0x10200, 1128, true},
      {"NIVPROFILES", 0xD0000003, 1, 0x10800, 10240, true},
      {"VLAN_TABLE", 0x80800001, 0, 0x13000, 4300, true},
      {"VPD", 0xA0000001, 1, 0x14800, 0x800, true},
      // The adapter's own settings: boot agent parameters of four ports,
      // DCB of two ports, resources of eight functions, function-level
      // reset.
      {"BOOT_AGENT_CFG", 0x90800001, 1, 0x5000, 0x100, true},
      {"DCB_CFG", 0xA0800001, 1, 0x5100, 0x20, true},
      {"FUNC_CFG", 0xB0800001, 1, 0x5200, 0x100, true},
      {"FLR_CFG", 0xC0800001, 1, 0x5300, 8, true},
      // The shared configuration, where a package's version is recorded,
      // after the settings blocks.
      {"CFG_SHARED", 0xE0000003, 2, 0x5400, 84, true},
  };
  return images;
}

const std::vector<SimNvmImage>& SimZv2NvmImages() {
  // The iSCSI boot blocks of the first two functions and the boot agent
  // parameters of four ports.
  static const std::vector<SimNvmImage> images = {
      {"ISB_CFG", 0xC0000000, 1, 0x2000, 0x400, false},
      {"ISB_CFG2", 0xE0000000, 1, 0x2800, 0x400, false},
      {"BOOT_AGENT_CFG", 0x50000001, 1, 0x1000, 0x100, false},
  };
  return images;
}

std::vector<uint8_t> SimZv2NvmLayout() {
  std::vector<uint8_t> b(0x100, 0);
  Put(&b, 0, 0x669955AA);
  uint32_t entry = 0;
  for (const SimNvmImage& i : SimZv2NvmImages()) PutZv2Entry(&b, 0x14 + 12 * entry++, i);
  PutCheckWord(&b, 0x14, 0xFC);
  return b;
}

const std::vector<SimNvmImage>& SimZr4NvmImages() {
  // Both directory copies, the FCoE and the iSCSI boot configuration, the
  // configuration options and their description.
  static const std::vector<SimNvmImage> images = {
      {"DIR1", 12, 0, kSimZr4DirCopy0, 12 + 20 * 6 + 4, false},
      {"DIR2", 19, 0, kSimZr4DirCopy1, 12 + 20 * 6 + 4, false},
      {"FCOE_CFG", 31, 0, 0x100000, 8196, false},
      {"ISCSI_CFG", 29, 0, 0x104000, 24580, false},
      {"NVM_CFG1", 10, 0, kSimZr4NvmCfgStart, kSimZr4NvmCfgLength, false},
      {"META", 28, 0, kSimZr4MetaStart, static_cast<uint32_t>(sim::SimZr4MetaText().size() + 3) / 4 * 4, false},
  };
  return images;
}

namespace {

void PutLe(std::vector<uint8_t>* b, uint32_t off, uint32_t v) {
  for (int k = 0; k < 4; ++k) (*b)[off + k] = static_cast<uint8_t>(v >> (8 * k));
}

// A Zr4 directory copy's check word at `at`: the CRC-32 over each word's
// bytes from `base`, most significant down, then the result's bytes
// reversed.
void PutZr4DirCheck(std::vector<uint8_t>* b, uint32_t base, uint32_t at) {
  uint32_t c = 0xFFFFFFFF;
  for (uint32_t w = base; w < at; w += 4)
    for (int k = 3; k >= 0; --k) {
      c ^= (*b)[w + k];
      for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
  c = ~c;
  PutLe(b, at, (c & 0xFF) << 24 | (c & 0xFF00) << 8 | (c >> 8 & 0xFF00) | c >> 24);
}

// One Zr4 directory copy at `base` with sequence number `seq`, the VPD
// image of `vpdLength` bytes listed last (0: none).
void PutZr4Dir(std::vector<uint8_t>* b, uint32_t base, uint32_t seq, uint32_t vpdLength) {
  std::vector<SimNvmImage> images = SimZr4NvmImages();
  if (vpdLength != 0) images.push_back({"VPD", kSimZr4VpdType, 0, kSimZr4VpdStart, vpdLength, false});
  PutLe(b, base, seq);
  PutLe(b, base + 4, static_cast<uint32_t>(images.size()));
  uint32_t at = base + 12;
  for (const SimNvmImage& i : images) {
    PutLe(b, at, i.type);
    PutLe(b, at + 4, i.start);
    PutLe(b, at + 8, i.length);
    at += 20;
  }
  PutZr4DirCheck(b, base, at);
}

}  // namespace

std::vector<uint8_t> SimZr4NvmLayout(const std::vector<uint8_t>& vpd) {
  std::vector<uint8_t> b(0x4000, 0);
  const uint32_t vpdLength = vpd.empty() ? 0 : static_cast<uint32_t>(vpd.size()) + 4;
  PutZr4Dir(&b, kSimZr4DirCopy0, 1, vpdLength);
  PutZr4Dir(&b, kSimZr4DirCopy1, 2, vpdLength);
  return b;
}

void SimZr4ListVpd(std::vector<uint8_t>* layout, uint32_t imageLength) {
  if (layout->size() < 0x4000) return;
  const auto le = [&](uint32_t at) {
    return static_cast<uint32_t>((*layout)[at] | (*layout)[at + 1] << 8 | (*layout)[at + 2] << 16 |
                                 static_cast<uint32_t>((*layout)[at + 3]) << 24);
  };
  // Each copy's VPD entry takes the new length, or a copy without one
  // lists the image; the copy's check word follows its entries.
  for (uint32_t base : {kSimZr4DirCopy0, kSimZr4DirCopy1}) {
    uint32_t count = le(base + 4);
    if (12 + 20 * (count + 1) + 4 > 0x1000) continue;
    uint32_t at = base + 12;
    while (at < base + 12 + 20 * count && le(at) != kSimZr4VpdType) at += 20;
    if (at == base + 12 + 20 * count) {
      PutLe(layout, at, kSimZr4VpdType);
      PutLe(layout, at + 12, 0);
      PutLe(layout, at + 16, 0);
      PutLe(layout, base + 4, ++count);
    }
    PutLe(layout, at + 4, kSimZr4VpdStart);
    PutLe(layout, at + 8, imageLength + 4);
    PutZr4DirCheck(layout, base, base + 12 + 20 * count);
  }
}

std::vector<uint8_t> SimVpdImage(const std::string& product,
                                 const std::vector<std::pair<std::string, std::string>>& fields) {
  if (product.empty()) return {};
  const uint32_t nameLen = static_cast<uint32_t>(product.size());
  uint32_t keywords = 0;
  for (const auto& f : fields) keywords += static_cast<uint32_t>(f.second.size()) + 3;
  // The content as the engines count it: identifier (3 + name), VPD-R tag
  // (3), keywords, RV (3 + its checksum), the end tag and two bytes more.
  const uint32_t size = (nameLen + 6 + keywords + 6 + 3) / 4 * 4;
  std::vector<uint8_t> v = {1, 0, 0, 0, 0x82, static_cast<uint8_t>(nameLen), static_cast<uint8_t>(nameLen >> 8)};
  v.insert(v.end(), product.begin(), product.end());
  const uint32_t area = size - nameLen - 7;
  v.insert(v.end(), {0x90, static_cast<uint8_t>(area), static_cast<uint8_t>(area >> 8)});
  for (const auto& f : fields) {
    v.insert(v.end(), {static_cast<uint8_t>(f.first[0]), static_cast<uint8_t>(f.first[1]),
                       static_cast<uint8_t>(f.second.size())});
    v.insert(v.end(), f.second.begin(), f.second.end());
  }
  const uint32_t rest = area - keywords;
  v.insert(v.end(), {'R', 'V', static_cast<uint8_t>(rest - 3)});
  uint8_t sum = 0;
  for (size_t i = 4; i < v.size(); ++i) sum = static_cast<uint8_t>(sum + v[i]);
  v.push_back(static_cast<uint8_t>(0x100 - sum));
  v.resize(size + 3, 0);
  v.push_back(0x78);
  return v;
}

std::vector<uint8_t> SimMorvikNvmLayout(const SimMorvikIds& ids, const std::vector<uint8_t>& vpd) {
  uint32_t end = kSimNvmExtDirStart + kSimNvmExtDirLength;
  for (const SimNvmImage& i : SimMorvikNvmImages()) end = std::max(end, i.start + i.length);
  std::vector<uint8_t> b(end, 0);
  // Bootstrap: signature, load address, length in words, NVRAM start, check.
  Put(&b, 0, 0x669955AA);
  Put(&b, 4, 0x08000000);
  Put(&b, 8, kSimNvmBc1Length / 4);
  Put(&b, 12, kSimNvmBc1Start);
  PutCheckWord(&b, 0, 16);
  std::vector<SimNvmImage> images = SimMorvikNvmImages();
  for (SimNvmImage& i : images) {
    if (i.type != kSimMorvikVpdType || vpd.empty() || vpd.size() + 4 > i.length) continue;
    // The engine's words: each one's bytes reversed.
    i.length = static_cast<uint32_t>(vpd.size()) + 4;
    for (size_t k = 0; k < vpd.size(); ++k) b[i.start + (k & ~size_t{3}) + 3 - (k & 3)] = vpd[k];
  }
  uint32_t dirEntry = 0, extCount = 0, extTotal = 0;
  for (const SimNvmImage& i : images) {
    if (!i.extended) {
      PutEntry(&b, 20 + 12 * dirEntry++, 0, i);
      continue;
    }
    PutEntry(&b, kSimNvmExtDirStart + 8 + 12 * extCount++, 0, i);
    extTotal += i.length;
  }
  // The ids of ports 0 and 1 in the hardware information (path 0).
  for (uint32_t port = 0; port < 2; ++port) {
    const uint32_t at = 300 + 400 * port;
    Put(&b, at, static_cast<uint32_t>(ids.vendor) << 16 | ids.device);
    Put(&b, at + 4, static_cast<uint32_t>(ids.subsysDevice) << 16 | ids.subsysVendor);
    Put(&b, at + 52, ids.device);
  }
  // The fixed regions, the first bootcode and the images the adapter's
  // firmware checks end in their check word.
  for (const auto& r : kFixedRegions) PutCheckWord(&b, r.start, r.start + r.length - 4);
  PutCheckWord(&b, kSimNvmBc1Start, kSimNvmBc1Start + kSimNvmBc1Length - 4);
  for (const SimNvmImage& i : images)
    if (Checked(i)) PutCheckWord(&b, i.start, i.start + i.length - 4);
  PutEntry(&b, 20 + 12 * 15, 0, SimNvmImage{"", 0xE0000000, 0, kSimNvmExtDirStart, kSimNvmExtDirLength, false});
  PutCheckWord(&b, 20, 252);
  Put(&b, kSimNvmExtDirStart, extCount);
  Put(&b, kSimNvmExtDirStart + 4, extTotal);
  PutCheckWord(&b, kSimNvmExtDirStart, kSimNvmExtDirStart + 776);
  return b;
}

uint32_t SimNvmImageStart(uint32_t type) {
  for (const SimNvmImage& i : SimMorvikNvmImages())
    if (i.type == type) return i.start;
  return 0;
}

}  // namespace vtdm
