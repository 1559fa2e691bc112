// The model's CIM management queries: the closed transport of this platform,
// the transport's 2000 as 34, and what each query reads from the instances
// a transport hands back (scripted through the transport double).
#include <gtest/gtest.h>

#include "CimQueries.h"
#include "CimTransport.h"
#include "CimTransportDouble.h"
#include "CmdSettingsObj.h"
#include "DataContainer.h"
#include "Utility.h"

namespace {

CmdSettingsObj Profile() {
  return CmdSettingsObj("managed-host", 5985, "http", "admin", "pw", 1, false, "basic", nullptr);
}

CimScriptedAnswer Answer(int32_t status) {
  CimScriptedAnswer answer;
  answer.Status = status;
  return answer;
}

TEST(CimQueries, ThisPlatformsTransportAnswers2006AndNothingIsFilled) {
  CmdSettingsObj profile = Profile();
  AdapterIpConfiguration config;
  EXPECT_EQ(QueryAdapterIpConfiguration(&profile, "1", config), 2006u);
  EXPECT_EQ(config.AddressAdded, 0u);
  EXPECT_TRUE(config.IPv4Gateways.empty());

  std::vector<TslyString> codes{"kept"};
  std::vector<int32_t> counts{5};
  EXPECT_EQ(QueryDiagnosticResults(&profile, "id", codes, counts), 2006u);
  EXPECT_EQ(codes, std::vector<TslyString>{"kept"});
  EXPECT_EQ(counts, std::vector<int32_t>{5});

  TslyString status("kept");
  bool finished = true;
  int32_t error = 9;
  EXPECT_EQ(QueryJobStatus(&profile, "job", status, finished, error), 2006u);
  EXPECT_EQ(status, "kept");
  EXPECT_TRUE(finished);
  EXPECT_EQ(error, 9);
}

TEST(CimQueries, TransportStatus2000Becomes34AndOthersPassUnchanged) {
  for (int32_t transport : {2000, 2006, 7}) {
    SCOPED_TRACE(transport);
    const uint32_t expected = transport == 2000 ? 34u : static_cast<uint32_t>(transport);
    CmdSettingsObj profile = Profile();
    ScopedCimScript script;
    gCimScript.Answers = {Answer(transport), Answer(transport), Answer(transport)};
    AdapterIpConfiguration config;
    EXPECT_EQ(QueryAdapterIpConfiguration(&profile, "1", config), expected);
    std::vector<TslyString> codes;
    std::vector<int32_t> counts;
    EXPECT_EQ(QueryDiagnosticResults(&profile, "id", codes, counts), expected);
    TslyString status;
    bool finished = false;
    int32_t error = 0;
    EXPECT_EQ(QueryJobStatus(&profile, "job", status, finished, error), expected);
    ASSERT_EQ(gCimScript.Calls.size(), 3u);
    for (const CimRecordedCall& call : gCimScript.Calls) EXPECT_EQ(call.Profile, &profile);
  }
}

TEST(CimQueries, AdapterIpConfigurationPairsAddressesWithMasks) {
  CmdSettingsObj profile = Profile();
  ScopedCimScript script;
  CimScriptedAnswer answer = Answer(0);
  answer.Fill = MakeCimInstance("Win32_NetworkAdapterConfiguration");
  answer.Fill->SetPropertyArray("IPAddress", {"192.168.10.5", "10.0.0.7", "10.0.0.8"}, 8, false);
  answer.Fill->SetPropertyArray("IPSubnet", {"255.255.255.0", "255.0.0.0"}, 8, false);
  answer.Fill->SetPropertyArray("DefaultIPGateway", {"192.168.10.1"}, 8, false);
  answer.Fill->SetPropertyArray("DNSServerSearchOrder", {"192.168.10.2", "192.168.10.3"}, 8, false);
  gCimScript.Answers = {answer};

  AdapterIpConfiguration config;
  ASSERT_EQ(QueryAdapterIpConfiguration(&profile, "12", config), 0u);
  ASSERT_EQ(config.IPv4Addresses.size(), 2u);
  EXPECT_STREQ(config.IPv4Addresses[0].Address, "192.168.10.5");
  EXPECT_STREQ(config.IPv4Addresses[0].Mask, "255.255.255.0");
  EXPECT_STREQ(config.IPv4Addresses[1].Address, "10.0.0.7");
  EXPECT_STREQ(config.IPv4Addresses[1].Mask, "255.0.0.0");
  ASSERT_EQ(config.IPv4Gateways.size(), 1u);
  EXPECT_STREQ(config.IPv4Gateways[0].Address, "192.168.10.1");
  ASSERT_EQ(config.IPv4DnsServers.size(), 2u);
  EXPECT_STREQ(config.IPv4DnsServers[1].Address, "192.168.10.3");

  // The request: the adapter configuration's key Index.
  ASSERT_EQ(gCimScript.Calls.size(), 1u);
  const CimInstance& asked = *gCimScript.Calls[0].Object;
  EXPECT_EQ(asked.GetNamespace(), "root/CIMV2");
  EXPECT_EQ(asked.GetClassName(), "Win32_NetworkAdapterConfiguration");
  ASSERT_EQ(asked.GetProperties().size(), 1u);
  const CimProperty* index = asked.GetProperties()[0];
  EXPECT_EQ(index->Name, "Index");
  EXPECT_EQ(index->Value, "12");
  EXPECT_EQ(index->Type, 8);
  EXPECT_TRUE(index->IsKey);
}

TEST(CimQueries, AdapterIpConfigurationNeedsBothAddressLists) {
  CmdSettingsObj profile = Profile();
  ScopedCimScript script;
  CimScriptedAnswer answer = Answer(0);
  answer.Fill = MakeCimInstance("Win32_NetworkAdapterConfiguration");
  answer.Fill->SetPropertyArray("IPAddress", {"192.168.10.5"}, 8, false);
  gCimScript.Answers = {answer};
  AdapterIpConfiguration config;
  EXPECT_EQ(QueryAdapterIpConfiguration(&profile, "1", config), 0u);
  EXPECT_TRUE(config.IPv4Addresses.empty());
  EXPECT_EQ(config.AddressAdded, 0u);
}

std::shared_ptr<CimInstance> Record(const char* id) {
  auto record = MakeCimInstance("CIM_DiagnosticCompletionRecord");
  record->SetPropertyValue("InstanceID", id, 8, true);
  return record;
}

TEST(CimQueries, DiagnosticResultsComeFromTheFirstRecordWhoseIdBeginsWithTheId) {
  CmdSettingsObj profile = Profile();
  ScopedCimScript script;
  CimScriptedAnswer answer = Answer(0);
  auto other = Record("TSLY:9");
  other->SetPropertyValue("ErrorCode", "other", 8, false);
  auto longer = Record("TSLY:1:run2");
  longer->SetPropertyValue("ErrorCode", "E17", 8, false);
  longer->SetPropertyValue("ErrorCount", "3", 19, false);
  auto exact = Record("TSLY:1");
  exact->SetPropertyValue("ErrorCode", "exact", 8, false);
  answer.Found = {other, longer, exact};
  gCimScript.Answers = {answer};

  std::vector<TslyString> codes{"before"};
  std::vector<int32_t> counts;
  ASSERT_EQ(QueryDiagnosticResults(&profile, "TSLY:1", codes, counts), 0u);
  EXPECT_EQ(codes, (std::vector<TslyString>{"before", "E17"}));
  EXPECT_EQ(counts, std::vector<int32_t>{3});
  ASSERT_EQ(gCimScript.Calls.size(), 1u);
  EXPECT_EQ(gCimScript.Calls[0].Text1, "root/vltnnxns");
  EXPECT_EQ(gCimScript.Calls[0].Text2, "CIM_DiagnosticCompletionRecord");
}

TEST(CimQueries, DiagnosticResultsTakeArraysWhenNoScalarIsThere) {
  CmdSettingsObj profile = Profile();
  ScopedCimScript script;
  CimScriptedAnswer answer = Answer(0);
  auto record = Record("run");
  record->SetPropertyArray("ErrorCode", {"A", "B"}, 8, false);
  record->SetPropertyArray("ErrorCount", {"4", "12x", "-2"}, 8, false);
  answer.Found = {record};
  gCimScript.Answers = {answer};
  std::vector<TslyString> codes;
  std::vector<int32_t> counts;
  ASSERT_EQ(QueryDiagnosticResults(&profile, "run", codes, counts), 0u);
  EXPECT_EQ(codes, (std::vector<TslyString>{"A", "B"}));
  EXPECT_EQ(counts, (std::vector<int32_t>{4, 12, -2}));
}

TEST(CimQueries, DiagnosticResultsWithoutAMatchAnswer2006) {
  CmdSettingsObj profile = Profile();
  ScopedCimScript script;
  CimScriptedAnswer answer = Answer(0);
  auto noId = MakeCimInstance("CIM_DiagnosticCompletionRecord");
  noId->SetPropertyValue("ErrorCode", "x", 8, false);
  answer.Found = {Record("TSLY"), noId};
  gCimScript.Answers = {answer};
  std::vector<TslyString> codes;
  std::vector<int32_t> counts;
  EXPECT_EQ(QueryDiagnosticResults(&profile, "TSLY:1", codes, counts), 2006u);
  EXPECT_TRUE(codes.empty());
  EXPECT_TRUE(counts.empty());
}

TEST(CimQueries, JobStatusStates) {
  struct Case { const char* state; bool finished; };
  const Case cases[] = {{"7", true}, {"8", true}, {"9", true}, {"10", true},
                        {"2", false}, {"4", false}, {"11", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    CmdSettingsObj profile = Profile();
    ScopedCimScript script;
    CimScriptedAnswer answer = Answer(0);
    answer.Fill = MakeCimInstance("CIM_ConcreteJob");
    answer.Fill->SetPropertyValue("JobStatus", "Running", 8, false);
    answer.Fill->SetPropertyValue("JobState", c.state, 18, false);
    answer.Fill->SetPropertyValue("ErrorCode", "42", 19, false);
    gCimScript.Answers = {answer};
    TslyString status;
    bool finished = !c.finished;
    int32_t error = -1;
    ASSERT_EQ(QueryJobStatus(&profile, "TSLY:job7", status, finished, error), 0u);
    EXPECT_EQ(status, "Running");
    EXPECT_EQ(finished, c.finished);
    EXPECT_EQ(error, 42);
    const CimInstance& asked = *gCimScript.Calls.at(0).Object;
    EXPECT_EQ(asked.GetNamespace(), "root/vltnnxns");
    EXPECT_EQ(asked.GetClassName(), "CIM_ConcreteJob");
    TslyString id;
    ASSERT_TRUE(asked.GetPropertyValue("InstanceID", id));
    EXPECT_EQ(id, "TSLY:job7");
    EXPECT_TRUE(asked.FindProperty("InstanceID")->IsKey);
  }
}

TEST(CimQueries, JobStatusWithoutStateAnswers2006AndWithoutErrorCodeGives0) {
  CmdSettingsObj profile = Profile();
  {
    ScopedCimScript script;
    CimScriptedAnswer answer = Answer(0);
    answer.Fill = MakeCimInstance("CIM_ConcreteJob");
    answer.Fill->SetPropertyValue("JobStatus", "Lost", 8, false);
    gCimScript.Answers = {answer};
    TslyString status;
    bool finished = true;
    int32_t error = 5;
    EXPECT_EQ(QueryJobStatus(&profile, "j", status, finished, error), 2006u);
    EXPECT_EQ(status, "Lost");
    EXPECT_TRUE(finished);
    EXPECT_EQ(error, 5);
  }
  ScopedCimScript script;
  CimScriptedAnswer answer = Answer(0);
  answer.Fill = MakeCimInstance("CIM_ConcreteJob");
  answer.Fill->SetPropertyValue("JobState", "10", 18, false);
  gCimScript.Answers = {answer};
  TslyString status("unchanged");
  bool finished = false;
  int32_t error = 5;
  EXPECT_EQ(QueryJobStatus(&profile, "j", status, finished, error), 0u);
  EXPECT_EQ(status, "unchanged");
  EXPECT_TRUE(finished);
  EXPECT_EQ(error, 0);
}

TEST(CimQueries, PlatformGuidOfAnIdentifyResponse) {
  struct Case { const char* text; const char* guid; };
  const Case cases[] = {
      {"<?xml version=\"1.0\"?><wsmid:IdentifyResponse xmlns:wsmid=\"urn:x\">"
       "<wsmid:ProtocolVersion>v</wsmid:ProtocolVersion>"
       "<wsmid:PlatformGUID>4C4C4544-0042</wsmid:PlatformGUID>"
       "<wsmid:PlatformGUID>second</wsmid:PlatformGUID></wsmid:IdentifyResponse>",
       "4C4C4544-0042"},
      {"<IdentifyResponse>\n  <PlatformGUID><![CDATA[cdata-guid]]></PlatformGUID>\n</IdentifyResponse>",
       "cdata-guid"},
      {"<IdentifyResponse><PlatformGUID/></IdentifyResponse>", ""},
      {"<Other><PlatformGUID>g</PlatformGUID></Other>", ""},
      {"not xml at all", ""},
      {"", ""},
      // An external entity is not fetched and not substituted.
      {"<?xml version=\"1.0\"?><!DOCTYPE IdentifyResponse [<!ENTITY e SYSTEM \"file:///etc/hostname\">]>"
       "<IdentifyResponse><PlatformGUID>&e;</PlatformGUID></IdentifyResponse>",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DataContainerImp::ParsePlatformGuid(c.text), c.guid);
  }
}

}  // namespace
