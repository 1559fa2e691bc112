// The repairs of corrupted configuration images and the factory default
// restore on a Zr4 test device (a Vk7 chip of two ports: physical function f
// is block f) whose directory lists NVM_CFG1, DEFAULT_CFG, the VPD and the
// iSCSI and FCoE boot configurations. Every image handed to the management
// firmware (its header, then its data, at NVRAM address 0) is recorded; the
// expected images are laid out here by hand from the image layouts, and the
// repairs each mask bit runs are a table written from the repair rules.
// The firmware's upgrade stream is recorded, not stored: every repair
// loads the images the test laid out.
#include "NvmRepair.h"

#include "FwUpgInterp.h"
#include "NvmCmdContext.h"
#include "NvmTestDevice.h"
#include "Zr4TestDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using vtdm_test::NvmTestDevice;

constexpr uint32_t kCrcCfgAt = 0x10000, kCrcDefAt = 0x12000, kCrcVpdAt = 0x14000, kCrcIscsiAt = 0x16000, kCrcFcoeAt = 0x1D000;
constexpr uint32_t kCrcCfgLen = 4240, kCrcIscsiLen = 24580, kCrcFcoeLen = 8196;

uint32_t CrcPortAt(uint32_t p) { return 0x230 + 600 * p; }
uint32_t CrcFuncAt(uint32_t f) { return 0xB90 + 80 * f; }

// An image as its words, least significant byte first in NVRAM.
struct CrcImage {
  std::vector<uint8_t> b;
  explicit CrcImage(size_t n, uint8_t fill = 0) : b(n, fill) {}
  void Put(uint32_t at, uint32_t v) { memcpy(&b[at], &v, 4); }
  uint32_t Get(uint32_t at) const {
    uint32_t v;
    memcpy(&v, &b[at], 4);
    return v;
  }
  void Mac(uint32_t at, uint64_t m) { Put(at, static_cast<uint32_t>(m >> 32)), Put(at + 4, static_cast<uint32_t>(m)); }
  void Text(uint32_t at, const std::string& t) { memcpy(&b[at], t.data(), t.size()); }
  // Function i gets base + i in its three MAC fields, port p base + 16 + p.
  void Macs(uint64_t base) {
    for (uint32_t f = 0; f < 16; ++f)
      for (uint32_t field : {0x00u, 0x1Cu, 0x24u}) Mac(CrcFuncAt(f) + field, base + f);
    for (uint32_t p = 0; p < 2; ++p) Mac(CrcPortAt(p) + 0x34, base + 16 + p);
  }
};

// A Zr4 VPD image: the first word, the ID string, the read-only fields, "RV"
// with the checksum that makes the bytes from the ID tag through it sum to
// zero and zero padding to fill `content` bytes, the end tag last.
std::vector<uint8_t> CrcVpd(const std::string& name, const std::vector<std::pair<std::string, std::string>>& fields,
                            uint32_t content = 180, uint32_t first = 1) {
  std::vector<uint8_t> v(4 + content, 0);
  memcpy(&v[0], &first, 4);
  size_t at = 4;
  v[at++] = 0x82, v[at++] = static_cast<uint8_t>(name.size()), v[at++] = 0;
  memcpy(&v[at], name.data(), name.size()), at += name.size();
  const uint32_t ro = content - static_cast<uint32_t>(name.size()) - 7;
  v[at++] = 0x90, v[at++] = static_cast<uint8_t>(ro), v[at++] = static_cast<uint8_t>(ro >> 8);
  uint32_t used = 0;
  for (const auto& f : fields) {
    v[at++] = f.first[0], v[at++] = f.first[1], v[at++] = static_cast<uint8_t>(f.second.size());
    memcpy(&v[at], f.second.data(), f.second.size()), at += f.second.size();
    used += 3 + static_cast<uint32_t>(f.second.size());
  }
  v[at++] = 'R', v[at++] = 'V', v[at++] = static_cast<uint8_t>(ro - used - 3);
  uint8_t sum = 0;
  for (size_t i = 4; i < at; ++i) sum = static_cast<uint8_t>(sum + v[i]);
  v[at] = static_cast<uint8_t>(-sum);
  v.back() = 0x78;
  return v;
}

// One image handed to the firmware: the type of its header and its data.
struct CrcStore {
  uint32_t type;
  std::vector<uint8_t> data;
};

std::vector<std::vector<uint8_t>>* gCrcBlocks = nullptr;
TD_WRITE_NV_MEM_BLK gCrcWrite = nullptr;
// What goes to NVRAM address 0 is the firmware's upgrade stream: recorded
// (in the byte order NVRAM would hold it), not stored, so that a long image
// cannot run over the directory.
uint32_t gCrcRefusedBytes = 0;  // a block of this length is recorded, then refused
toe_status_t CrcRecordWrite(u32_t dev, u32_t addr, u32_t n, u32_t* p, bool swap) {
  if (addr != 0 || gCrcBlocks == nullptr) return gCrcWrite(dev, addr, n, p, swap);
  std::vector<uint32_t> words(p, p + (n + 3) / 4);
  if (swap)
    for (uint32_t& w : words) w = __builtin_bswap32(w);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(words.data());
  gCrcBlocks->emplace_back(bytes, bytes + n);
  return n == gCrcRefusedBytes ? 4 : 0;
}

std::string gCrcPrinted;

// The device and a private working directory with the package's files.
struct CrcDevice {
  CrcDevice(uint16_t ssid = 0x00CF) : d(0x40000, 0x1656) {
    d.Toe("NIC_TYPE", "6");
    d.Toe("CHIP_TYPE", "16");
    d.Toe("PORT_CNT", "2");
    d.Toe("PCI_DEV_NUM", "0");
    d.Toe("FUNC_NUM", "0");
    d.Toe("VID", std::to_string(0x1E6C));
    d.Toe("DID", std::to_string(0x1656));
    d.Toe("SVID", std::to_string(0x1E6E));
    d.Toe("SSID", std::to_string(ssid));
    cfg.Put(124, 0xAA010203);
    cfg.Put(128, 0x07E90C0F);
    cfg.Put(148, 0x00020005);
    cfg.Text(20, std::string("CFGSERIAL1\0\0\0\0\0\0", 16));
    cfg.Macs(0x00101812A0B0);
    def.Put(124, 0x55000000);
    def.Text(20, std::string("DEFSERIAL\0\0\0\0\0\0\0", 16));
    for (uint32_t f = 0; f < 16; ++f) def.Mac(CrcFuncAt(f), 0x000E1E000100 + f);
    vpd = CrcVpd("Board", {{"SN", "VPDSN123"}, {"V4", "00AABBCC0010"}}, 60, 0);
    iscsi.Put(0, 0x0102);
    fcoe.Put(0, 0x0103);
    for (uint32_t k = 0; k < 4; ++k) iscsi.Put(4 + 6144 * k, 0x30 | k), fcoe.Put(4 + 2048 * k, 0x30 | k);
    Lay();
    gCrcWrite = d.record().m_td_write_nv_mem_blk;
    d.record().m_td_write_nv_mem_blk = CrcRecordWrite;
    gCrcBlocks = &blocks;
    gCrcPrinted.clear();
    SetPrintfWrapperSink([](const char* t) { gCrcPrinted += t; });
    Tcl_Eval(d.record().m_tcl_interp, "proc upgrade {args} {lappend ::meta_upgrades $args; error refused}");
    char dir[] = "/tmp/nvmrepair.XXXXXX";
    EXPECT_NE(nullptr, mkdtemp(dir));
    dir_ = dir;
    EXPECT_NE(nullptr, getcwd(cwd_, sizeof cwd_));
    EXPECT_EQ(0, chdir(dir));
    // The console (print_msg): the interpreters' standard output, a file.
    saved_ = Tcl_GetStdChannel(TCL_STDOUT);
    console_ = Tcl_OpenFileChannel(nullptr, (dir_ + "/console").c_str(), "w", 0600);
    EXPECT_NE(nullptr, console_);
    Tcl_SetStdChannel(console_, TCL_STDOUT);
  }
  ~CrcDevice() {
    Tcl_SetStdChannel(saved_, TCL_STDOUT);
    if (console_ != nullptr) Tcl_Close(nullptr, console_);
    unlink((dir_ + "/console").c_str());
    SetPrintfWrapperSink(nullptr);
    gCrcBlocks = nullptr;
    for (const char* f : {"NVM_CFG.bin", "META.bin"}) unlink((dir_ + "/" + f).c_str());
    EXPECT_EQ(0, chdir(cwd_));
    rmdir(dir_.c_str());
  }
  // The images into NVRAM, listed in the directory (DEFAULT_CFG only when
  // `withDefault`).
  void Lay(bool withDefault = true) {
    std::vector<vtdm_test::Zr4DirEntry> dir = {{12, 0x2000, 0}, {10, kCrcCfgAt, kCrcCfgLen}};
    if (withDefault) dir.push_back({26, kCrcDefAt, kCrcCfgLen});
    dir.push_back({7, kCrcVpdAt, static_cast<uint32_t>(vpd.size())});
    dir.push_back({29, kCrcIscsiAt, kCrcIscsiLen});
    dir.push_back({31, kCrcFcoeAt, kCrcFcoeLen});
    dir[0].len = 12 + 20 * static_cast<uint32_t>(dir.size()) + 4;
    vtdm_test::PutZr4TestDir(&d, 0x2000, 1, dir);
    memcpy(&d.nvram[kCrcCfgAt], cfg.b.data(), kCrcCfgLen);
    memcpy(&d.nvram[kCrcDefAt], def.b.data(), kCrcCfgLen);
    memcpy(&d.nvram[kCrcVpdAt], vpd.data(), vpd.size());
    memcpy(&d.nvram[kCrcIscsiAt], iscsi.b.data(), kCrcIscsiLen);
    memcpy(&d.nvram[kCrcFcoeAt], fcoe.b.data(), kCrcFcoeLen);
  }
  void File(const char* name, const std::vector<uint8_t>& bytes) {
    FILE* f = fopen(name, "wb");
    ASSERT_NE(nullptr, f);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  // The images handed over since the last call: header then data.
  std::vector<CrcStore> Stores() {
    std::vector<CrcStore> s;
    for (size_t i = 0; i + 1 < blocks.size(); i += 2) {
      EXPECT_EQ(32u, blocks[i].size());
      uint32_t type = 0;
      memcpy(&type, &blocks[i][8], 4);
      s.push_back({type, blocks[i + 1]});
    }
    EXPECT_EQ(0u, blocks.size() % 2);
    blocks.clear();
    return s;
  }
  std::string MetaUpgrades() {
    const char* v = Tcl_GetVar(d.record().m_tcl_interp, "::meta_upgrades", TCL_GLOBAL_ONLY);
    return v == nullptr ? "" : v;
  }
  Tcl_Interp* interp() { return d.record().m_tcl_interp; }
  std::string Console() {
    Tcl_Flush(console_);
    std::string s;
    FILE* in = fopen((dir_ + "/console").c_str(), "r");
    if (in == nullptr) return s;
    char buf[512];
    for (size_t n; (n = fread(buf, 1, sizeof buf, in)) > 0;) s.append(buf, n);
    fclose(in);
    return s;
  }

  NvmTestDevice d;
  CrcImage cfg{kCrcCfgLen}, def{kCrcCfgLen}, iscsi{kCrcIscsiLen, 0xEE}, fcoe{kCrcFcoeLen, 0xEE};
  std::vector<uint8_t> vpd;
  std::vector<std::vector<uint8_t>> blocks;

 private:
  std::string dir_;
  char cwd_[4096] = "";
  Tcl_Channel saved_ = nullptr, console_ = nullptr;
};

// NVM_CFG1 rebuilt from DEFAULT_CFG: the board's package version (DEFAULT_CFG's
// top byte kept) and date, port MACs from DEFAULT_CFG's function 0 MAC,
// the EFI version.
CrcImage CrcFactoryImage(const CrcDevice& e) {
  CrcImage x = e.def;
  x.Put(124, 0x55010203);
  x.Put(128, 0x07E90C0F);
  x.Mac(CrcPortAt(0) + 0x34, 0x000E1E000100 + 16);
  x.Mac(CrcPortAt(1) + 0x34, 0x000E1E000100 + 17);
  x.Put(148, 0x00020005);
  return x;
}

// The default VPD of subsystem 0x00CF with a serial number and MAC text.
std::vector<uint8_t> CrcDefaultVpd(const std::string& sn, const std::string& mac) {
  return CrcVpd("Zr4 2P 25GbE CNA", {{"PN", "ZR4-25-2P-CF"}, {"EC", "A1"}, {"MN", "1E6E"}, {"V0", "25W PCIe Gen3 x8"},
                                     {"V1", "0.0.0"}, {"V2", "0.0.0"}, {"V3", "0.0.0"}, {"V5", "0.0.0"}, {"V6", "0.0.0"},
                                     {"V7", "ZR4-25G-2P"}, {"SN", sn}, {"V4", mac}});
}

TEST(NvmRepairCrc, MaskTable) {
  // The configuration file of the package: every byte 0x11.
  const std::vector<uint8_t> file(kCrcCfgLen, 0x11);
  CrcImage fromFile(kCrcCfgLen, 0x11);
  fromFile.Text(20, "CFGSERIAL1");
  fromFile.Macs(0x00101812A0B0);
  // Both images from the VPD's SN (8 bytes copied) and V4.
  CrcImage cfgFromVpd = fromFile, defFromVpd = fromFile;
  {
    CrcDevice e;
    cfgFromVpd = e.cfg, defFromVpd = e.def;
  }
  for (CrcImage* x : {&cfgFromVpd, &defFromVpd}) x->Text(20, "VPDSN123"), x->Macs(0x00AABBCC0010);
  // All three: the serial numbers disagree and the VPD's is no prefix of
  // NVM_CFG1's: the placeholder; NVM_CFG1's base renumbers both.
  CrcDevice probe;
  CrcImage cfgAll = probe.cfg, defAll = probe.def;
  for (CrcImage* x : {&cfgAll, &defAll}) x->Text(20, std::string("0987654321\0", 11)), x->Macs(0x00101812A0B0);
  const std::vector<uint8_t> vpdFromDef = CrcDefaultVpd("DEFSERIAL", "000E1E000100");
  const std::vector<uint8_t> vpdFromCfg = CrcDefaultVpd("CFGSERIAL1", "00101812A0B0");
  const std::vector<uint8_t> vpdAll = CrcDefaultVpd("0987654321", "00101812A0B0");

  const struct {
    uint32_t mask;
    bool cfgFile, metaFile;
    int result;
    std::vector<CrcStore> stores;
    bool metaUpgrade;
  } cases[] = {
      {0, true, true, 0, {}, false},
      {1, true, true, 0, {{10, CrcFactoryImage(probe).b}}, false},
      {2, true, true, 0, {{26, fromFile.b}}, false},
      {2, false, true, 63, {}, false},
      {3, true, true, 0, {{10, cfgFromVpd.b}, {26, defFromVpd.b}}, false},
      {4, true, true, 0, {{7, vpdFromDef}}, false},
      {5, true, true, 0, {{10, CrcFactoryImage(probe).b}, {7, vpdFromDef}}, false},
      {6, true, true, 0, {{26, fromFile.b}, {7, vpdFromCfg}}, false},
      {6, false, true, 0, {}, false},
      {7, true, true, 0, {{7, vpdAll}, {10, cfgAll.b}, {26, defAll.b}}, false},
      // META broken: its file goes to "upgrade -f -meta", whose failure is
      // not the repair's; without the file nothing is tried.
      {8, true, true, 0, {}, true},
      {8, true, false, 0, {}, false},
      {12, true, true, 0, {{7, vpdFromDef}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("mask " + std::to_string(c.mask) + (c.cfgFile ? " file" : " no file"));
    CrcDevice e;
    if (c.cfgFile) e.File("NVM_CFG.bin", file);
    if (c.metaFile) e.File("META.bin", {1, 2, 3, 4});
    EXPECT_EQ(c.result, fix_for_crc_nvm_corruption(e.interp(), c.mask));
    const std::vector<CrcStore> got = e.Stores();
    ASSERT_EQ(c.stores.size(), got.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(c.stores[i].type, got[i].type) << i;
      EXPECT_TRUE(c.stores[i].data == got[i].data) << i;
    }
    EXPECT_EQ(c.metaUpgrade ? "{-f -meta META.bin}" : "", e.MetaUpgrades());
  }
}

// A missing image is reported: the restore and the fix from the VPD fail
// with the load's status and write nothing of what they could not load.
TEST(NvmRepairCrc, FailedLoadsAreReported) {
  CrcDevice e;
  e.Lay(false);
  EXPECT_NE(0, fix_for_crc_nvm_corruption(e.interp(), 1));
  EXPECT_TRUE(e.Stores().empty());
  EXPECT_NE(0, fix_nvm_cfg_def_cfg(e.interp()));
  CrcImage cfg = e.cfg;
  cfg.Text(20, "VPDSN123"), cfg.Macs(0x00AABBCC0010);
  const std::vector<CrcStore> got = e.Stores();
  ASSERT_EQ(1u, got.size());  // NVM_CFG1 alone
  EXPECT_EQ(10u, got[0].type);
  EXPECT_TRUE(cfg.b == got[0].data);
  EXPECT_NE(0, fix_for_crc_nvm_corruption(e.interp(), 4));
  EXPECT_TRUE(e.Stores().empty());
  // A configuration file shorter than an image is no image.
  e.File("NVM_CFG.bin", std::vector<uint8_t>(100, 0x11));
  EXPECT_NE(0, fix_for_crc_nvm_corruption(e.interp(), 2));
  EXPECT_TRUE(e.Stores().empty());
}

TEST(NvmRepairCrc, NoDefaultVpdForOtherEditions) {
  CrcDevice e(0x00D0);
  EXPECT_EQ(0, fix_vpd_data(e.interp(), "00101812A0B0", "SN1"));
  EXPECT_TRUE(e.Stores().empty());
  CrcDevice f(0x0223);
  EXPECT_EQ(0, fix_vpd_data(f.interp(), "00101812A0B0", "SN1"));
  const std::vector<CrcStore> got = f.Stores();
  ASSERT_EQ(1u, got.size());
  EXPECT_TRUE(CrcVpd("Zr4 2P 10GbE CNA", {{"PN", "ZR4-10-2P-23"}, {"EC", "A1"}, {"MN", "1E6E"},
                                          {"V0", "15W PCIe Gen3 x8"}, {"V1", "0.0.0"}, {"V2", "0.0.0"},
                                          {"V3", "0.0.0"}, {"V5", "0.0.0"}, {"V6", "0.0.0"}, {"V7", "ZR4-10G-2P"},
                                          {"SN", "SN1"}, {"V4", "00101812A0B0"}}) == got[0].data);
}

// The boot configuration defaults: cleared images with the ids kept.
CrcImage CrcIscsiDefaults(const CrcDevice& e) {
  CrcImage x(kCrcIscsiLen);
  x.Put(0, e.iscsi.Get(0));
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t b = 4 + 6144 * k;
    x.Put(b, e.iscsi.Get(b));
    x.Put(b + 24, 6);
    x.Put(b + 28, 0x003C003C);
    x.Text(b + 32, "VLTN ISAN");
    x.Text(b + 816, "iqn.2001-04.com.veltrin:zr4-iscsi-boot");
    for (uint32_t t = 0; t < 4; ++t) x.Put(b + 1816 + 1024 * t, 1), x.Put(b + 1816 + 1024 * t + 4, 3260);
  }
  return x;
}
CrcImage CrcFcoeDefaults(const CrcDevice& e, uint32_t retry) {
  CrcImage x(kCrcFcoeLen);
  x.Put(0, e.fcoe.Get(0));
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t b = 4 + 2048 * k;
    x.Put(b, e.fcoe.Get(b));
    x.Put(b + 36 + 4, retry);
    for (uint32_t t = 0; t < 8; ++t) x.Put(b + 292 + 128 * t, 1);
  }
  return x;
}

TEST(NvmRepairCrc, FactoryDefaultRestore) {
  // An Ardent edition: FCoE login retries 10 each.
  {
    CrcDevice e;
    e.def.Mac(CrcPortAt(1) + 0x34, 0x000E1E0001FF);  // set: kept
    e.def.Put(148, 0x00030001);                       // set: kept
    e.Lay();
    EXPECT_EQ(0, restore_factory_default_cfg_zr4(e.d.record()));
    CrcImage cfg = e.def;
    cfg.Put(124, 0x55010203);
    cfg.Put(128, 0x07E90C0F);
    cfg.Mac(CrcPortAt(0) + 0x34, 0x00101812A0B0 + 16);  // NVM_CFG1's, DEFAULT_CFG's was 0
    const std::vector<CrcStore> got = e.Stores();
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ(10u, got[0].type);
    EXPECT_TRUE(cfg.b == got[0].data);
    EXPECT_EQ(29u, got[1].type);
    EXPECT_TRUE(CrcIscsiDefaults(e).b == got[1].data);
    EXPECT_EQ(31u, got[2].type);
    EXPECT_TRUE(CrcFcoeDefaults(e, 0x0A0A).b == got[2].data);
    EXPECT_EQ("\nRestored factory default configuration successfully.\n"
              "Upgrading ISCSI_CFG image from version ISCSI_CFG 1.2 to version ISCSI_CFG 1.2.\n"
              "Upgrading FCOE_CFG image from version FCOE_CFG 1.3 to version FCOE_CFG 1.3.\n",
              gCrcPrinted);
    EXPECT_EQ("", e.Console());
  }
  // Another edition, DEFAULT_CFG missing: 30, the boot configurations are
  // still reset (retries 5 each).
  {
    CrcDevice e(0xE4F6);
    e.d.Toe("SVID", std::to_string(0x1E6C));
    e.Lay(false);
    EXPECT_EQ(30, restore_factory_default_cfg_zr4(e.d.record()));
    const std::vector<CrcStore> got = e.Stores();
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(29u, got[0].type);
    EXPECT_EQ(31u, got[1].type);
    EXPECT_TRUE(CrcFcoeDefaults(e, 0x0505).b == got[1].data);
    EXPECT_EQ("Unable to find DEFAULT_CFG image, restore to factory default configuration failed.\n", e.Console());
  }
}

// A KLP adapter: the management firmware's factory-default request alone
// (one record, bit 50 of its flag), its status the result; no image is
// loaded or handed over, the boot configurations are left alone.
std::vector<FWUPG_CFG_DATA_T> gKlpRequests;
toe_status_t gKlpStatus = 0;
toe_status_t CrcKlpWrite(u32_t, FWUPG_CFG_DATA_T* items, U32 count) {
  for (U32 i = 0; i < count; ++i) gKlpRequests.push_back(items[i]);
  return gKlpStatus;
}

TEST(NvmRepairCrc, AKlpAdapterSendsTheFactoryDefaultRequest) {
  for (toe_status_t status : {0, 5}) {
    CrcDevice e;
    e.d.Toe("CHIP_TYPE", "64");
    e.d.record().m_td_write_nvm_cfg = CrcKlpWrite;
    gKlpRequests.clear();
    gKlpStatus = status;
    EXPECT_EQ(status == 0 ? 0 : -1, restore_factory_default_cfg_zr4(e.d.record()));
    ASSERT_EQ(1u, gKlpRequests.size());
    EXPECT_EQ(0x0004000000000000ull, gKlpRequests[0].option_flag);
    EXPECT_EQ(0u, gKlpRequests[0].param_value);
    EXPECT_EQ(0u, gKlpRequests[0].param_index);
    EXPECT_TRUE(e.Stores().empty());
    EXPECT_EQ("", gCrcPrinted);
  }
}

// In dump-file mode the configuration and META files are the driver's dump
// files of the last split; NVM_CFG1 is read from its dump file too, so
// DEFAULT_CFG becomes that image with its own identity.
TEST(NvmRepairCrc, DumpFileModeTakesTheDriversFiles) {
  CrcDevice e;
  CrcImage dump(kCrcCfgLen, 0x22);
  dump.Text(20, "DUMPSERIAL");
  dump.Macs(0x000E1E00A000);
  char dir[] = "/tmp/nvmrepairdump.XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(dir));
  const std::string cfgPath = std::string(dir) + "/cfg", metaPath = std::string(dir) + "/meta";
  e.File(cfgPath.c_str(), dump.b);
  e.File(metaPath.c_str(), {1, 2, 3, 4});
  e.File("NVM_CFG.bin", std::vector<uint8_t>(kCrcCfgLen, 0x11));  // not the one taken
  parsed_file_names saved = g_parsed_file_names;
  memset(&g_parsed_file_names, 0, sizeof g_parsed_file_names);
  snprintf(g_parsed_file_names.name[0], kDumpNameSize, "%s", cfgPath.c_str());
  snprintf(g_parsed_file_names.name[2], kDumpNameSize, "%s", metaPath.c_str());
  g_use_dump_files = true;
  const int rc = fix_for_crc_nvm_corruption(e.interp(), 10);
  g_use_dump_files = false;
  g_parsed_file_names = saved;
  EXPECT_EQ(0, rc);
  EXPECT_EQ("{-f -meta " + metaPath + "}", e.MetaUpgrades());
  const std::vector<CrcStore> got = e.Stores();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(26u, got[0].type);
  EXPECT_TRUE(dump.b == got[0].data);
  unlink(cfgPath.c_str());
  unlink(metaPath.c_str());
  rmdir(dir);
}

// All three images broken: a VPD that cannot be programmed fails the
// repair, and both configuration images are still stored.
TEST(NvmRepairCrc, AFailedVpdFailsTheWholeRepair) {
  CrcDevice e;
  gCrcRefusedBytes = 184;
  const int rc = fix_for_crc_nvm_corruption(e.interp(), 7);
  gCrcRefusedBytes = 0;
  EXPECT_NE(0, rc);
  const std::vector<CrcStore> got = e.Stores();
  ASSERT_EQ(3u, got.size());  // the VPD's data was refused
  EXPECT_EQ(7u, got[0].type);
  EXPECT_EQ(10u, got[1].type);
  EXPECT_EQ(26u, got[2].type);
}

}  // namespace
