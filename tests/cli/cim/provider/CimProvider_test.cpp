// The CIM provider operations: what they send through the transport (the
// provider's classes, keys, methods and parameters), what they read back,
// and their statuses.
#include <gtest/gtest.h>

#include "CimInstance.h"
#include "CimProvider.h"
#include "CimTransport.h"
#include "CimTransportDouble.h"
#include "CmdSettingsObj.h"

namespace {

// The profile has two different host names on purpose: the keys checked below must carry
// "reported-name", so an operation that used "managed-host" for SystemName would fail.
class CimProviderTest : public ::testing::Test {
 protected:
  CimProviderTest() : profile("managed-host", 5988, "http", "u", "p", 1, false, "basic", nullptr) {
    profile.SetReportedHostName("reported-name");
  }
  CmdSettingsObj profile;
};

// Has neither Fill nor Found, so with status 0 it stands for a call that succeeded but returned no
// data.
CimScriptedAnswer Answer(int32_t status) {
  CimScriptedAnswer answer;
  answer.Status = status;
  return answer;
}

// An out-parameter instance of a started diagnostic.
CimScriptedAnswer Started(const char* returnValue, const char* jobId) {
  CimScriptedAnswer answer = Answer(0);
  // The class name can stay empty because the double copies only the properties into the caller's
  // instance.
  answer.Fill = MakeCimInstance("");
  answer.Fill->SetPropertyValue("ReturnValue", returnValue, kCimUint32, false);
  // A null jobId leaves out the Job property altogether, which is how a test gets a return value
  // without a job reference.
  if (jobId != nullptr) {
    CimInstance job("root/vltnnxns", "CIM_ConcreteJob");
    job.SetPropertyValue("InstanceID", jobId, kCimString, true);
    answer.Fill->SetPropertyInstance("Job", job, kCimReference, false);
  }
  return answer;
}

struct Key { const char* name; const char* value; };

// Checks namespace, class and the exact list of keys, order included; an extra property fails as
// much as a missing one. The ASSERT leaves only this helper, so the calling test goes on to its
// next check.
void ExpectKeys(const CimInstance& object, const char* className, const std::vector<Key>& keys) {
  EXPECT_EQ(object.GetNamespace(), "root/vltnnxns");
  EXPECT_EQ(object.GetClassName(), className);
  std::vector<CimProperty*> props = object.GetProperties();
  // Must hold before the loop, which indexes props by the length of keys.
  ASSERT_EQ(props.size(), keys.size()) << className;
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(props[i]->Name, keys[i].name);
    EXPECT_EQ(props[i]->Value, keys[i].value);
    EXPECT_EQ(props[i]->Type, kCimString);
    EXPECT_TRUE(props[i]->IsKey);
  }
}

// The four keys in the order ExpectKeys compares them. Only the second differs in name between
// classes, "Name" for services and "DeviceID" for devices, so the caller passes it in.
std::vector<Key> SystemKeys(const char* creationClass, const char* keyName, const char* keyValue) {
  return {{"CreationClassName", creationClass}, {keyName, keyValue},
          {"SystemCreationClassName", "CIM_ComputerSystem"}, {"SystemName", "reported-name"}};
}

// Follows a reference property to its embedded instance. The checks are EXPECT because ASSERT
// returns without a value and this function must return one. The result belongs to the property
// inside in, so in must outlive it.
const CimInstance& Referenced(const CimInstance& in, const char* name) {
  const CimProperty* ref = in.FindProperty(name);
  EXPECT_NE(ref, nullptr) << name;
  EXPECT_EQ(ref->Type, kCimReference);
  EXPECT_NE(ref->Instance, nullptr);
  return *ref->Instance;
}

// No script is set here, so the double passes the calls to the product's own transport. The
// outputs start with recognisable values, which shows that a 2006 from the transport leaves them
// as they were.
TEST_F(CimProviderTest, ThisPlatformsTransportAnswers2006Everywhere) {
  uint32_t value = 77;
  TslyString job("kept");
  std::vector<int32_t> statuses{1};
  std::vector<float> lengths{1.5f};
  std::vector<TslyString> codes;
  std::vector<int32_t> counts;
  CimInstance test("kept");
  uint32_t number = 99;
  EXPECT_EQ(CimPingIPAddress(&profile, "init", 1, 2, 3, "10.0.0.1", value), 2006);
  EXPECT_EQ(CimDeleteDiagnosticSetting(&profile, "s"), 2006);
  EXPECT_EQ(CimRunNetworkDiagnostic(&profile, "eth0", "s", "10.0.0.1", job, false), 2006);
  EXPECT_EQ(CimRunCableDiagnostic(&profile, 5, job), 2006);
  EXPECT_EQ(CimGetCableDiagnosticResults(&profile, "j", statuses, lengths, codes, counts), 2006);
  EXPECT_EQ(CimTerminateJob(&profile, "j"), 2006);
  EXPECT_EQ(CimFindTestPackageService(&profile, 5, test), 2006);
  EXPECT_EQ(CimRunPackageDiagnostic(&profile, 5, "s", "all", 3, 1, job), 2006);
  EXPECT_EQ(CimGetTestPackageNumber(&profile, 5, number), 2006);
  EXPECT_EQ(value, 77u);
  EXPECT_EQ(job, "kept");
  // A failed enumeration keeps the old lists, unlike a successful one without a matching record,
  // which empties statuses and lengths.
  EXPECT_EQ(statuses, std::vector<int32_t>{1});
  EXPECT_EQ(lengths.size(), 1u);
  EXPECT_EQ(test.GetClassName(), "kept");
  EXPECT_EQ(number, 99u);
}

TEST_F(CimProviderTest, Transport2000Becomes34ExceptThroughThePackageLookup) {
  ScopedCimScript script;
  // Twelve answers for nine operations, because one operation may make more than one call. With
  // the queue empty the double would answer 2006 and hide the status under test.
  for (int i = 0; i < 12; ++i) gCimScript.Answers.push_back(Answer(2000));
  uint32_t value = 0;
  TslyString job;
  std::vector<int32_t> statuses;
  std::vector<float> lengths;
  std::vector<TslyString> codes;
  std::vector<int32_t> counts;
  CimInstance test;
  uint32_t number = 5;
  EXPECT_EQ(CimPingIPAddress(&profile, "init", 1, 2, 3, "10.0.0.1", value), 34);
  EXPECT_EQ(CimDeleteDiagnosticSetting(&profile, "s"), 34);
  EXPECT_EQ(CimRunNetworkDiagnostic(&profile, "eth0", "s", "10.0.0.1", job, false), 34);
  EXPECT_EQ(CimRunCableDiagnostic(&profile, 5, job), 34);
  EXPECT_EQ(CimGetCableDiagnosticResults(&profile, "j", statuses, lengths, codes, counts), 34);
  EXPECT_EQ(CimTerminateJob(&profile, "j"), 34);
  // The package lookup hands back the transport's status unchanged. The next two operations begin
  // with that lookup, so they return 2000 as well instead of 34.
  EXPECT_EQ(CimFindTestPackageService(&profile, 5, test), 2000);
  EXPECT_EQ(CimRunPackageDiagnostic(&profile, 5, "s", "all", 3, 1, job), 2000);
  EXPECT_EQ(CimGetTestPackageNumber(&profile, 5, number), 2000);
  EXPECT_EQ(number, 5u);
  // Compares addresses: the profile must reach the transport as the same object, not as a copy.
  for (const CimRecordedCall& call : gCimScript.Calls) EXPECT_EQ(call.Profile, &profile);
}

// Three answers, three outcomes: ReturnValue "0" gives status 0; "5" gives 2006 but still stores 5
// in value; an answer without ReturnValue gives 2006 and leaves value alone.
TEST_F(CimProviderTest, PingIPAddress) {
  ScopedCimScript script;
  CimScriptedAnswer ok = Answer(0);
  ok.Fill = MakeCimInstance("");
  ok.Fill->SetPropertyValue("ReturnValue", "0", kCimUint32, false);
  CimScriptedAnswer refused = Answer(0);
  refused.Fill = MakeCimInstance("");
  refused.Fill->SetPropertyValue("ReturnValue", "5", kCimUint32, false);
  gCimScript.Answers = {ok, refused, Answer(0)};
  uint32_t value = 9;
  EXPECT_EQ(CimPingIPAddress(&profile, "iqn.init:1", 4, 64, -1, "192.168.1.9", value), 0);
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(CimPingIPAddress(&profile, "iqn.init:1", 4, 64, -1, "192.168.1.9", value), 2006);
  EXPECT_EQ(value, 5u);
  // Set back to 9 so that the last call can be seen not to write; the 5 from the call before would
  // not show which call left it.
  value = 9;
  EXPECT_EQ(CimPingIPAddress(&profile, "iqn.init:1", 4, 64, -1, "192.168.1.9", value), 2006);
  EXPECT_EQ(value, 9u);

  // The three pings send the same arguments, so looking at the first record is enough. With at, a
  // missing record throws and fails the test.
  const CimRecordedCall& call = gCimScript.Calls.at(0);
  EXPECT_EQ(call.EntryPoint, "CimInvokeMethod");
  EXPECT_EQ(call.Text1, "PingIPAddress");
  ExpectKeys(*call.Object, "VLTN_iSCSIConfigurationService",
             SystemKeys("VLTN_iSCSIConfigurationService", "Name", "iSCSIConfigurationService"));
  const CimInstance& in = *call.InParameters;
  struct Param { const char* name; const char* value; int32_t type; };
  // The timeout of -1 travels as the text "-1" although its type is kCimUint32; the number is not
  // wrapped to an unsigned value on the way.
  const Param params[] = {{"RequestCount", "4", kCimUint32}, {"RequestSize", "64", kCimUint32},
                          {"Timeout", "-1", kCimUint32}, {"IpAddress", "192.168.1.9", kCimString}};
  // Four plain parameters and the Initiator reference make five. The loop covers the first four,
  // and the reference is followed separately below.
  ASSERT_EQ(in.GetProperties().size(), 5u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(in.GetProperties()[i]->Name, params[i].name);
    EXPECT_EQ(in.GetProperties()[i]->Value, params[i].value);
    EXPECT_EQ(in.GetProperties()[i]->Type, params[i].type);
    EXPECT_FALSE(in.GetProperties()[i]->IsKey);
  }
  ExpectKeys(Referenced(in, "Initiator"), "VLTN_SCSIProtocolController",
             SystemKeys("VLTN_SCSIProtocolController", "DeviceID", "iqn.init:1"));
}

TEST_F(CimProviderTest, NetworkDiagnosticCreatesItsSettingAndStartsTheTest) {
  ScopedCimScript script;
  // The first answer goes to the creation of the setting and the second to RunDiagnostic. Swapped,
  // the start would get an answer without a ReturnValue and fail.
  gCimScript.Answers = {Answer(0), Started("4096", "TSLY:Job:3")};
  TslyString job;
  ASSERT_EQ(CimRunNetworkDiagnostic(&profile, "eth2", "TSLY:Setting:1", "10.1.1.1", job, false), 0);
  EXPECT_EQ(job, "TSLY:Job:3");
  ASSERT_EQ(gCimScript.Calls.size(), 2u);

  const CimRecordedCall& create = gCimScript.Calls[0];
  EXPECT_EQ(create.EntryPoint, "CimCreateInstance");
  const CimInstance& setting = *create.Object;
  EXPECT_EQ(setting.GetClassName(), "VLTN_DiagnosticSetting");
  // Scalars are held as lists of one so that a single table fits both kinds; isArray selects
  // whether Values or Value is compared.
  struct Row { const char* name; int32_t type; std::vector<TslyString> values; bool isArray; };
  const Row rows[] = {
      {"SettingID", kCimString, {"TSLY:Setting:1"}, false},
      {"Caption", kCimString, {"TSLY:Setting:1"}, false},
      {"Description", kCimString, {"TSLY:Setting:1"}, false},
      {"ElementName", kCimString, {"TSLY:Setting:1"}, false},
      {"HaltOnError", kCimBoolean, {"false"}, false},
      {"QuickMode", kCimBoolean, {"false"}, false},
      {"ResultPersistence", kCimUint32, {"300"}, false},
      {"AdditionalParameters", kCimString, {"NetworkTestAddr"}, true},
      {"AdditionalParameterValues", kCimString, {"10.1.1.1"}, true},
      {"Locales", kCimString, {"en_US"}, true},
      {"LogOptions", kCimUint16, {"2", "4", "5", "6", "7", "8", "9"}, true},
      {"LogStorage", kCimUint16, {"2", "4"}, true},
      {"LoopControl", kCimUint16, {"3"}, true},
      {"VerbosityLevel", kCimUint16, {"3"}, true},
  };
  // Also guards the indexing below, and makes an added property fail until it gets a row here.
  ASSERT_EQ(setting.GetProperties().size(), sizeof(rows) / sizeof(rows[0]));
  for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i) {
    const CimProperty* p = setting.GetProperties()[i];
    // Adds the property name to a failure message, since the loop's checks share the same source
    // lines.
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(p->Name, rows[i].name);
    EXPECT_EQ(p->Type, rows[i].type);
    EXPECT_EQ(p->IsArray, rows[i].isArray);
    // SettingID, the first row, is the only key. That is why the reference checked at the end of
    // this test holds just that one property.
    EXPECT_EQ(p->IsKey, i == 0);
    if (rows[i].isArray) {
      EXPECT_EQ(p->Values, rows[i].values);
    } else {
      EXPECT_EQ(p->Value, rows[i].values[0]);
    }
  }

  const CimRecordedCall& run = gCimScript.Calls[1];
  EXPECT_EQ(run.Text1, "RunDiagnostic");
  ExpectKeys(*run.Object, "CIM_DiagnosticTest",
             SystemKeys("CIM_DiagnosticTest", "Name", "TSLY:TestNetwork"));
  ExpectKeys(Referenced(*run.InParameters, "ManagedElement"), "VLTN_EthernetPort",
             SystemKeys("VLTN_EthernetPort", "DeviceID", "eth2"));
  // The reference carries the setting's keys as they were when it was made.
  ExpectKeys(Referenced(*run.InParameters, "DiagSetting"), "VLTN_DiagnosticSetting",
             {{"SettingID", "TSLY:Setting:1"}});
}

// An empty address means no setting: the only call is RunDiagnostic, so one answer is enough and
// DiagSetting is absent. The last argument, true, selects VLTN_VLANEndpoint, whose key is "Name"
// where the Ethernet port uses "DeviceID".
TEST_F(CimProviderTest, NetworkDiagnosticWithoutAddressOnAVlan) {
  ScopedCimScript script;
  gCimScript.Answers = {Started("4096", "j")};
  TslyString job;
  ASSERT_EQ(CimRunNetworkDiagnostic(&profile, "vlan7", "s", "", job, true), 0);
  ASSERT_EQ(gCimScript.Calls.size(), 1u);
  EXPECT_EQ(gCimScript.Calls[0].InParameters->GetProperties().size(), 1u);
  EXPECT_EQ(gCimScript.Calls[0].InParameters->FindProperty("DiagSetting"), nullptr);
  ExpectKeys(Referenced(*gCimScript.Calls[0].InParameters, "ManagedElement"), "VLTN_VLANEndpoint",
             SystemKeys("VLTN_VLANEndpoint", "Name", "vlan7"));
}

// A start counts only with ReturnValue "4096" and a Job reference together. If the transport
// succeeds but either is missing, the result is 2036; a transport failure such as 17 comes back as
// it is. In both cases job keeps its old text.
TEST_F(CimProviderTest, OnlyAStartedJobCountsAsStarted) {
  struct Case { CimScriptedAnswer answer; int32_t status; const char* job; };
  const Case cases[] = {
      {Started("4096", "TSLY:Job:9"), 0, "TSLY:Job:9"},
      {Started("0", "TSLY:Job:9"), 2036, "before"},
      {Started("4096", nullptr), 2036, "before"},
      {Answer(0), 2036, "before"},
      {Answer(17), 17, "before"},
  };
  for (const Case& c : cases) {
    // A new script for each case clears Calls as well, so at(0) below is the call of this case and
    // not of the first one.
    ScopedCimScript script;
    gCimScript.Answers = {c.answer};
    TslyString job("before");
    EXPECT_EQ(CimRunCableDiagnostic(&profile, 12, job), c.status);
    EXPECT_EQ(job, c.job);
    const CimRecordedCall& run = gCimScript.Calls.at(0);
    ExpectKeys(*run.Object, "CIM_DiagnosticTest", SystemKeys("CIM_DiagnosticTest", "Name", "TSLY:TestCable"));
    // The controller number 12 is sent as the string key "12".
    ExpectKeys(Referenced(*run.InParameters, "ManagedElement"), "VLTN_NetworkController",
               SystemKeys("VLTN_NetworkController", "DeviceID", "12"));
  }
}

// Two statuses but three lengths, one of them not a number, so a test can see how the lists are
// read independently. The error properties are left out and added only where a test needs them.
std::shared_ptr<CimInstance> CableRecord(const char* id) {
  auto record = MakeCimInstance("VLTN_CableDiagnosticCompletionRecord");
  record->SetPropertyValue("InstanceID", id, kCimString, true);
  record->SetPropertyArray("Status", {"0", "2"}, kCimUint16, false);
  record->SetPropertyArray("CableLength", {"12.5", "n/a", "3"}, kCimReal32, false);
  return record;
}

// "J:1:a" matches job "J:1", so the job id need not be the whole InstanceID. The first match is
// used even though a record with exactly "J:1" follows; that one has no error properties, so
// reading it instead would show in codes and counts.
TEST_F(CimProviderTest, CableResultsOfTheFirstMatchingRecord) {
  ScopedCimScript script;
  CimScriptedAnswer answer = Answer(0);
  auto other = CableRecord("X:1");
  auto match = CableRecord("J:1:a");
  match->SetPropertyArray("ErrorCode", {"E1", "E2"}, kCimString, false);
  match->SetPropertyValue("ErrorCount", "4", kCimUint32, false);
  answer.Found = {other, match, CableRecord("J:1")};
  gCimScript.Answers = {answer};
  // Each list starts with an old entry to show whether it is replaced or added to.
  std::vector<int32_t> statuses{9};
  std::vector<float> lengths{9};
  std::vector<TslyString> codes{"old"};
  std::vector<int32_t> counts{1};
  ASSERT_EQ(CimGetCableDiagnosticResults(&profile, "J:1", statuses, lengths, codes, counts), 0);
  EXPECT_EQ(statuses, (std::vector<int32_t>{0, 2}));
  // "n/a" is dropped and leaves no gap: {"12.5", "n/a", "3"} becomes {12.5, 3.0}. A position in
  // lengths therefore need not be the position in the record.
  EXPECT_EQ(lengths, (std::vector<float>{12.5f, 3.0f}));
  EXPECT_EQ(codes, (std::vector<TslyString>{"E1", "E2"}));  // an array replaces the list
  // A scalar ErrorCount is appended, so the old 1 stays in front of the new 4.
  EXPECT_EQ(counts, (std::vector<int32_t>{1, 4}));
  EXPECT_EQ(gCimScript.Calls.at(0).Text1, "root/vltnnxns");
  EXPECT_EQ(gCimScript.Calls.at(0).Text2, "VLTN_CableDiagnosticCompletionRecord");
}

// The enumeration succeeds but no id fits, which gives 2006. The old statuses and lengths are gone
// by then, while codes and counts, written only from a matching record, keep their entries.
TEST_F(CimProviderTest, CableResultsWithoutAMatchEmptyTheLists) {
  ScopedCimScript script;
  CimScriptedAnswer answer = Answer(0);
  answer.Found = {CableRecord("X:1")};
  gCimScript.Answers = {answer};
  std::vector<int32_t> statuses{9};
  std::vector<float> lengths{9};
  std::vector<TslyString> codes{"old"};
  std::vector<int32_t> counts{1};
  EXPECT_EQ(CimGetCableDiagnosticResults(&profile, "J:1", statuses, lengths, codes, counts), 2006);
  EXPECT_TRUE(statuses.empty());
  EXPECT_TRUE(lengths.empty());
  EXPECT_EQ(codes, std::vector<TslyString>{"old"});
  EXPECT_EQ(counts, std::vector<int32_t>{1});
}

TEST_F(CimProviderTest, TerminateAndDelete) {
  ScopedCimScript script;
  // Neither answer has a ReturnValue, and both operations still return 0; unlike a ping or a
  // diagnostic start, they need no more than the transport's status.
  gCimScript.Answers = {Answer(0), Answer(0)};
  EXPECT_EQ(CimTerminateJob(&profile, "TSLY:Job:4"), 0);
  EXPECT_EQ(CimDeleteDiagnosticSetting(&profile, "TSLY:Setting:2"), 0);
  const CimRecordedCall& terminate = gCimScript.Calls.at(0);
  EXPECT_EQ(terminate.Text1, "RequestStateChange");
  ExpectKeys(*terminate.Object, "CIM_ConcreteJob", {{"InstanceID", "TSLY:Job:4"}});
  const CimProperty* state = terminate.InParameters->FindProperty("RequestedState");
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->Value, "4");
  EXPECT_EQ(state->Type, kCimUint16);
  // The parameter is sent flagged as a key, which the ping parameters are not.
  EXPECT_TRUE(state->IsKey);
  const CimRecordedCall& remove = gCimScript.Calls.at(1);
  EXPECT_EQ(remove.EntryPoint, "CimDeleteInstance");
  ExpectKeys(*remove.Object, "VLTN_DiagnosticSetting", {{"SettingID", "TSLY:Setting:2"}});
}

// An association of the controller with a diagnostic service.
std::shared_ptr<CimInstance> Association(const char* serviceName) {
  auto association = MakeCimInstance("CIM_AvailableDiagnosticService");
  // Null gives an association without ServiceProvided, an entry the lookup has to step over.
  if (serviceName != nullptr) {
    CimInstance service("root/vltnnxns", "CIM_DiagnosticTest");
    service.SetPropertyValue("Name", serviceName, kCimString, true);
    association->SetPropertyInstance("ServiceProvided", service, kCimReference, false);
  }
  return association;
}

// Each block has its own script, since leaving the scope resets the global and the next block
// starts with empty Answers and Calls.
TEST_F(CimProviderTest, PackageServiceAndNumber) {
  {
    ScopedCimScript script;
    CimScriptedAnswer refs = Answer(0);
    // The order matters: no service, then a service with another name, then two packages. The
    // lookup must pass over the first two and stop at "1A" without reaching "2".
    refs.Found = {Association(nullptr), Association("TSLY:TestCable"), Association("TSLY:TestPackage_1A"),
                  Association("TSLY:TestPackage_2")};
    // Queued twice because CimGetTestPackageNumber does a lookup of its own instead of using the
    // one before it.
    gCimScript.Answers = {refs, refs};
    CimInstance test;
    ASSERT_EQ(CimFindTestPackageService(&profile, 3, test), 0);
    TslyString name;
    ASSERT_TRUE(test.GetPropertyValue("Name", name));
    EXPECT_EQ(name, "TSLY:TestPackage_1A");
    const CimRecordedCall& call = gCimScript.Calls.at(0);
    EXPECT_EQ(call.EntryPoint, "CimReferences");
    EXPECT_EQ(call.Text1, "CIM_AvailableDiagnosticService");
    ExpectKeys(*call.Object, "VLTN_NetworkController", SystemKeys("VLTN_NetworkController", "DeviceID", "3"));
    uint32_t number = 0;
    ASSERT_EQ(CimGetTestPackageNumber(&profile, 3, number), 0);
    // The text after the underscore is read as hexadecimal: "1A" is 1 * 16 + 10 = 26.
    EXPECT_EQ(number, 0x1Au);
  }
  {
    ScopedCimScript script;
    CimScriptedAnswer refs = Answer(0);
    refs.Found = {Association("TSLY:TestCable")};
    gCimScript.Answers = {refs};
    CimInstance test;
    // Associations that exist but name no package give the same 2006 as a transport that isn't
    // available.
    EXPECT_EQ(CimFindTestPackageService(&profile, 3, test), 2006);
  }
  {
    // A number of four digits or more is not read.
    ScopedCimScript script;
    CimScriptedAnswer refs = Answer(0);
    refs.Found = {Association("TSLY:TestPackage_1234")};
    gCimScript.Answers = {refs};
    uint32_t number = 7;
    // The lookup itself succeeded, so the status is 0 and number is overwritten, from 7 to 0.
    // Callers can't tell from the status that nothing was read; after a failed lookup number keeps
    // its value.
    EXPECT_EQ(CimGetTestPackageNumber(&profile, 3, number), 0);
    EXPECT_EQ(number, 0u);
  }
}

TEST_F(CimProviderTest, PackageDiagnostic) {
  ScopedCimScript script;
  CimScriptedAnswer refs = Answer(0);
  refs.Found = {Association("TSLY:TestPackage_3")};
  // One answer for each step in turn: the lookup of the package, the creation of the setting, and
  // the start.
  gCimScript.Answers = {refs, Answer(0), Started("4096", "TSLY:Job:P")};
  TslyString job;
  ASSERT_EQ(CimRunPackageDiagnostic(&profile, 8, "TSLY:Setting:P", "1,2,5", 10, 3, job), 0);
  EXPECT_EQ(job, "TSLY:Job:P");
  ASSERT_EQ(gCimScript.Calls.size(), 3u);
  const CimInstance& setting = *gCimScript.Calls[1].Object;
  std::vector<TslyString> values;
  ASSERT_TRUE(setting.GetPropertyArray("AdditionalParameters", values));
  // Names and values are parallel arrays, matched by position: BlinkDuration goes with "10" and
  // TestsToRun with "1,2,5". The loop count 3 is not among them but has its own property,
  // LoopControlParameter.
  EXPECT_EQ(values, (std::vector<TslyString>{"BlinkDuration", "TestsToRun"}));
  ASSERT_TRUE(setting.GetPropertyArray("AdditionalParameterValues", values));
  EXPECT_EQ(values, (std::vector<TslyString>{"10", "1,2,5"}));
  ASSERT_TRUE(setting.GetPropertyArray("LoopControlParameter", values));
  EXPECT_EQ(values, std::vector<TslyString>{"3"});
  const CimRecordedCall& run = gCimScript.Calls[2];
  EXPECT_EQ(run.Text1, "RunDiagnostic");
  TslyString name;
  ASSERT_TRUE(run.Object->GetPropertyValue("Name", name));
  // The start is sent to the instance the lookup found, not to a fixed test name as in the network
  // and cable diagnostics.
  EXPECT_EQ(name, "TSLY:TestPackage_3");
  ExpectKeys(Referenced(*run.InParameters, "DiagSetting"), "VLTN_DiagnosticSetting",
             {{"SettingID", "TSLY:Setting:P"}});
  ExpectKeys(Referenced(*run.InParameters, "ManagedElement"), "VLTN_NetworkController",
             SystemKeys("VLTN_NetworkController", "DeviceID", "8"));
}

// This profile never gets a reported host name. The script has no answers, so the start returns
// 2006, but the call is recorded all the same and its keys can be read.
TEST_F(CimProviderTest, AnUnconnectedProfileNamesNoSystem) {
  CmdSettingsObj unconnected("h", 0, nullptr, nullptr, nullptr, 1, false, nullptr, nullptr);
  ScopedCimScript script;
  TslyString job;
  EXPECT_EQ(CimRunCableDiagnostic(&unconnected, 1, job), 2006);
  // Starts as "x" so that the empty result must come from the property: SystemName is sent, but
  // with no text.
  TslyString system("x");
  ASSERT_TRUE(gCimScript.Calls.at(0).Object->GetPropertyValue("SystemName", system));
  EXPECT_EQ(system, "");
}

}  // namespace
