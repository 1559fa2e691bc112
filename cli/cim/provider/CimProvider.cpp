/*
 * Builds CIM instances as operands for the transport calls, sends them with the caller's
 * connection profile and turns the answers into plain values and status codes. An operation names
 * its object by class and keys through the small builders at the top, puts arguments in an "in"
 * instance and reads results from an "out" instance or an enumerated list. Three operations start
 * diagnostics and share one routine that extracts the job id, which callers can then use to fetch
 * cable results or terminate the job. A run that needs settings creates the setting on the host
 * before it starts the test. No state is kept here between calls.
 */
#include "CimProvider.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "CimInstance.h"
#include "CimTransport.h"
#include "CmdSettingsObj.h"

namespace {

// Used both for the instances built here and for the enumeration of completion records, so the two
// have to stay the same.
constexpr const char* kNamespace = "root/vltnnxns";
constexpr const char* kTestPackagePrefix = "TSLY:TestPackage_";
// Has to equal the character count of kTestPackagePrefix, because PackageNumber skips this many
// characters without comparing them: "TSLY:" is 5, "TestPackage" 11 and "_" 1, together 17.
constexpr int kTestPackagePrefixLength = 17;

// A transport status as the provider operations answer it.
int32_t Status(int32_t transport) {
  // One transport status is translated and the rest pass through, so kCimOk stays kCimOk and
  // callers can wrap a result without testing it first.
  return transport == kCimTransportFailed ? 34 : transport;
}

// Unsigned counterpart of Signed. Device numbers go through here so that 4294967295 is written as
// "4294967295" and not as "-1".
TslyString Decimal(uint32_t value) {
  TslyString text;
  text.Format("%u", value);
  return text;
}

TslyString Signed(int32_t value) {
  TslyString text;
  text.Format("%d", value);
  return text;
}

// Case-sensitive, and it compares only as many characters as the prefix has. A text shorter than
// the prefix fails at its terminator, and an empty prefix matches any text.
bool StartsWith(const TslyString& text, const char* prefix) {
  return strncmp(text.GetString(), prefix, strlen(prefix)) == 0;
}

// Keys are stored as kCimString even when they hold a number, so controller 0 gets the DeviceID
// text "0".
void SetKey(CimInstance& instance, const char* name, const TslyString& value) {
  instance.SetPropertyValue(name, value, kCimString, true);
}

// A provider object: its class, "CreationClassName", its own key, and the
// keys of the system it belongs to.
CimInstance SystemObject(CmdSettingsObj* profile, const char* className, const char* creationClass,
                         const char* keyName, const TslyString& keyValue) {
  CimInstance object(kNamespace, className);
  SetKey(object, "CreationClassName", creationClass);
  SetKey(object, keyName, keyValue);
  SetKey(object, "SystemCreationClassName", "CIM_ComputerSystem");
  // The system key is the host name the profile reports, so the same device number on two hosts
  // gives two different object names. The null test keeps the profile from being dereferenced.
  SetKey(object, "SystemName", profile != nullptr ? profile->GetReportedHostName() : nullptr);
  return object;
}

CimInstance DiagnosticTest(CmdSettingsObj* profile, const char* name) {
  return SystemObject(profile, "CIM_DiagnosticTest", "CIM_DiagnosticTest", "Name", name);
}

CimInstance NetworkController(CmdSettingsObj* profile, uint32_t device) {
  return SystemObject(profile, "VLTN_NetworkController", "VLTN_NetworkController", "DeviceID",
                      Decimal(device));
}

// Unlike the objects from SystemObject, a setting is named by its id alone, without system keys.
// The run operations and CimDeleteDiagnosticSetting therefore reach the same setting by passing
// the same settingId.
CimInstance DiagnosticSetting(const TslyString& settingId) {
  CimInstance setting(kNamespace, "VLTN_DiagnosticSetting");
  SetKey(setting, "SettingID", settingId);
  return setting;
}

CimInstance Job(const TslyString& jobId) {
  CimInstance job(kNamespace, "CIM_ConcreteJob");
  SetKey(job, "InstanceID", jobId);
  return job;
}

void SetReference(CimInstance& parameters, const char* name, const CimInstance& object) {
  parameters.SetPropertyInstance(name, object, kCimReference, false);
}

// The settings a network or package diagnostic runs with.
void FillSetting(CimInstance& setting, const TslyString& settingId,
                 const std::vector<TslyString>& parameters, const std::vector<TslyString>& values,
                 const TslyString* loopCount) {
  // The setting id doubles as all three descriptive texts, so no separate caption has to be
  // supplied.
  for (const char* name : {"Caption", "Description", "ElementName"}) {
    setting.SetPropertyValue(name, settingId, kCimString, false);
  }
  setting.SetPropertyValue("HaltOnError", "false", kCimBoolean, false);
  setting.SetPropertyValue("QuickMode", "false", kCimBoolean, false);
  setting.SetPropertyValue("ResultPersistence", "300", kCimUint32, false);
  // The two arrays are matched by position: entry i of the values belongs to the name at entry i.
  // Callers have to pass lists of equal length in the same order.
  setting.SetPropertyArray("AdditionalParameters", parameters, kCimString, false);
  setting.SetPropertyArray("AdditionalParameterValues", values, kCimString, false);
  setting.SetPropertyArray("Locales", {"en_US"}, kCimString, false);
  setting.SetPropertyArray("LogOptions", {"2", "4", "5", "6", "7", "8", "9"}, kCimUint16, false);
  setting.SetPropertyArray("LogStorage", {"2", "4"}, kCimUint16, false);
  setting.SetPropertyArray("LoopControl", {"3"}, kCimUint16, false);
  // Null leaves "LoopControlParameter" off the instance altogether, which is how the network test
  // runs; the package test passes its loop count as text.
  if (loopCount != nullptr) {
    setting.SetPropertyArray("LoopControlParameter", {*loopCount}, kCimString, false);
  }
  setting.SetPropertyArray("VerbosityLevel", {"3"}, kCimUint16, false);
}

// "RunDiagnostic" on a test; only ReturnValue 4096 with a Job started one.
int32_t StartDiagnostic(CmdSettingsObj* profile, CimInstance& test, CimInstance& in,
                        TslyString& jobId) {
  CimInstance out;
  int32_t status = CimInvokeMethod(profile, &test, "RunDiagnostic", &in, &out);
  // A failed call leaves jobId untouched and is translated here, so callers return this result as
  // it is and must not pass it through Status again.
  if (status != kCimOk) return Status(status);
  TslyString returnValue;
  const CimProperty* job = out.FindProperty("Job");
  // Property values are compared as text. A call that succeeds with ReturnValue "0", or one with
  // "4096" but no embedded Job instance, ends as kCimNoJobStarted. The null tests also protect the
  // dereference that follows.
  if (!out.GetPropertyValue("ReturnValue", returnValue) || returnValue != "4096" ||
      job == nullptr || job->Instance == nullptr) {
    return kCimNoJobStarted;
  }
  job->Instance->GetPropertyValue("InstanceID", jobId);
  return kCimOk;
}

// Owns the instances a transport hands back.
struct OwnedInstances {
  std::vector<CimInstance*> List;
  // Frees the list on every way out, including early error returns. Do not copy this struct: two
  // copies would hand the same pointers to DeleteInstances.
  ~OwnedInstances() { CimInstance::DeleteInstances(List); }
};

}  // namespace

int32_t CimPingIPAddress(CmdSettingsObj* profile, const TslyString& initiatorId, int32_t count,
                         int32_t size, int32_t timeout, const TslyString& address,
                         uint32_t& returnValue) {
  CimInstance service = SystemObject(profile, "VLTN_iSCSIConfigurationService",
                                     "VLTN_iSCSIConfigurationService", "Name",
                                     "iSCSIConfigurationService");
  CimInstance initiator = SystemObject(profile, "VLTN_SCSIProtocolController",
                                       "VLTN_SCSIProtocolController", "DeviceID", initiatorId);
  CimInstance in;
  in.SetPropertyValue("RequestCount", Signed(count), kCimUint32, false);
  in.SetPropertyValue("RequestSize", Signed(size), kCimUint32, false);
  in.SetPropertyValue("Timeout", Signed(timeout), kCimUint32, false);
  in.SetPropertyValue("IpAddress", address, kCimString, false);
  SetReference(in, "Initiator", initiator);
  CimInstance out;
  int32_t status = CimInvokeMethod(profile, &service, "PingIPAddress", &in, &out);
  if (status != kCimOk) return Status(status);
  TslyString value;
  if (!out.GetPropertyValue("ReturnValue", value)) return kCimNotOnThisPlatform;
  // The provider's own code is handed to the caller even when it is not zero. A ReturnValue of "5"
  // sets returnValue to 5 and the function answers kCimNotOnThisPlatform; if the call fails or the
  // value is absent, returnValue keeps what the caller had in it.
  returnValue = static_cast<uint32_t>(strtoul(value, nullptr, 10));
  return returnValue == 0 ? kCimOk : kCimNotOnThisPlatform;
}

int32_t CimDeleteDiagnosticSetting(CmdSettingsObj* profile, const TslyString& settingId) {
  CimInstance setting = DiagnosticSetting(settingId);
  return Status(CimDeleteInstance(profile, &setting));
}

int32_t CimRunNetworkDiagnostic(CmdSettingsObj* profile, const TslyString& deviceId,
                                const TslyString& settingId, const TslyString& testAddress,
                                TslyString& jobId, bool onVlan) {
  // The key name differs as well as the class: a VLAN endpoint is identified by "Name", an
  // Ethernet port by "DeviceID". deviceId has to be the identifier that fits onVlan.
  CimInstance element =
      onVlan ? SystemObject(profile, "VLTN_VLANEndpoint", "VLTN_VLANEndpoint", "Name", deviceId)
             : SystemObject(profile, "VLTN_EthernetPort", "VLTN_EthernetPort", "DeviceID", deviceId);
  CimInstance in;
  SetReference(in, "ManagedElement", element);
  // With no test address, no setting is created and settingId is not used; the test then gets only
  // the managed element.
  if (!testAddress.IsEmpty()) {
    CimInstance setting = DiagnosticSetting(settingId);
    SetReference(in, "DiagSetting", setting);
    FillSetting(setting, settingId, {"NetworkTestAddr"}, {testAddress}, nullptr);
    // The setting has to exist on the host before the test that refers to it starts. If creation
    // fails, the diagnostic is not started. Nothing here removes the setting afterwards.
    int32_t status = CimCreateInstance(profile, &setting);
    if (status != kCimOk) return Status(status);
  }
  CimInstance test = DiagnosticTest(profile, "TSLY:TestNetwork");
  return StartDiagnostic(profile, test, in, jobId);
}

int32_t CimRunCableDiagnostic(CmdSettingsObj* profile, uint32_t device, TslyString& jobId) {
  CimInstance in;
  SetReference(in, "ManagedElement", NetworkController(profile, device));
  CimInstance test = DiagnosticTest(profile, "TSLY:TestCable");
  return StartDiagnostic(profile, test, in, jobId);
}

int32_t CimGetCableDiagnosticResults(CmdSettingsObj* profile, const TslyString& jobId,
                                     std::vector<int32_t>& statuses, std::vector<float>& lengths,
                                     std::vector<TslyString>& errorCodes,
                                     std::vector<int32_t>& errorCounts) {
  // Holds all completion records on the host, not just those of this job; the loop below picks by
  // id.
  OwnedInstances records;
  int32_t status = CimEnumerateInstances(profile, kNamespace, "VLTN_CableDiagnosticCompletionRecord",
                                         records.List);
  if (status != kCimOk) return Status(status);
  // Cleared only once the enumeration has succeeded, so after a transport error the caller's lists
  // are as they were.
  statuses.clear();
  lengths.clear();
  for (const CimInstance* record : records.List) {
    TslyString id;
    // A record belongs to the job when its InstanceID begins with the job id, so a record "J1:0"
    // is taken for job "J1".
    if (record == nullptr || !record->GetPropertyValue("InstanceID", id) || !StartsWith(id, jobId)) {
      continue;
    }
    std::vector<TslyString> values;
    if (record->GetPropertyArray("Status", values)) {
      for (const TslyString& value : values) statuses.push_back(atoi(value));
    }
    if (record->GetPropertyArray("CableLength", values)) {
      for (const TslyString& value : values) {
        char* end = nullptr;
        float length = strtof(value, &end);
        // strtof leaves end at the start when it finds no number, so "N/A" adds nothing while
        // "12.5" adds 12.5. Lengths can therefore be fewer than statuses, and equal indexes need
        // not describe the same entry.
        if (end != value.GetString()) lengths.push_back(length);
      }
    }
    TslyString scalar;
    // The error properties are accepted as a single value or as an array; the single form is tried
    // first.
    if (record->GetPropertyValue("ErrorCode", scalar)) {
      errorCodes.push_back(scalar);
    } else {
      record->GetPropertyArray("ErrorCode", errorCodes);
    }
    if (record->GetPropertyValue("ErrorCount", scalar)) {
      errorCounts.push_back(atoi(scalar));
    } else if (record->GetPropertyArray("ErrorCount", values)) {
      for (const TslyString& value : values) errorCounts.push_back(atoi(value));
    }
    // Only the first matching record is read; its arrays carry the results, and later matches are
    // ignored.
    break;
  }
  // Covers both no matching record and a matching one without statuses or usable lengths. Missing
  // error codes or counts do not make the call fail.
  return statuses.empty() || lengths.empty() ? kCimNotOnThisPlatform : kCimOk;
}

int32_t CimTerminateJob(CmdSettingsObj* profile, const TslyString& jobId) {
  CimInstance job = Job(jobId);
  CimInstance in;
  in.SetPropertyValue("RequestedState", "4", kCimUint16, true);
  CimInstance out;
  return Status(CimInvokeMethod(profile, &job, "RequestStateChange", &in, &out));
}

int32_t CimFindTestPackageService(CmdSettingsObj* profile, uint32_t device, CimInstance& test) {
  CimInstance controller = NetworkController(profile, device);
  OwnedInstances associations;
  int32_t status = CimReferences(profile, &controller, 0, "CIM_AvailableDiagnosticService",
                                 associations.List);
  if (status != kCimOk) return status;
  for (const CimInstance* association : associations.List) {
    const CimProperty* provided =
        association != nullptr ? association->FindProperty("ServiceProvided") : nullptr;
    // Associations without an embedded service are passed over, not treated as errors.
    if (provided == nullptr || provided->Instance == nullptr) continue;
    TslyString name;
    if (provided->Instance->GetPropertyValue("Name", name) && StartsWith(name, "TSLY:TestPackage")) {
      // Assigned to the caller's object because the list holding this association is released on
      // return; a pointer into it would dangle. The first match wins.
      test = *provided->Instance;
      return kCimOk;
    }
  }
  return kCimNotOnThisPlatform;
}

int32_t CimRunPackageDiagnostic(CmdSettingsObj* profile, uint32_t device,
                                const TslyString& settingId, const TslyString& testsToRun,
                                int32_t blinkDuration, int32_t loopCount, TslyString& jobId) {
  CimInstance test;
  // Looked up before anything is created, so a controller without a package test leaves no setting
  // behind on the host.
  int32_t status = CimFindTestPackageService(profile, device, test);
  if (status != kCimOk) return status;
  CimInstance setting = DiagnosticSetting(settingId);
  CimInstance in;
  SetReference(in, "DiagSetting", setting);
  SetReference(in, "ManagedElement", NetworkController(profile, device));
  const TslyString loops = Signed(loopCount);
  // Names and values line up by position: "BlinkDuration" with the first value, "TestsToRun" with
  // the second.
  FillSetting(setting, settingId, {"BlinkDuration", "TestsToRun"},
              {Signed(blinkDuration), testsToRun}, &loops);
  status = CimCreateInstance(profile, &setting);
  if (status != kCimOk) return Status(status);
  return StartDiagnostic(profile, test, in, jobId);
}

namespace {

// The text after the package prefix's length, read as hexadecimal.
uint32_t PackageNumber(const TslyString& text) {
  // A text with nothing after the prefix gives 0, and the pointer below never starts beyond the
  // terminator. "TSLY:TestPackage_1A" has 19 characters, so "1A" is read and gives 26.
  if (text.GetLength() <= kTestPackagePrefixLength) return 0;
  return static_cast<uint32_t>(strtoul(text.GetString() + kTestPackagePrefixLength, nullptr, 16));
}

}  // namespace

int32_t CimGetTestPackageNumber(CmdSettingsObj* profile, uint32_t device, uint32_t& number) {
  CimInstance test;
  int32_t status = CimFindTestPackageService(profile, device, test);
  if (status != kCimOk) return status;
  number = 0;
  TslyString name;
  if (test.GetPropertyValue("Name", name)) {
    // At most three characters after the prefix are read as a number. A longer tail leaves number
    // at 0, and the call still answers kCimOk, so 0 also stands for a name without a usable
    // number.
    if (name.GetLength() - kTestPackagePrefixLength < 4) number = PackageNumber(name);
    return kCimOk;
  }
  status = CimGetInstance(profile, &test);
  if (status != kCimOk) return Status(status);
  TslyString id;
  if (!test.GetPropertyValue("InstanceID", id) || id.Find(kTestPackagePrefix) < 0) {
    return kCimNotOnThisPlatform;
  }
  number = PackageNumber(id);
  return kCimOk;
}
