// The command tree on a small tree of its own: lookup in strict and relaxed
// matching, running with usage handling, and the help listing, byte for byte.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CliConsole.h"
#include "CmdProcessor.h"

namespace {

// What the callbacks saw.
struct Trace {
  std::vector<std::string> calls;
  // Filled by RunCmd and Usage only; the other callbacks leave no entry, so its length can differ
  // from that of calls.
  std::vector<MultipleCmdsProcessor*> parents;
  int executeResult = 0;
  int preResult = 0;
  int postResult = 0;
  // Read by NdisNotApplicable at each call, so a test can switch applicability on a tree that is
  // already built.
  bool ndisApplies = true;
};
// The callbacks are plain functions without a context argument, so they share this one object. The
// fixture resets it before each test, and tests that run several cases reset it in between.
Trace gTrace;

std::string Joined(const CmdArgs& args) {
  std::string out;
  for (const auto& a : args) out += std::string(out.empty() ? "" : " ") + a.GetString();
  return out;
}

// Records the words as they are at the moment of the call. The name has been removed by then:
// "select a" is recorded as "run(a)".
int RunCmd(MultipleCmdsProcessor* parent, CmdArgs& args) {
  gTrace.calls.push_back("run(" + Joined(args) + ")");
  gTrace.parents.push_back(parent);
  return gTrace.executeResult;
}
int RunOther(MultipleCmdsProcessor*, CmdArgs&) {
  gTrace.calls.push_back("other");
  return 0;
}
// Leaves no entry in calls; that it ran shows in the console text, where the id tells whose usage
// was asked for.
int Usage(MultipleCmdsProcessor* parent, CmdArgs&, unsigned int id) {
  gTrace.parents.push_back(parent);
  LogPrintf(15, "usage %u\r\n", id);
  return 0;
}
int Pre(MultipleCmdsProcessor*, CmdArgs&) {
  gTrace.calls.push_back("pre");
  return gTrace.preResult;
}
int Post(MultipleCmdsProcessor*, CmdArgs&) {
  gTrace.calls.push_back("post");
  return gTrace.postResult;
}
// Note the direction: 0 means that the command applies, and a nonzero result such as 1004 takes it
// out of lookup, listing and running.
int NdisNotApplicable(MultipleCmdsProcessor*, CmdArgs&) { return gTrace.ndisApplies ? 0 : 1004; }
// The visibility test works the other way round from the applicability test: 0 hides the command
// from the listing and 1 shows it.
int Invisible(MultipleCmdsProcessor*, CmdArgs&) { return 0; }
int Visible(MultipleCmdsProcessor*, CmdArgs&) { return 1; }

// A composite inside the root. Its commands are found and listed as if they were the root's own,
// but only while IsNotApplicable() answers 0.
class NdisProcessor : public MultipleCmdsProcessor {
 public:
  explicit NdisProcessor(MultipleCmdsProcessor* parent)
      : MultipleCmdsProcessor(parent, "ndis", "-t", "NDIS commands", false, 0, 0) {}
  int IsNotApplicable(CmdArgs& args) override { return NdisNotApplicable(this, args); }
  std::vector<CmdProcessor*>& GetCmdList() override {
    // Entries are added only when CreateCmdList() answers true, so later calls return the existing
    // list and do not add the commands again.
    if (CreateCmdList()) {
      AddOwnedCmd(new CmdProcessor(this, "info", "", "NDIS information", false, 20, 0, RunCmd, Usage));
      AddOwnedCmd(new CmdProcessor(this, "stats", "", "NDIS statistics", false, 21, 0, Pre, Post,
                                   nullptr, RunCmd, Usage, nullptr));
    }
    return *mpCmdList;
  }
};

// The order of the entries matters to the tests: the first of two equal names wins, the listing
// follows this order, and FrameworkResults expects "bare" to be last.
class TestRootProcessor : public MultipleCmdsProcessor {
 public:
  TestRootProcessor() : MultipleCmdsProcessor(nullptr, "main", "", "root", false, 0, 0) {}
  ~TestRootProcessor() override { delete mNdis; }
  std::vector<CmdProcessor*>& GetCmdList() override {
    if (CreateCmdList()) {
      AddOwnedCmd(new CmdProcessor(this, "select", "", "Selects a target", false, 1, 0, Pre, Post,
                                   nullptr, RunCmd, Usage, nullptr));
      // The true hides the command from the listing only; lookup still finds it.
      AddOwnedCmd(new CmdProcessor(this, "secret", "", "Hidden one", true, 2, 0, RunCmd, Usage));
      // The 1 after the id is the flag word. Bit 0 limits the command to engineering mode; the 2
      // of the next entry is nonzero without that bit, so that command runs and is listed in
      // neither mode.
      AddOwnedCmd(new CmdProcessor(this, "engcmd", "", "Engineering one", false, 3, 1, RunCmd, Usage));
      AddOwnedCmd(new CmdProcessor(this, "never", "", "Flags without bit 0", false, 4, 2, RunCmd, Usage));
      // This constructor form takes a visibility test as its last argument in place of the hidden
      // flag.
      AddOwnedCmd(new CmdProcessor(this, "ghost", "", "Not visible", 5, 0, nullptr, nullptr,
                                   nullptr, RunCmd, Usage, nullptr, Invisible));
      AddOwnedCmd(new CmdProcessor(this, "shown", "", "Visible by its test", 6, 0, nullptr,
                                   nullptr, nullptr, RunCmd, Usage, nullptr, Visible));
      AddOwnedCmd(new CmdProcessor(this, "ping", "-p", "Has a parameter word", false, 7, 0, RunCmd,
                                   Usage));
      // Differs from the first entry in case only. As lookup ignores case, it can never be reached
      // by name, though the listing shows both.
      AddOwnedCmd(new CmdProcessor(this, "SELECT", "", "Second of the name", false, 8, 0,
                                   RunOther, Usage));
      mpCmdList->push_back(nullptr);  // an empty slot is skipped
      mNdis = new NdisProcessor(this);
      mpCmdList->push_back(mNdis);  // the root keeps this one itself
      AddOwnedCmd(new CmdProcessor(this, "bare", "", "No handler", false, 9, 0));
    }
    return *mpCmdList;
  }
  // Null until the first GetCmdList() call, so a test has to look up, run or list something before
  // it uses this pointer.
  NdisProcessor* mNdis = nullptr;
};

CmdArgs Words(std::initializer_list<const char*> words) {
  CmdArgs args;
  for (const char* w : words) args.emplace_back(w);
  return args;
}

class CmdTree : public testing::Test {
 protected:
  void SetUp() override {
    savedFlags_ = g_uFlags.load();
    // The flags are global to the process: a left-over one-shot bit would make lookup relaxed, and
    // a left-over engineering bit would let more commands run and be listed.
    g_uFlags = 0;
    gTrace = Trace();
  }
  void TearDown() override { g_uFlags = savedFlags_; }
  // Gives the found name and the words left over, as in "ping|x y". The words come in by value
  // because FindCmd() removes those it matched, and the caller's copy has to stay whole.
  std::string NameOf(CmdArgs args) {
    CmdProcessor* cmd = root_.FindCmd(nullptr, args);
    return cmd == nullptr ? std::string("(none)")
                          : std::string(cmd->GetName().GetString()) + "|" + Joined(args);
  }
  // Lookup and run in one step. A null from FindCmd() is passed on as it is, since ExecuteCmd() is
  // what turns it into the message and 1046.
  int Execute(CmdArgs args, std::string* console) {
    testing::internal::CaptureStdout();
    CmdProcessor* cmd = root_.FindCmd(nullptr, args);
    int rc = root_.ExecuteCmd(nullptr, cmd, args);
    fflush(stdout);
    *console = testing::internal::GetCapturedStdout();
    return rc;
  }
  std::string Listing() {
    CmdArgs none;
    testing::internal::CaptureStdout();
    EXPECT_EQ(root_.ListCommands(none), 0);
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
  }

  TestRootProcessor root_;
  uint32_t savedFlags_ = 0;
};

}  // namespace

TEST_F(CmdTree, FindsByNameIgnoringCaseAndRemovesTheNameWords) {
  // A single word is matched strictly, by the name alone. More words or the one-shot flag make
  // matching relaxed, and a command with a parameter word then needs that word directly before its
  // name. In {"x", "-P", "PING", "y"} the pair at index 1 matches and is removed, which leaves "x
  // y".
  struct Case { CmdArgs words; bool oneShot; const char* found; };
  const Case cases[] = {
      {Words({"Select", "2"}), false, "select|2"},
      {Words({"SECRET"}), false, "secret|"},         // hidden, still found
      {Words({"info", "-x"}), false, "info|-x"},     // inside a composite
      {Words({"ndis"}), false, "(none)"},            // a composite's own name
      {Words({"-t", "ndis", "info"}), false, "(none)"},  // nor its parameter word
      {Words({"ping"}), false, "ping|"},             // strict: the name alone
      {Words({"ping", "x"}), false, "(none)"},       // relaxed: the pair is needed
      {Words({"x", "-P", "PING", "y"}), false, "ping|x y"},  // the pair anywhere
      {Words({"ping"}), true, "(none)"},             // one-shot is relaxed
      {Words({"-p", "ping"}), true, "ping|"},
      {Words({"nothing"}), false, "(none)"},
      {Words({}), false, "(none)"},
  };
  for (const Case& c : cases) {
    g_uFlags = c.oneShot ? uint32_t{kCliFlagOneShot} : 0u;
    EXPECT_EQ(NameOf(c.words), c.found) << Joined(c.words) << " one-shot " << c.oneShot;
  }
}

TEST_F(CmdTree, TheFirstOfTwoSameNamesWins) {
  std::string console;
  EXPECT_EQ(Execute(Words({"select"}), &console), 0);
  // A match with the second entry would have recorded "other", as its handler is RunOther.
  EXPECT_EQ(gTrace.calls, (std::vector<std::string>{"pre", "run()", "post"}));
}

TEST_F(CmdTree, CompositeThatDoesNotApplyHidesItsCommands) {
  gTrace.ndisApplies = false;
  EXPECT_EQ(NameOf(Words({"info"})), "(none)");
  std::string console;
  EXPECT_EQ(Execute(Words({"info"}), &console), 1046);
  EXPECT_EQ(console, "Unknown command or invalid target identifier!\r\n");
  EXPECT_TRUE(gTrace.calls.empty());
}

TEST_F(CmdTree, UnknownCommandPrintsTheMessageAnd1046) {
  std::string console;
  EXPECT_EQ(Execute(Words({"nosuch", "x"}), &console), 1046);
  EXPECT_EQ(console, "Unknown command or invalid target identifier!\r\n");
  EXPECT_TRUE(gTrace.calls.empty());  // no pre- or post-execute
}

// 2 is the status for improper command usage. The result stays the handler's own: Usage returns 0,
// but 2, 1042 and 1049 still reach the caller. 1046 and 8 bring up no usage, although they too
// report an unknown command.
TEST_F(CmdTree, UsageFollowsTheHandlerAfter2And1042And1049) {
  struct Case { int handler; const char* console; };
  const Case cases[] = {
      {2, "usage 1\r\n"}, {1042, "usage 1\r\n"}, {1049, "usage 1\r\n"},
      {5, ""}, {1046, ""}, {8, ""},
  };
  for (const Case& c : cases) {
    // Calls pile up in the trace, so without a reset the second case would see six entries instead
    // of three.
    gTrace = Trace();
    gTrace.executeResult = c.handler;
    std::string console;
    EXPECT_EQ(Execute(Words({"select", "a"}), &console), c.handler);
    EXPECT_EQ(console, c.console) << c.handler;
    EXPECT_EQ(gTrace.calls, (std::vector<std::string>{"pre", "run(a)", "post"}));
  }
}

TEST_F(CmdTree, QuestionMarkShowsUsageWithoutRunning) {
  // Were the handler to run, the result would be 7; the expected 0 comes from showing the usage.
  gTrace.executeResult = 7;
  std::string console;
  EXPECT_EQ(Execute(Words({"SELECT", "?"}), &console), 0);
  EXPECT_EQ(console, "usage 1\r\n");
  EXPECT_EQ(gTrace.calls, (std::vector<std::string>{"pre", "post"}));
  // The question mark need not be the last word. "info" has no pre- or post-step, so its usage id
  // 20 is all there is to see.
  EXPECT_EQ(Execute(Words({"info", "?", "x"}), &console), 0);
  EXPECT_EQ(console, "usage 20\r\n");
}

TEST_F(CmdTree, PreAndPostResults) {
  std::string console;
  gTrace.preResult = 31;  // the handler is skipped, post still runs
  EXPECT_EQ(Execute(Words({"select"}), &console), 31);
  EXPECT_EQ(gTrace.calls, (std::vector<std::string>{"pre", "post"}));
  // Besides clearing the calls, this sets preResult back to 0; otherwise the handler would be
  // skipped again.
  gTrace = Trace();
  gTrace.postResult = 9;  // post's result when the handler succeeded
  EXPECT_EQ(Execute(Words({"select"}), &console), 9);
  gTrace = Trace();
  gTrace.executeResult = 3;
  gTrace.postResult = 9;  // the handler's failure wins
  EXPECT_EQ(Execute(Words({"select"}), &console), 3);
}

TEST_F(CmdTree, CallbacksReceiveTheOwningProcessor) {
  std::string console;
  Execute(Words({"select"}), &console);
  Execute(Words({"info"}), &console);
  Execute(Words({"select", "?"}), &console);
  // Two entries come from RunCmd and the third from Usage. The pre- and post-steps of "select" add
  // none. The check has to stop the test, since the lines below index the vector.
  ASSERT_EQ(gTrace.parents.size(), 3u);
  EXPECT_EQ(gTrace.parents[0], &root_);
  EXPECT_EQ(gTrace.parents[1], root_.mNdis);
  EXPECT_EQ(gTrace.parents[2], &root_);
}

TEST_F(CmdTree, EngineeringCommandsRunOnlyInEngineeringMode) {
  std::string console;
  // The command is found but not run, and the result is 0 rather than 1046, so the result alone
  // does not tell a skipped command from one that succeeded.
  EXPECT_EQ(Execute(Words({"engcmd"}), &console), 0);
  EXPECT_TRUE(gTrace.calls.empty());  // skipped silently
  EXPECT_EQ(console, "");
  EXPECT_EQ(Execute(Words({"never"}), &console), 0);
  EXPECT_TRUE(gTrace.calls.empty());
  g_uFlags = kCliFlagEngineering;
  EXPECT_EQ(Execute(Words({"engcmd", "1"}), &console), 0);
  EXPECT_EQ(gTrace.calls, (std::vector<std::string>{"run(1)"}));
  EXPECT_EQ(Execute(Words({"never"}), &console), 0);  // bit 0 unset: never runs
  EXPECT_EQ(gTrace.calls.size(), 1u);
}

TEST_F(CmdTree, HelpListing) {
  // Names are padded to 12 columns. "secret" is hidden, "ghost" fails its visibility test, and
  // "engcmd" and "never" are held back by their flags. The composite has no line of its own: its
  // two commands stand in its place, between "SELECT" and "bare".
  EXPECT_EQ(Listing(),
            "select      : Selects a target\r\n"
            "shown       : Visible by its test\r\n"
            "ping        : Has a parameter word\r\n"
            "SELECT      : Second of the name\r\n"
            "info        : NDIS information\r\n"
            "stats       : NDIS statistics\r\n"
            "bare        : No handler\r\n");
  g_uFlags = kCliFlagEngineering;
  EXPECT_EQ(Listing(),
            "select      : Selects a target\r\n"
            "engcmd      : Engineering one\r\n"
            "shown       : Visible by its test\r\n"
            "ping        : Has a parameter word\r\n"
            "SELECT      : Second of the name\r\n"
            "info        : NDIS information\r\n"
            "stats       : NDIS statistics\r\n"
            "bare        : No handler\r\n");
  // With the composite not applicable, both of its lines drop out and the rest keep their order.
  gTrace.ndisApplies = false;
  g_uFlags = 0;
  EXPECT_EQ(Listing(),
            "select      : Selects a target\r\n"
            "shown       : Visible by its test\r\n"
            "ping        : Has a parameter word\r\n"
            "SELECT      : Second of the name\r\n"
            "bare        : No handler\r\n");
}

TEST_F(CmdTree, LongNameIsNotCut) {
  // The name has 17 characters, more than the 12 columns, so the colon follows it directly.
  CmdProcessor longName(&root_, "averyverylongname", "", "desc", false, 0, 0, RunCmd, Usage);
  MultipleCmdsProcessor holder(nullptr, "h", "", "d", false, 0, 0);
  // Put straight into the list and not through AddOwnedCmd(), because the object lives on the
  // stack and must not be deleted by the holder. It is declared first, so it also outlives the
  // holder.
  holder.GetCmdList().push_back(&longName);
  CmdArgs none;
  testing::internal::CaptureStdout();
  holder.ListCommands(none);
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "averyverylongname: desc\r\n");
}

TEST_F(CmdTree, FrameworkResults) {
  CmdArgs none;
  CmdProcessor* bare = root_.GetCmdList().back();
  // Guards the checks below: an entry added after "bare" would otherwise have them test another
  // command.
  ASSERT_EQ(std::string(bare->GetName().GetString()), "bare");
  // A plain command answers 1000 and a composite 0. The same 1000 comes back for an operation the
  // command has no handler for, whereas the composite answers 8 to Execute() and ShowUsage().
  EXPECT_EQ(bare->IsLeaf(), 1000);
  EXPECT_EQ(bare->Execute(none), 1000);
  EXPECT_EQ(bare->ListCommands(none), 1000);
  EXPECT_EQ(bare->PreExecute(none), 0);
  EXPECT_EQ(bare->PostExecute(none), 0);
  EXPECT_EQ(bare->IsNotApplicable(none), 0);
  EXPECT_EQ(root_.IsLeaf(), 0);
  EXPECT_EQ(root_.Execute(none), 8);
  EXPECT_EQ(root_.ShowUsage(none, 0), 8);
  EXPECT_EQ(root_.mNdis->GetParent(), &root_);
  EXPECT_EQ(root_.GetParent(), nullptr);
  EXPECT_EQ(&root_.GetCmdList(), &root_.GetCmdList());  // built once
  // Without an override of GetCmdList() the list exists but is empty, and lookup in it answers
  // null.
  MultipleCmdsProcessor empty(nullptr, "e", "", "d", false, 0, 0);
  EXPECT_TRUE(empty.GetCmdList().empty());
  CmdArgs words = Words({"x"});
  EXPECT_EQ(empty.FindCmd(nullptr, words), nullptr);
}

TEST_F(CmdTree, LeafThatDoesNotApplyIsNeitherFoundNorListedNorRun) {
  MultipleCmdsProcessor holder(nullptr, "h", "", "d", false, 0, 0);
  CmdProcessor off(&holder, "off", "", "Does not apply", false, 1, 0, Pre, Post, NdisNotApplicable,
                   RunCmd, Usage, nullptr);
  CmdProcessor on(&holder, "on", "", "Applies", false, 2, 0, RunCmd, Usage);
  // Replaces the whole list with two stack objects, which the holder again does not own.
  holder.GetCmdList() = {&off, &on};
  gTrace.ndisApplies = false;
  CmdArgs words = Words({"off"});
  EXPECT_EQ(holder.FindCmd(nullptr, words), nullptr);
  CmdArgs none;
  testing::internal::CaptureStdout();
  holder.ListCommands(none);
  // ExecuteCmd() asks for applicability itself, so a pointer that did not come from FindCmd() is
  // refused as well, before its pre-step runs.
  int rc = holder.ExecuteCmd(nullptr, &off, none);  // handed in directly
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "on          : Applies\r\n"
            "Unknown command or invalid target identifier!\r\n");
  EXPECT_EQ(rc, 1046);
  EXPECT_TRUE(gTrace.calls.empty());
  // The same tree finds the command now: applicability is asked at each lookup and not remembered
  // from the first.
  gTrace.ndisApplies = true;
  words = Words({"OFF", "x"});
  EXPECT_EQ(holder.FindCmd(nullptr, words), &off);
  EXPECT_EQ(Joined(words), "x");
}

TEST(CmdOptionPair, FindsTheFirstPairIgnoringCase) {
  // The indexes are a 0, -T 1, x 2, -t 3, NDIS 4, -t 5, ndis 6. "-t ndis" fits at 3 and at 5, and
  // the first is returned.
  CmdArgs args = Words({"a", "-T", "x", "-t", "NDIS", "-t", "ndis"});
  EXPECT_EQ(FindOptionPair(args, "-t", "ndis"), 3);
  EXPECT_EQ(FindOptionPair(args, "-t", "x"), 1);
  // Order counts: "ndis -t" fits at 4, where NDIS is followed by the second "-t".
  EXPECT_EQ(FindOptionPair(args, "ndis", "-t"), 4);
  EXPECT_EQ(FindOptionPair(args, "-t", "a"), -1);
  // A lone first word has no neighbour to compare, so the search must stop before the last word
  // and answer -1.
  EXPECT_EQ(FindOptionPair(Words({"-t"}), "-t", "ndis"), -1);
}
