// The process-wide handle map: handles are the CRC-32 of the object path, and
// every operation answers the map's own statuses.
#include "HandleMgmt.h"
#include "TestRoot.h"
#include "TslyDebug.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {
// Paths with a chosen CRC-32 (seed 0xFFFFFFFF): one whose handle is 0, and one
// that collides with "abc".
const char kZeroPath[] = "host/zero/k#\x95\xbe";
const char kCollidesWithAbc[] = "other/\x8a" "j\xc4\x90";

class HandleMap : public testing::Test {
 protected:
  void SetUp() override { initHandleMgmt(); }
  void TearDown() override { cleanupHandleMgmt(); }
  int a_ = 0, b_ = 0;
};
}  // namespace

TEST(HandleMapLifecycle, EveryOperationNeedsInitialisation) {
  cleanupHandleMgmt();
  int obj = 0;
  VtDM_UINT32 hash = 77;
  void* found = &obj;
  eVtDM_ObjectType kind = kVtDM_Portal;
  // A null object is refused before the mutex is looked at.
  EXPECT_EQ(NULL_PTR, associateHandle(kHost, "abc", nullptr, &hash));
  EXPECT_EQ(CREATE_MUTEX_FAILED, associateHandle(kHost, "abc", &obj, &hash));
  EXPECT_EQ(77u, hash);
  EXPECT_EQ(CREATE_MUTEX_FAILED, lookupHandle(kVtDM_Host, 899311407u, &found));
  EXPECT_EQ(&obj, found);  // untouched
  EXPECT_EQ(CREATE_MUTEX_FAILED, getHandleAndType(&kind, 899311407u, &found));
  EXPECT_EQ(kVtDM_Portal, kind);
  EXPECT_EQ(CREATE_MUTEX_FAILED, unassociateHandle(899311407u));

  initHandleMgmt();
  EXPECT_EQ(OK, associateHandle(kHost, "abc", &obj, &hash));
  cleanupHandleMgmt();  // empties the map and drops the mutex
  EXPECT_EQ(nullptr, ghVtMutex);
  EXPECT_TRUE(gHashMap.empty());
  EXPECT_EQ(CREATE_MUTEX_FAILED, unassociateHandle(hash));
}

TEST_F(HandleMap, HandleIsTheCrc32OfThePath) {
  struct Case {
    const char* path;
    VtDM_UINT32 handle;
  } const cases[] = {
      {"abc", 899311407u},
      {"123456789", 3523400311u},
      {"", 0xFFFFFFFFu},
      {kZeroPath, 0u},  // handle 0 is registered like any other
  };
  std::vector<int> objects(4);
  for (size_t i = 0; i < 4; ++i) {
    VtDM_UINT32 hash = 12345;
    ASSERT_EQ(OK, associateHandle(kPhysicalPort, cases[i].path, &objects[i], &hash)) << i;
    EXPECT_EQ(cases[i].handle, hash) << i;
    void* found = nullptr;
    EXPECT_EQ(OK, lookupHandle(kVtDM_PhysicalPort, cases[i].handle, &found));
    EXPECT_EQ(&objects[i], found);
  }
  EXPECT_EQ(4u, gHashMap.size());
  EXPECT_EQ(0u, gHashMap.begin()->first);  // ordered by unsigned handle
  EXPECT_EQ(0xFFFFFFFFu, gHashMap.rbegin()->first);
}

TEST_F(HandleMap, DuplicatesAreRefusedAndTheFirstObjectStays) {
  VtDM_UINT32 hash = 0;
  ASSERT_EQ(OK, associateHandle(kVtDM_Host, "abc", &a_, &hash, nullptr));
  VtDM_UINT32 untouched = 42;
  EXPECT_EQ(DUPLICATE_HANDLE, associateHandle(kHost, "abc", &b_, &untouched));
  EXPECT_EQ(42u, untouched);
  // Another path with the same CRC-32 cannot be told apart from a re-registration.
  EXPECT_EQ(DUPLICATE_HANDLE, associateHandle(kHost, kCollidesWithAbc, &b_, &untouched));
  EXPECT_EQ(42u, untouched);
  void* found = nullptr;
  EXPECT_EQ(OK, lookupHandle(kVtDM_Host, hash, &found));
  EXPECT_EQ(&a_, found);
  EXPECT_EQ(1u, gHashMap.size());
}

TEST_F(HandleMap, WrongKindAndUnknownHandles) {
  VtDM_UINT32 hash = 0;
  ASSERT_EQ(OK, associateHandle(kiSCSITarget, "host/0/target", &a_, &hash));
  void* found = &b_;
  EXPECT_EQ(HASH_NOT_FOUND, lookupHandle(kVtDM_iSCSILun, hash, &found));
  EXPECT_EQ(nullptr, found);

  eVtDM_ObjectType kind = kVtDM_Host;
  found = nullptr;
  EXPECT_EQ(OK, getHandleAndType(&kind, hash, &found));
  EXPECT_EQ(kVtDM_iSCSITarget, kind);
  EXPECT_EQ(&a_, found);

  found = &b_;
  EXPECT_EQ(HASH_NOT_FOUND, lookupHandle(kVtDM_iSCSITarget, hash + 1, &found));
  EXPECT_EQ(nullptr, found);
  kind = kVtDM_Team;
  found = &b_;
  EXPECT_EQ(HASH_NOT_FOUND, getHandleAndType(&kind, hash + 1, &found));
  EXPECT_EQ(kVtDM_Team, kind);  // both left alone
  EXPECT_EQ(&b_, found);
}

TEST_F(HandleMap, RemovingHandles) {
  VtDM_UINT32 hash = 0;
  ASSERT_EQ(OK, associateHandle(kFunction, "host/0/fn", &a_, &hash));
  EXPECT_EQ(HASH_NOT_FOUND, unassociateHandle(hash + 1));
  EXPECT_EQ(1u, gHashMap.size());
  EXPECT_EQ(OK, unassociateHandle(hash));
  EXPECT_TRUE(gHashMap.empty());
  void* found = &a_;
  EXPECT_EQ(HASH_NOT_FOUND, lookupHandle(kVtDM_Function, hash, &found));
  // The path can be registered again, now for another object.
  EXPECT_EQ(OK, associateHandle(kFunction, "host/0/fn", &b_, &hash));
  EXPECT_EQ(OK, lookupHandle(kVtDM_Function, hash, &found));
  EXPECT_EQ(&b_, found);
}

TEST_F(HandleMap, ReinitialisingKeepsTheMutexAndEmptiesTheMap) {
  VtDM_UINT32 hash = 0;
  ASSERT_EQ(OK, associateHandle(kNDIS, "host/0/ndis", &a_, &hash));
  cmutex* before = ghVtMutex;
  initHandleMgmt();
  EXPECT_EQ(before, ghVtMutex);
  EXPECT_TRUE(gHashMap.empty());
  EXPECT_EQ(OK, associateHandle(kNDIS, "host/0/ndis", &a_, &hash));
}

TEST_F(HandleMap, ThreadsRegisterConcurrently) {
  std::vector<int> objects(400);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &objects] {
      for (int i = 0; i < 100; ++i) {
        std::string path = "host/" + std::to_string(t) + "/port/" + std::to_string(i);
        VtDM_UINT32 hash = 0;
        EXPECT_EQ(OK, associateHandle(kPhysicalPort, path.c_str(), &objects[t * 100 + i], &hash));
        void* found = nullptr;
        EXPECT_EQ(OK, lookupHandle(kVtDM_PhysicalPort, hash, &found));
        EXPECT_EQ(&objects[t * 100 + i], found);
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(400u, gHashMap.size());
}

TEST_F(HandleMap, DumpsAndSnapshotComparisonAreTraced) {
  setenv("DEBUG_LEVEL", "5", 1);
  initHandleMgmt();  // reads the trace switch
  VtDM_UINT32 h1 = 0, h2 = 0;
  ASSERT_EQ(OK, associateHandle(kHost, "abc", &a_, &h1));
  PrintHashInformations();
  {
    AutoCompareHandles unchanged(TslyStringA("SameSet"));
  }
  {
    AutoCompareHandles grows(TslyStringA("Grows"));
    associateHandle(kPortal, "123456789", &b_, &h2);
  }
  {
    AutoCompareHandles swaps(TslyStringA("Swaps"));
    unassociateHandle(h1);
    associateHandle(kHost, "xyz", &a_, &h1);
  }
  cleanupHandleMgmt();  // not empty: traced and dumped
  TslyDebug::dwDbgLevel = 0;
  unsetenv("DEBUG_LEVEL");
  initHandleMgmt();

  std::string log = vtdm_test::ReadText(vtdm_test::TestRoot() + "/tmp/test.log");
  for (const char* expected : {
           "*****Begin dump of HandlesMap*****\n",
           "PrintHandleInformations(): Total Handles Count = 1\n",
           "PrintHandleInformations(): Hash = 899311407, \t Object Type = 1\n",
           "SameSet : AutoCompareHandles(): Handles match!\n",
           "AutoCompareHandles(): Number of handles don't match: Before 1, After 2\n",
           "AutoCompareHandles(): Lost Hash: 899311407\n",
           "AutoCompareHandles::PrintHandleInformations(): Hash = 3523400311, \t Object Type = 8\n",
           "cleanupHandleMgmt(): HashMap is non-Empty\n",
           "*****End dump of HandlesMap*****\n",
       })
    EXPECT_NE(std::string::npos, log.find(expected)) << expected;
  EXPECT_EQ(std::string::npos, log.find("Grows : AutoCompareHandles(): Handles match!"));
}

TEST(HandleMapHelpers, RandomStringsAndKindConversion) {
  EXPECT_EQ(nullptr, getRandString(0));
  char* text = getRandString(50);
  ASSERT_NE(nullptr, text);
  EXPECT_EQ(50u, strlen(text));
  const std::string alphabet =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789,.-#'?!";
  for (const char* p = text; *p; ++p) EXPECT_NE(std::string::npos, alphabet.find(*p));
  free(text);
  EXPECT_EQ(kVtDM_FCoELun, convertObjectTypeToVtDMObjectType(kFCOELun));
  EXPECT_EQ(kVtDM_TypeUnknown, convertObjectTypeToVtDMObjectType(kTypeUnknown));
}
