// The demo host with the device-access library started, and the selection
// of one of its network functions as the firmware front end's device.
#ifndef VTDM_TESTS_FWUPG_FWUPG_TEST_UTIL_H
#define VTDM_TESTS_FWUPG_FWUPG_TEST_UTIL_H

#include "FwUpgInterp.h"
#include "FwUpgNvmCfg.h"
#include "LibraryOnHost.h"
#include "SysRoot.h"
#include "TmFwUpgEngines.h"
#include "VtmapiApi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace vtdm_test {

// The demo adapters the front end serves: one function of each family.
struct DemoFunction {
  const char* ifname;
  uint32_t nicType;
};
constexpr DemoFunction kSecondGen = {"eth2", 4};
constexpr DemoFunction kMorvik = {"eth3", 5};
constexpr DemoFunction kZr4 = {"eth5", 6};
constexpr DemoFunction kWexa = {"eth0", 2};

// Copies the function's two records into the front end's selection, with
// the NVRAM engines joined to the facade as when the library starts.
inline void Select(const LibraryOnHost& host, const char* ifname) {
  RegisterFwUpgEngines();
  uint32_t handle = host.Handle(ifname);
  memset(&g_AdapterInfoEx, 0, sizeof g_AdapterInfoEx);
  memset(&g_TslyAdapterInfoEx, 0, sizeof g_TslyAdapterInfoEx);
  g_AdapterInfoEx.version = 16;
  g_TslyAdapterInfoEx.version = 13;
  ASSERT_EQ(0u, VtmapiGetPhyNic(handle, &g_AdapterInfoEx)) << ifname;
  VtmapiGetTSLYNicInfoEx(handle, &g_TslyAdapterInfoEx);
}

// Runs one command line (its words) on the selected device as an operation:
// the status code it ends with.
inline uint32_t RunLine(const std::vector<std::string>& words) {
  EXPECT_TRUE(SetUpgCommand(words));
  Tcl_Interp* interp = CreateInterp();
  EXPECT_NE(nullptr, interp);
  if (interp == nullptr) return 0xFFFFFFFF;
  ProcessCommand(interp);
  Tcl_DeleteInterp(interp);
  return g_uUpgRetCode;
}

// Writes a file into the folder `dir` both at the path as given and under
// the simulated host's root (the engines' file routines take either); its
// path as given.
inline std::string PutTestFile(const std::string& dir, const std::string& name, const std::string& bytes) {
  const std::string path = dir + "/" + name;
  for (const std::string& at : {path, vtdm::RootPath(path)}) {
    vtdm::MakeDirs(at.substr(0, at.rfind('/')));
    std::ofstream(at, std::ios::binary) << bytes;
  }
  return path;
}

}  // namespace vtdm_test

#endif
