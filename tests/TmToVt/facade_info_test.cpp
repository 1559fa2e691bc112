// The facade's own entries: the library version, the host record and its
// traced form.
#include "ApiTestUtil.h"
#include "../ObjServices/TraceCapture.h"
#include "SysRoot.h"
#include "Vtmapi.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <fcntl.h>
#include <cstdio>

namespace {

TEST(FacadeInfo, LibraryVersionBySelector) {
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  for (VtDM_UINT32 selector : {0u, 1u, 7u}) {
    VtDM_VersionInfo v = {9, 9, 9, selector};
    ASSERT_EQ(VtDM_eOk, VtDM_GetLibraryVersion(&v)) << selector;
    EXPECT_EQ(2u, v.Major);
    EXPECT_EQ(0u, v.Minor);
    EXPECT_EQ(150u, v.Build);
    EXPECT_EQ(0u, v.Reserved);
  }
  VtDM_VersionInfo v = {9, 9, 9, 2};
  ASSERT_EQ(VtDM_eOk, VtDM_GetLibraryVersion(&v));
  uint32_t major = 0, minor = 0, build = 0;
  VtmapiGetVersion(&major, &minor, &build);
  EXPECT_EQ(major, v.Major);
  EXPECT_EQ(minor, v.Minor);
  EXPECT_EQ(build, v.Build);
  EXPECT_EQ(0u, v.Reserved);
  EXPECT_EQ(VtDM_eNullPointer, VtDM_GetLibraryVersion(nullptr));
}

// Two entries announce themselves in the debug log: one before its guard,
// one after it with the handle it was given.
TEST(FacadeInfo, AnnouncedEntries) {
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  const std::string trace = vtdm_test::CaptureTrace(0xFFFFFFFF, [] {
    VtDM_UINT32 count = 0, needed = 0;
    VtDM_GetPhyPortHandles(0x1234, &count, nullptr);
    VtDM_GetISCSIGeneralCfgInfo(0x4321, nullptr, &needed);
  });
  EXPECT_NE(std::string::npos, trace.find("VtDM_GetPhyPortHandles() : Entered\n")) << trace;
  EXPECT_NE(std::string::npos, trace.find("VtDM_GetISCSIGeneralCfgInfo: START nISCSIDeviceHandle = 17185")) << trace;
}

TEST(FacadeInfo, HostRecord) {
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  EXPECT_EQ(VtDM_eOk, VtDM_GetHostInfo(nullptr));
  VtDM_HostInfo info;
  memset(&info, 0x5A, sizeof info);
  info.Version = 7;  // not looked at
  ASSERT_EQ(VtDM_eOk, VtDM_GetHostInfo(&info));
  EXPECT_NE(0u, info.Handle);
  EXPECT_NE('\0', info.HostName[0]);
  EXPECT_EQ(VtDM_kLinux, info.Type);
  EXPECT_EQ(0x5A5A5A5Au, info.Reserved[0]) << "Reserved stays untouched";
  // The handle is the host's, under which the adapters hang.
  VtDM_UINT32 count = 0;
  EXPECT_EQ(VtDM_eOk, VtDM_GetAdapterHandles(info.Handle, &count, nullptr));
}

// The system record tells whether this process can act as the administrator:
// whether it can read root's entry of the shadow database (the system's own
// file, read here directly); the check leaves no file of the database open
// behind it.
TEST(FacadeInfo, SystemRecordTellsWhetherThisProcessIsTheAdministrator) {
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  std::string shadow;
  FILE* f = fopen("/etc/shadow", "r");
  if (f != nullptr) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) shadow.append(buf, n);
    fclose(f);
  }
  const bool rootEntry = shadow.compare(0, 5, "root:") == 0 || shadow.find("\nroot:") != std::string::npos;
  const auto openFiles = []() {
    int n = 0;
    for (int fd = 0; fd < 1024; ++fd) n += fcntl(fd, F_GETFD) != -1 ? 1 : 0;
    return n;
  };
  const int before = openFiles();
  VtDM_SystemInfo info;
  memset(&info, 0, sizeof info);
  ASSERT_EQ(VtDM_eOk, VtDM_GetSystemInfo(&info));
  EXPECT_EQ(rootEntry ? 1 : 0, info.IsAdmin);
  EXPECT_EQ(before, openFiles());
}

TEST(FacadeInfo, TracedHostRecordWritesItsProgress) {
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  VtDM_HostInfo info;
  memset(&info, 0, sizeof info);
  ASSERT_EQ(VtDM_eOk, VtDM_GetHostInfoDebug(&info));
  std::string log = vtdm_test::ReadText(vtdm::RootPath("/tmp/nat.log"));
  EXPECT_EQ(0u, log.find("VtDM_GetHostInfo: Entered.\n"));
  EXPECT_NE(std::string::npos, log.find("VtDM_GetHostInfo: Before calling Vt_getHostHandle.\n"));
  EXPECT_EQ(std::string::npos, log.find("Returning failure"));
}

TEST(FacadeInfo, TracedHostRecordNeverWritesThroughALink) {
  // Before start-up as well: the trace file is opened first.
  ASSERT_EQ(0, IsInitialized());
  std::string log = vtdm::RootPath("/tmp/nat.log");
  std::string victim = vtdm_test::MakeTempDir("victim") + "/file";
  vtdm_test::WriteText(victim, "keep\n");
  unlink(log.c_str());
  ASSERT_EQ(0, symlink(victim.c_str(), log.c_str()));
  VtDM_HostInfo info;
  EXPECT_EQ(VtDM_eFailed, VtDM_GetHostInfoDebug(&info));
  EXPECT_EQ("keep\n", vtdm_test::ReadText(victim));
  unlink(log.c_str());
  EXPECT_EQ(VtDM_eNotYetInit, VtDM_GetHostInfoDebug(&info));
  EXPECT_EQ("VtDM_GetHostInfo: Entered.\n", vtdm_test::ReadText(log));
}

}  // namespace
