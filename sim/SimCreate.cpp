// Creating a simulated adapter: its initial state, images and registers.
#include "ChipRegs.h"
#include "SimDcb.h"
#include "SimNvmLayout.h"
#include "SimPort.h"
#include "SimRequests.h"
#include "SysRoot.h"

#include <cstdio>
#include <cstring>
#include <linux/ethtool.h>
#include <net/if.h>
#include <sys/stat.h>

namespace vtdm {
namespace sim {
namespace {

using namespace chipregs;

bool IsErrorCounter(const std::string& name) {
  for (const char* w : {"err", "discard", "collision", "collide", "drop", "trunc", "jabber",
                        "fragment", "undersize", "oversize", "too_long", "length", "full",
                        "empty", "pfc", "pause", "xon", "xoff", "threshold"})
    if (name.find(w) != std::string::npos) return true;
  return false;
}

void WriteText(std::string& img, size_t off, const char* text, size_t width) {
  size_t n = strlen(text);
  for (size_t i = 0; i < width; ++i) img[off + i] = i < n ? text[i] : ' ';
}

void Put16(std::string& img, size_t off, uint16_t v) {
  img[off] = static_cast<char>(v >> 8);
  img[off + 1] = static_cast<char>(v & 0xFF);
}

uint8_t Sum(const std::string& img, size_t from, size_t to) {
  unsigned s = 0;
  for (size_t i = from; i <= to; ++i) s += static_cast<uint8_t>(img[i]);
  return static_cast<uint8_t>(s);
}

std::string SfpImage(const SimAdapterDesc& d) {
  std::string img(512, '\0');
  img[0] = 0x03;  // SFP
  img[1] = 0x04;
  img[2] = 0x07;  // LC
  img[3] = 0x10;  // 10GBASE-SR
  img[11] = 0x06;
  img[12] = static_cast<char>(d.speedMbps >= 25000 ? 0xFF : 0x67);
  WriteText(img, 20, "VELTRIN", 16);
  img[37] = 0x00, img[38] = 0x1E, img[39] = 0x6B;
  WriteText(img, 40, d.speedMbps >= 25000 ? "VT-SFP28-25G-SR" : "VT-SFP-10G-SR", 16);
  WriteText(img, 56, "A", 4);
  Put16(img, 60, 850);
  img[63] = static_cast<char>(Sum(img, 0, 62));
  img[65] = 0x1A;
  std::string serial = "VT" + d.permMac.substr(d.permMac.size() > 8 ? d.permMac.size() - 8 : 0);
  WriteText(img, 68, serial.c_str(), 16);
  WriteText(img, 84, "240101", 8);
  img[92] = 0x68;  // digital diagnostics implemented, internally calibrated
  img[93] = static_cast<char>(0xF0);
  img[94] = 0x08;
  img[95] = static_cast<char>(Sum(img, 64, 94));
  // Page A2: alarm and warning thresholds, then the measured values.
  const uint16_t thresholds[] = {0x5000, 0xF600, 0x4B00, 0xFB00, 0x8CA0, 0x7530, 0x88B8, 0x79E0,
                                 0xAFC8, 0x0000, 0x9C40, 0x07D0, 0x7B86, 0x0064, 0x61A8, 0x00FA,
                                 0x9C40, 0x0032, 0x7B86, 0x0064};
  for (size_t i = 0; i < 20; ++i) Put16(img, 256 + 2 * i, thresholds[i]);
  Put16(img, 256 + 96, 0x2300);   // 35 C
  Put16(img, 256 + 98, 33000);    // 3.3 V
  Put16(img, 256 + 100, 6000);    // 12 mA
  Put16(img, 256 + 102, 5000);    // 0.5 mW
  Put16(img, 256 + 104, 4000);    // 0.4 mW
  return img;
}

std::string QsfpImage(const SimAdapterDesc& d) {
  std::string img(512, '\0');
  img[0] = d.speedMbps >= 100000 ? 0x11 : 0x0D;
  Put16(img, 22, 0x2300);
  Put16(img, 26, 33000);
  for (int ch = 0; ch < 4; ++ch) {
    Put16(img, 34 + 2 * ch, 4000);
    Put16(img, 42 + 2 * ch, 6000);
    Put16(img, 50 + 2 * ch, 5000);
  }
  img[128] = img[0];
  img[130] = 0x0C;  // MPO
  WriteText(img, 148, "VELTRIN", 16);
  img[165] = 0x00, img[166] = 0x1E, img[167] = 0x6B;
  WriteText(img, 168, d.speedMbps >= 100000 ? "VT-QSFP28-100G" : "VT-QSFP-40G-SR4", 16);
  WriteText(img, 184, "A", 2);
  img[191] = static_cast<char>(Sum(img, 128, 190));
  std::string serial = "VT" + d.permMac.substr(d.permMac.size() > 8 ? d.permMac.size() - 8 : 0);
  WriteText(img, 196, serial.c_str(), 16);
  WriteText(img, 212, "240101", 8);
  img[223] = static_cast<char>(Sum(img, 192, 222));
  return img;
}

bool Fail(std::string* err, const std::string& what) {
  if (err) *err = what + ": " + strerror(errno);
  return false;
}

// The management firmware's link and FEC data of a Zr4 port. The words
// that follow the link (SimPort::LiveReg) are stored as they start out.
void WriteZr4FirmwareData(SimPort& p) {
  const SimAdapterDesc& d = p.desc();
  uint32_t up = d.up && d.linkUp ? 1 : 0;
  uint32_t lpSpeeds = 0;
  for (uint32_t s : d.speedsMbps) lpSpeeds |= s >= 100000 ? 0x40 : s >= 50000 ? 0x20 : s >= 25000 ? 0x8 : 0x2;
  const uint32_t words[kZr4LinkDataWords] = {
      1,                                       // chip mode
      up, up, 0, up,                           // firmware link, PCS link, MAC fault, signal
      up ? d.speedMbps : 0,                    // speed
      d.module != SimModule::kNone ? 1u : 0u,  // module
      3,                                       // flow control: receive and transmit
      0,                                       // reserved
      1,                                       // autonegotiation
      lpSpeeds, 3,                             // link partner's speeds and flow control
      0x08, 0x3C, 0x0C, 0x1F,                  // pre-, main and post-FIR, receive DFE
      7 + d.portNumber, 2, 1,                  // link changes, fault avoidance count and state
      up ? 0x3u : 0x0u,                        // raw firmware link state
      0, 0,                                    // reserved
      0x04,                                    // second pre-FIR
  };
  uint32_t link = kZr4RegLinkDataBase + d.portNumber * kZr4RegLinkDataPortStride;
  for (uint32_t i = 0; i < kZr4LinkDataWords; ++i) p.WriteReg(0, link + 4 * i, words[i]);
  uint32_t fec = kZr4RegFecBase + d.portNumber * kZr4RegFecPortStride;
  p.WriteReg(0, fec, d.speedMbps >= 25000 ? 4 : 1);
  p.WriteReg(0, fec + 4, 1200 + d.portNumber);  // corrected errors
  p.WriteReg(0, fec + 8, 3 + d.portNumber);     // uncorrected errors
}

// The register that tells where the Morvik boot code keeps its shared
// memory (its running version at +8), and where the simulated one keeps it.
constexpr uint32_t kMorvikRegShmemBase = 0xA2B4;
constexpr uint32_t kSimMorvikShmem = 0xB000;

// The running boot code's version word (major, minor, build, drop from the
// high byte down) from the firmware version's "bc <major>.<minor>.<build>".
uint32_t BootCodeWord(const std::string& firmware) {
  unsigned v[3] = {};
  const size_t bc = firmware.find("bc ");
  if (bc != std::string::npos) sscanf(firmware.c_str() + bc + 3, "%u.%u.%u", &v[0], &v[1], &v[2]);
  return (v[0] & 0xFF) << 24 | (v[1] & 0xFF) << 16 | (v[2] & 0xFF) << 8;
}

// The chip revision word spread over the family's registers.
void WriteChipRegs(SimPort& p) {
  const SimAdapterDesc& d = p.desc();
  uint32_t c = d.chipRevId;
  switch (d.family) {
    case SimFamily::kWexa:
      p.WriteReg(0, kWexaRegChipRevId, c);
      p.WriteReg(0, kRegNvmConfig1, d.nvramStrap);
      p.WriteReg(0, kRegNvmConfig3, d.nvramStrap != 0 ? kNvmConfig3PartFitted : 0);
      if (d.mgmtFirmware) p.WriteReg(0, kMemMgmtFwConfig, kMgmtFwEnabled);
      break;
    case SimFamily::kSecondGen:
      p.WriteReg(0, kSecondGenRegChipId, c);
      break;
    case SimFamily::kMorvik:
      p.WriteReg(0, kMorvikRegBondId, c & 0xF);
      p.WriteReg(0, kMorvikRegMetal, (c >> 4) & 0xFF);
      p.WriteReg(0, kMorvikRegChipRev, (c >> 12) & 0xF);
      p.WriteReg(0, kMorvikRegChipNum, c >> 16);
      p.WriteReg(0, kMorvikRegMfMode, d.multiFunction ? 1 : 0);
      p.WriteReg(0, kMorvikRegShmemBase, kSimMorvikShmem);
      p.WriteReg(0, kSimMorvikShmem + 8, BootCodeWord(d.firmwareVersion));
      break;
    case SimFamily::kZr4:
      p.WriteReg(0, kZr4RegChipNum, c >> 16);
      p.WriteReg(0, kZr4RegChipRev, (c >> 8) & 0xF);
      p.WriteReg(0, kZr4RegChipMetal, c & 0xFF);
      WriteZr4FirmwareData(p);
      break;
    case SimFamily::kOther:
      break;
  }
  if (d.family == SimFamily::kSecondGen || d.family == SimFamily::kMorvik ||
      d.family == SimFamily::kZr4) {
    const struct {
      const std::string& mac;
      uint32_t upper, lower;
    } words[] = {{d.permMac, kMorvikRegPermMacUpper, kMorvikRegPermMacLower},
                 {d.iscsiMac, kMorvikRegIscsiMacUpper, kMorvikRegIscsiMacLower},
                 {d.fcoeMac, kMorvikRegFcoeMacUpper, kMorvikRegFcoeMacLower}};
    for (const auto& w : words) {
      uint8_t m[6];
      if (!ParseMac(w.mac, m)) continue;
      p.WriteReg(0, w.upper, static_cast<uint32_t>(m[0]) << 8 | m[1]);
      p.WriteReg(0, w.lower,
                 static_cast<uint32_t>(m[2]) << 24 | static_cast<uint32_t>(m[3]) << 16 |
                     static_cast<uint32_t>(m[4]) << 8 | m[5]);
    }
  }
  if (d.ape) {
    p.WriteReg(1, kApeRegSignature, kApeSignature);
    p.WriteReg(1, kApeRegEventDataOff, 0x100);
    p.WriteReg(1, kApeRegEventDataLen, 0x80);
    p.WriteReg(1, kApeRegMode, kApeModeRun);  // sets the firmware status ready
  }
}


// CRC-32 (IEEE 802.3, reflected, as zlib computes it).
uint32_t Crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; i++) {
    c ^= p[i];
    for (int k = 0; k < 8; k++) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

void PutBe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24), p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8), p[3] = static_cast<uint8_t>(v);
}
void PutBe16(uint8_t* p, uint16_t v) { p[0] = static_cast<uint8_t>(v >> 8), p[1] = static_cast<uint8_t>(v); }
void PutLe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v), p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16), p[3] = static_cast<uint8_t>(v >> 24);
}

// Wexa parts with ASF management firmware carry its images in NVRAM.
constexpr uint32_t kAsfCpuImageOffset = 0x8000;
constexpr uint32_t kAsfCpuImageLen = 0x400;
constexpr uint32_t kAsfCfgImageOffset = 0x9000;
constexpr uint32_t kAsfCfgImageLen = 468;
bool HasAsfImages(const SimAdapterDesc& d) {
  return d.family == SimFamily::kWexa && (d.deviceId == 0x1643 || d.deviceId == 0x1657) &&
         d.nvramSize >= kAsfCfgImageOffset + kAsfCfgImageLen;
}

// A Morvik or second-generation adapter's NVRAM opens with its directory
// (SimNvmLayout.h); none when the NVRAM is too small to hold it.
std::vector<uint8_t> NvmDirectory(const SimAdapterDesc& d) {
  std::vector<uint8_t> layout;
  if (d.family == SimFamily::kMorvik)
    layout = SimMorvikNvmLayout(SimMorvikIds{d.vendorId, d.deviceId, d.subsysVendorId, d.subsysId},
                                SimVpdImage(d.vpdProduct, d.vpdFields));
  if (d.family == SimFamily::kSecondGen) layout = SimZv2NvmLayout();
  if (d.nvramSize < layout.size()) layout.clear();
  return layout;
}

// The NVRAM header of a first-generation adapter with legacy boot code:
// the bootstrap record (magic, CRC-32 of bytes 0-15 stored least significant
// byte first) and the manufacturing region at 116 (MAC, part number, boot
// code revision from the firmware version "bc <major>.<minor>", PCI ids, the
// CRC-32 of its first 136 bytes). Other families keep only the magic.
std::vector<uint8_t> NvramHeader(const SimAdapterDesc& d) {
  std::vector<uint8_t> h(d.family == SimFamily::kWexa ? 512 : 4, 0);
  PutBe32(&h[0], 0x669955AA);
  if (d.family != SimFamily::kWexa) return h;
  PutBe32(&h[4], 0x08000000);   // boot code SRAM address
  PutBe32(&h[8], 0x00001000);   // boot code length in words
  PutBe32(&h[12], 0x00000200);  // boot code NVRAM offset
  PutLe32(&h[16], Crc32(&h[0], 16));
  uint8_t* m = &h[116];
  m[0] = 1;                     // format revision
  PutBe16(&m[2], 140);
  uint8_t mac[6] = {};
  ParseMac(d.permMac, mac);
  memcpy(&m[10], mac, 6);       // 8-byte field, address in the last six
  memcpy(&m[16], "VTW-SIM-0001", 12);
  unsigned major = 1, minor = 0;
  size_t bc = d.firmwareVersion.find("bc ");
  if (bc != std::string::npos) sscanf(d.firmwareVersion.c_str() + bc + 3, "%u.%u", &major, &minor);
  m[34] = static_cast<uint8_t>(major), m[35] = static_cast<uint8_t>(minor);
  PutBe16(&m[44], d.deviceId);
  PutBe16(&m[46], d.vendorId);
  PutBe16(&m[48], d.subsysId);
  PutBe16(&m[50], d.subsysVendorId);
  if (HasAsfImages(d)) {
    // Directory entries 1 and 2: the ASF firmware (ASFCPUA, type 2) and its
    // configuration image (ASFCFG, type 4).
    PutBe32(&h[32], 0x00000000);
    PutBe32(&h[36], 0x02000000 | (kAsfCpuImageLen / 4));
    PutBe32(&h[40], kAsfCpuImageOffset);
    PutBe32(&h[44], 0x00000000);
    PutBe32(&h[48], 0x04000000 | (kAsfCfgImageLen / 4));
    PutBe32(&h[52], kAsfCfgImageOffset);
  }
  PutLe32(&m[136], Crc32(m, 136));
  return h;
}

// The ASF firmware's image opens with its version text; its configuration
// image is a format-5 copy of a platform ASF! table: one alert (a temperature
// sensor on the SMBus), one remote-control entry, the SEEPROM address, the
// extension block and the firmware's own fields, with its CRC-32 at 464.
std::vector<uint8_t> AsfCpuImage() {
  std::vector<uint8_t> img(kAsfCpuImageLen, 0);
  memcpy(img.data(), "ASF 6.10", 8);
  return img;
}

std::vector<uint8_t> AsfCfgImage() {
  std::vector<uint8_t> img(kAsfCfgImageLen, 0);
  img[0] = 5;
  img[4] = 0x0A, img[5] = 0x05;         // watchdog minimum, poll wait
  img[8] = 0x6B, img[9] = 0x1E;         // IANA manufacturer id
  img[18] = 1, img[19] = 12;            // one alert entry of 12 bytes
  const uint8_t alert[12] = {0x88, 0x01, 0xFF, 0x01, 0x01, 0x6F, 0x00, 0x68, 0x10, 0x01, 0x03, 0x00};
  memcpy(&img[20], alert, sizeof alert);
  img[116] = 1, img[117] = 4;           // one remote-control entry of 4 bytes
  img[121] = 0x88, img[122] = 0x02;
  img[172] = 0xA0;                      // SEEPROM address
  memcpy(&img[232], "asfcfg", 6);       // extension block
  for (size_t i = 264; i < 464; ++i) img[i] = static_cast<uint8_t>(i * 7);
  PutLe32(&img[464], Crc32(img.data(), 464));
  return img;
}

}  // namespace

KeyValues InitialState(const SimAdapterDesc& d) {
  const FamilyInfo& f = GetFamilyInfo(d.family);
  KeyValues s;
  LinkModes sup = ModesForSpeeds(d.speedsMbps, d.fibre > 0);
  s["lm_supported"] = FormatModes(sup);
  s["lm_advertising"] = FormatModes(sup);
  s["lm_lp"] = FormatModes(ModesUpTo(sup, d.speedMbps));
  s["autoneg"] = "1";
  s["speed"] = std::to_string(d.speedMbps);
  s["duplex"] = std::to_string(DUPLEX_FULL);
  s["link"] = d.linkUp ? "1" : "0";
  s["ifflags"] = Hex((d.up ? IFF_UP : 0) | IFF_BROADCAST | IFF_MULTICAST);
  s["mtu"] = std::to_string(d.mtu);
  s["mac"] = d.currentMac;
  s["addr"] = d.ipv4Addr;
  s["netmask"] = d.ipv4Netmask;
  s["broadcast"] = d.ipv4Broadcast;
  s["pause"] = "1,1,1";
  s["ring"] = FormatList(std::vector<uint64_t>(f.ring, f.ring + 8));
  s["coalesce"] = FormatList(std::vector<uint64_t>(f.coalesce, f.coalesce + 22));
  s["wol_supported"] = Hex(f.wolSupported);
  s["wolopts"] = Hex(f.wolSupported & WAKE_MAGIC);
  s["sopass"] = "00:00:00:00:00:00";
  s["feat.rx"] = "1";
  s["feat.tx"] = "1";
  s["feat.sg"] = "1";
  s["feat.tso"] = "1";
  s["feat.gso"] = "1";
  s["feat.gro"] = "1";
  s["feat.flags"] = Hex(ETH_FLAG_RXVLAN | ETH_FLAG_TXVLAN |
                        (d.family == SimFamily::kMorvik || d.family == SimFamily::kZr4
                             ? ETH_FLAG_RXHASH
                             : 0));
  s["msglevel"] = "0";
  if (f.fec) s["fec_configured"] = Hex(ETHTOOL_FEC_AUTO);
  if (f.privFlags.count) {
    bool has25 = false;
    for (uint32_t sp : d.speedsMbps) has25 = has25 || sp == 25000;
    s["priv_flags"] = Hex(0x1 | (has25 ? 0x2 : 0) | 0x4);
  }
  std::vector<uint64_t> stats;
  for (size_t i = 0; i < f.stats.count; ++i)
    stats.push_back(IsErrorCounter(f.stats.names[i]) ? 0 : (i + 1) * 1000 + d.portNumber);
  s["stats"] = FormatList(stats);
  size_t nTests = d.multiFunction && f.mfTests ? f.nMfTests : f.nTests;
  s["test_results"] = FormatList(std::vector<uint64_t>(nTests, 0));
  s["cfg_window"] = "0x0";
  if (f.dcb) AddDefaultDcbState(&s);
  return s;
}

std::string DefaultModuleImage(const SimAdapterDesc& d) {
  if (!d.moduleFixture.empty()) return ModuleFixtureImage(d.moduleFixture);
  switch (d.module) {
    case SimModule::kSfp: return SfpImage(d);
    case SimModule::kQsfp: return QsfpImage(d);
    default: return std::string();
  }
}

}  // namespace sim

std::string SimAdapterDir(const std::string& root, const std::string& ifname) {
  return sim::SimDir(root) + "/" + ifname;
}

bool CreateSimAdapter(const std::string& root, const SimAdapterDesc& in, std::string* err) {
  using namespace sim;
  SimAdapterDesc d = in;
  FillSimDefaults(&d);
  uint8_t mac[6];
  unsigned dom, bus, dev, fn;
  if (!ValidIfName(d.ifname) || d.ifname == "lo") {
    if (err) *err = "invalid interface name \"" + d.ifname + "\"";
    return false;
  }
  if (!ParseBusInfo(d.busInfo, &dom, &bus, &dev, &fn)) {
    if (err) *err = "invalid bus info \"" + d.busInfo + "\"";
    return false;
  }
  if (!ParseMac(d.permMac, mac) || !ParseMac(d.currentMac, mac) ||
      (!d.iscsiMac.empty() && !ParseMac(d.iscsiMac, mac)) ||
      (!d.fcoeMac.empty() && !ParseMac(d.fcoeMac, mac))) {
    if (err) *err = "invalid MAC address";
    return false;
  }
  std::string dir = SimAdapterDir(root, d.ifname);
  if (!MakeDirs(dir)) return Fail(err, "cannot create " + dir);
  {
    FileLock lock(dir + "/lock");
    if (!lock.ok()) return Fail(err, "cannot lock " + dir);
    IndexEntry e;
    e.ifname = d.ifname;
    e.busInfo = d.busInfo;
    e.bar0 = d.bar0;
    e.bar1 = d.bar1;
    unsigned ifindex = 0;
    if (!UpdateIndex(root, e, &ifindex)) return Fail(err, "cannot update the adapter index");
    KeyValues desc = DescToKeyValues(d);
    desc["ifindex"] = std::to_string(ifindex);
    const std::vector<uint8_t> header = NvramHeader(d);
    const std::vector<uint8_t> directory = NvmDirectory(d);
    // The Zr4 NVRAM behind the secure access opens with its directory copies.
    // A Zr4 VPD image lies where its directory lists it, with its check word.
    std::vector<uint8_t> zr4Vpd =
        d.family == SimFamily::kZr4 ? SimVpdImage(d.vpdProduct, d.vpdFields) : std::vector<uint8_t>();
    if (zr4Vpd.size() + 4 > kSimZr4VpdRoom) zr4Vpd.clear();
    if (!zr4Vpd.empty()) {
      zr4Vpd.resize(zr4Vpd.size() + 4, 0);
      SimNvmPutCheckWord(zr4Vpd.data(), zr4Vpd.size() - 4);
    }
    const std::vector<uint8_t> secureLayout =
        d.family == SimFamily::kZr4 ? SimZr4NvmLayout(zr4Vpd.empty() ? zr4Vpd
                                                                     : std::vector<uint8_t>(zr4Vpd.begin(), zr4Vpd.end() - 4))
                                    : std::vector<uint8_t>();
    // ... and describes its configuration options in its META image.
    const std::string meta = SimZr4MetaText();
    if (!WriteKeyValuesFile(dir + "/state", InitialState(d)) ||
        !CreateSparse(dir + "/regs.bin", kSimBar0Size) ||
        !CreateSparse(dir + "/bar1.bin", kSimBar1Size) ||
        !CreateSparse(dir + "/nvram.bin", d.nvramSize) ||
        (GetFamilyInfo(d.family).cfgSize != 0 &&
         !CreateSparse(dir + "/bootcfg.bin", GetFamilyInfo(d.family).cfgSize)) ||
        (!secureLayout.empty() && !WriteRegion(dir + "/bootcfg.bin", 0, secureLayout.data(), secureLayout.size())) ||
        (!secureLayout.empty() && !CreateSparse(dir + "/upgrade.bin", 0)) ||
        (!secureLayout.empty() && !WriteRegion(dir + "/bootcfg.bin", kSimZr4MetaStart, meta.data(), meta.size())) ||
        (!zr4Vpd.empty() && !WriteRegion(dir + "/bootcfg.bin", kSimZr4VpdStart, zr4Vpd.data(), zr4Vpd.size())) ||
        (d.nvramSize >= header.size() && !WriteRegion(dir + "/nvram.bin", 0, header.data(), header.size())) ||
        (!directory.empty() && !WriteRegion(dir + "/nvram.bin", 0, directory.data(), directory.size())) ||
        (HasAsfImages(d) && (!WriteRegion(dir + "/nvram.bin", kAsfCpuImageOffset, AsfCpuImage().data(), kAsfCpuImageLen) ||
                             !WriteRegion(dir + "/nvram.bin", kAsfCfgImageOffset, AsfCfgImage().data(), kAsfCfgImageLen))) ||
        !ReplaceFile(dir + "/module.bin", DefaultModuleImage(d)) ||
        !WriteKeyValuesFile(dir + "/desc", desc))
      return Fail(err, "cannot write the state of " + d.ifname);
  }
  // The registers are written through the adapter, which takes its lock again.
  std::unique_ptr<SimPort> port = SimPort::Open(root, d.ifname);
  if (!port) return Fail(err, "cannot open " + d.ifname);
  if (d.family == SimFamily::kZr4 && !d.vpdProduct.empty()) SimZr4VpdPublish(*port);
  WriteChipRegs(*port);
  // The derived state keys and the interface's sysfs files start out in
  // step with the state.
  port->MarkChanged();
  if (!port->Commit()) return Fail(err, "cannot write the state of " + d.ifname);
  return true;
}

bool AddSimStorageFunction(const std::string& root, const std::string& busInfo,
                           const std::string& ifname, uint64_t bar0, uint64_t bar1,
                           std::string* err) {
  using namespace sim;
  unsigned dom, bus, dev, fn, aDom, aBus, aDev, aFn;
  if (!ParseBusInfo(busInfo, &dom, &bus, &dev, &fn)) {
    if (err) *err = "invalid bus info \"" + busInfo + "\"";
    return false;
  }
  std::unique_ptr<SimPort> port = SimPort::Open(root, ifname);
  if (!port) {
    if (err) *err = "no simulated adapter \"" + ifname + "\"";
    return false;
  }
  if (!ParseBusInfo(port->desc().busInfo, &aDom, &aBus, &aDev, &aFn) || aDom != dom ||
      aBus != bus || aDev != dev || aFn == fn) {
    if (err) *err = busInfo + " is not another function of the chip of " + ifname;
    return false;
  }
  FunctionEntry e;
  e.busInfo = busInfo;
  e.ifname = port->ifname();
  e.bar0 = bar0;
  e.bar1 = bar1;
  if (!AddFunction(root, e)) return Fail(err, "cannot update the function list");
  return true;
}

namespace {

// Runs fn on the opened adapter and writes its state back.
template <class F>
bool WithPort(const std::string& root, const std::string& ifname, std::string* err, F fn) {
  std::unique_ptr<sim::SimPort> port = sim::SimPort::Open(root, ifname);
  if (!port) {
    if (err) *err = "no simulated adapter \"" + ifname + "\"";
    return false;
  }
  if (!fn(*port)) {
    if (err) *err = std::string("cannot change ") + ifname + ": " + strerror(errno);
    return false;
  }
  if (!port->Commit()) {
    if (err) *err = "cannot write the state of " + ifname;
    return false;
  }
  return true;
}

}  // namespace

bool SetSimFault(const std::string& root, const std::string& ifname, const std::string& request,
                 int errnoValue, std::string* err) {
  std::string key = "fail." + request;
  if (ifname.empty()) {
    sim::FileLock lock(sim::SimDir(root) + "/host.lock");
    sim::KeyValues host;
    sim::ReadKeyValuesFile(sim::SimDir(root) + "/host", &host);
    if (errnoValue == 0)
      host.erase(key);
    else
      host[key] = std::to_string(errnoValue);
    if (!MakeDirs(sim::SimDir(root)) || !sim::WriteKeyValuesFile(sim::SimDir(root) + "/host", host))
      return sim::Fail(err, "cannot write the host state");
    return true;
  }
  return WithPort(root, ifname, err, [&](sim::SimPort& p) {
    p.Set(key, errnoValue == 0 ? std::string() : std::to_string(errnoValue));
    return true;
  });
}

bool SetSimState(const std::string& root, const std::string& ifname, const std::string& key,
                 const std::string& value, std::string* err) {
  if (key.empty() || key.find_first_of("=\n") != std::string::npos ||
      value.find('\n') != std::string::npos) {
    if (err) *err = "invalid state key or value";
    return false;
  }
  return WithPort(root, ifname, err, [&](sim::SimPort& p) {
    p.Set(key, value);
    return true;
  });
}

std::string GetSimState(const std::string& root, const std::string& ifname, const std::string& key) {
  std::unique_ptr<sim::SimPort> port = sim::SimPort::Open(root, ifname);
  return port ? port->Get(key) : std::string();
}

bool SetSimImage(const std::string& root, const std::string& ifname, SimImage which,
                 const std::string& bytes, std::string* err) {
  return WithPort(root, ifname, err, [&](sim::SimPort& p) {
    std::string path = p.dir() + (which == SimImage::kNvram ? "/nvram.bin" : "/module.bin");
    return sim::ReplaceFile(path, bytes);
  });
}

bool PokeSimRegister(const std::string& root, const std::string& ifname, int bar, uint32_t offset,
                     uint32_t value, std::string* err) {
  if ((bar != 0 && bar != 1) || offset % 4 != 0 ||
      offset > (bar == 1 ? kSimBar1Size : kSimBar0Size) - 4) {
    if (err) *err = "register out of range";
    return false;
  }
  return WithPort(root, ifname, err, [&](sim::SimPort& p) {
    return p.WriteImage(bar == 1 ? "bar1.bin" : "regs.bin", offset, &value, 4);
  });
}

}  // namespace vtdm
