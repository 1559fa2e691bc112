// Start, reference counting, refresh and stop of the library, and its version.
#include "CoreTestUtil.h"
#include "Vtmapi.h"
#include "VtmapiLock.h"

#include <cerrno>
#include <sys/sem.h>

using namespace vtdm_test;

namespace {

// Gives three records: two network functions and one iSCSI function.
const char* const kSmallHost = "host small\nadapter morvik\nport eth0\niscsi\nport eth1\n";

// Only EINVAL and EIDRM mean that the set is gone. Any other error, such as missing permission,
// still counts as existing. errno is looked at only after semctl has failed.
bool SemaphoreExists(int id) { return semctl(id, 0, GETVAL) != -1 || (errno != EINVAL && errno != EIDRM); }

TEST(VtmapiLifecycle, VersionOfTheAgentBuild) {
  uint32_t major = 0, minor = 0, build = 0;
  EXPECT_EQ(VtmapiGetVersion(&major, &minor, &build), VTMAPI_OK);
  EXPECT_EQ(major, 6u);
  EXPECT_EQ(minor, 40u);
  EXPECT_EQ(build, 7u);  // no program overrides the default in this test program
}

TEST(VtmapiLifecycle, NotInitialised) {
  ScopedFreshRoot root;
  EXPECT_EQ(VtmapiIsInitialized(), VTMAPI_VTMAPI_NOT_INITIALIZED);
  EXPECT_EQ(VtmapiRefreshData(), VTMAPI_VTMAPI_NOT_INITIALIZED);
  EXPECT_EQ(VtmapiUninitialize(), VTMAPI_OK);  // only logs
  EXPECT_EQ(tmapi.lock_id, -1);
}

TEST(VtmapiLifecycle, ReferenceCounting) {
  ScopedHost root(kSmallHost);
  ASSERT_EQ(VtmapiInitialize(), VTMAPI_OK);
  // Kept in a local because the last stop sets tmapi.lock_id to -1, and the id is still needed
  // then to ask the kernel about the set.
  const int lock = tmapi.lock_id;
  ASSERT_NE(lock, -1);
  ADAPTER_INFO* phy = tmapi.phy_list;
  ASSERT_NE(phy, nullptr);
  ASSERT_NE(tmapi.iscsi_list, nullptr);
  EXPECT_EQ(tmapi.refcnt, 1u);

  // A second start only counts: same lock, same lists.
  ASSERT_EQ(VtmapiInitializeEx(0), VTMAPI_OK);
  EXPECT_EQ(tmapi.refcnt, 2u);
  EXPECT_EQ(tmapi.lock_id, lock);
  EXPECT_EQ(tmapi.phy_list, phy);

  // Takes the count from 2 to 1, so the lists and the lock must stay.
  EXPECT_EQ(VtmapiUninitialize(), VTMAPI_OK);
  EXPECT_EQ(VtmapiIsInitialized(), VTMAPI_OK);
  EXPECT_EQ(tmapi.phy_list, phy);
  EXPECT_TRUE(SemaphoreExists(lock));

  // The last stop frees everything and removes the lock.
  EXPECT_EQ(VtmapiUninitialize(), VTMAPI_OK);
  EXPECT_EQ(VtmapiIsInitialized(), VTMAPI_VTMAPI_NOT_INITIALIZED);
  EXPECT_EQ(tmapi.refcnt, 0u);
  EXPECT_EQ(tmapi.lock_id, -1);
  EXPECT_FALSE(SemaphoreExists(lock));
  EXPECT_EQ(tmapi.phy_list, nullptr);
  EXPECT_EQ(tmapi.phy_list_tail, nullptr);
  EXPECT_EQ(tmapi.iscsi_list, nullptr);
  EXPECT_EQ(tmapi.ifi_list, nullptr);
  EXPECT_EQ(tmapi.pci_dev_list, nullptr);
  EXPECT_EQ(tmapi.handle_count, 0u);
  // One stop too many is still answered with VTMAPI_OK.
  EXPECT_EQ(VtmapiUninitialize(), VTMAPI_OK);
}

TEST(VtmapiLifecycle, RestartBuildsFreshHandles) {
  ScopedHost root(kSmallHost);
  for (int round = 0; round < 2; round++) {
    ASSERT_EQ(VtmapiInitialize(), VTMAPI_OK);
    std::vector<uint32_t> handles;
    for (const ADAPTER_INFO* a : ListOf(tmapi.phy_list)) handles.push_back(a->handle);
    for (const ADAPTER_INFO* a : ListOf(tmapi.iscsi_list)) handles.push_back(a->handle);
    // Network functions are numbered first, so they hold 1 and 2 and the iSCSI function 3. If the
    // counter were not reset by the stop, the second round would give 4, 5 and 6.
    EXPECT_EQ(handles, (std::vector<uint32_t>{1, 2, 3})) << "round " << round;
    EXPECT_EQ(VtmapiUninitialize(), VTMAPI_OK);
  }
}

TEST(VtmapiLifecycle, RefreshKeepsParametersAndMask) {
  ScopedHost root(kSmallHost);
  // Written before the start, because the parameters are read there and not again on a refresh.
  WriteText(vtdm::SysRoot() + "/etc/tmapi.conf", "key=value\n");
  ScopedEnv home("HOME", nullptr);
  ScopedEnv level("DebugLevel", "0x2");
  ASSERT_EQ(VtmapiInitialize(), VTMAPI_OK);
  EXPECT_EQ(tmapi.param_count, 1u);
  EXPECT_EQ(tmapi.debug_level, 2u);
  // The address is compared after the refresh, which shows that the table was kept and not read
  // again with equal content.
  VTMAPI_PARAM* params = tmapi.params;
  {
    // A different level during the refresh only: the mask must stay 2, as it is taken from the
    // environment at the start.
    ScopedEnv other("DebugLevel", "0x4");
    EXPECT_EQ(VtmapiRefreshData(), VTMAPI_OK);
  }
  EXPECT_EQ(tmapi.params, params);
  EXPECT_EQ(tmapi.debug_level, 2u);
  EXPECT_EQ(tmapi.refcnt, 1u);
  EXPECT_NE(tmapi.phy_list, nullptr);
  EXPECT_EQ(VtmapiUninitialize(), VTMAPI_OK);
  // The last stop clears the mask and the parameters, which a refresh leaves alone.
  EXPECT_EQ(tmapi.debug_level, 0u);
  EXPECT_EQ(tmapi.param_count, 0u);
}

}  // namespace
