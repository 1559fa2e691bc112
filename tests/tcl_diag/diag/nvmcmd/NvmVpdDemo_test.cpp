// The vpd display on the demo host's Zr4 adapter (eth5), whose driver
// flashes through ethtool: the VPD is read from the copy of the function's
// sysfs VPD node, and the display leaves no dump file or copy behind.
#include "FwUpgTestUtil.h"
#include "FwUpgZv2.h"
#include "Kzx2Helper.h"
#include "NvmCmdContext.h"
#include "NvmVpd.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string gDemoVpdLog;
void DemoVpdLogSink(const char* text) { gDemoVpdLog += text; }

TEST(NvmVpdDemo, TheDisplayReadsTheDriversVpdCopy) {
  vtdm_test::LibraryOnHost host;
  ASSERT_EQ(0u, host.status);
  vtdm_test::Select(host, vtdm_test::kZr4.ifname);
  const Vt_ADAPTER_INFO_EX& a = g_AdapterInfoEx;
  char address[32];
  snprintf(address, sizeof address, "%04x:%02x:%02x.0", a.domain_no & 0xFFFF, a.bus_no & 0xFF, a.device_no & 0x1F);
  // The function's VPD as the driver's sysfs node gives it: name "Zr4 NIC",
  // PN "P-1", SN "S9", RV, end tag.
  const std::string node = vtdm::RootPath(std::string("/sys/bus/pci/drivers/ozde/") + address);
  ASSERT_TRUE(vtdm::MakeDirs(node));
  const std::vector<uint8_t> vpd = {0x82, 7, 0, 'Z', 'r', '4', ' ', 'N', 'I', 'C', 0x90, 0x0D, 0, 'P', 'N', 3,
                                    'P', '-', '1', 'S', 'N', 2, 'S', '9', 'R', 'V', 1, 0, 0x78};
  std::ofstream(node + "/vpd", std::ios::binary).write(reinterpret_cast<const char*>(vpd.data()), vpd.size());

  vtdm_test::ScopedTempDir work;
  char here[4096];
  ASSERT_NE(nullptr, getcwd(here, sizeof here));
  ASSERT_EQ(0, chdir(work.path().c_str()));
  ASSERT_EQ(0u, VtmapiInitDiag(a.adap_info.handle));
  Tcl_Interp* interp = CreateInterp();
  ASSERT_NE(nullptr, interp);
  ASSERT_EQ(0u, g_Kzx2Helper.SetSelectedNIC(nvm_interface_internal(interp, nullptr)));
  Tcl_Obj* words[2] = {Tcl_NewStringObj("vpd", -1), Tcl_NewStringObj("show", -1)};
  for (Tcl_Obj* w : words) Tcl_IncrRefCount(w);
  gDemoVpdLog.clear();
  SetPrintfWrapperSink(DemoVpdLogSink);
  const int rc = get_FwUpgZv2()->tcl_al_nvm_vpd_show(nvm_interface_internal(interp, nullptr), 2, words);
  SetPrintfWrapperSink(nullptr);
  struct stat st;
  const bool copyLeft = stat("vpd", &st) == 0;
  ASSERT_EQ(0, chdir(here));
  for (Tcl_Obj* w : words) Tcl_DecrRefCount(w);
  Tcl_DeleteInterp(interp);
  VtmapiUnInitDiag(a.adap_info.handle);

  EXPECT_EQ(0, rc);
  EXPECT_NE(std::string::npos, gDemoVpdLog.find("VPD information: \nPRODUCT_NAME = Zr4 NIC\nPN = P-1\nSN = S9\n"))
      << gDemoVpdLog;
  EXPECT_FALSE(copyLeft);
  EXPECT_FALSE(g_use_dump_files);
  for (const auto& name : g_parsed_file_names.name) EXPECT_STREQ("", name);
  const std::string log = vtdm_test::ReadText(vtdm::SysRoot() + "/sim/log/ethtool.log");
  EXPECT_NE(std::string::npos, log.find("-d eth5\n")) << log;
}

}  // namespace
