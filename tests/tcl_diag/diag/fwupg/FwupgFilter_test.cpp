// Image files against the selected demo adapter: the format and device
// checks that need no engine, with their codes.
#include "FwUpgTestUtil.h"
#include "FwUpgZv2.h"
#include "FwupgFilter.h"
#include "Kzx2Helper.h"
#include "PackageBuilder.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vtdm_test;
using namespace FwupgZv2;

namespace {

Bytes Le(std::initializer_list<uint32_t> words) {
  Bytes b;
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(w >> (8 * i)));
  return b;
}

// A boot agent ROM: 0xAA55, the PCI data structure at 0x1C with the vendor,
// device and code type.
Bytes Rom(uint16_t vendor, uint16_t device, uint8_t codeType) {
  Bytes b(0x40, 0);
  b[0] = 0x55;
  b[1] = 0xAA;
  b[0x18] = 0x1C;
  PutLe16(b, 0x1C + 4, vendor);
  PutLe16(b, 0x1C + 6, device);
  b[0x1C + 0x14] = codeType;
  return b;
}

struct Selected {
  explicit Selected(const LibraryOnHost& host, const char* ifname) {
    Select(host, ifname);
    VtmapiInitDiag(g_AdapterInfoEx.adap_info.handle);
    interp = CreateInterp();
    g_Kzx2Helper.SetSelectedNIC(nvm_interface_internal(interp, nullptr));
  }
  ~Selected() {
    Tcl_DeleteInterp(interp);
    VtmapiUnInitDiag(g_AdapterInfoEx.adap_info.handle);
  }
  Tcl_Interp* interp;
};

TEST(FwupgFilter, FormatAndDeviceChecks) {
  LibraryOnHost host;
  ASSERT_EQ(0u, host.status);
  Selected zr4(host, kZr4.ifname);
  auto put = [&](const std::string& name, const Bytes& b) {
    WriteText(host.root() + "/img/" + name, std::string(b.begin(), b.end()));
    return "/img/" + name;
  };
  struct Case {
    const char* what;
    Bytes bytes;
    eFwFileType type;
    bool valid;
    uint32_t code;
  };
  const Case cases[] = {
      {"rom legacy", Rom(0x1E6B, 0x1656, 0), kRBX, true, 0},
      {"rom other vendor", Rom(0x8086, 0x1656, 0), kRBX, false, 69},
      {"rom legacy other device", Rom(0x1E6B, 0x1234, 0), kRBX, false, 69},
      {"rom open firmware", Rom(0x1E6C, 0x163A, 1), kRBX, true, 0},
      {"rom efi", Rom(0x1E6B, 0x9999, 3), kRBX, true, 0},
      {"rom code type 2", Rom(0x1E6B, 0x1656, 2), kRBX, false, 69},
      {"rom not a rom", Bytes(64, 0), kRBX, false, 69},
      {"rom structure outside", [] { Bytes b = Rom(0x1E6B, 0x1656, 0); b[0x18] = 0xF0; return b; }(), kRBX, false, 69},
      {"phy", Le({0x669955AA, 1, 0x23, 0}), kPHY, true, 0},
      {"phy no header", Le({1, 2, 3}), kPHY, false, 98},
      {"l2", Le({0x669955AA, 1, 0x74326C00, 0}), kL2T, true, 0},
      {"l2 tag", Le({0x669955AA, 1, 0x74326C01, 0}), kL2T, false, 104},
      {"ncsi", Le({0x669955AA, 1, 0x6D63636E, 0x080000, 0, 0x669955AA, 1, 0x656C636E, 0x080000, 4, 7}), kNCSI, true, 0},
      {"ncsi no library", Le({0x669955AA, 1, 0x6D63636E, 0x080000, 0}), kNCSI, false, 96},
      {"ncsi length past the end", Le({0x669955AA, 1, 0x6D63636E, 0x080000, 0x7FFFFFF0}), kNCSI, false, 96},
      {"mpn", Bytes(8, 1), kMPN, true, 0},
      {"boot code on Zr4", Le({0x669955AA, 2, 0x31636200, 0}), kBootCode, false, 75},
      {"mfw without header on Zr4", Bytes(16, 7), kMFW, true, 0},
  };
  for (const Case& c : cases) {
    FilterDevices f(zr4.interp, put(c.what, c.bytes).c_str(), c.type);
    EXPECT_EQ(c.valid, f.isValid()) << c.what;
    EXPECT_EQ(c.code, f.errorCode()) << c.what;
  }
  // A 10-byte file is read as 12 bytes.
  FilterDevices ten(zr4.interp, put("ten", Bytes(10, 1)).c_str(), kMPN);
  EXPECT_EQ(12u, ten.getBufLen());
  FilterDevices unknown(zr4.interp, put("u", Bytes(4, 0)).c_str(), kUnknownFw);
  EXPECT_FALSE(unknown.isValid());
  EXPECT_EQ(78u, unknown.errorCode());
  FilterDevices tsly(zr4.interp, nullptr, kTsly);
  EXPECT_TRUE(tsly.isValid());
  const uint32_t vendor = g_AdapterInfoEx.vendor_id;
  g_AdapterInfoEx.vendor_id = 0x1E6B;
  EXPECT_TRUE(tsly.isTslyValidForDevice());
  g_AdapterInfoEx.vendor_id = 0x1E6C;
  EXPECT_FALSE(tsly.isTslyValidForDevice());
  EXPECT_EQ(16u, tsly.errorCode());
  g_AdapterInfoEx.vendor_id = vendor;
  FilterDevices missing(zr4.interp, "/img/none", kPHY);
  EXPECT_EQ(13u, missing.errorCode());
  FilterDevices missingMbi(zr4.interp, "/img/none", kMBI);
  EXPECT_EQ(63u, missingMbi.errorCode());
  // The PHY device check: the adapter's external PHY type (Zr4: bit 0).
  g_TslyAdapterInfoEx.ext_phy_config = 1;
  FilterDevices phy(zr4.interp, put("phy2", Le({0x669955AA, 1, 0x23, 0})).c_str(), kPHY);
  EXPECT_TRUE(phy.isPHYValidForDevice());
  g_TslyAdapterInfoEx.ext_phy_config = 0;
  g_TslyAdapterInfoEx.ext_phy_config2 = 0;
  EXPECT_FALSE(phy.isPHYValidForDevice());
  EXPECT_EQ(98u, phy.errorCode());
  FilterDevices rom(zr4.interp, put("rom", Rom(0x1E6B, 0x1656, 0)).c_str(), kRBX);
  std::vector<uint32_t> devs;
  EXPECT_TRUE(rom.getDevices(devs));
  EXPECT_EQ(std::vector<uint32_t>{0}, devs);
}

// The image type table standing in for the Morvik engine's: an image tag
// (key) or an option name gives a type; 0x9999 and "-vpd" are not in it.
int TypeOfTagOrOption(_NVM_INTERFACE_, char* name, u32_t key, u32_t* type) {
  if (name != nullptr && key == 0 && strcmp(name, "-vpd") != 0) {
    *type = strcmp(name, "-m_pn") == 0 ? 0x20000000 : 0x10000000;
    return 1;
  }
  if (name == nullptr && key != 0 && key != 0x9999) {
    *type = key == 0x6B737269 ? 0xC0000000 : key == 0x656F6366 ? 0x10000001 : key == 0x6B717200 ? 0x90800003 : 0x70000000;
    return 1;
  }
  return 0;
}

// The device checks of each kind on the Morvik adapter (chip 0x168E, PHY
// type SERDES), and on the second generation where the family decides.
TEST(FwupgFilter, DeviceChecksOfEachKind) {
  LibraryOnHost host;
  ASSERT_EQ(0u, host.status);
  FwUpgEngineOps ops = {};
  ops.dg_find_image_type = TypeOfTagOrOption;
  auto put = [&](const std::string& name, const Bytes& b) {
    WriteText(host.root() + "/img/" + name, std::string(b.begin(), b.end()));
    return "/img/" + name;
  };
  constexpr uint32_t M = 0x669955AA, kBc = 0x31636200, kMfw = 0x3177666D, kIscsi = 0x6B737269, kFcoe = 0x656F6366,
                     kRqk = 0x6B717200;
  struct Case {
    const char* what;
    DemoFunction f;
    uint32_t chip;  // 0: the adapter's own
    Bytes bytes;
    eFwFileType type;
    bool valid;
    uint32_t code;
  };
  const Case cases[] = {
      {"boot code format 1", kMorvik, 0, Le({M, 1, kBc, 0x00FF0000}), kBootCode, true, 0},
      {"boot code any chip, serdes", kMorvik, 0, Le({M, 2, kBc, 0x00000200}), kBootCode, true, 0},
      {"boot code for copper", kMorvik, 0, Le({M, 2, kBc, 0x00000100}), kBootCode, false, 48},
      {"boot code for another chip", kMorvik, 0, Le({M, 2, kBc, 0x00010200}), kBootCode, false, 16},
      {"boot code for chip 0x164E", kMorvik, 0x164E, Le({M, 2, kBc, 0x00080200}), kBootCode, true, 0},
      {"the same on chip 0x1662", kMorvik, 0x1662, Le({M, 2, kBc, 0x00080200}), kBootCode, false, 16},
      {"boot code format 3", kMorvik, 0, Le({M, 3, kBc, 0}), kBootCode, false, 35},
      {"boot code tag unknown", kMorvik, 0, Le({M, 1, 0x9999, 0}), kBootCode, false, 75},
      {"mfw for this chip", kMorvik, 0, Le({M, 1, kMfw, 0x00400000}), kMFW, true, 0},
      {"mfw for any chip", kMorvik, 0, Le({M, 1, kMfw, 0}), kMFW, true, 0},
      {"mfw for other chips", kMorvik, 0, Le({M, 1, kMfw, 0x00200000}), kMFW, false, 16},
      {"mfw tag", kMorvik, 0, Le({M, 1, 0x3377666D, 0}), kMFW, false, 75},
      // The adapter's NVRAM lists I_B_CFG (0xC0000000) and the FCoE boot
      // block (0x10000001) but no configuration utility (0x90800003).
      {"iscsi listed", kMorvik, 0, Le({M, 1, kIscsi, 0}), kISCSI, true, 0},
      {"iscsi image of another type", kMorvik, 0, Le({M, 1, kBc, 0}), kISCSI, false, 67},
      {"fcoe listed", kMorvik, 0, Le({M, 1, kFcoe, 0}), kFCOE, true, 0},
      {"rqk not listed still passes", kMorvik, 0, Le({M, 1, kRqk, 0}), kRQK, true, 30},
      {"rqk of another type", kMorvik, 0, Le({M, 1, kIscsi, 0}), kRQK, false, 121},
      // Without a header the kind's option names the type: MPN's is not
      // listed (and may not be added), VPD's the table does not know.
      {"mpn without header", kMorvik, 0, Bytes(8, 1), kMPN, false, 30},
      {"vpd option not in the table", kMorvik, 0, Bytes(8, 1), kVPD, false, 78},
      {"fcoe on the second generation", kSecondGen, 0, Le({M, 1, kFcoe, 0}), kFCOE, false, 115},
      {"mpn on the second generation", kSecondGen, 0, Bytes(8, 1), kMPN, false, 60},
  };
  for (const Case& c : cases) {
    Selected sel(host, c.f.ifname);
    RegisterFwUpgEngineOps(ops);
    if (c.chip != 0) g_AdapterInfoEx.chip_rev_id = c.chip << 12;
    FilterDevices f(sel.interp, put("file", c.bytes).c_str(), c.type);
    std::vector<uint32_t> devs;
    EXPECT_TRUE(f.getDevices(devs)) << c.what;
    EXPECT_EQ(c.valid, devs == std::vector<uint32_t>{0}) << c.what;
    EXPECT_EQ(c.code, f.errorCode()) << c.what;
  }
  // Format refusals of the kinds without a device list of their own: an
  // IPMI or UMP image the Morvik table cannot type, a hardware
  // initialisation image on the second generation, which has no such image.
  {
    Selected sel(host, kMorvik.ifname);
    RegisterFwUpgEngineOps(ops);
    FilterDevices ipmi(sel.interp, put("ipmi", Bytes(8, 1)).c_str(), kIPMI);
    EXPECT_EQ(76u, ipmi.errorCode());
    FilterDevices ump(sel.interp, put("ump", Bytes(8, 1)).c_str(), kUMP);
    EXPECT_EQ(68u, ump.errorCode());
  }
  {
    Selected sel(host, kSecondGen.ifname);
    FilterDevices hwinit(sel.interp, put("hwinit", Le({M, 1, 0x74697768, 0})).c_str(), kHWIN);
    EXPECT_FALSE(hwinit.isHWInitValidForDevice());
    EXPECT_EQ(137u, hwinit.errorCode());
  }
  // An FCoE image on a board of the first FCoE generation is not served.
  {
    Selected sel(host, kMorvik.ifname);
    RegisterFwUpgEngineOps(ops);
    g_AdapterInfoEx.device_id = 0x164E;
    FilterDevices f(sel.interp, put("fcoe", Le({M, 1, kFcoe, 0})).c_str(), kFCOE);
    EXPECT_FALSE(f.isFCOEValidForDevice());
    EXPECT_EQ(60u, f.errorCode());
    // The directory look-ups of the same object.
    EXPECT_TRUE(f.isDirEntryThere(0xC0000000));
    EXPECT_TRUE(f.isDirEntryThere(0x10000001));
    EXPECT_FALSE(f.isDirEntryThere(0x20000000));
    EXPECT_EQ(30u, f.errorCode());
    EXPECT_FALSE(f.hasIscsiCprgForCurrentDevice());
    EXPECT_FALSE(f.hasFcoeCprgForCurrentDevice());
    // A wrong-kind check answers the kind's code.
    EXPECT_FALSE(f.isISCSIValidForDevice());
    EXPECT_EQ(67u, f.errorCode());
  }
  ClearFwUpgEngineOps();
}

// A pre-boot option ROM carrying a CLP header, for the one subsystem vendor
// that takes it.
TEST(FwupgFilter, ClpFiles) {
  LibraryOnHost host;
  Selected sel(host, kMorvik.ifname);
  Bytes clp(64, 0);
  clp[0] = 0x55;
  clp[1] = 0xAA;
  memcpy(clp.data() + 35, "CLP HDR ", 8);
  Bytes noHeader = clp;
  noHeader[35] = 'X';
  WriteText(host.root() + "/img/clp", std::string(clp.begin(), clp.end()));
  WriteText(host.root() + "/img/noclp", std::string(noHeader.begin(), noHeader.end()));
  WriteText(host.root() + "/img/norom", std::string(8, 'x'));
  struct Case {
    const char* file;
    uint32_t svid;
    bool valid;
    uint32_t code;
  } cases[] = {{"/img/clp", 0x1E6D, true, 0}, {"/img/clp", 0x1E6B, false, 0}, {"/img/noclp", 0x1E6D, false, 0},
               {"/img/norom", 0x1E6D, false, 69}};
  for (const Case& c : cases) {
    g_AdapterInfoEx.subsystem_vendor_id = c.svid;
    FilterDevices f(sel.interp, c.file, kMPN);
    EXPECT_EQ(c.valid, f.isValidCLPFile()) << c.file << " " << c.svid;
    EXPECT_EQ(c.code, f.errorCode()) << c.file << " " << c.svid;
  }
}

TEST(FwupgFilter, MultiImagePackages) {
  LibraryOnHost host;
  Select(host, kMorvik.ifname);
  const Vt_ADAPTER_INFO_EX morvik = g_AdapterInfoEx;
  auto put = [&](const std::string& name, const Bytes& b) {
    WriteText(host.root() + "/img/" + name, std::string(b.begin(), b.end()));
    return "/img/" + name;
  };
  MbiSpec s;
  s.images = {{0x3177666D, Bytes(8, 1)}};
  s.cards = {{static_cast<uint16_t>(morvik.vendor_id), static_cast<uint16_t>(morvik.device_id),
              static_cast<uint16_t>(morvik.subsystem_vendor_id), static_cast<uint16_t>(morvik.subsystem_id), 1}};
  MbiSpec sum = s;
  sum.badChecksum = true;
  MbiSpec len = s;
  len.tableLengthDelta = 2;
  MbiSpec other = s;
  other.cards[0].sdid ^= 1;
  PldmSpec p;
  p.ids = {{s.cards[0].vid, s.cards[0].did, s.cards[0].svid, s.cards[0].sdid}};
  p.version = "2.3.4";
  struct Case {
    const char* what;
    Bytes bytes;
    uint32_t code;
  } cases[] = {{"good", BuildMbi(s), 0},           {"sum", BuildMbi(sum), 164},
               {"length", BuildMbi(len), 127},     {"other adapter", BuildMbi(other), 16},
               {"not a package", Bytes(100, 9), 126}, {"pldm for the adapter", BuildPldm(p, BuildMbi(other)), 0}};
  {
    Selected sel(host, kMorvik.ifname);
    for (const Case& c : cases) {
      FilterDevices f(sel.interp, put(c.what, c.bytes).c_str(), kMBI);
      EXPECT_EQ(c.code == 0, f.isValid()) << c.what;
      EXPECT_EQ(c.code, f.errorCode()) << c.what;
    }
    FilterDevices f(sel.interp, put("v", BuildMbi(s)).c_str(), kMBI);
    uint32_t version = 0, date = 0;
    ASSERT_TRUE(f.getMBIVersionAndDate(version, date));
    EXPECT_EQ(0x010203u << 8, version);  // shifted on the Morvik family
    EXPECT_EQ(0x030EE207u, date);
    FilterDevices w(sel.interp, put("w", BuildPldm(p, BuildMbi(other))).c_str(), kMBI);
    ASSERT_TRUE(w.getMBIVersionAndDate(version, date));
    EXPECT_EQ(0x020304u << 8, version);
    EXPECT_EQ(0x030E07E2u, date);
  }
  // Not on the second generation.
  Selected second(host, kSecondGen.ifname);
  FilterDevices f(second.interp, put("g2", BuildMbi(s)).c_str(), kMBI);
  EXPECT_FALSE(f.isValid());
  EXPECT_EQ(126u, f.errorCode());
}

TEST(FwupgFilter, FlashPagePadding) {
  Bytes b(528, 0x11);
  PutLe32(b, 256, 0x57105710);
  PutLe32(b, 260, 0x57105710);
  uint32_t kept = 0;
  ASSERT_TRUE(atmel_8B_strip(b.data(), 528, &kept));
  EXPECT_EQ(520u, kept);
  EXPECT_EQ(Bytes(520, 0x11), Bytes(b.begin(), b.begin() + 520));
  Bytes c(528, 0x22);
  PutLe32(c, 256, 0x57105710);
  PutLe32(c, 260, 0x57095709);  // mixed: kept
  ASSERT_TRUE(atmel_8B_strip(c.data(), 528, &kept));
  EXPECT_EQ(528u, kept);
}

}  // namespace

// Each kind's list function answers only for its own kind: another kind's
// object is refused with the list's code, and the list is left as it was.
// The vendor list takes any kind.
TEST(FwupgFilter, SupportedDeviceListsByKind) {
  LibraryOnHost host;
  ASSERT_EQ(0u, host.status);
  Selected zr4(host, kZr4.ifname);
  WriteText(host.root() + "/img/rom-list", [] {
    const Bytes b = Rom(0x1E6B, 0x1656, 0);
    return std::string(b.begin(), b.end());
  }());
  FilterDevices rom(zr4.interp, "/img/rom-list", kRBX);
  ASSERT_TRUE(rom.isValid());
  std::vector<uint32_t> devs = {7, 8};
  EXPECT_TRUE(rom.getRBXSupportedDevList(devs));
  EXPECT_EQ(std::vector<uint32_t>{0}, devs);
  typedef bool (FilterDevices::*List)(std::vector<uint32_t>&);
  const struct {
    const char* name;
    List list;
    uint32_t code;
  } others[] = {
      {"BC", &FilterDevices::getBCSupportedDevList, 26},       {"IPMI", &FilterDevices::getIPMISupportedDevList, 76},
      {"UMP", &FilterDevices::getUMPSupportedDevList, 68},     {"NCSI", &FilterDevices::getNCSISupportedDevList, 96},
      {"ISCSI", &FilterDevices::getISCSISupportedDevList, 67}, {"Dump", &FilterDevices::getDumpSupportedDevList, 77},
      {"L2T", &FilterDevices::getL2TSupportedDevList, 113},    {"MPN", &FilterDevices::getMPNSupportedDevList, 113},
      {"MFW", &FilterDevices::getMFWSupportedDevList, 26},     {"FCOE", &FilterDevices::getFCOESupportedDevList, 115},
      {"VPD", &FilterDevices::getVPDSupportedDevList, 113},    {"RQK", &FilterDevices::getRQKSupportedDevList, 121},
      {"MBI", &FilterDevices::getMBISupportedDevList, 126},
  };
  for (const auto& o : others) {
    std::vector<uint32_t> kept = {7};
    EXPECT_FALSE((rom.*o.list)(kept)) << o.name;
    EXPECT_EQ(o.code, rom.errorCode()) << o.name;
    EXPECT_EQ(std::vector<uint32_t>{7}, kept) << o.name;
  }
  // The vendor list: the demo Zr4's vendor id is the maker's own.
  const uint32_t vendor = g_AdapterInfoEx.vendor_id;
  g_AdapterInfoEx.vendor_id = 0x1E6C;
  devs = {5};
  EXPECT_TRUE(rom.getTslySupportedDevList(devs));
  EXPECT_TRUE(devs.empty());
  g_AdapterInfoEx.vendor_id = 0x1E6B;
  EXPECT_TRUE(rom.getTslySupportedDevList(devs));
  EXPECT_EQ(std::vector<uint32_t>{0}, devs);
  g_AdapterInfoEx.vendor_id = vendor;
}

// With the buffer cache a second object for the same name takes the bytes
// the first read, not the file; FreeFwUpgBuffers empties the cache.
TEST(FwupgFilter, TheBufferCacheKeepsAFilesBytes) {
  LibraryOnHost host;
  ASSERT_EQ(0u, host.status);
  Selected zr4(host, kZr4.ifname);
  const std::string path = host.root() + "/img/cached";
  const Bytes first = Le({0x669955AA, 1, 0x23, 0});
  WriteText(path, std::string(first.begin(), first.end()));
  {
    FilterDevices a(zr4.interp, "/img/cached", kPHY, true);
    EXPECT_TRUE(a.isValid());
  }
  WriteText(path, "not a PHY image");
  FilterDevices cached(zr4.interp, "/img/cached", kPHY, true);
  EXPECT_TRUE(cached.isValid());
  ASSERT_EQ(16u, cached.getBufLen());
  EXPECT_EQ(0, memcmp(first.data(), cached.getDataBuf(), 16));
  FilterDevices uncached(zr4.interp, "/img/cached", kPHY);
  EXPECT_FALSE(uncached.isValid());
  EXPECT_EQ(98u, uncached.errorCode());
  FilterDevices::FreeFwUpgBuffers();
  FilterDevices fresh(zr4.interp, "/img/cached", kPHY, true);
  EXPECT_FALSE(fresh.isValid());
  EXPECT_EQ(98u, fresh.errorCode());
  FilterDevices::FreeFwUpgBuffers();
}

// A buffer's words are reversed while the helper lives and back after it.
TEST(FwupgFilter, SwapBufHelpReversesTheWordsForItsLife) {
  char words[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  {
    SwapBufHelp swap(words, 10, true);
    EXPECT_EQ(0, memcmp(words, "\x04\x03\x02\x01\x08\x07\x06\x05\x09\x0a", 10));
  }
  EXPECT_EQ(0, memcmp(words, "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a", 10));
  {
    SwapBufHelp keep(words, 10, false);
    EXPECT_EQ(0, memcmp(words, "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a", 10));
  }
}

// The PHY type of each known PHY image tag, and of tags next to them.
TEST(FwupgFilter, PhyTypeOfEachTag) {
  const struct {
    uint32_t tag, type;
  } cases[] = {{0x32383438, 0x0B00}, {0x33373038, 0x0300}, {0x33383438, 0x0D00}, {0x34383438, 0x1100},
               {0x36323738, 0x0600}, {0x37323738, 0x0900}, {0x68706673, 0x0800}, {0x23, 0x0001},
               {0x22, 0xFF00},       {0x24, 0xFF00},       {0x32383439, 0xFF00}, {0, 0xFF00}};
  for (const auto& c : cases) EXPECT_EQ(c.type, PhyTypeOfTag(c.tag)) << std::hex << c.tag;
}

namespace {

// The adapter's external PHY types as PHY images name them: the Morvik
// family keeps the high byte (0x0A00 reads as 0x0900), the Zr4 family bit 0,
// others the value; index 2 has none. The device number is not looked at.
TEST(FwupgFilter, ExternalPhyTypesOfTheAdapter) {
  const Vt_ADAPTER_INFO_EX savedAdapter = g_AdapterInfoEx;
  const Vt_TSLY_ADAPTER_INFO_EX savedTsly = g_TslyAdapterInfoEx;
  g_TslyAdapterInfoEx.ext_phy_config = 0x0A37;
  g_TslyAdapterInfoEx.ext_phy_config2 = 0x0B12;
  const struct {
    uint32_t nicType, first, second;
  } cases[] = {{5, 0x0900, 0x0B00}, {6, 1, 0}, {4, 0x0A37, 0x0B12}};
  for (const auto& c : cases) {
    g_AdapterInfoEx.adap_info.nic_type = c.nicType;
    EXPECT_EQ(c.first, GetExtPhyType(9, 0)) << c.nicType;
    EXPECT_EQ(c.second, GetExtPhyType(9, 1)) << c.nicType;
    EXPECT_EQ(0u, GetExtPhyType(9, 2)) << c.nicType;
    EXPECT_TRUE(CheckExtPhyType(9, c.first)) << c.nicType;
    EXPECT_TRUE(CheckExtPhyType(9, c.second)) << c.nicType;
    EXPECT_FALSE(CheckExtPhyType(9, 0x0D00)) << c.nicType;
  }
  g_AdapterInfoEx = savedAdapter;
  g_TslyAdapterInfoEx = savedTsly;
}

}  // namespace
