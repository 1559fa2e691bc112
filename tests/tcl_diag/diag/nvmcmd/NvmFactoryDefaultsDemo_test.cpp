// The factory default restore through the NVRAM engine facade on the demo
// host's Zr4 adapter (eth5), as the library's callers reach it: the
// adapter's driver hands its configuration images over in its debug dump,
// whose default-configuration record the demo leaves empty, so DEFAULT_CFG
// cannot be loaded. The restore says so and fails with 30; nothing reaches
// the management firmware and the adapter's options stay as they were.
#include "FwUpgTestUtil.h"
#include "FwUpgZv2.h"
#include "Kzx2Helper.h"
#include "NvmCmdContext.h"
#include "SimAdapter.h"
#include "SysRoot.h"
#include "VtmapiService.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using vtdm_test::kZr4;
using vtdm_test::LibraryOnHost;
using vtdm_test::Select;

std::string FactoryDemoFile(const char* name) {
  return vtdm_test::ReadText(vtdm::SimAdapterDir(vtdm::SysRoot(), kZr4.ifname) + "/" + name);
}

TEST(NvmFactoryDefaultsDemo, AMissingDefaultConfigurationIsReported) {
  LibraryOnHost host;
  ASSERT_EQ(0u, host.status);
  Select(host, kZr4.ifname);
  const std::string received = FactoryDemoFile("upgrade.bin");
  const std::string options = vtdm::GetSimState(host.root(), kZr4.ifname, "nvm_cfg");
  const uint32_t handle = g_AdapterInfoEx.adap_info.handle;
  ASSERT_EQ(0u, VtmapiInitDiag(handle));
  Tcl_Interp* interp = CreateInterp();
  ASSERT_NE(nullptr, interp);
  _NVM_INTERFACE_ nvm = nvm_interface_internal(interp, nullptr);
  g_Kzx2Helper.SetSelectedNIC(nvm);
  testing::internal::CaptureStdout();
  const unsigned rc = get_FwUpgZv2()->restore_factory_default_cfg_zr4(nvm);
  const std::string printed = testing::internal::GetCapturedStdout();
  Tcl_DeleteInterp(interp);
  VtmapiUnInitDiag(handle);
  EXPECT_EQ(30u, rc);
  EXPECT_EQ("Unable to find DEFAULT_CFG image, restore to factory default configuration failed.\n", printed);
  EXPECT_EQ(received, FactoryDemoFile("upgrade.bin"));
  EXPECT_EQ(options, vtdm::GetSimState(host.root(), kZr4.ifname, "nvm_cfg"));
  EXPECT_FALSE(g_use_dump_files);  // the mode is left again
}

}  // namespace
