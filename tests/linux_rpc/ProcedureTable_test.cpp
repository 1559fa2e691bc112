// The procedure table generated from vtlxremote.x agrees with the constants and
// codecs rpcgen generated from the same file.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "WireProcedures.h"
#include "WireTestUtil.h"
#include "vtlxremote.h"

namespace {

using namespace vtdm::wire;
using wiretest::Proc;

TEST(ProcedureTable, EveryProcedureOfTheProgramOnce) {
  size_t count = 0;
  const Procedure* all = AllProcedures(&count);
  ASSERT_EQ(count, 102u);
  std::set<unsigned long> clientOnly;
  // Starting from 0 with a strict comparison also requires the first number to be at least 1.
  unsigned long previous = 0;
  for (size_t i = 0; i < count; ++i) {
    EXPECT_GT(all[i].number, previous) << "in number order, no number twice";
    previous = all[i].number;
    // The lookup must return the table's own entry, not an equal copy, hence the comparison of
    // addresses.
    EXPECT_EQ(FindProcedure(all[i].number), &all[i]);
    if (!all[i].served) clientOnly.insert(all[i].number);
  }
  EXPECT_EQ(previous, kLastProcedure);
  // These 13 entries are in the table but not marked served, which leaves 89 of the 102 that are.
  // Changing the served mark of a procedure means changing this set.
  EXPECT_EQ(clientOnly, (std::set<unsigned long>{35, 43, 44, 45, 46, 54, 66, 67, 68, 69, 71, 81, 184}));
  // The 102 entries reach at least number 184, so the numbering has gaps and a number is not a
  // position in the table. A lookup in a gap must give null, not a neighbouring entry.
  for (unsigned long missing : {0ul, 84ul, 92ul, 100ul, 157ul, 185ul, 186ul, 189ul, 1000ul}) {
    EXPECT_EQ(FindProcedure(missing), nullptr) << missing;
  }
}

TEST(ProcedureTable, NamesNumbersAndCodecsMatchTheGeneratedProgram) {
// The included list expands this once per procedure. NAME is used as a constant for the lookup
// and, through #NAME, as unexpanded text for the name check. Taking the address of the stub makes
// a missing one fail the build. A failed ASSERT_NE returns from the test, so later procedures are
// then not checked.
#define VTLX_PROCEDURE(num, NAME, lower, Arg, Result, served)           \
  {                                                                     \
    const Procedure* p = FindProcedure(NAME);                           \
    ASSERT_NE(p, nullptr) << #NAME;                                     \
    EXPECT_EQ(p->number, static_cast<unsigned long>(num));              \
    EXPECT_EQ(std::string(p->name), #NAME);                             \
    EXPECT_EQ(p->argCodec, Proc(&xdr_##Arg)) << #NAME;                  \
    EXPECT_EQ(p->resultCodec, Proc(&xdr_##Result)) << #NAME;            \
    EXPECT_NE(p->requestCodec, nullptr);                                \
    (void)&lower##_1; /* rpcgen made a client stub for it */           \
  }
#include "vtlxremote_procs.h"
#undef VTLX_PROCEDURE
}

TEST(ProcedureTable, ArgumentsAndLimitsByProcedure) {
  struct Case {
    unsigned long number;
    xdrproc_t arg;
    // This is the size of the decoded record in memory, not of its encoding; a void argument has
    // size 0.
    size_t argSize;
    size_t maxBytes;
    bool validated;
  };
  // FWUPG and GETAGENTVERSION, whose requests carry chains of 64 KiB pieces, have byte limits of
  // their own, while the other rows share kMaxRequestBytes.
  const Case cases[] = {
      {GETHOSTINFO, Proc(&xdr_void), 0, kMaxRequestBytes, false},
      {GETSYSTEMINFO, Proc(&xdr_void), 0, kMaxRequestBytes, false},
      {GETDMIDATA, Proc(&xdr_int), sizeof(int), kMaxRequestBytes, false},
      {GETNICSTATISTICS, Proc(&xdr_GenericRequest), sizeof(GenericRequest), kMaxRequestBytes, false},
      {GETLINKSTATE, Proc(&xdr_GetLinkStateRequest), sizeof(GetLinkStateRequest), kMaxRequestBytes, true},
      {GETVNPORTSTATES, Proc(&xdr_GetLinkStateRequest), sizeof(GetLinkStateRequest), kMaxRequestBytes, true},
      {FWUPG, Proc(&xdr_FWUpgRequest), sizeof(FWUpgRequest), kMaxFWUpgRequestBytes, true},
      {GETAGENTVERSION, Proc(&xdr_AgentUpdateRequest), sizeof(AgentUpdateRequest), kMaxAgentUpdateRequestBytes,
       true},
      {SETISCSIBOOTCONFIG, Proc(&xdr_SetISCSIBootConfigRequest), sizeof(SetISCSIBootConfigRequest), kMaxRequestBytes,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const Procedure* p = FindProcedure(c.number);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->argCodec, c.arg);
    EXPECT_EQ(p->argSize, c.argSize);
    EXPECT_EQ(p->limits.maxBytes, c.maxBytes);
    EXPECT_EQ(p->limits.maxChainDepth, kMaxRequestChainDepth);
    // Only the presence of a validator is checked here, not what it accepts.
    EXPECT_EQ(p->validate != nullptr, c.validated);
  }
  // The dispatcher's argument area holds the largest argument record.
  EXPECT_EQ(MaxArgumentSize(), sizeof(SetISCSIBootConfigRequest));
}

}  // namespace
