// Operating-system release tests, the feature table and the trace lines of
// the model's Utility, from hand-written records.
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CliDebugLog.h"
#include "DataObject.h"
#include "GamRecords.h"
#include "TestRoot.h"
#include "Utility.h"

namespace {

// OSType 0 stands for Windows, with major and minor in Version1 and Version2. The defaults,
// product type 3 and platform 2, pass the server and platform checks, so a test names them just to
// make a check fail.
OSVersionInfo Windows(uint32_t major, uint32_t minor, uint8_t productType = 3, uint32_t platform = 2) {
  OSVersionInfo s{};
  s.OSType = 0;
  s.Version1 = major;
  s.Version2 = minor;
  s.PlatformId = platform;
  s.ProductType = productType;
  return s;
}

// Here Version1 holds the distribution, which moves major and minor on to Version2 and Version3. A
// Linux record can therefore look like a Windows version unless OSType is read first.
OSVersionInfo Linux(uint32_t distribution, uint32_t major, uint32_t minor) {
  OSVersionInfo s{};
  s.OSType = 1;
  s.Version1 = distribution;
  s.Version2 = major;
  s.Version3 = minor;
  return s;
}

// The chip number goes above the 12 low bits of the revision word; flags and ids stay 0 until a
// test sets them.
GAM_AdapterEntry Adapter(uint32_t type, uint32_t chip) {
  GAM_AdapterEntry e;
  std::memset(&e, 0, sizeof e);
  e.Version = 1;
  e.AdapterType = static_cast<eVtDM_AdapterType>(type);
  e.ChipRevID = chip << 12;
  return e;
}

// Version 0 stands for a function record that was not filled in; MFMode 0 is a function outside MF
// mode.
GAM_FunctionInfo Function(uint64_t version, uint32_t mfMode) {
  GAM_FunctionInfo f;
  std::memset(&f, 0, sizeof f);
  f.Version = version;
  f.MFMode = mfMode;
  return f;
}

// Turns the debug log on at level 1 for one test and reads what it wrote.
class TraceLog {
 public:
  // The level is static and shared, so the old value is kept for the destructor. A file left from
  // before is removed before tracing is switched on, so the text read later comes from this
  // object's lifetime.
  TraceLog() : saved_(TslyDebugPelorCli::dwDbgLevel) {
    unlink(File().c_str());
    TslyDebugPelorCli::dwDbgLevel = 1;
  }
  ~TraceLog() {
    // The level goes back before the file is removed, so that later code runs at the old level and
    // the next test finds no file.
    TslyDebugPelorCli::dwDbgLevel = saved_;
    unlink(File().c_str());
  }
  static std::string File() { return vtdm_test::TestRoot() + "/tmp/test.log"; }
  // Without a file the text is empty, so a test can compare with an empty string to show that
  // nothing was traced.
  std::string Text() const { return vtdm_test::Exists(File()) ? vtdm_test::ReadText(File()) : ""; }
  // Whether the messages appear in this order.
  bool HasInOrder(const std::vector<std::string>& messages) const {
    // The log is read once and searched forward. Other lines may stand between the messages, so a
    // true result says nothing about what else was written.
    const std::string text = Text();
    size_t at = 0;
    for (const std::string& m : messages) {
      at = text.find(m, at);
      if (at == std::string::npos) return false;
      // Moves past the match. A message listed twice must therefore occur twice; without this step
      // the second search would find the same place again.
      at += m.size();
    }
    return true;
  }

 private:
  uint32_t saved_;
};

}  // namespace

// Most checks sit on the two sides of a limit: 6.1 and 6.2 for Windows 8, 5.2 and 6.0 for Vista,
// 6.3 and 10.0 for Windows 10.
TEST(UtilityRelease, WindowsReleases) {
  EXPECT_FALSE(gUtil.IsWin8orLater(Windows(6, 1)));
  EXPECT_TRUE(gUtil.IsWin8orLater(Windows(6, 2)));
  EXPECT_TRUE(gUtil.IsWin8orLater(Windows(10, 0)));
  EXPECT_TRUE(gUtil.IsWin8orLater(Windows(6, 3, 3, 1)));  // platform id not read
  EXPECT_FALSE(gUtil.IsWin8orLater(Linux(2, 7, 0)));

  EXPECT_FALSE(gUtil.IsVistaOrLater(Windows(5, 2)));
  EXPECT_TRUE(gUtil.IsVistaOrLater(Windows(6, 0)));
  EXPECT_FALSE(gUtil.IsVistaOrLater(Windows(6, 0, 3, 1)));
  EXPECT_TRUE(gUtil.IsWin2003(Windows(5, 2)));
  EXPECT_FALSE(gUtil.IsWin2003(Windows(5, 1)));
  EXPECT_FALSE(gUtil.IsWin2003(Windows(6, 2)));
  EXPECT_FALSE(gUtil.IsWin2003(Windows(5, 2, 3, 1)));
  // Distribution 5 with major 2 fills the version fields exactly like Windows 5.2, and the
  // platform id is made to fit as well. OSType is what must turn the answer to false.
  OSVersionInfo linux52 = Linux(5, 2, 0);
  linux52.PlatformId = 2;
  EXPECT_FALSE(gUtil.IsWin2003(linux52));

  EXPECT_TRUE(gUtil.IsWin2008ServerOrLater(Windows(6, 0)));
  EXPECT_TRUE(gUtil.IsWin2008ServerOrLater(Windows(10, 0)));
  // Product type 1 is refused at any of these versions, even at 10.0, so the version alone does
  // not make a server.
  for (uint32_t major : {5u, 6u, 10u}) EXPECT_FALSE(gUtil.IsWin2008ServerOrLater(Windows(major, 0, 1)));
  EXPECT_TRUE(gUtil.IsWin2008R2Server(Windows(6, 1)));
  EXPECT_FALSE(gUtil.IsWin2008R2Server(Windows(6, 1, 1)));
  // The R2 question wants exactly 6.1, unlike the one before it, which has no upper limit.
  EXPECT_FALSE(gUtil.IsWin2008R2Server(Windows(6, 2)));

  EXPECT_TRUE(gUtil.IsWin7OrEarlier(Windows(5, 2)));
  EXPECT_TRUE(gUtil.IsWin7OrEarlier(Windows(6, 1)));
  EXPECT_FALSE(gUtil.IsWin7OrEarlier(Windows(6, 2)));
  EXPECT_FALSE(gUtil.IsWin10OrLater(Windows(6, 3)));
  EXPECT_TRUE(gUtil.IsWin10OrLater(Windows(10, 0)));
  // The platform id counts here, while IsWin8orLater above accepts platform 1.
  EXPECT_FALSE(gUtil.IsWin10OrLater(Windows(10, 0, 3, 1)));
}

TEST(UtilityRelease, LinuxReleases) {
  struct Case { uint32_t distribution, major, minor; bool supported, newer; };
  const Case cases[] = {
      {2, 5, 6, false, false}, {2, 5, 7, true, false},  {2, 5, 9, true, true},  {2, 6, 0, false, false},
      {2, 6, 1, true, false},  {2, 6, 3, true, true},   {2, 7, 0, true, true},  {1, 11, 1, false, false},
      {1, 11, 2, true, false}, {1, 11, 3, true, true},  {1, 12, 0, true, true}, {1, 13, 0, true, false},
      {3, 9, 9, false, false}, {4, 0, 0, true, true},   {5, 1, 0, true, true},
  };
  for (const Case& c : cases) {
    const OSVersionInfo s = Linux(c.distribution, c.major, c.minor);
    EXPECT_EQ(c.supported, gUtil.IsSupportedLinuxRelease(s)) << c.distribution << " " << c.major << "." << c.minor;
    EXPECT_EQ(c.newer, gUtil.IsNewerLinuxRelease(s)) << c.distribution << " " << c.major << "." << c.minor;
  }
  // The two questions treat Windows differently: it passes the supported check, even at 5.2, but
  // does not count as a newer Linux release.
  EXPECT_TRUE(gUtil.IsSupportedLinuxRelease(Windows(5, 2)));
  EXPECT_FALSE(gUtil.IsNewerLinuxRelease(Windows(10, 0)));
}

// Looks at the operating system alone, without an adapter or function record. Code 13 is the one
// that separates the two systems here.
TEST(UtilityRelease, FeaturesByOperatingSystem) {
  const OSVersionInfo win = Windows(6, 1), lin = Linux(2, 7, 0);
  for (uint32_t code : {11u, 14u, 22u, 24u, 26u, 27u, 28u, 29u}) {
    EXPECT_TRUE(gUtil.IsFeatureSupportedByOS(code, win)) << code;
    EXPECT_TRUE(gUtil.IsFeatureSupportedByOS(code, lin)) << code;
  }
  EXPECT_TRUE(gUtil.IsFeatureSupportedByOS(13, win));
  EXPECT_FALSE(gUtil.IsFeatureSupportedByOS(13, lin));
  // The last values lie far outside the codes in use, and an unknown code must simply give false.
  for (uint32_t code : {0u, 2u, 10u, 20u, 21u, 25u, 30u, 40u, 0xFFFFFFFFu}) {
    EXPECT_FALSE(gUtil.IsFeatureSupportedByOS(code, win)) << code;
  }
}

// A feature can depend on the adapter, the function record and the system together, so the rows
// repeat a code and change one of these at a time.
TEST(UtilityRelease, FeatureTable) {
  const OSVersionInfo lin = Linux(2, 7, 0), w2003 = Windows(5, 2), win = Windows(6, 1);
  const GAM_FunctionInfo nf = Function(1, 0), mf = Function(1, 2), none = Function(0, 0);
  // The unknown adapter has the Zr3 chip number but type 3, so a feature that looked at the chip
  // alone would wrongly accept it.
  const GAM_AdapterEntry zr3 = Adapter(5, 0x168E), k8v47 = Adapter(5, 0x164E), zr4 = Adapter(6, 0x1656),
                         zv2 = Adapter(4, 0x5709), unknown = Adapter(3, 0x168E);
  // Holds pointers to the records declared above, which keeps the rows short; those records must
  // outlive the table.
  struct Case { uint32_t code; const GAM_AdapterEntry* e; const GAM_FunctionInfo* f; const OSVersionInfo* s; bool yes; };
  // Code 9 shows the pattern: true for Zr3 with a filled function record outside MF mode, false
  // once the mode is 2, the record has Version 0, or the adapter is Zr4 or Zv2. Code 4 is at the
  // other end and holds even for an unknown adapter with an empty function record.
  const Case cases[] = {
      {1, &zv2, &nf, &lin, true},      {1, &zv2, &nf, &w2003, false},  {7, &zr3, &nf, &w2003, false},
      {3, &zr3, &nf, &lin, true},      {3, &k8v47, &nf, &lin, false},  {3, &zr3, &nf, &w2003, false},
      {5, &zr4, &nf, &win, true},      {8, &zv2, &nf, &win, false},
      {4, &unknown, &none, &w2003, true}, {6, &zv2, &nf, &w2003, true}, {23, &zv2, &nf, &w2003, true},
      {9, &zr3, &nf, &lin, true},      {9, &zr3, &mf, &lin, false},    {9, &zr3, &none, &lin, false},
      {9, &zr4, &nf, &lin, false},     {9, &zv2, &nf, &lin, false},
      {11, &zv2, &nf, &lin, true},     {11, &zr3, &nf, &w2003, false}, {11, &zr4, &nf, &win, true},
      {11, &unknown, &nf, &lin, false},
      {12, &zr3, &nf, &w2003, true},   {12, &k8v47, &nf, &lin, false}, {16, &zr4, &nf, &lin, true},
      {14, &zv2, &nf, &lin, true},     {14, &zr4, &nf, &w2003, true},  {14, &unknown, &nf, &lin, false},
      {17, &zr4, &nf, &win, false},    {30, &zr4, &nf, &win, false},   {31, &zr4, &nf, &win, false},
      {18, &zr3, &nf, &lin, true},     {18, &zv2, &nf, &lin, false},   {18, &zr3, &none, &lin, false},
      {32, &zr4, &nf, &lin, true},     {33, &zr3, &nf, &lin, false},
      {13, &zr3, &nf, &win, true},     {13, &zr3, &nf, &lin, false},   {24, &zv2, &nf, &lin, true},
      {27, &zv2, &nf, &w2003, true},   {29, &zr3, &nf, &lin, true},    {10, &zr4, &nf, &win, false},
      {20, &zr4, &nf, &win, false},    {21, &zr4, &nf, &win, false},   {25, &zr4, &nf, &win, false},
      {40, &zr4, &nf, &win, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.yes, gUtil.IsFeatureSupported(c.code, *c.e, *c.f, *c.s)) << "feature " << c.code;

  // Empty is stricter than unknown: with Version 0 even code 4 is refused, which the table accepts
  // for an adapter of unknown type.
  GAM_AdapterEntry empty = zr4;
  empty.Version = 0;
  for (uint32_t code = 0; code <= 40; ++code)
    EXPECT_FALSE(gUtil.IsFeatureSupported(code, empty, nf, win)) << "feature " << code;
}

TEST(UtilityRelease, Windows8TraceLines) {
  TraceLog log;
  // A Linux record is turned away before the trace lines are written, so the log must still be
  // empty.
  gUtil.IsWin8orLater(Linux(2, 7, 0));
  EXPECT_EQ("", log.Text());
  EXPECT_TRUE(gUtil.IsWin8orLater(Windows(6, 3, 3, 2)));
  // The platform id is traced although it does not affect the answer.
  EXPECT_TRUE(log.HasInOrder({"Utility::IsWin8orLater(): SystemInfo.VersionInfoWin.PlatformId = 2\r\n",
                              "Utility::IsWin8orLater(): SystemInfo.VersionInfoWin.MajorVersion = 6\r\n",
                              "Utility::IsWin8orLater(): SystemInfo.VersionInfoWin.MinorVersion = 3\r\n"}))
      << log.Text();
}

TEST(UtilityRelease, EditionTraceLines) {
  // Both rows have the entry's ids, but the first lacks the Corrin bit 0x8, so the search has to
  // visit two rows and leaves two sets of trace lines.
  const Utility::DEVICE_INFO rows[] = {
      {0x1E6C, 0x8070, 0x1E6C, 0x0101, "zr4", 0x2},
      {0x1E6C, 0x8070, 0x1E6C, 0x0101, "zr4 corrin", 0xA},
      {0x1E6C, 0xFFFFFFFF, 0, 0, nullptr, 0},
  };
  // rows + 2 points at the end row, which makes the other three lists empty without another array.
  const Utility::EditionTables tables = {rows, rows + 2, rows + 2, rows + 2, nullptr, 0};
  Utility::UseEditionTables(&tables);
  GAM_AdapterEntry e = Adapter(6, 0x8070);
  e.VendorID = 0x1E6C;
  e.DeviceID = 0x8070;
  e.SubsystemVendorID = 0x1E6C;
  e.SubsystemID = 0x0101;
  e.Flags = 0x10;
  {
    // Each block has its own log object, so lines from one case cannot satisfy the checks of the
    // next.
    TraceLog log;
    EXPECT_TRUE(gUtil.GAMAPI_IsZr4CorrinAdapter(e));
    const std::string ids[] = {"Utility::GAMAPI_IsZr4CorrinAdapter: uVendorId = 0x1E6C\r\n",
                               "Utility::GAMAPI_IsZr4CorrinAdapter: uDeviceId = 0x8070\r\n",
                               "Utility::GAMAPI_IsZr4CorrinAdapter: uSubSystemVendorId = 0x1E6C\r\n"};
    const std::string checking = "Utility::GAMAPI_IsZr4CorrinAdapter: Checking if it is Corrin device\r\n";
    // The flag 0x10 is traced in decimal as 16. The id lines and the checking line appear twice,
    // once per row visited, and the success line follows the second.
    EXPECT_TRUE(log.HasInOrder({"Utility::GAMAPI_IsZr4CorrinAdapter: Entered\r\n",
                                "Utility::GAMAPI_IsKLAdapter: AdapterEntry.flags = 16\r\n", ids[0], ids[1],
                                ids[2], checking, ids[0], ids[1], ids[2], checking,
                                "Utility::GAMAPI_IsZr4CorrinAdapter: It is a Corrin Device\r\n"}))
        << log.Text();
  }
  {
    TraceLog log;
    // 0x20 is JW, traced as 32. Neither row has the Channel bit, so the ids match but the answer
    // is false.
    e.Flags = 0x20;
    EXPECT_FALSE(gUtil.GAMAPI_IsChannelZr4Adapter(e));
    EXPECT_TRUE(log.HasInOrder({"Utility::GAMAPI_IsChannelZr4Adapter: Entered\r\n",
                                "Utility::GAMAPI_IsJWAdapter: AdapterEntry.Flags = 32\r\n",
                                "Utility::GAMAPI_IsChannelZr4Adapter: Checking if it is Channel device\r\n"}))
        << log.Text();
    // HasInOrder cannot show that a line is absent, so the text is searched directly.
    EXPECT_EQ(std::string::npos, log.Text().find("It is a Channel Device"));
  }
  {
    TraceLog log;
    // KLP alone is neither KL nor JW, so the edition question ends before it looks at a row.
    e.Flags = 0x40;
    EXPECT_FALSE(gUtil.GAMAPI_IsZr4CorrinAdapter(e));
    EXPECT_TRUE(gUtil.GAMAPI_IsKLPAdapter(e));
    EXPECT_TRUE(log.HasInOrder({"Utility::GAMAPI_IsKLPAdapter: AdapterEntry.flags = 64\r\n"})) << log.Text();
    // A separate call searches from the start again, so the order between this message and the one
    // above is not checked.
    EXPECT_TRUE(log.HasInOrder({"Utility::GAMAPI_IsZr4CorrinAdapter: is not KL or JW adapter"})) << log.Text();
    // Same log object, now with an empty entry: the version message must be traced as well as the
    // false answer given.
    e.Version = 0;
    EXPECT_FALSE(gUtil.GAMAPI_IsZr4CorrinAdapter(e));
    EXPECT_TRUE(log.HasInOrder({"Utility::GAMAPI_IsZr4CorrinAdapter: AdapterEntry.Version is zero\r\n"}))
        << log.Text();
    // The return values are left aside; these calls are made for their entry lines, which must
    // appear even when Version is 0.
    gUtil.GAMAPI_Is_ArdentEOpenAdapter(e);
    gUtil.GAMAPI_Is_1GPortAdapter(e);
    gUtil.GAMAPI_Is_Block1GSupportAdapter(e);
    EXPECT_TRUE(log.HasInOrder({"Utility::GAMAPI_Is_ArdentEOpenAdapter Entered", "Utility::GAMAPI_Is_1GPortAdapter Entered",
                                "Utility::GAMAPI_Is_Block1GSupportAdapter Entered"}))
        << log.Text();
  }
  // Has to come before the local tables go out of scope, or later tests would run on rows that no
  // longer exist. The checks above do not leave the function when they fail, so this line is still
  // reached.
  Utility::UseEditionTables(nullptr);
}
