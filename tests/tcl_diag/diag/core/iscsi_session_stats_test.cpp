// iSCSI session statistics: the record checks and the caller's flags, and an
// error answer of the open-iscsi tool.
#include "DemoLibrary.h"
#include "VtmapiStatistics.h"

using namespace vtdm_test;

TEST(IscsiSessionStatistics, RecordChecksFlagsAndToolErrors) {
  Vt_ISCSI_SESSION_STATS rec = {};
  Vt_ISCSI_SESSION_STATS* one[] = {&rec};
  EXPECT_EQ(VTMAPI_VTMAPI_NOT_INITIALIZED, VtmapiGetISCSISessionStatistics(one, 1));
  DemoLibrary lib;
  ASSERT_EQ(VTMAPI_OK, lib.status);
  EXPECT_EQ(VTMAPI_INVALID_PARAMETER, VtmapiGetISCSISessionStatistics(nullptr, 1));
  EXPECT_EQ(VTMAPI_OK, VtmapiGetISCSISessionStatistics(one, 0));
  Vt_ISCSI_SESSION_STATS* holes[] = {&rec, nullptr};
  rec.version = 1;
  EXPECT_EQ(VTMAPI_INVALID_PARAMETER, VtmapiGetISCSISessionStatistics(holes, 2));

  // Session 2 does not exist: the tool's error answer fails the read, after
  // the caller's requests were applied to every record.
  uint8_t name[16];
  memset(name, 'n', sizeof name);
  Vt_ISCSI_SESSION_STATS a = {}, b = {};
  a.version = 1;
  a.SessionId = 2;
  a.pSessionName = name;
  a.SessionNameLength = 8;
  a.flags = kIscsiStatsClearName | kIscsiStatsNameLengthAllOnes | kIscsiStatsCountersUnsupported;
  b.version = 2;
  b.return_code = 77;
  Vt_ISCSI_SESSION_STATS* both[] = {&a, &b};
  EXPECT_EQ(VTMAPI_INVALID_PARAMETER, VtmapiGetISCSISessionStatistics(both, 2));
  EXPECT_EQ(0u, a.return_code);
  EXPECT_EQ(0xFFFFFFFFu, a.SessionNameLength);
  EXPECT_EQ(std::string(8, '\0') + std::string(8, 'n'), std::string(reinterpret_cast<char*>(name), 16))
      << "cleared over the caller's length only";
  EXPECT_EQ(kStatNotSupported, a.BytesSent);
  EXPECT_EQ(kStatNotSupported, a.FormatErrors);
  EXPECT_EQ(VTMAPI_UNSUPPORTED_VERSION, b.return_code);

  uint64_t sid = 2, value = 5;
  EXPECT_EQ(VTMAPI_INVALID_PARAMETER, GetLnxSessionStats(&sid, "txdata_octets", &value));
  EXPECT_EQ(5u, value);

  // Session 1 (the demo's boot session): the stand-in's counters.
  std::string stats = ReadText(lib.root() + "/sim/iscsi/session1/stats");
  auto counter = [&stats](const std::string& name) -> uint64_t {
    size_t pos = stats.find(name + ": ");
    return pos == std::string::npos ? 0 : std::stoull(stats.substr(pos + name.size() + 2));
  };
  Vt_ISCSI_SESSION_STATS s1 = {};
  s1.version = 1;
  s1.SessionId = 1;
  Vt_ISCSI_SESSION_STATS* ok[] = {&s1};
  ASSERT_EQ(VTMAPI_OK, VtmapiGetISCSISessionStatistics(ok, 1));
  EXPECT_NE(0u, s1.BytesSent);
  EXPECT_EQ(counter("txdata_octets"), s1.BytesSent);
  EXPECT_EQ(counter("rxdata_octets"), s1.BytesReceived);
  EXPECT_EQ(counter("scsicmd_pdus"), s1.PDUCommandsSent);
  EXPECT_EQ(counter("scsirsp_pdus"), s1.PDUResponsesReceived);
  EXPECT_EQ(counter("digest_err"), s1.DigestErrors);
  EXPECT_EQ(counter("timeout_err"), s1.ConnectionTimeoutErrors);
  EXPECT_EQ(kStatNotSupported, s1.FormatErrors);
}
