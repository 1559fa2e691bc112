// The team and virtual-NIC entry points: this platform has no teaming
// driver, so each answers 2 (not implemented) before and after start-up and
// neither reads nor writes its arguments.
#include "ApiTestUtil.h"
#include "VtDMAPI.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Every pointer handed to an entry points into this area of 0xC3 bytes.
struct TeamArea {
  alignas(16) unsigned char bytes[16 * 1024];
  TeamArea() { memset(bytes, 0xC3, sizeof bytes); }
  bool Untouched() const {
    for (unsigned char c : bytes)
      if (c != 0xC3) return false;
    return true;
  }
};

template <class T>
T TeamArg(TeamArea& area, size_t& next) {
  if constexpr (std::is_pointer<T>::value) {
    void* p = area.bytes + next;
    next += 1024;
    return reinterpret_cast<T>(p);
  } else {
    return static_cast<T>(0x3C);
  }
}

template <class... Args>
VtDM_Status CallIntoArea(VtDM_Status (*entry)(Args...), TeamArea& area) {
  size_t next = 0;
  return entry(TeamArg<Args>(area, next)...);
}

struct TeamEntry {
  const char* name;
  std::function<VtDM_Status(TeamArea&)> call;
};

#define TEAM_ENTRY(api) \
  TeamEntry { #api, [](TeamArea& a) { return CallIntoArea(&api, a); } }

const std::vector<TeamEntry>& TeamEntries() {
  static const std::vector<TeamEntry> rows = {
      TEAM_ENTRY(VtDM_GetTeamHandles),       TEAM_ENTRY(VtDM_GetTeamInfo),
      TEAM_ENTRY(VtDM_GetTeamStats),         TEAM_ENTRY(VtDM_GetTeamVirNicHandles),
      TEAM_ENTRY(VtDM_GetVirNicInfo),        TEAM_ENTRY(VtDM_RunVirNicDiagnostic),
      TEAM_ENTRY(VtDM_GetTeamVirNicStats),   TEAM_ENTRY(VtDM_GetTeamPhyNicStats),
      TEAM_ENTRY(VtDM_FallbackToPrimary),    TEAM_ENTRY(VtDM_GetTeamConfig),
      TEAM_ENTRY(VtDM_ValidateConfigTeam),   TEAM_ENTRY(VtDM_CommitTeamConfig),
      TEAM_ENTRY(VtDM_GetTeamPhyNicHandles), TEAM_ENTRY(VtDM_GetTeamDriverInfo),
  };
  return rows;
}
#undef TEAM_ENTRY

void ExpectNotImplementedAndUntouched(const char* when) {
  for (const TeamEntry& row : TeamEntries()) {
    TeamArea area;
    EXPECT_EQ(2, row.call(area)) << row.name << " " << when;
    EXPECT_TRUE(area.Untouched()) << row.name << " " << when;
  }
}

TEST(TeamEntries, EveryEntryAnswersNotImplementedAndTouchesNothing) {
  ExpectNotImplementedAndUntouched("before start-up");
  {
    vtdm_test::ApiOnHost api;
    ASSERT_EQ(VtDM_eOk, api.status);
    ExpectNotImplementedAndUntouched("after start-up");
  }
  ExpectNotImplementedAndUntouched("after shut-down");
}

}  // namespace
