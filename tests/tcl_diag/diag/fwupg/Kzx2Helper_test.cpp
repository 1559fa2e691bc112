// The selected-device helper on the demo adapters: the device context, the
// NVRAM cache, the status map, the chip numbers and revisions, the driver
// checks; the current-record guard and the facade's unserved operations.
#include "FwUpgStatus.h"
#include "FwUpgTestUtil.h"
#include "FwUpgZv2.h"
#include "Kzx2Helper.h"
#include "NvmDirEdit.h"
#include "SeamRecorder.h"
#include "SimAdapter.h"
#include "SysRoot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using namespace vtdm_test;

namespace {

// The selected function in diagnostics mode for the scope.
struct DiagMode {
  DiagMode() { EXPECT_EQ(0u, VtmapiInitDiag(g_AdapterInfoEx.adap_info.handle)); }
  ~DiagMode() { VtmapiUnInitDiag(g_AdapterInfoEx.adap_info.handle); }
};

std::string Toe(Tcl_Interp* interp, const char* name) {
  const char* v = Tcl_GetVar2(interp, "::toe", name, TCL_GLOBAL_ONLY);
  return v == nullptr ? "<unset>" : v;
}

TEST(Kzx2Helper, DeviceContextOfEachDemoAdapter) {
  LibraryOnHost host;
  ASSERT_EQ(0u, host.status);
  struct Case {
    DemoFunction f;
    const char* board;     // chip number of the device id (the Part's table)
    const char* nicType;   // "<unset>" for the second generation
  } cases[] = {
      {kSecondGen, "22281" /* K375 = 0x5709 for device 0x1639 */, "<unset>"},
      {kMorvik, "5774" /* 0x168E has no row */, "5"},
      {kZr4, "5718" /* 0x1656 has no row */, "6"},
  };
  for (const Case& c : cases) {
    Select(host, c.f.ifname);
    DiagMode diag;
    Tcl_Interp* interp = CreateInterp();
    ASSERT_EQ(0u, g_Kzx2Helper.SetSelectedNIC(nvm_interface_internal(interp, nullptr))) << c.f.ifname;
    const Vt_ADAPTER_INFO_EX& a = g_AdapterInfoEx;
    EXPECT_EQ("0", Toe(interp, "DEV"));
    EXPECT_EQ(std::to_string(a.function_no), Toe(interp, "FUNC_NUM"));
    EXPECT_EQ(std::to_string(a.device_no), Toe(interp, "PCI_DEV_NUM"));
    EXPECT_EQ(std::to_string(a.bus_no), Toe(interp, "BUS"));
    EXPECT_EQ(std::to_string(a.vendor_id), Toe(interp, "VID"));
    EXPECT_EQ(std::to_string(a.device_id), Toe(interp, "DID"));
    EXPECT_EQ(std::to_string(a.subsystem_vendor_id), Toe(interp, "SVID"));
    EXPECT_EQ(std::to_string(a.subsystem_id), Toe(interp, "SSID"));
    EXPECT_EQ(std::to_string(a.chip_rev_id >> 12), Toe(interp, "CHIP_NUM"));
    EXPECT_EQ(c.board, Toe(interp, "BOARD")) << c.f.ifname;
    EXPECT_EQ(c.nicType, Toe(interp, "NIC_TYPE")) << c.f.ifname;
    EXPECT_STREQ("0", Tcl_GetVar2(interp, "::sys", "DISP_BYTE", TCL_GLOBAL_ONLY));
    EXPECT_EQ(std::to_string(g_TslyAdapterInfoEx.nvram_size & 0xFFFFF000), Toe(interp, "NVM_SIZE"));
    char rev[3];
    g_Kzx2Helper.GetAsicRev(0, rev);
    EXPECT_EQ(rev, Toe(interp, "CHIP_REV"));
    EXPECT_EQ("ASIC", Toe(interp, "CHIP_BUILD"));
    if (c.f.nicType != 4) {
      EXPECT_EQ(std::to_string(g_TslyAdapterInfoEx.uMaxPhyPorts), Toe(interp, "PORT_CNT"));
      EXPECT_EQ("SERDES", Toe(interp, "PHY_TYPE"));
      EXPECT_EQ(std::to_string(a.flags), Toe(interp, "CHIP_TYPE"));
    }
    if (c.f.nicType == 6) {
      EXPECT_EQ(c.f.ifname, Toe(interp, "SERVICE_NAME"));
      EXPECT_EQ("1", Toe(interp, "IS_VPD_IMAGE"));
    }
    if (c.f.nicType == 5) {
      EXPECT_EQ("1", Toe(interp, "IS_VPD_IMAGE"));  // the extended directory lists VPD
    }
    if (c.f.nicType == 4) {
      // The K375 chip: not buffered; the second port is not port 0.
      EXPECT_EQ("NONBUFFERED", Toe(interp, "NVM_TYPE"));
      EXPECT_EQ(g_TslyAdapterInfoEx.port_id == 1 ? "0" : "1", Toe(interp, "PORT0"));
      EXPECT_NE("<unset>", Toe(interp, "PHY_TYPE"));
    }
    u32_t dev = 7;
    EXPECT_EQ(0, g_Kzx2Helper.env_get_int(interp, "DEV", &dev));
    EXPECT_EQ(0u, dev);
    EXPECT_EQ(1, g_Kzx2Helper.env_get_int(interp, "NO_SUCH", &dev));
    EXPECT_STREQ("$::toe(DEV) not defined", Tcl_GetStringResult(interp));
    Tcl_DeleteInterp(interp);
  }
}

// The second generation's medium from registers 0x808 (A) and 0x8EC (B):
// on a K375 chip (A >> 16 0x5709) by B's media selector, the PHY field
// (bits 23..21 with bit 25, else bits 10..8) deciding for selector 0 by port;
// on another chip bit 0 of A. An unknown medium is refused (16) with its
// line and no PHY_TYPE; VAUX_PRESET is bit 30 of register 0x40C.
TEST(Kzx2Helper, SecondGenerationMedium) {
  LibraryOnHost host;
  ASSERT_EQ(0u, host.status);
  Select(host, kSecondGen.ifname);
  DiagMode diag;
  std::string err;
  ASSERT_TRUE(vtdm::PokeSimRegister(host.root(), kSecondGen.ifname, 0, 0x40C, 0x40000000, &err)) << err;
  const struct {
    uint32_t a, b, port;
    const char* medium;  // null: unknown
  } cases[] = {
      {0x57090000, 0x00000100, 0, "COPPER"}, {0x57090000, 0x00000100, 1, "SERDES"},
      {0x57090000, 0x00000400, 0, "SERDES"}, {0x57090000, 0x00000400, 1, "SERDES"},
      {0x57090000, 0x00000300, 0, "COPPER"}, {0x57090000, 0x00000300, 1, "COPPER"},
      {0x57090000, 0x02400000, 0, "COPPER"}, {0x57090000, 0x02400000, 1, "SERDES"},
      {0x57090000, 0x00000003, 1, "COPPER"}, {0x57090000, 0x0000000C, 0, "SERDES"},
      {0x57090000, 0x00000700, 0, nullptr},  {0x57090000, 0x00000005, 0, nullptr},
      {0x12340001, 0x00000003, 0, "SERDES"}, {0x12340000, 0x0000000C, 1, "COPPER"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(vtdm::PokeSimRegister(host.root(), kSecondGen.ifname, 0, 0x808, c.a, &err)) << err;
    ASSERT_TRUE(vtdm::PokeSimRegister(host.root(), kSecondGen.ifname, 0, 0x8EC, c.b, &err)) << err;
    g_TslyAdapterInfoEx.port_id = c.port;
    Tcl_Interp* interp = CreateInterp();
    testing::internal::CaptureStdout();
    const uint32_t s = g_Kzx2Helper.SetSelectedNIC(nvm_interface_internal(interp, nullptr));
    const std::string printed = testing::internal::GetCapturedStdout();
    const std::string what = std::to_string(c.port) + " " + std::to_string(c.b);
    if (c.medium == nullptr) {
      EXPECT_EQ(16u, s) << what;
      EXPECT_EQ("Unknown media_type = 255\n", printed) << what;
      EXPECT_EQ("<unset>", Toe(interp, "PHY_TYPE")) << what;
    } else {
      EXPECT_EQ(0u, s) << what;
      EXPECT_EQ("", printed) << what;
      EXPECT_EQ(c.medium, Toe(interp, "PHY_TYPE")) << what;
      EXPECT_EQ("1", Toe(interp, "VAUX_PRESET")) << what;
    }
    Tcl_DeleteInterp(interp);
  }
}

// Two reads inside the first 256 words cost one device read; a read at
// offset 0 always goes to the device; a write empties the cache. The
// simulated Zr4 driver offers no raw NVRAM access: its status reads as 147.
TEST(Kzx2Helper, FirstPageCache) {
  LibraryOnHost host;
  Select(host, kZr4.ifname);
  {
    DiagMode diag;
    u32_t w = 0;
    g_uUpgRetCode = 0;
    EXPECT_EQ(147u, g_Kzx2Helper.td_read_nv_mem32(0, 4, &w, false));
    EXPECT_EQ(147u, g_uUpgRetCode);
    EXPECT_STREQ(
        "Only Firmware upgrade is supported with inbox driver, other NVM operations like dir,crc etc. are not "
        "supported.\r\nPlease install latest out-of-box driver if complete tool functionality is required.\r\n",
        FwUpgStatusText(g_uUpgRetCode));
  }
  for (DemoFunction f : {kSecondGen, kMorvik}) {
    Select(host, f.ifname);
    Kzx2Helper::EmptyCache();
    uint32_t handle = g_AdapterInfoEx.adap_info.handle;
    ASSERT_EQ(0u, VtmapiInitDiag(handle));
    u32_t a = 0, b = 0;
    size_t first, second, third;
    {
      SeamRecorder rec;
      ASSERT_EQ(0u, g_Kzx2Helper.td_read_nv_mem32(0, 4, &a, false)) << f.ifname;
      first = rec.Events().size();
      ASSERT_EQ(0u, g_Kzx2Helper.td_read_nv_mem32(0, 8, &b, false));
      second = rec.Events().size() - first;
    }
    EXPECT_GT(first, 0u) << f.ifname;
    EXPECT_EQ(0u, second) << f.ifname;
    // The cached words are the device's.
    uint32_t direct[3] = {};
    ASSERT_EQ(0u, VtmapiReadFirmware(handle, 0, direct, 3, VtmapiGetAccessToken()));
    EXPECT_EQ(direct[1], a);
    EXPECT_EQ(direct[2], b);
    u32_t swapped = 0;
    ASSERT_EQ(0u, g_Kzx2Helper.td_read_nv_mem32(0, 4, &swapped, true));
    EXPECT_EQ(__builtin_bswap32(a), swapped);
    {
      SeamRecorder rec;
      u32_t z = 0;
      ASSERT_EQ(0u, g_Kzx2Helper.td_read_nv_mem32(0, 0, &z, false));
      third = rec.Events().size();
    }
    EXPECT_GT(third, 0u);
    // A write (of the same word) empties the cache.
    g_bIsEEPROMUpdate = false;
    ASSERT_EQ(0u, g_Kzx2Helper.td_write_nv_mem32(0, 4, a, false));
    EXPECT_TRUE(g_bIsEEPROMUpdate);
    EXPECT_FALSE(Kzx2Helper::mbReadBytesInBuffer);
    {
      SeamRecorder rec;
      ASSERT_EQ(0u, g_Kzx2Helper.td_read_nv_mem32(0, 8, &b, false));
      EXPECT_GT(rec.Events().size(), 0u);
    }
    // A block of 6 bytes reads one word.
    u32_t blk[2] = {0xAAAAAAAA, 0xBBBBBBBB};
    ASSERT_EQ(0u, g_Kzx2Helper.td_read_nv_mem_blk(0, 4, 6, blk, false));
    EXPECT_EQ(a, blk[0]);
    EXPECT_EQ(0xBBBBBBBBu, blk[1]);
    VtmapiUnInitDiag(handle);
  }
}

// The cache lasts one operation: NVRAM another process rewrote after an
// operation read it is read afresh by the next one.
TEST(Kzx2Helper, NextOperationReadsWordsChangedMeanwhile) {
  LibraryOnHost host;
  ASSERT_EQ(0u, host.status);
  for (DemoFunction f : {kSecondGen, kMorvik}) {
    Select(host, f.ifname);
    const std::string dir = vtdm::SimAdapterDir(vtdm::SysRoot(), f.ifname) + "/nvram.bin";
    const std::string original = vtdm_test::ReadText(dir);
    ASSERT_GE(original.size(), 16u) << f.ifname;
    u32_t before = 0, after = 0;
    {
      DiagMode diag;
      Tcl_Interp* interp = CreateInterp();
      ASSERT_EQ(0u, g_Kzx2Helper.SetSelectedNIC(nvm_interface_internal(interp, nullptr))) << f.ifname;
      ASSERT_EQ(0u, g_Kzx2Helper.td_read_nv_mem32(0, 12, &before, false)) << f.ifname;
      Tcl_DeleteInterp(interp);
    }
    // Another process changes word 3 (bytes 12 to 15) between the operations.
    std::string changed = original;
    for (int k = 0; k < 4; ++k) changed[12 + k] = static_cast<char>(~changed[12 + k]);
    std::string err;
    ASSERT_TRUE(vtdm::SetSimImage(vtdm::SysRoot(), f.ifname, vtdm::SimImage::kNvram, changed, &err)) << err;
    {
      DiagMode diag;
      Tcl_Interp* interp = CreateInterp();
      ASSERT_EQ(0u, g_Kzx2Helper.SetSelectedNIC(nvm_interface_internal(interp, nullptr))) << f.ifname;
      ASSERT_EQ(0u, g_Kzx2Helper.td_read_nv_mem32(0, 12, &after, false)) << f.ifname;
      Tcl_DeleteInterp(interp);
    }
    EXPECT_EQ(~before, after) << f.ifname;
    ASSERT_TRUE(vtdm::SetSimImage(vtdm::SysRoot(), f.ifname, vtdm::SimImage::kNvram, original, &err)) << err;
  }
}

TEST(Kzx2Helper, StatusMap) {
  struct Case {
    int status, fallback, code;
  } cases[] = {{200, 4, 60}, {3, 4, 4}, {3, 18, 18}, {3, 0, 0}, {1, 4, 34}, {257, 18, 147}, {59, 4, 150}, {80, 18, 151}};
  for (const Case& c : cases) {
    g_uUpgRetCode = 12345;
    EXPECT_EQ(c.code, Kzx2Helper::vtmapi_to_fwupg_error_code_map(c.status, c.fallback)) << c.status;
    EXPECT_EQ(c.code == 0 ? 12345u : static_cast<uint32_t>(c.code), g_uUpgRetCode);
  }
}

TEST(Kzx2Helper, ChipNumbers) {
  struct Case {
    uint32_t id, chip;
  } cases[] = {{0x1600, K319}, {0x1601, K319}, {0x1639, K375}, {0x163A, K375}, {0x163C, K343}, {0x16A8, K376},
               {0x16AA, K373}, {0x16AC, K372}, {0x16C6, K379}, {0x166E, K371}, {0x1661, K8V92}, {0x1669, K346},
               {0x166B, K327}, {0x1673, K311}, {0x1679, K341}, {0x167C, K317}, {0x167E, K314}, {0x16C7, K370},
               {0x16DD, K324}, {0x16FE, K310}, {0x170E, K574}, {0x1234, 0x1234}, {0x168E, 0x168E}};
  for (const Case& c : cases) EXPECT_EQ(c.chip, Kzx2Helper::GetChipNumber(c.id)) << std::hex << c.id;
  EXPECT_EQ(0x5709u, static_cast<uint32_t>(K375));
}

TEST(Kzx2Helper, AsicRevisionAndDriverChecks) {
  memset(&g_AdapterInfoEx, 0, sizeof g_AdapterInfoEx);
  char rev[3];
  g_AdapterInfoEx.adap_info.nic_type = 4;
  g_AdapterInfoEx.chip_rev_id = 0x5709F00;
  g_Kzx2Helper.GetAsicRev(0, rev);
  EXPECT_STREQ("F0", rev);
  g_AdapterInfoEx.chip_rev_id = 0x5709E01;
  g_Kzx2Helper.GetAsicRev(0, rev);
  EXPECT_STREQ("I1", rev);
  g_AdapterInfoEx.adap_info.nic_type = 5;
  g_AdapterInfoEx.chip_rev_id = 0x168EF00;
  g_Kzx2Helper.GetAsicRev(0, rev);
  EXPECT_STREQ("P0", rev);

  struct Case {
    uint32_t type;
    const char* driver;
    const char* version;
    bool ok;
  } cases[] = {{4, "kzx2", "1.4.40", false}, {4, "kzx2", "1.4.41", true},  {4, "kzx2", "2.0.0", true},
               {4, "kzx2", "0.9.9", false},  {5, "kzx2x", "0.40.13", false}, {5, "kzx2x", "0.40.14", true},
               {5, "kzx2x", "1.0.0", true},  {6, "ozde", "0.0.1", true},     {6, "other", "9.9.9", false},
               {4, "kzx2", "1.5.0", true},   {5, "kzx2x", "0.41.0", true},   {5, "kzx2x", "0.39.99", false}};
  for (const Case& c : cases) {
    Vt_ADAPTER_INFO_EX a;
    memset(&a, 0, sizeof a);
    a.adap_info.nic_type = c.type;
    a.adap_info.driver_loaded = 1;
    snprintf(reinterpret_cast<char*>(a.driver_name), sizeof a.driver_name, "%s", c.driver);
    snprintf(a.adap_info.driver_version, sizeof a.adap_info.driver_version, "%s", c.version);
    EXPECT_EQ(c.ok, g_Kzx2Helper.CanUpgradeFW(&a)) << c.driver << " " << c.version;
  }
  Vt_ADAPTER_INFO_EX down;
  memset(&down, 0, sizeof down);
  down.adap_info.nic_type = 6;
  EXPECT_FALSE(g_Kzx2Helper.CanUpgradeFW(&down));
  down.sys_lockdown_capability = 1;
  EXPECT_FALSE(Kzx2Helper::IsDeviceInLockDownMode(&down));
  down.sys_lockdown_state = 1;
  EXPECT_TRUE(Kzx2Helper::IsDeviceInLockDownMode(&down));
}

// ---- the current record and the facade -------------------------------------------

_NVM_INTERFACE_ Rec(uint32_t chip) {
  _NVM_INTERFACE_ r;
  memset(&r, 0, sizeof r);
  r.m_chip_rev_id = chip;
  return r;
}

uint32_t gSeenChip = 0;
uint32_t gAfterInner = 0;
int InnerFind(_NVM_INTERFACE_, u32_t, u32_t* index) {
  gSeenChip = gpIZv2Nvm->m_chip_rev_id;
  *index = 3;
  return 0;
}
int OuterSize(_NVM_INTERFACE_ nvm) {
  u32_t index = 0;
  get_FwUpgZv2()->nvm_find_dir_entry_internal(Rec(2), 0x10000000, &index);
  gAfterInner = gpIZv2Nvm->m_chip_rev_id;
  return static_cast<int>(nvm.m_chip_rev_id);
}
int Throwing(_NVM_INTERFACE_, u32_t, u32_t*) { throw std::runtime_error("engine"); }

u32_t SizeOp(_NVM_INTERFACE_ nvm) { return static_cast<u32_t>(OuterSize(nvm)); }

TEST(FwUpgFacade, CurrentRecordNestsAndComesBack) {
  ClearFwUpgEngineOps();
  FwUpgEngineOps ops = {};
  ops.nvm_find_dir_entry_internal = InnerFind;
  ops.nvm_size = SizeOp;
  RegisterFwUpgEngineOps(ops);
  EXPECT_EQ(nullptr, gpIZv2Nvm);
  EXPECT_EQ(1u, get_FwUpgZv2()->nvm_size(Rec(1)));
  EXPECT_EQ(2u, gSeenChip);
  EXPECT_EQ(1u, gAfterInner);
  EXPECT_EQ(nullptr, gpIZv2Nvm);
  // Bit 0 of the type picks the extended directory, which nothing serves.
  u32_t index = 0;
  EXPECT_EQ(0, get_FwUpgZv2()->nvm_find_dir_entry_K8V47(Rec(5), 0x20000000, &index));
  EXPECT_EQ(3u, index);
  EXPECT_EQ(-1, get_FwUpgZv2()->nvm_find_dir_entry_K8V47(Rec(5), 0x20000001, &index));
  EXPECT_EQ(0xFFFFFFFFu, index);
  // An exception leaves the previous record current.
  ops = {};
  ops.nvm_find_dir_entry_internal = Throwing;
  RegisterFwUpgEngineOps(ops);
  EXPECT_THROW(get_FwUpgZv2()->nvm_find_dir_entry_internal(Rec(9), 1, &index), std::runtime_error);
  EXPECT_EQ(nullptr, gpIZv2Nvm);
  // nvm_interface hands out a copy.
  _NVM_INTERFACE_ outer = Rec(77);
  {
    IZv2NvmMgr guard(&outer);
    _NVM_INTERFACE_ copy = nvm_interface(nullptr);
    EXPECT_EQ(77u, copy.m_chip_rev_id);
    copy.m_chip_rev_id = 5;
    EXPECT_EQ(77u, gpIZv2Nvm->m_chip_rev_id);
  }
  ClearFwUpgEngineOps();
  // Unserved operations answer their failure.
  Tcl_Interp* interp = Tcl_CreateInterp();
  _NVM_INTERFACE_ r = Rec(1);
  r.m_tcl_interp = interp;
  EXPECT_EQ(TCL_ERROR, get_FwUpgZv2()->tcl_al_nvm_dir_cmd(r, 0, nullptr));
  EXPECT_NE(std::string::npos, std::string(Tcl_GetStringResult(interp)).find("tcl_al_nvm_dir_cmd"));
  EXPECT_EQ(0, get_FwUpgZv2()->util_hasPXE_K8V47(r));
  EXPECT_FALSE(get_FwUpgZv2()->dg_doRBXMatch(r, nullptr, 0));
  EXPECT_EQ(-1, get_FwUpgZv2()->get_file_size(nullptr, nullptr));
  Tcl_DeleteInterp(interp);
}

}  // namespace

namespace {

std::string NvramImage(const char* ifname) {
  return vtdm_test::ReadText(vtdm::SimAdapterDir(vtdm::SysRoot(), ifname) + "/nvram.bin");
}

}  // namespace

TEST(FwUpgFacade, EngineDirectoryLookupsFindWhatEachDemoAdapterLists) {
  LibraryOnHost host;
  ASSERT_EQ(0u, host.status);
  // Expected indexes from the NVRAM bytes: the directory's entries at 20 +
  // 12 x i, the extended directory's at its start + 8 + 12 x i.
  struct Case {
    DemoFunction f;
    uint32_t type;
    bool extended;
  };
  const Case cases[] = {
      {kSecondGen, 0xC0000000, false},  // ISB_CFG
      {kSecondGen, 0x50000001, false},  // the boot agent parameters
      {kMorvik, 0xC0000000, false},     // I_B_CFG
      {kMorvik, 0xA0000001, true},      // VPD
      {kMorvik, 0x80800001, true},      // VLAN_TABLE
  };
  for (const Case& c : cases) {
    Select(host, c.f.ifname);
    DiagMode diag;
    Tcl_Interp* interp = CreateInterp();
    ASSERT_EQ(0u, g_Kzx2Helper.SetSelectedNIC(nvm_interface_internal(interp, nullptr))) << c.f.ifname;
    const _NVM_INTERFACE_ nvm = nvm_interface_internal(interp, nullptr);
    const std::string img = NvramImage(c.f.ifname);
    u32_t index = 77;
    if (c.extended) {
      const uint32_t ext = NvmWord(img, 20 + 12 * 15 + 8);
      EXPECT_EQ(0, get_FwUpgZv2()->nvm_find_dir_entry_K8V47(nvm, c.type, &index)) << std::hex << c.type;
      EXPECT_EQ((NvmEntryOf(img, c.type) - ext - 8) / 12, index) << std::hex << c.type;
    } else {
      const uint32_t entry = c.f.nicType == 4 ? Zv2NvmEntryOf(img, c.type) : NvmEntryOf(img, c.type);
      EXPECT_EQ(0, get_FwUpgZv2()->nvm_find_dir_entry_internal(nvm, c.type, &index)) << std::hex << c.type;
      EXPECT_EQ((entry - 20) / 12, index) << std::hex << c.type;
    }
    // Types no list holds, and the bootstrap's type, which is never looked
    // for.
    EXPECT_EQ(-1, get_FwUpgZv2()->nvm_find_dir_entry_internal(nvm, 0x70000000, &index)) << c.f.ifname;
    EXPECT_EQ(0xFFFFFFFFu, index);
    EXPECT_EQ(-1, get_FwUpgZv2()->nvm_find_dir_entry_internal(nvm, 0xF0000000, &index)) << c.f.ifname;
    EXPECT_EQ(0u, index);
    EXPECT_EQ(-1, get_FwUpgZv2()->nvm_find_dir_entry_K8V47(nvm, 0xB0800003, &index)) << c.f.ifname;
    EXPECT_EQ(0xFFFFFFFFu, index);
    Tcl_DeleteInterp(interp);
  }
}

TEST(FwUpgFacade, FunctionImagesTheDirectoryHolds) {
  LibraryOnHost host;
  ASSERT_EQ(0u, host.status);
  struct Case {
    DemoFunction f;
    std::vector<std::pair<uint32_t, uint32_t>> retype;  // listed type, type it gets
    int pxe, ncsi, ump, ipmi;
  };
  // The demo second-generation adapter is a K375 (0x1639), which needs only
  // IPMI_CFG and IPMI_INIT; a Morvik adapter never carries UMP.
  const Case cases[] = {
      {kSecondGen, {}, 0, 0, 0, 0},
      {kSecondGen, {{0xE0000000, 0x10000000}}, 1, 0, 0, 0},
      {kSecondGen, {{0xE0000000, 0x70000000}, {0x50000001, 0x80000000}}, 0, 0, 0, 1},
      {kSecondGen, {{0xE0000000, 0x40000000}, {0x50000001, 0x30000000}}, 0, 1, 1, 0},
      {kMorvik, {}, 0, 0, 0, 0},
      {kMorvik, {{0x50000000, 0x10000000}, {0xC0000000, 0x40000000}}, 1, 0, 0, 1},
      {kMorvik, {{0x50000000, 0x20000000}}, 0, 1, 0, 0},
      // NCSI through both management firmware images of the extended
      // directory (MFW1, MFW2), not through one of them.
      {kMorvik, {{0x10000001, 0x20000003}, {0x30000001, 0x30000003}}, 0, 1, 0, 0},
      {kMorvik, {{0x10000001, 0x20000003}}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::string img = NvramImage(c.f.ifname);
    const std::string original = img;
    for (const auto& r : c.retype) {
      if (c.f.nicType == 4) RetypeZv2NvmImage(&img, r.first, r.second);
      else RetypeNvmImage(&img, r.first, r.second);
    }
    std::string err;
    ASSERT_TRUE(vtdm::SetSimImage(vtdm::SysRoot(), c.f.ifname, vtdm::SimImage::kNvram, img, &err)) << err;
    Kzx2Helper::EmptyCache();
    Select(host, c.f.ifname);
    DiagMode diag;
    Tcl_Interp* interp = CreateInterp();
    ASSERT_EQ(0u, g_Kzx2Helper.SetSelectedNIC(nvm_interface_internal(interp, nullptr))) << c.f.ifname;
    const _NVM_INTERFACE_ nvm = nvm_interface_internal(interp, nullptr);
    IFwUpgZv2* f = get_FwUpgZv2();
    const std::string what = std::string(c.f.ifname) + " case " + std::to_string(&c - cases);
    if (c.f.nicType == 4) {
      EXPECT_EQ(c.pxe, f->util_hasPXE(nvm)) << what;
      EXPECT_EQ(c.ncsi, f->util_hasNCSI(nvm)) << what;
      EXPECT_EQ(c.ump, f->util_hasUMP(nvm)) << what;
      EXPECT_EQ(c.ipmi, f->util_hasIPMI(nvm)) << what;
    } else {
      EXPECT_EQ(c.pxe, f->util_hasPXE_K8V47(nvm)) << what;
      EXPECT_EQ(c.ncsi, f->util_hasNCSI_K8V47(nvm)) << what;
      EXPECT_EQ(c.ump, f->util_hasUMP_K8V47(nvm)) << what;
      EXPECT_EQ(c.ipmi, f->util_hasIPMI_K8V47(nvm)) << what;
    }
    Tcl_DeleteInterp(interp);
    ASSERT_TRUE(vtdm::SetSimImage(vtdm::SysRoot(), c.f.ifname, vtdm::SimImage::kNvram, original, &err)) << err;
    Kzx2Helper::EmptyCache();
  }
}

namespace {

// The file size the engines' file helpers give, standing in for them.
int DumpFileSize(u8_t* path, u32_t* size) {
  struct stat st;
  if (stat(vtdm::RootPath(reinterpret_cast<char*>(path)).c_str(), &st) != 0) return -1;
  *size = static_cast<u32_t>(st.st_size);
  return 0;
}

// NVRAM byte x of the dumps below.
char DumpByte(uint32_t x) { return static_cast<char>((x * 7 + 3) & 0xFF); }

}  // namespace

// NVRAM reads from a dump file in place of the device reach no adapter: a
// plain dump is read at the address, a dump of 264-byte flash pages at the
// data's places past each page's 8 padding bytes; writes do nothing.
TEST(Kzx2Helper, DumpFileInPlaceOfTheDevice) {
  LibraryOnHost host;
  Select(host, kMorvik.ifname);
  std::string plain, pages;
  for (uint32_t x = 0; x < 768; ++x) {
    plain += DumpByte(x);
    pages += DumpByte(x);
    if (x % 256 == 255) pages += std::string("\x10\x57\x10\x57\x10\x57\x10\x57", 8);
  }
  WriteText(host.root() + "/img/plain.dmp", plain);
  WriteText(host.root() + "/img/pages.dmp", pages);
  WriteText(host.root() + "/img/short.dmp", plain.substr(0, 100));
  auto be = [](uint32_t x) {
    return static_cast<uint32_t>(static_cast<uint8_t>(DumpByte(x))) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(DumpByte(x + 1))) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(DumpByte(x + 2))) << 8 | static_cast<uint8_t>(DumpByte(x + 3));
  };
  FwUpgEngineOps ops = {};
  ops.get_file_size = DumpFileSize;
  SeamRecorder rec;
  for (const char* file : {"/img/plain.dmp", "/img/pages.dmp"}) {
    snprintf(g_Kzx2Helper.mszNvramDumpFile, sizeof g_Kzx2Helper.mszNvramDumpFile, "%s", file);
    u32_t w = 0;
    EXPECT_EQ(0u, g_Kzx2Helper.td_read_nv_mem32(0, 8, &w, true)) << file;
    EXPECT_EQ(be(8), w) << file;
    EXPECT_EQ(0u, g_Kzx2Helper.td_read_nv_mem32(0, 260, &w, true)) << file;
    EXPECT_EQ(be(260), w) << file;
    EXPECT_EQ(0u, g_Kzx2Helper.td_read_nv_mem32(0, 260, &w, false)) << file;
    EXPECT_EQ(__builtin_bswap32(be(260)), w) << file;
    // A block across the first page's end.
    RegisterFwUpgEngineOps(ops);
    u32_t blk[3] = {};
    EXPECT_EQ(0u, g_Kzx2Helper.td_read_nv_mem_blk(0, 248, 12, blk, true)) << file;
    EXPECT_EQ(be(248), blk[0]) << file;
    EXPECT_EQ(be(252), blk[1]) << file;
    EXPECT_EQ(be(256), blk[2]) << file;
    g_uUpgRetCode = 0;
    EXPECT_EQ(47u, g_Kzx2Helper.td_read_nv_mem_blk(0, 764, 8, blk, true)) << file;
    EXPECT_EQ(47u, g_uUpgRetCode);
    EXPECT_EQ(47u, g_Kzx2Helper.td_read_nv_mem32(0, 768, &w, true)) << file;
    ClearFwUpgEngineOps();
    // A write leaves the dump as it was.
    g_bIsEEPROMUpdate = false;
    EXPECT_EQ(0u, g_Kzx2Helper.td_write_nv_mem32(0, 8, 0xDEADBEEF, true)) << file;
    EXPECT_FALSE(g_bIsEEPROMUpdate);
    EXPECT_EQ(file == std::string("/img/plain.dmp") ? plain : pages, ReadText(host.root() + file));
  }
  // The page dump's blocks need its size from the engines' file helpers.
  u32_t blk[2] = {};
  EXPECT_EQ(13u, g_Kzx2Helper.td_read_nv_mem_blk(0, 0, 8, blk, true));
  // A dump shorter than its first 512 bytes, and none at all.
  u32_t w = 0;
  snprintf(g_Kzx2Helper.mszNvramDumpFile, sizeof g_Kzx2Helper.mszNvramDumpFile, "%s", "/img/short.dmp");
  EXPECT_EQ(47u, g_Kzx2Helper.td_read_nv_mem32(0, 0, &w, true));
  snprintf(g_Kzx2Helper.mszNvramDumpFile, sizeof g_Kzx2Helper.mszNvramDumpFile, "%s", "/img/none.dmp");
  EXPECT_EQ(13u, g_Kzx2Helper.td_read_nv_mem32(0, 0, &w, true));
  EXPECT_EQ(13u, g_uUpgRetCode);
  g_Kzx2Helper.mszNvramDumpFile[0] = '\0';
  EXPECT_EQ(0u, rec.Events().size());
}

// With the flag 0x40 the firmware wrappers read and write the adapter's own
// dump file "./" + its permanent MAC address text + ".dmp" in the working
// folder in place of the device: words as the file holds them, written
// byte-reversed. A read past the end and a missing file fail with the
// device-access statuses 59 (read) and 80 (write), with their texts.
TEST(Kzx2Helper, FirmwareWrappersOnTheAdaptersDumpFile) {
  LibraryOnHost host;
  Select(host, kMorvik.ifname);
  snprintf(g_AdapterInfoEx.adap_info.permanent_mac_addr, sizeof g_AdapterInfoEx.adap_info.permanent_mac_addr, "%s",
           "00:10:18:AA:BB:CC");
  char* name = GetDumpFile(&g_AdapterInfoEx);
  ASSERT_NE(nullptr, name);
  EXPECT_STREQ("./00:10:18:AA:BB:CC.dmp", name);
  delete[] name;

  ScopedTempDir dir;
  char cwd[4096];
  ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
  ASSERT_EQ(0, chdir(dir.path().c_str()));
  const std::string file = "00:10:18:AA:BB:CC.dmp";
  WriteText(file, std::string("\x11\x12\x13\x14\x21\x22\x23\x24\x31\x32\x33\x34\x41\x42\x43\x44", 16));
  SeamRecorder rec;
  Kzx2Helper::mdwFlags = 0x40;
  uint32_t words[2] = {};
  EXPECT_EQ(0u, Kzx2Helper::VtmapiReadFirmwareWrapper(g_AdapterInfoEx.adap_info.handle, 4, words, 2));
  EXPECT_EQ(0x24232221u, words[0]);
  EXPECT_EQ(0x34333231u, words[1]);
  uint32_t word = 0x01020304;
  EXPECT_EQ(0u, Kzx2Helper::VtmapiWriteFirmwareWrapper(g_AdapterInfoEx.adap_info.handle, 8, &word, 1));
  EXPECT_EQ(std::string("\x11\x12\x13\x14\x21\x22\x23\x24\x01\x02\x03\x04\x41\x42\x43\x44", 16), ReadText(file));
  testing::internal::CaptureStdout();
  EXPECT_EQ(59u, Kzx2Helper::VtmapiReadFirmwareWrapper(g_AdapterInfoEx.adap_info.handle, 12, words, 2));
  EXPECT_EQ("nReadBytes (1) != uBufLen (2) .\r\n", testing::internal::GetCapturedStdout());
  ASSERT_EQ(0, unlink(file.c_str()));
  testing::internal::CaptureStdout();
  EXPECT_EQ(59u, Kzx2Helper::VtmapiReadFirmwareWrapper(g_AdapterInfoEx.adap_info.handle, 0, words, 1));
  EXPECT_EQ(80u, Kzx2Helper::VtmapiWriteFirmwareWrapper(g_AdapterInfoEx.adap_info.handle, 0, &word, 1));
  EXPECT_EQ("Failed to open dump file.\r\nFailed to open dump file.\r\n", testing::internal::GetCapturedStdout());
  Kzx2Helper::mdwFlags = 0;
  ASSERT_EQ(0, chdir(cwd));
  EXPECT_EQ(0u, rec.Events().size()) << "the device was reached";
  // An address text that would lead out of the folder names no file.
  snprintf(g_AdapterInfoEx.adap_info.permanent_mac_addr, sizeof g_AdapterInfoEx.adap_info.permanent_mac_addr, "%s",
           "../x");
  EXPECT_EQ(nullptr, GetDumpFile(&g_AdapterInfoEx));
}

// The NIC partitions' MAC addresses are corrected on the adapters of the
// list (the demo's Morvik adapter) and left alone on others; the demo
// Morvik's NVRAM holds no port addresses until they are written (each path's
// first port: its MAC and iSCSI MAC words at 316 and 2084).
TEST(Kzx2Helper, UpdateNparMac) {
  LibraryOnHost host;
  struct Case {
    DemoFunction f;
    bool portAddresses;
    std::string printed;
    bool reached;  // the correction reached the adapter
  } cases[] = {
      {kZr4, false, "Checking and Correcting NPAR Block MACs\r\n", false},
      {kMorvik, false,
       "Checking and Correcting NPAR Block MACs\r\nNPAR-Config Failed ... :Ret Value:" +
           std::to_string(VTMAPI_NO_MAC_ADDR) + "\r\n",
       true},
      {kMorvik, true, "Checking and Correcting NPAR Block MACs\r\nSuccessful!\r\n", true},
  };
  for (const Case& c : cases) {
    if (c.portAddresses) {
      std::string img = NvramImage(c.f.ifname);
      for (uint32_t at : {316u, 2084u}) {
        SetNvmWord(&img, at, 0x0010);
        SetNvmWord(&img, at + 4, 0x18000010);
        SetNvmWord(&img, at + 8, 0x0010);
        SetNvmWord(&img, at + 12, 0x18000020);
      }
      std::string err;
      ASSERT_TRUE(vtdm::SetSimImage(vtdm::SysRoot(), c.f.ifname, vtdm::SimImage::kNvram, img, &err)) << err;
    }
    Select(host, c.f.ifname);
    SeamRecorder rec;
    testing::internal::CaptureStdout();
    g_Kzx2Helper.UpdateNPARMAC();
    EXPECT_EQ(c.printed, testing::internal::GetCapturedStdout()) << c.f.ifname;
    EXPECT_EQ(c.reached, !rec.Events().empty()) << c.f.ifname;
  }
}
