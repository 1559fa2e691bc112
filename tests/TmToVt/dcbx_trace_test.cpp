// The QoS/DCBX parameter report in the debug log: only the QoS line without
// valid fields; with every field the four sections once each, in order.
#include "TestRoot.h"
#include "TslyDebug.h"
#include "SysRoot.h"
#include "VtDcbxTrace.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The log a child process writes for the record, at trace level 8.
std::string Report(const VtDM_QOS_DCBX_PARAMS& rec) {
  std::string root = vtdm_test::MakeTempDir("dcbxtrace");
  pid_t child = fork();
  if (child == 0) {
    setenv("VTDM_SYSROOT", root.c_str(), 1);
    setenv("DEBUG_LEVEL", "8", 1);
    vtdm::ReloadSysRoot();
    TslyDebug::Initialize();
    PrintDCBXParams(&rec);
    _exit(0);
  }
  int status = 0;
  EXPECT_EQ(child, waitpid(child, &status, 0));
  return vtdm_test::ReadText(root + "/tmp/test.log");
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(DcbxTrace, NoValidFieldsGivesTheQosLineOnly) {
  VtDM_QOS_DCBX_PARAMS rec;
  memset(&rec, 0, sizeof rec);
  rec.QosEnabled = 1;
  std::string log = Report(rec);
  EXPECT_NE(std::string::npos, log.find(": QoS Enabled\t: True\r\n"));
  EXPECT_EQ(std::string::npos, log.find("Capabilities"));
  EXPECT_EQ(std::string::npos, log.find("Mappings"));
}

TEST(DcbxTrace, EveryFieldGivesTheFourSectionsInOrder) {
  VtDM_QOS_DCBX_PARAMS rec;
  memset(&rec, 0, sizeof rec);
  rec.Valid_Fields = 0xF;
  rec.CurrQosCap.CeeDcbxSupported = 1;
  rec.CurrQosCap.NumberOfTrafficClasses = 8;
  rec.HwQosCap.NumberOfPfcEnabledTrafficClasses = 2;
  rec.OperationalQosParams.FlowControlEnabled = 1;
  rec.OperationalQosParams.PriorityFlowControlEnableArray[3] = 1;
  rec.OperationalQosParams.PriorityAssignmentTable[5] = 2;
  rec.RemoteQosParams.BandwidthAssignmentTable[1] = 60;
  rec.RemoteQosParams.TsaAssignmentTable[7] = 2;
  std::string log = Report(rec);
  EXPECT_NE(std::string::npos, log.find(": QoS Enabled\t: False\r\n"));
  size_t cur = log.find(": Current Qos Capabilities\t: \r\n");
  size_t hw = log.find(": Hardware Qos Capabilities\t: \r\n");
  size_t op = log.find(": Operational TC Mappings\t: \r\n");
  size_t rem = log.find(": Remote TC Mappings\t: \r\n");
  ASSERT_NE(std::string::npos, rem);
  EXPECT_LT(cur, hw);
  EXPECT_LT(hw, op);
  EXPECT_LT(op, rem);
  EXPECT_NE(std::string::npos, log.find(": CEE Supported\t: Supported\r\n", cur));
  EXPECT_NE(std::string::npos, log.find(": Traffic Classes (TCs)\t: 8\r\n", cur));
  EXPECT_NE(std::string::npos, log.find(": PFC-Enabled TCs\t: 2\r\n", hw));
  EXPECT_NE(std::string::npos, log.find(": Flow Control\t: Enabled\r\n", op));
  EXPECT_NE(std::string::npos, log.find(": 3\tTrue\r\n", op));
  EXPECT_NE(std::string::npos, log.find(": 5\t2\r\n", op));
  EXPECT_NE(std::string::npos, log.find(": 1\t60\r\n", rem));
  EXPECT_NE(std::string::npos, log.find(": 7\t2\r\n", rem));
  EXPECT_EQ(2u, Count(log, ": Priority Flow Control\t:\r\n"));
  EXPECT_EQ(4u, Count(log, ": TC\t"));
}

}  // namespace
