// Function diagnostics: the supported-test set per family, boot device and
// partitioning, the support predicates, diagnostics mode with its wait for
// another holder, and the tests returning the device-access codes.
#include "PortTestHost.h"
#include "TmFunction.h"
#include "TmFunctionImp.h"

#include "SimAdapter.h"
#include "VtmapiService.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace vtdm_test;

// Checks function diagnostics in two settings. The table tests turn a Shape into a pair of adapter
// records, build a lone port on them and read the answers from the function, so each row needs
// nothing but its own numbers. The fixture tests take the function of eth2 on a simulated host,
// because entering the mode and running device tests go through a library handle. This struct
// reaches the private mode flag; its downcast of impObj() is unchecked, so the function must still
// have its implementation.
struct TmFunctionImpTestAccess {
  static TmFunctionImp* Imp(TmFunction* f) { return static_cast<TmFunctionImp*>(f->impObj()); }
  static bool InDiag(TmFunction* f) { return Imp(f)->m_bInDiag; }
};

namespace {

using FD = TmFunctionImpTestAccess;

// The tables fill this by position, so the member order is part of every row, and a field inserted
// in the middle would shift the values after it. Left-out trailing members keep their defaults:
// {4, 0xC000, 1, 0x1639} still has record version 13 and maxSpeed 5.
struct Shape {
  U32 nic = 6;
  U32 chipRevId = 0;
  U32 media = kMediaTypeUTP;
  U32 device = 0x1656;
  U32 phyId = 0;
  U32 tslyVersion = 13;
  U32 supported = 0;  // maker record's SupportedFlags (0x800: boot device)
  U32 mfMode = 0;
  // The predicate rows pair 3 with 1G, 4 with 2.5G and 5 with 10G.
  U32 maxSpeed = 5;
};

// A port of one function of that shape, outside any tree.
class OneFunctionPort {
 public:
  // Records() must run before the port is built: it fills tsly_, which the next line copies into
  // the port's list. The lookup uses EXPECT because a fatal assertion cannot be used in a
  // constructor.
  explicit OneFunctionPort(const Shape& s) {
    std::vector<Vt_ADAPTER_INFO_EX> a = Records(s, &tsly_);
    port_.reset(new LonePort(a, {tsly_}));
    EXPECT_EQ(eOk, (*port_)->GetFunction(static_cast<U16>(0), f_));
  }
  TmFunctionImp* imp() { return FD::Imp(f_); }
  TmFunction* func() { return f_; }

 private:
  static std::vector<Vt_ADAPTER_INFO_EX> Records(const Shape& s, Vt_TSLY_ADAPTER_INFO_EX* t) {
    Vt_ADAPTER_INFO_EX a;
    memset(&a, 0, sizeof a);
    a.version = 16;
    a.adap_info.handle = 0x7000;
    a.adap_info.nic_type = s.nic;
    a.chip_rev_id = s.chipRevId;
    a.media_type = s.media;
    a.device_id = s.device;
    a.phy_id = s.phyId;
    memset(t, 0, sizeof *t);
    t->version = s.tslyVersion;
    t->SupportedFlags = s.supported;
    t->mf_mode = s.mfMode;
    t->MaxSpeed = s.maxSpeed;
    return {a};
  }
  Vt_TSLY_ADAPTER_INFO_EX tsly_;
  std::unique_ptr<LonePort> port_;
  // Declared after port_ and so released before it; the function must not outlive the port it came
  // from.
  TmFunctionPtr f_;
};

}  // namespace

// In each row the count is the number of bits set in the flags: 0x124 has three, 0x1AD six. The
// two external-PHY rows differ only in record version: 13 honours flag 0x1000 and drops bit 0x80
// (0x16D), 0 ignores it and keeps the bit (0x1ED).
TEST(FunctionDiag, SupportedTestsPerFamily) {
  struct Case {
    const char* what;
    Shape shape;
    U16 flags, count;
  } const cases[] = {
      {"Morvik partitioned", {5, 0x168E1000, 1, 0x168E, 0, 13, 0, 1}, 0x124, 3},
      // No MII register test on a Morvik, no MAC loopback on this chip.
      {"Morvik single function", {5, 0x168E1000, 1, 0x168E, 0, 13, 0, 0}, 0x1AD, 6},
      {"Zr4 boot device", {6, 0, 1, 0x1656, 0, 13, 0x800}, 0, 0},
      {"second generation copper, chip 0xC", {4, 0xC000, 1, 0x1639}, 0x1EF, 8},
      {"Zr4", {6, 0x16560100, 9, 0x1656}, 0x1AD, 6},
      {"second generation fibre, chip 8", {4, 0x8000, 4, 0x1639}, 0x12D, 5},
      {"Morvik with an external PHY", {5, 0xA000, 1, 0x168E, 0, 13, 0x1000}, 0x16D, 6},
      {"Morvik record version 0: no PHY flag", {5, 0xA000, 1, 0x168E, 0, 0, 0x1000}, 0x1ED, 7},
      {"Pollet without the maker's PHY", {4, 0x5785000, 1, 0x1639, 0x12345670}, 0x16D, 6},
      {"Pollet with the maker's PHY", {4, 0x5785000, 1, 0x1639, 0xBC050C71}, 0x1EF, 8},
      {"second generation boot device", {4, 0xC000, 1, 0x1639, 0, 13, 0x8}, 0x104, 2},
      {"other family", {2, 0xC000, 1, 0x1639}, 0, 0},
  };
  for (const Case& c : cases) {
    OneFunctionPort p(c.shape);
    p.imp()->InitSupportedTests();
    EXPECT_EQ(c.flags, p.imp()->GetTestFlags()) << c.what;
    EXPECT_EQ(c.count, p.imp()->GetTestCount()) << c.what;
    EXPECT_EQ(c.flags, p.func()->GetTestFlags()) << c.what;
  }
}

// InitSupportedTests() is not called here, so these answers must come straight from the records.
TEST(FunctionDiag, PredicatesAnsweredOnRequest) {
  struct Case {
    const char* what;
    Shape shape;
    bool cpu, cable;
  } const cases[] = {
      {"copper 1G second generation", {4, 0xB000, 1, 0x1639, 0, 13, 0, 0, 3}, true, true},
      {"2.5G", {4, 0xB000, 1, 0x1639, 0, 13, 0, 0, 4}, true, true},
      {"10G", {4, 0xB000, 1, 0x1639, 0, 13, 0, 0, 5}, true, false},
      {"fibre", {4, 0xB000, 4, 0x1639, 0, 13, 0, 0, 3}, true, false},
      {"chip 0xC", {4, 0xC000, 1, 0x1639, 0, 13, 0, 0, 3}, false, true},
      {"K274", {4, 0xB000, 1, 0x4401, 0, 13, 0, 0, 3}, false, true},
      {"boot device", {4, 0xB000, 1, 0x1639, 0, 13, 0x800, 0, 3}, false, false},
      {"Morvik", {5, 0xB000, 1, 0x168E, 0, 13, 0, 0, 3}, true, false},
  };
  for (const Case& c : cases) {
    OneFunctionPort p(c.shape);
    EXPECT_EQ(c.cpu, p.imp()->IsCPUTestSupported()) << c.what;
    EXPECT_EQ(c.cable, p.imp()->IsCableTestSupported()) << c.what;
  }
  OneFunctionPort zr4({6, 0x16560100, 9, 0x1656});
  EXPECT_FALSE(zr4.imp()->IsMIIRegisterTestSupported(false));
  EXPECT_TRUE(zr4.imp()->IsPHYLoopbackTestSupported(false));
  EXPECT_FALSE(zr4.imp()->IsPHYLoopbackTestSupported(true)) << "external PHY";
  EXPECT_FALSE(zr4.imp()->IsMACLoopbackTestSupported());
  // The chip number starts at bit 12 of chip_rev_id: 0x8000 >> 12 is 8 and 0x9000 >> 12 is 9, the
  // two sides of this rule.
  OneFunctionPort chip8({4, 0x8000, 1, 0x1639});
  EXPECT_FALSE(chip8.imp()->IsMACLoopbackTestSupported()) << "chip 8";
  OneFunctionPort chip9({4, 0x9000, 1, 0x1639});
  EXPECT_TRUE(chip9.imp()->IsMACLoopbackTestSupported());
  OneFunctionPort kestrel({4, 0x57780000, 1, 0x1639});
  EXPECT_TRUE(kestrel.imp()->IsMACLoopbackTestSupported());
}

// Entering is refused and the flag stays down, so leaving fails as well instead of passing as a
// no-op.
TEST(FunctionDiag, OtherFamiliesNeverEnterDiagnostics) {
  OneFunctionPort p({2, 0xC000, 1, 0x1639});
  EXPECT_EQ(eFailed, p.imp()->InitDiag());
  EXPECT_FALSE(FD::InDiag(p.func()));
  EXPECT_EQ(eFailed, p.imp()->UnInitDiag());
}

class FunctionDiagOnHost : public ::testing::Test {
 protected:
  PortTestHost host_;
};

TEST_F(FunctionDiagOnHost, DiagnosticsModeAndItsWaitForAnotherHolder) {
  LonePort port({"eth2"}, 0);
  TmFunctionPtr f;
  ASSERT_EQ(eOk, port->GetFunction(static_cast<U16>(0), f));
  TmFunctionImp* imp = FD::Imp(f);
  ASSERT_EQ(eOk, imp->InitDiag());
  EXPECT_TRUE(FD::InDiag(f));
  ASSERT_EQ(eOk, imp->UnInitDiag());
  EXPECT_FALSE(FD::InDiag(f));

  // Another holder: this process's own library entry already holds the mode.
  ASSERT_EQ(0u, VtmapiInitDiag(f->GetHandle()));
  {
    // Counts the requested sleeps. The block ends the fake clock before the cleanup below.
    ScopedFakeClock clock;
    EXPECT_EQ(eFailed, imp->InitDiag());
    EXPECT_EQ(2500u, clock->slept()) << "five waits of 500 ms";
  }
  EXPECT_FALSE(FD::InDiag(f));
  // The test's own hold can still be released, so the failed InitDiag() did not take it away.
  EXPECT_EQ(0u, VtmapiUnInitDiag(f->GetHandle()));
}

TEST_F(FunctionDiagOnHost, TestsAnswerTheDeviceAccessCodes) {
  LonePort port({"eth2"}, 0);
  TmFunctionPtr f;
  ASSERT_EQ(eOk, port->GetFunction(static_cast<U16>(0), f));
  TmFunctionImp* imp = FD::Imp(f);
  EXPECT_EQ(79u, imp->TestEEPROM()) << "not in diagnostics mode";
  ASSERT_EQ(eOk, imp->InitDiag());
  std::string err;
  ASSERT_TRUE(vtdm::SetSimState(host_.root(), "eth2", "test_results", "0,0,0,0,0,0", &err)) << err;
  EXPECT_EQ(0u, imp->TestEEPROM());
  EXPECT_EQ(0u, imp->TestInterrupt());
  EXPECT_EQ(36u, imp->TestCPU()) << "always refused";
  // The results are read at each test, not when the mode is entered: changing them now turns the
  // same two calls from 0 into their own failure codes.
  ASSERT_TRUE(vtdm::SetSimState(host_.root(), "eth2", "test_results", "1,1,1,1,1,1", &err)) << err;
  EXPECT_EQ(59u, imp->TestEEPROM());
  EXPECT_EQ(68u, imp->TestInterrupt());
  EXPECT_EQ(eOk, imp->UnInitDiag());
}
