// The facade before start-up and after shut-down: every guarded entry point
// of every family table answers VtDM_eNotYetInit and touches no argument;
// start and stop follow their state rules.
#include "ApiTestUtil.h"
#include "VtDMAPI.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Every pointer argument points into this poisoned area; numbers are odd
// values, so a call that read or wrote through an argument shows.
struct Poison {
  static constexpr size_t kSize = 64 * 1024;
  alignas(16) unsigned char area[kSize];
  Poison() { memset(area, 0xA5, sizeof area); }
  bool Intact() const {
    for (unsigned char c : area)
      if (c != 0xA5) return false;
    return true;
  }
};

template <class T>
T MakeArg(Poison& poison, size_t& next) {
  if constexpr (std::is_pointer<T>::value) {
    // Pointers to pointers point at further poisoned words too.
    void* p = poison.area + next;
    next = (next + 256) % Poison::kSize;
    return reinterpret_cast<T>(p);
  } else if constexpr (std::is_class<T>::value) {
    // Records passed by value (world wide names): odd bytes too.
    T value;
    memset(&value, 0x5A, sizeof value);
    return value;
  } else {
    return static_cast<T>(0x5A5A5A5Au);
  }
}

template <class... Args>
VtDM_Status CallPoisoned(VtDM_Status (*entry)(Args...), Poison& poison) {
  size_t next = 0;
  return entry(MakeArg<Args>(poison, next)...);
}

struct Row {
  const char* name;
  std::function<VtDM_Status(Poison&)> call;
};

std::vector<Row> GuardedRows() {
  std::vector<Row> rows;
#define VTDM_ENTRY(api, impl, params, args) \
  rows.push_back({#api, [](Poison& p) { return CallPoisoned(&api, p); }});
#define VTDM_ENTRY_ANNOUNCED VTDM_ENTRY
#define VTDM_ENTRY_STARTED(api, impl, params, args, handle) VTDM_ENTRY(api, impl, params, args)
#define VTDM_ENTRY_OPEN(api, impl, params, args)
#include "VtDMAPI_AllRows.def"
#undef VTDM_ENTRY
#undef VTDM_ENTRY_ANNOUNCED
#undef VTDM_ENTRY_STARTED
#undef VTDM_ENTRY_OPEN
  return rows;
}

void ExpectEveryGuardedEntryRefuses() {
  std::vector<Row> rows = GuardedRows();
  ASSERT_GT(rows.size(), 20u);
  for (const Row& row : rows) {
    Poison poison;
    EXPECT_EQ(VtDM_eNotYetInit, row.call(poison)) << row.name;
    EXPECT_TRUE(poison.Intact()) << row.name << " touched an argument";
  }
  VtDM_VersionInfo version;
  memset(&version, 0xA5, sizeof version);
  EXPECT_EQ(VtDM_eNotYetInit, VtDM_GetLibraryVersion(&version));
  EXPECT_EQ(VtDM_eNotYetInit, VtDM_GetLibraryVersion(nullptr));
  EXPECT_EQ(0xA5A5A5A5u, version.Major);
}

TEST(FacadeGuard, EveryGuardedEntryAnswers86BeforeStartUp) {
  ASSERT_EQ(0, IsInitialized());
  ExpectEveryGuardedEntryRefuses();
  EXPECT_EQ(VtDM_eNotYetInit, VtDM_UnInitialize());
}

TEST(FacadeGuard, StartTwiceStopOnceThenEveryGuardedEntryAnswers86Again) {
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  EXPECT_EQ(1, IsInitialized());
  EXPECT_EQ(VtDM_eOk, VtDM_Initialize(1, 1)) << "a second start changes nothing";
  EXPECT_EQ(VtDM_eOk, VtDM_UnInitialize());
  EXPECT_EQ(0, IsInitialized());
  EXPECT_EQ(VtDM_eNotYetInit, VtDM_UnInitialize());
  ExpectEveryGuardedEntryRefuses();
  // Started again, the library discovers the host anew.
  ASSERT_EQ(VtDM_eOk, VtDM_Initialize(1, 1));
  VtDM_UINT32 count = 0;
  EXPECT_EQ(VtDM_eOk, VtDM_GetAdapterHandles(0, &count, nullptr));
  EXPECT_GT(count, 0u);
}

TEST(FacadeGuard, OpenEntriesWorkWithoutStartUp) {
  ASSERT_EQ(0, IsInitialized());
  VtDM_UINT8 text[128] = {};
  VtDM_UINT32 addr = 0;
  memcpy(&addr, "\xC0\xA8\x01\x0A", 4);
  EXPECT_EQ(VtDM_eOk, VtDM_IPv4NumToStr(addr, text));
  EXPECT_STREQ("192.168.1.10", reinterpret_cast<char*>(text));
  char err[VTDM_ERROR_STRING_SIZE] = {};
  EXPECT_EQ(VtDM_eOk, VtDM_GetErrorString(VtDM_eNotYetInit, err));
  EXPECT_NE(nullptr, strstr(err, "86"));
}

}  // namespace
