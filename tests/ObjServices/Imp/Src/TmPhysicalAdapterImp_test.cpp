// The physical adapter's own rules, on adapter objects whose functions and
// firmware records a test sets: function order, ports of each family, ASIC
// version texts, firmware version lists, VPD images, identity tests and the
// port-mode parameter.
#include "TmPhysicalAdapterImp.h"

#include "TmAdvParams.h"
#include "TmObjPtrs.h"
#include "TmObjTestPeer.h"
#include "TmPhysicalAdapter.h"
#include "TmPhysicalPort.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct TmPhysicalAdapterImpTestAccess {
  static TmPhysicalAdapterImp* New() { return new TmPhysicalAdapterImp(nullptr); }
  static void Delete(TmPhysicalAdapterImp* p) { delete p; }
  static U32& NicType(TmPhysicalAdapterImp* p) { return p->muNicType; }
  static std::vector<U32>& Handles(TmPhysicalAdapterImp* p) { return p->muHdls; }
  static std::vector<Vt_ADAPTER_INFO_EX>& Infos(TmPhysicalAdapterImp* p) { return p->mAdapterInfos; }
  static PHYSICAL_ADAPTER_R_INFO& Info(TmPhysicalAdapterImp* p) { return p->m_info; }
  static bool& FwRead(TmPhysicalAdapterImp* p) { return p->m_bFwInitialized; }
  static Vt_FW_INFO_K373& K373(TmPhysicalAdapterImp* p) { return p->m_fw_info_K373; }
  static Vt_FW_INFO_K8V47& K8V47(TmPhysicalAdapterImp* p) { return p->m_fw_info_K8V47; }
  static Vt_FW_INFO_K8YXX_EX& K8YXX(TmPhysicalAdapterImp* p) { return p->m_fw_info_K8YXX; }
  static TslyString& MfwVersion(TmPhysicalAdapterImp* p) { return p->m_strMFWVersion; }
  static void SetExtVpd(TmPhysicalAdapterImp* p, const std::vector<U8>& image) {
    delete[] p->m_pExtVpdData;
    p->m_pExtVpdData = new U8[image.size()];
    memcpy(p->m_pExtVpdData, image.data(), image.size());
    p->m_uExtVpdDataLength = static_cast<U32>(image.size());
  }
  static U32 PortNum(TmPhysicalAdapterImp* p, U32 function, Vt_TSLY_ADAPTER_INFO_EX& chip) {
    return p->GetZV2PortNum(function, chip);
  }
  static void InitInfo(TmPhysicalAdapterImp* p, const Vt_ADAPTER_INFO_EX& r, Vt_TSLY_ADAPTER_INFO_EX* chip) {
    p->initPhyAdapterInfo(r, chip);
  }
  static void InitPortMode(TmPhysicalAdapterImp* p) { p->initPortModeParams(); }
  static std::vector<U32>& PortModeValues(TmPhysicalAdapterImp* p) { return p->mPortModePossibleValues; }
  static std::vector<TslyString>& PortModeTexts(TmPhysicalAdapterImp* p) { return p->mPortModeValueDescriptions; }
  static U32 MaxPorts(TmPhysicalAdapterImp* p) { return p->GetZr4MaxPortNum(); }
  static ErrorStatus SetFunctions(TmPhysicalAdapterImp* p, const char* id, const std::vector<U32>& handles,
                                  const std::vector<Vt_ADAPTER_INFO_EX>& infos) {
    return p->SetIdAndHandles(id, handles, infos);
  }
};

namespace {

using Access = TmPhysicalAdapterImpTestAccess;
using VpdMap = std::map<TslyString, TslyString>;

Vt_ADAPTER_INFO_EX Record(U32 nicType, U32 vendor, U32 device, U32 subVendor, U32 subDevice) {
  Vt_ADAPTER_INFO_EX r;
  memset(&r, 0, sizeof r);
  r.version = 16;
  r.adap_info.nic_type = nicType;
  r.vendor_id = vendor;
  r.device_id = device;
  r.subsystem_vendor_id = subVendor;
  r.subsystem_id = subDevice;
  return r;
}

Vt_ADAPTER_INFO_EX At(U32 bus, U32 device, U32 function) {
  Vt_ADAPTER_INFO_EX r = Record(kNIC_TSLYK373, 0x1E6B, 0x1639, 0x1E6B, 0x1639);
  r.bus_no = bus;
  r.device_no = device;
  r.function_no = function;
  return r;
}

// An adapter object without a parent whose members a test sets.
class AdapterTest : public ::testing::Test {
 protected:
  AdapterTest() : imp_(Access::New()) {}
  ~AdapterTest() override { Access::Delete(imp_); }

  // The firmware records count as read; the family is `type`.
  void FirmwareRead(U32 type) {
    Access::NicType(imp_) = type;
    Access::FwRead(imp_) = true;
  }
  void SetIds(U32 vendor, U32 device, U32 subVendor, U32 subDevice) {
    PHYSICAL_ADAPTER_R_INFO& info = Access::Info(imp_);
    info.VendorID = vendor;
    info.DeviceID = device;
    info.SubsystemVendorID = subVendor;
    info.SubsystemID = subDevice;
  }

  TmPhysicalAdapterImp* imp_;
};

// A VPD image: the identifier string, then the given sections, then the end tag.
struct Keyword {
  std::string name;
  std::vector<U8> data;
};
Keyword Kw(const std::string& name, const std::string& text) { return {name, std::vector<U8>(text.begin(), text.end())}; }

void AddSection(std::vector<U8>& image, U8 tag, const std::vector<Keyword>& keywords) {
  std::vector<U8> body;
  for (const Keyword& k : keywords) {
    body.push_back(static_cast<U8>(k.name[0]));
    body.push_back(static_cast<U8>(k.name[1]));
    body.push_back(static_cast<U8>(k.data.size()));
    body.insert(body.end(), k.data.begin(), k.data.end());
  }
  image.push_back(tag);
  image.push_back(static_cast<U8>(body.size() & 0xFF));
  image.push_back(static_cast<U8>(body.size() >> 8));
  image.insert(image.end(), body.begin(), body.end());
}

std::vector<U8> VpdImage(const std::vector<Keyword>& readOnly, const std::vector<Keyword>& readWrite) {
  std::vector<U8> image = {0x82, 4, 0, 'T', 'E', 'S', 'T'};
  std::vector<Keyword> ro = readOnly;
  ro.push_back({"RV", {0x00}});
  AddSection(image, 0x90, ro);
  if (!readWrite.empty()) {
    std::vector<Keyword> rw = readWrite;
    rw.push_back({"RW", {0x00, 0x00}});
    AddSection(image, 0x91, rw);
  }
  image.push_back(0x78);
  return image;
}

void PutArea(U8 (&area)[128], const std::vector<U8>& image) {
  ASSERT_LE(image.size(), sizeof area);
  memset(area, 0, sizeof area);
  memcpy(area, image.data(), image.size());
}

TEST(TmPhysicalAdapterSort, AscendingByBusDeviceFunctionWithHandlesInStep) {
  std::vector<U32> handles = {10, 11, 12};
  std::vector<Vt_ADAPTER_INFO_EX> infos = {At(3, 0, 1), At(3, 0, 0), At(2, 1, 0)};
  SortHandlesAndInfos(handles, infos);
  EXPECT_EQ((std::vector<U32>{12, 11, 10}), handles);
  EXPECT_EQ(2u, infos[0].bus_no);
  EXPECT_EQ(1u, infos[0].device_no);
  EXPECT_EQ(0u, infos[1].function_no);
  EXPECT_EQ(1u, infos[2].function_no);

  // The domain is not compared: equal locations keep their order.
  std::vector<U32> same = {1, 2};
  std::vector<Vt_ADAPTER_INFO_EX> twins = {At(4, 0, 0), At(4, 0, 0)};
  twins[0].domain_no = 1;
  SortHandlesAndInfos(same, twins);
  EXPECT_EQ((std::vector<U32>{1, 2}), same);
  EXPECT_EQ(1u, twins[0].domain_no);
}

TEST(TmPhysicalAdapterAsic, VersionTextFromTableAndRevision) {
  struct Case {
    U32 type, vendor, device, subVendor, subDevice, driverLoaded, chipRev;
    const char* expected;
  };
  const Case cases[] = {
      {kNIC_TSLYK373, 0x1E6B, 0x1639, 0x1E6B, 0x1639, 1, 0x0100, "K373CS B0"},
      {kNIC_TSLYK8V47, 0x1E6B, 0x168E, 0x1E6B, 0x168E, 1, 0x0100, "K8W47SS B0"},
      {kNIC_TSLYK8V47, 0x1E6B, 0x168E, 0x1E6B, 0x168E, 1, 0x0203, "K8W47SS C3"},
      {kNIC_TSLYK8YXX, 0x1E6C, 0x1656, 0x1E6C, 0x1656, 1, 0x0705, "KRN1656S  5"},
      {kNIC_TSLYK8V47, 0x1E6B, 0x168E, 0x1E6B, 0x168E, 0, 0x0100, "K8W47S"},      // driver not loaded
      {kNIC_TSLYK8YXX, 0x1E6C, 0x1656, 0x1E6C, 0x9999, 1, 0x0100, "Unknown"},     // no row
      {kNIC_TSLYK8YXX, 0x1E6C, 0x8070, 0x1E6C, 0x0049, 0, 0x0100, "KRN64674"},
      {kNIC_TSLYK377, 0x1E6B, 0x1687, 0x1E6B, 0x1687, 1, 0x0100, ""},              // no family form
  };
  for (const Case& c : cases) {
    Vt_ADAPTER_INFO_EX r = Record(c.type, c.vendor, c.device, c.subVendor, c.subDevice);
    r.adap_info.driver_loaded = c.driverLoaded;
    r.chip_rev_id = c.chipRev;
    EXPECT_STREQ(c.expected, GetASICVer(r, nullptr).GetString()) << std::hex << c.device << " " << c.subDevice;
  }
}

TEST_F(AdapterTest, AdapterInfoFromFirstRecordAndChipRecord) {
  Vt_ADAPTER_INFO_EX r = Record(kNIC_TSLYK8YXX, 0x1E6C, 0x1656, 0x1E6C, 0x1656);
  strcpy(r.adap_info.title, "Title text");
  strcpy(reinterpret_cast<char*>(r.manufacturer), "Veltrin Networks");
  r.ui_number = 4;
  r.reserved = 0x77;
  r.oem_mode = 2;
  r.adap_info.driver_loaded = 1;
  Vt_TSLY_ADAPTER_INFO_EX chip;
  memset(&chip, 0, sizeof chip);
  chip.pcie_speed = 80;
  chip.tsly_info.mode = 3;
  chip.MaxSpeed = 7;
  chip.SupportedFlags = 0x80000000u;
  chip.intr_info.IntType = 1;
  chip.intr_info.Charactristic.Msi.NumOfCapableMsgs = 64;
  chip.intr_info.Charactristic.Msi.MsgData = 0x1234;  // not taken over

  Access::NicType(imp_) = kNIC_TSLYK8YXX;
  Access::InitInfo(imp_, r, &chip);
  PHYSICAL_ADAPTER_R_INFO info;
  EXPECT_EQ(eOk, imp_->GetPhyAdapterInfo(info));
  EXPECT_STREQ("Title text", info.Title.GetString());  // description empty
  EXPECT_STREQ("Veltrin Networks", info.Manufacturer.GetString());
  EXPECT_EQ(kPCIESpeed80, info.PCIESpeed);
  EXPECT_EQ(kBusModePCIE, info.BusMode);
  EXPECT_EQ(7u, info.MaxSpeed);
  EXPECT_EQ(4u, info.SlotNumber);
  EXPECT_EQ(0x77u, info.linkSetting);
  EXPECT_EQ(2u, info.OEMMode);
  EXPECT_EQ(1u, info.valid);
  EXPECT_EQ(64u, info.InterruptInfo.Charactristic.Msi.NumOfCapableMsgs);
  EXPECT_EQ(0u, info.InterruptInfo.Charactristic.Msi.MsgData);
  EXPECT_STREQ("KRN1656S A0", info.ASICVersion.GetString());

  // No driver of the maker, or a record flagged without a network driver: "N/A".
  Access::NicType(imp_) = kNIC_TSLYK377;
  Access::InitInfo(imp_, Record(kNIC_TSLYK377, 0x1E6B, 0x1687, 0x1E6B, 0x1687), nullptr);
  EXPECT_STREQ("N/A", Access::Info(imp_).ASICVersion.GetString());
  Access::NicType(imp_) = kNIC_TSLYK8YXX;
  r.flags = 0x1;
  Access::InitInfo(imp_, r, nullptr);
  EXPECT_STREQ("N/A", Access::Info(imp_).ASICVersion.GetString());
  EXPECT_EQ(kPCIESpeedUnknown, Access::Info(imp_).PCIESpeed);
}

TEST_F(AdapterTest, PortNumbersOfEachFamily) {
  Vt_TSLY_ADAPTER_INFO_EX chip;
  memset(&chip, 0, sizeof chip);
  auto setFunctions = [&](U32 type, U32 count, U32 chipRev) {
    Access::Handles(imp_).assign(count, 1);
    Access::Infos(imp_).assign(count, Record(type, 0x1E6B, 0x1639, 0x1E6B, 0x1639));
    for (Vt_ADAPTER_INFO_EX& r : Access::Infos(imp_)) r.chip_rev_id = chipRev;
  };
  // Second generation without a port count: by function number.
  setFunctions(kNIC_TSLYK373, 2, 0);
  EXPECT_EQ(0u, Access::PortNum(imp_, 0, chip));
  EXPECT_EQ(1u, Access::PortNum(imp_, 1, chip));
  // Zr4 with two ports and four functions: alternating.
  setFunctions(kNIC_TSLYK8YXX, 4, 0);
  chip.uMaxPhyPorts = 2;
  const U32 zr4[] = {0, 1, 0, 1};
  for (U32 f = 0; f < 4; ++f) EXPECT_EQ(zr4[f], Access::PortNum(imp_, f, chip));
  // Morvik chip 0x164E ignores the port count; other Morvik chips use it.
  setFunctions(kNIC_TSLYK8V47, 4, 0x164E << 12);
  EXPECT_EQ(3u, Access::PortNum(imp_, 3, chip));
  setFunctions(kNIC_TSLYK8V47, 4, 0x168E << 12);
  EXPECT_EQ(1u, Access::PortNum(imp_, 3, chip));
  // No functions at all: modulo 2.
  Access::Handles(imp_).clear();
  Access::Infos(imp_).clear();
  Access::NicType(imp_) = kNIC_TSLYK373;
  chip.uMaxPhyPorts = 0;
  EXPECT_EQ(1u, Access::PortNum(imp_, 3, chip));
}

TEST_F(AdapterTest, VpdSectionsKeywordsAndCount) {
  FirmwareRead(kNIC_TSLYK373);
  Vt_FW_INFO_K373& fw = Access::K373(imp_);
  fw.version = 9;
  PutArea(fw.vpd.vpd_r.data, VpdImage({Kw("PN", "P-1"), Kw("SN", "S-9")}, {Kw("V0", "vee")}));
  VpdMap vpd;
  U32 count = 0;
  EXPECT_EQ(eOk, imp_->Vt_GetVPD(vpd, &count));
  EXPECT_EQ(3u, count);
  EXPECT_EQ((VpdMap{{"PN", "P-1"}, {"SN", "S-9"}, {"V0", "vee"}}), vpd);

  // A keyword in both areas: the list takes the write area's, the reader the read area's.
  PutArea(fw.vpd.vpd_w.data, VpdImage({Kw("MN", "w-side")}, {}));
  PutArea(fw.vpd.vpd_r.data, VpdImage({Kw("MN", "r-side")}, {}));
  vpd.clear();
  EXPECT_EQ(eOk, imp_->Vt_GetVPD(vpd, &count));
  EXPECT_STREQ("w-side", vpd["MN"].GetString());
  TslyString value;
  EXPECT_EQ(eOk, imp_->GetVPDValue("MN", value));
  EXPECT_STREQ("r-side", value.GetString());
  EXPECT_EQ(eVPD_ReadValueFailed, imp_->GetVPDValue("ZZ", value));
  EXPECT_EQ(eFailed, imp_->GetVPDValue("M", value));
  EXPECT_EQ(eFailed, imp_->GetVPDValue("MNX", value));
  EXPECT_EQ(eFailed, imp_->GetVPDValue(nullptr, value));
}

TEST_F(AdapterTest, VpdLongValuesAndRawBytes) {
  FirmwareRead(kNIC_TSLYK8V47);
  Access::K8V47(imp_).version = 11;
  std::string v130(130, 'x'), v60(60, 'y');
  v130[60] = 'A';
  v130[120] = 'B';
  Access::SetExtVpd(imp_, VpdImage({Kw("PN", v130), Kw("SN", v60), {"YB", {0x01, 0xAB, 0xFF}}}, {}));
  VpdMap vpd;
  U32 count = 0;
  EXPECT_EQ(eOk, imp_->Vt_GetVPD(vpd, &count));
  EXPECT_EQ(5u, count);
  EXPECT_EQ(std::string(v130, 0, 60), vpd["PN1"].GetString());
  EXPECT_EQ(std::string(v130, 60, 60), vpd["PN2"].GetString());
  EXPECT_EQ(std::string(v130, 120), vpd["PN3"].GetString());
  EXPECT_EQ(v60, vpd["SN1"].GetString());
  EXPECT_EQ(0u, vpd.count("SN"));
  EXPECT_STREQ("0x01 0xab 0xff", vpd["YB"].GetString());
  TslyString value;
  EXPECT_EQ(eOk, imp_->GetVPDValue("YB", value));  // the extended image is the one source
  EXPECT_STREQ("0x01 0xab 0xff", value.GetString());
}

TEST_F(AdapterTest, VpdImagesThatLieAboutTheirLengths) {
  FirmwareRead(kNIC_TSLYK373);
  Vt_FW_INFO_K373& fw = Access::K373(imp_);
  fw.version = 9;
  // Identifier longer than the area, a section longer than the area, a
  // keyword running past the area's end, an area without the identifier tag.
  const std::vector<std::vector<U8>> images = {
      {0x82, 0xFF, 0x7F, 'X'},
      {0x82, 1, 0, 'X', 0x90, 0xFF, 0xFF, 'P', 'N', 3, 'a', 'b', 'c', 'R', 'V', 1, 0},
      {0x82, 1, 0, 'X', 0x90, 10, 0, 'P', 'N', 250},
      {0x90, 5, 0, 'P', 'N', 2, 'a', 'b'},
  };
  for (size_t i = 0; i < images.size(); ++i) {
    std::vector<U8> area = images[i];
    area.resize(128, 0);
    memcpy(fw.vpd.vpd_r.data, area.data(), 128);
    memset(fw.vpd.vpd_w.data, 0, 128);
    VpdMap vpd;
    U32 count = 99;
    EXPECT_EQ(eOk, imp_->Vt_GetVPD(vpd, &count)) << i;
    EXPECT_EQ(i == 1 ? 1u : 0u, count) << i;  // the second still has a whole PN inside the area
  }
}

TEST_F(AdapterTest, Zr4VpdTable) {
  FirmwareRead(kNIC_TSLYK8YXX);
  Vt_FW_INFO_K8YXX_EX& fw = Access::K8YXX(imp_);
  fw.version = 6;
  fw.vpd.no_tags = 3;
  auto tag = [&](int i, const char* name, size_t len, U8 fill) {
    memcpy(fw.vpd.vpd_tags[i].tag_name, name, 3);
    fw.vpd.vpd_tags[i].tag_len = static_cast<U8>(len);
    memset(fw.vpd.vpd_tags[i].tag_data, fill, len);
  };
  tag(0, "PN", 10, 'p');
  tag(1, "V1", 200, 'v');
  tag(2, "YB", 64, 0xAB);
  VpdMap vpd;
  U32 count = 0;
  EXPECT_EQ(eOk, imp_->Vt_GetVPD(vpd, &count));
  EXPECT_STREQ("NONE", vpd["ProductName"].GetString());
  EXPECT_EQ(std::string(10, 'p'), vpd["PN"].GetString());
  EXPECT_EQ(std::string(63, 'v'), vpd["V11"].GetString());
  EXPECT_EQ(std::string(63, 'v'), vpd["V13"].GetString());
  EXPECT_EQ(0u, vpd.count("V14"));
  EXPECT_STREQ("0xAB 0xAB 0xAB 0xAB 0xAB 0xAB 0xAB 0xAB 0xAB 0xAB 0xAB 0xAB ", vpd["YB1"].GetString());
  EXPECT_STREQ("0xAB 0xAB 0xAB 0xAB ", vpd["YB6"].GetString());
  EXPECT_EQ(0u, vpd.count("YB7"));
  EXPECT_EQ(vpd.size(), count);
  EXPECT_EQ(1u + 1 + 3 + 6, count);

  // A table that claims more tags than it has lists the product name only.
  fw.vpd.no_tags = 21;
  vpd.clear();
  EXPECT_EQ(eOk, imp_->GetK8YXXVPDInfo(vpd, &count));
  EXPECT_EQ(1u, count);
  TslyString value;
  EXPECT_EQ(eFailed, imp_->GetVPDValue("MN", value));  // no extended image on this family
  fw.version = 0;
  EXPECT_EQ(eFwVersionNotAvailable, imp_->GetK8YXXVPDInfo(vpd, &count));
}

TEST_F(AdapterTest, FirmwareVersionListsPerFamily) {
  std::map<eFirmwareType, TslyString> fw;
  // Second generation: both boot codes always, the rest when set.
  FirmwareRead(kNIC_TSLYK373);
  Access::K373(imp_).version = 9;
  strcpy(Access::K373(imp_).iscsi, "i-1.0");
  EXPECT_EQ(eOk, imp_->GetFwVersion(fw));
  EXPECT_EQ((std::map<eFirmwareType, TslyString>{{kBootCode, ""}, {kBootCode2, ""}, {kISCSI, "i-1.0"}}), fw);

  // Morvik: a boot code naming the management firmware is listed as such.
  FirmwareRead(kNIC_TSLYK8V47);
  Vt_FW_INFO_K8V47& m = Access::K8V47(imp_);
  m.version = 11;
  strcpy(m.bc1_ver, "bc 7.2.1");
  strcpy(m.bc2_ver, "MFW 7.2.0");
  m.mbi_version = 0x07080900;
  EXPECT_EQ(eOk, imp_->GetFwVersion(fw));
  EXPECT_STREQ("bc 7.2.1", fw[kBootCode].GetString());
  EXPECT_EQ(0u, fw.count(kBootCode2));
  EXPECT_STREQ("MFW 7.2.0", fw[kMFW].GetString());
  EXPECT_STREQ("7.8.9", fw[kMBI].GetString());

  // Zr4: manufacturing kit and time always; the boot agent text cut at 63.
  FirmwareRead(kNIC_TSLYK8YXX);
  Vt_FW_INFO_K8YXX_EX& z = Access::K8YXX(imp_);
  z.version = 6;
  memset(z.rbx_ver, 'r', 100);
  strcpy(z.mfw_ver, "8.20.2.0");
  fw[kDASH] = "left over";
  EXPECT_EQ(eOk, imp_->GetFwVersion(fw));
  EXPECT_EQ(0u, fw.count(kDASH));
  EXPECT_STREQ("00.00.00.00.00", fw[kMfgKit].GetString());
  EXPECT_STREQ("00:00:00", fw[kMfgTime].GetString());
  EXPECT_EQ(std::string(63, 'r'), fw[kPXE].GetString());
  EXPECT_STREQ("8.20.2.0", Access::MfwVersion(imp_).GetString());
  z.mfg_kit_version = (1u << 24) | (2u << 18) | (3u << 12) | (4u << 6) | 5u;
  z.mfg_timestamp = (23u << 12) | (59u << 6) | 58u;
  EXPECT_EQ(eOk, imp_->GetFwVersion(fw));
  EXPECT_STREQ("01.02.03.04.05", fw[kMfgKit].GetString());
  EXPECT_STREQ("23:59:58", fw[kMfgTime].GetString());
  z.version = 0;
  EXPECT_EQ(eFwVersionNotAvailable, imp_->GetFwVersion(fw));

  // Other families keep no firmware record; without a loaded driver nothing is read.
  FirmwareRead(kNIC_TSLYK377);
  EXPECT_EQ(eFailed, imp_->GetFwVersion(fw));
  Access::FwRead(imp_) = false;
  Access::NicType(imp_) = kNIC_TSLYK8YXX;
  EXPECT_EQ(eDriverNotLoaded, imp_->GetFwVersion(fw));
}

TEST_F(AdapterTest, BriskAutoNegotiationFromManagementFirmware) {
  FirmwareRead(kNIC_TSLYK8YXX);
  Access::K8YXX(imp_).version = 6;
  const struct {
    const char* version;
    bool supported;
  } cases[] = {{"8.20.2", true}, {"8.21.0", true}, {"9.0", true}, {" 8.20.2.7 ", true},
               {"8.20.1", false}, {"8.19.99", false}, {"8", false}, {".20.2", false}};
  for (const auto& c : cases) {
    Access::MfwVersion(imp_) = c.version;
    EXPECT_EQ(c.supported, imp_->IsBriskANSupported()) << c.version;
  }
  // Empty after reading the versions: not supported; other families never.
  Access::MfwVersion(imp_) = "";
  EXPECT_FALSE(imp_->IsBriskANSupported());
  Access::MfwVersion(imp_) = "9.0";
  Access::NicType(imp_) = kNIC_TSLYK8V47;
  EXPECT_FALSE(imp_->IsBriskANSupported());
}

TEST_F(AdapterTest, HaldenEditionsByVpdOrIds) {
  // Without readable firmware records the PCI ids decide.
  Access::NicType(imp_) = kNIC_TSLYK8V47;
  SetIds(0x1E6B, 0x1662, 0x1E6B, 0x1202);
  EXPECT_TRUE(imp_->IsHalden());
  SetIds(0x1E6B, 0x1662, 0x1E6B, 0x1203);
  EXPECT_FALSE(imp_->IsHalden());
  SetIds(0x1E6C, 0x1656, 0x1014, 0x0001);
  EXPECT_TRUE(imp_->IsHalden());
  // A model keyword that names the maker's id decides whatever the ids are.
  FirmwareRead(kNIC_TSLYK373);
  Access::K373(imp_).version = 9;
  SetIds(0x1E6B, 0x1639, 0x1E6B, 0x1639);
  PutArea(Access::K373(imp_).vpd.vpd_r.data, VpdImage({Kw("MN", "model 0x1014")}, {}));
  EXPECT_TRUE(imp_->IsHalden());
  PutArea(Access::K373(imp_).vpd.vpd_r.data, VpdImage({Kw("MN", "Halden 10G")}, {}));
  EXPECT_TRUE(imp_->IsHalden());
  PutArea(Access::K373(imp_).vpd.vpd_r.data, VpdImage({Kw("MN", "OEM Halden")}, {}));
  EXPECT_FALSE(imp_->IsHalden());
}

TEST_F(AdapterTest, BackupMacAddressAndFlagWords) {
  FirmwareRead(kNIC_TSLYK373);
  Vt_FW_INFO_K373& fw = Access::K373(imp_);
  fw.version = 9;
  fw.RbxVendorFlags = 0x11;
  fw.iscsi_boot_flags = 0x22;
  const U8 good[8] = {0xFF, 0xFF, 0x00, 0x10, 0x18, 0xAA, 0xBB, 0xCC};
  memcpy(fw.backup_mac_address, good, 8);
  EXPECT_STREQ("001018AABBCC", imp_->GetBackupMACAddress());
  EXPECT_EQ(0x11u, imp_->GetRBXVendorFlag());
  EXPECT_EQ(0x22u, imp_->GetiSCSIBootFlag());

  // Unusable fields fall back to the first function's address (none here:
  // the last text stays).
  const U8 unusable[2][8] = {{0, 0, 0, 0, 0, 0, 0, 0}, {0x12, 0x34, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
  for (const auto& field : unusable) {
    memcpy(fw.backup_mac_address, field, 8);
    EXPECT_STREQ("001018AABBCC", imp_->GetBackupMACAddress());
  }
  // Without readable firmware records: empty text and zero flags.
  Access::FwRead(imp_) = false;
  EXPECT_STREQ("", imp_->GetBackupMACAddress());
  EXPECT_EQ(0u, imp_->GetRBXVendorFlag());
  EXPECT_EQ(0u, imp_->GetiSCSIBootFlag());
}

TEST_F(AdapterTest, PortModeValuesOfSplitEditions) {
  Access::NicType(imp_) = kNIC_TSLYK8YXX;
  SetIds(0x1E6C, 0x1666, 0x1E6C, 0xE4F8);
  Access::InitPortMode(imp_);
  Access::InitPortMode(imp_);  // a second refresh adds nothing
  EXPECT_EQ((std::vector<U32>{2, 3, 14}), Access::PortModeValues(imp_));
  ASSERT_EQ(3u, Access::PortModeTexts(imp_).size());
  EXPECT_STREQ("4x25", Access::PortModeTexts(imp_)[2].GetString());
  EXPECT_TRUE(imp_->isPortModeSplitSupported());

  SetIds(0x1E6C, 0x1634, 0x1E6C, 0xE4F4);
  Access::InitPortMode(imp_);
  EXPECT_EQ((std::vector<U32>{11, 3}), Access::PortModeValues(imp_));
  SetIds(0x1E6C, 0x1656, 0x1E6C, 0x1656);  // the demo's edition: no split
  Access::InitPortMode(imp_);
  EXPECT_TRUE(Access::PortModeValues(imp_).empty());
  EXPECT_FALSE(imp_->isPortModeSplitSupported());
  SetIds(0x1E6C, 0x1666, 0x1E6E, 0xE4F8);  // another subsystem vendor
  EXPECT_FALSE(imp_->isPortModeSplitSupported());

  // Unsupported adapters are refused before anything is read or written.
  std::vector<ADVANCED_PARAM_INFO> params;
  std::vector<Vt_ENUM_ADVANCED_PARAM_INFO> enums;
  EXPECT_EQ(eFailed, imp_->GetPortModeAdvancedParams(params, enums, false));
  EXPECT_EQ(eFailed, imp_->SetPortModeAdvancedParams(params, false, false));
  EXPECT_TRUE(params.empty());
  EXPECT_TRUE(enums.empty());
  Access::NicType(imp_) = kNIC_TSLYK8V47;
  SetIds(0x1E6C, 0x1666, 0x1E6C, 0xE4F8);
  EXPECT_EQ(eFailed, imp_->GetPortModeAdvancedParams(params, enums, false));
}

TEST_F(AdapterTest, Zr4PortCountsByEdition) {
  const struct {
    U32 vendor, subVendor, device, subDevice, ports;
  } cases[] = {
      {0x1E6B, 0x1E6C, 0x1656, 0xE4F8, 2}, {0x1E6C, 0x1E6D, 0x1656, 0xE4F8, 2}, {0x1E6C, 0x1E6E, 0x1656, 0x00CF, 4},
      {0x1E6C, 0x1E6E, 0x1644, 0x0001, 2}, {0x1E6C, 0x1E6E, 0x1634, 0x0001, 0}, {0x1E6C, 0x1E6C, 0x1656, 0xE4F6, 1},
      {0x1E6C, 0x1E6C, 0x1656, 0xE4F8, 4}, {0x1E6C, 0x1E6C, 0x1656, 0x1656, 2}, {0x1E6C, 0x1E6C, 0x1644, 0xE4F8, 1},
      {0x1E6C, 0x1E6C, 0x1644, 0x1644, 0}, {0x1E6C, 0x1E6C, 0x1666, 0xE4F3, 4}, {0x1E6C, 0x1E6C, 0x1666, 0xE4F8, 2},
      {0x1E6C, 0x1E6C, 0x165E, 0xE4F9, 2}, {0x1E6C, 0x1E6C, 0x1638, 0xE4F1, 2}, {0x1E6C, 0x1E6C, 0x1639, 0xE4F2, 1},
      {0x1E6C, 0x1E6C, 0x1637, 0xE4F3, 0}, {0x1E6C, 0x1E6C, 0x1234, 0xE4F1, 0},
  };
  for (const auto& c : cases) {
    SetIds(c.vendor, c.device, c.subVendor, c.subDevice);
    EXPECT_EQ(c.ports, Access::MaxPorts(imp_)) << std::hex << c.device << " " << c.subDevice;
  }
}

// Ports built from functions the library does not know (it is not started):
// no chip records, so the port numbers come from positions or function numbers.
TEST(TmPhysicalAdapterPorts, PortsByPositionOrFunctionNumber) {
  const struct {
    U32 type;
    U32 functions;
    std::vector<const char*> portIds;
    const char* asic;
  } cases[] = {
      {kNIC_TSLYK377, 3, {"A#0", "A#1", "A#2"}, "N/A"},
      {kNIC_TSLYK373, 2, {"A#0", "A#1"}, "K373CS A0"},
  };
  for (const auto& c : cases) {
    TmPhysicalAdapter* adapter = TmObjTestPeer::Make<TmPhysicalAdapter>();
    auto* imp = static_cast<TmPhysicalAdapterImp*>(adapter->impObj());
    std::vector<U32> handles;
    std::vector<Vt_ADAPTER_INFO_EX> infos;
    for (U32 f = c.functions; f-- > 0;) {  // given in reverse: sorted first
      Vt_ADAPTER_INFO_EX r = Record(c.type, 0x1E6B, c.type == kNIC_TSLYK373 ? 0x1639 : 0x1687, 0x1E6B,
                                    c.type == kNIC_TSLYK373 ? 0x1639 : 0x1687);
      r.bus_no = 2;
      r.function_no = f;
      r.adap_info.driver_loaded = 1;
      handles.push_back(0x7F000000 + f);
      infos.push_back(r);
    }
    EXPECT_EQ(eOk, Access::SetFunctions(imp, "A", handles, infos));
    ASSERT_EQ(c.portIds.size(), adapter->GetPhyPortsCount());
    for (U16 i = 0; i < c.portIds.size(); ++i) {
      TmPhysicalPortPtr port;
      ASSERT_EQ(eOk, adapter->GetPhyPort(i, port));
      EXPECT_STREQ(c.portIds[i], port->GetId());
    }
    EXPECT_EQ(0x7F000000u, Access::Handles(imp)[0]);
    PHYSICAL_ADAPTER_R_INFO info;
    adapter->GetPhyAdapterInfo(info);
    EXPECT_STREQ(c.asic, info.ASICVersion.GetString());
    EXPECT_EQ(0u, info.PCIESpeed);  // no chip record
    TmPhysicalPortPtr none;
    EXPECT_EQ(eFailed, adapter->GetPhyPort(static_cast<U16>(c.functions), none));
    EXPECT_EQ(eFailed, adapter->GetPhyPort("A#9", none));
    EXPECT_EQ(nullptr, none.p);
    TmObjTestPeer::Destroy(adapter);
  }
}

}  // namespace
