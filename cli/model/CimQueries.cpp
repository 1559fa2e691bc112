#include "CimQueries.h"

#include <cstdlib>
#include <cstring>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "CimInstance.h"
#include "CimTransport.h"
#include "CimXmlLimits.h"
#include "DataContainer.h"
#include "DataObject.h"
#include "Utility.h"

namespace {

constexpr const char* kProviderNamespace = "root/vltnnxns";

// A transport's status as a query answers it.
uint32_t QueryStatus(int32_t status) {
  if (status == kCimTransportFailed) return kModelHostCallFailed;
  return static_cast<uint32_t>(status);
}

// The values of a property: its scalar value, or else every array value.
void AppendValues(const CimInstance& instance, const char* name, std::vector<TslyString>& out) {
  TslyString value;
  if (instance.GetPropertyValue(name, value)) {
    out.push_back(value);
    return;
  }
  std::vector<TslyString> values;
  if (instance.GetPropertyArray(name, values)) out.insert(out.end(), values.begin(), values.end());
}

bool CimQueriesStartsWith(const TslyString& text, const TslyString& prefix) {
  return strncmp(text.GetString(), prefix.GetString(), prefix.GetLength()) == 0;
}

}  // namespace

uint32_t QueryAdapterIpConfiguration(CmdSettingsObj* profile, const TslyString& index,
                                     AdapterIpConfiguration& config) {
  CimInstance instance("root/CIMV2", "Win32_NetworkAdapterConfiguration");
  instance.SetPropertyValue("Index", index, kCimString, true);
  int32_t status = CimGetInstance(profile, &instance);
  if (status != kCimOk) return QueryStatus(status);

  std::vector<TslyString> addresses;
  std::vector<TslyString> subnets;
  if (instance.GetPropertyArray("IPAddress", addresses) &&
      instance.GetPropertyArray("IPSubnet", subnets)) {
    for (size_t i = 0; i < addresses.size() && i < subnets.size(); ++i) {
      gUtil.AddIPAddressWithMask(config, addresses[i], subnets[i]);
    }
  }
  std::vector<TslyString> gateways;
  if (instance.GetPropertyArray("DefaultIPGateway", gateways)) {
    for (const TslyString& gateway : gateways) gUtil.AddGatewayAddress(config, gateway);
  }
  std::vector<TslyString> servers;
  if (instance.GetPropertyArray("DNSServerSearchOrder", servers)) {
    for (const TslyString& server : servers) gUtil.AddDnsServerAddress(config, server);
  }
  return kModelOk;
}

uint32_t QueryDiagnosticResults(CmdSettingsObj* profile, const TslyString& instanceId,
                                std::vector<TslyString>& errorCodes,
                                std::vector<int32_t>& errorCounts) {
  std::vector<CimInstance*> records;
  int32_t status = CimEnumerateInstances(profile, kProviderNamespace,
                                         "CIM_DiagnosticCompletionRecord", records);
  uint32_t answer = QueryStatus(status);
  if (status == kCimOk) {
    answer = kCimNotOnThisPlatform;
    for (const CimInstance* record : records) {
      TslyString id;
      if (record == nullptr || !record->GetPropertyValue("InstanceID", id)) continue;
      if (!CimQueriesStartsWith(id, instanceId)) continue;
      AppendValues(*record, "ErrorCode", errorCodes);
      std::vector<TslyString> counts;
      AppendValues(*record, "ErrorCount", counts);
      for (const TslyString& count : counts) errorCounts.push_back(atoi(count));
      answer = kModelOk;
      break;
    }
  }
  CimInstance::DeleteInstances(records);
  return answer;
}

uint32_t QueryJobStatus(CmdSettingsObj* profile, const TslyString& instanceId,
                        TslyString& jobStatus, bool& finished, int32_t& errorCode) {
  CimInstance job(kProviderNamespace, "CIM_ConcreteJob");
  job.SetPropertyValue("InstanceID", instanceId, kCimString, true);
  int32_t status = CimGetInstance(profile, &job);
  if (status != kCimOk) return QueryStatus(status);

  job.GetPropertyValue("JobStatus", jobStatus);
  TslyString state;
  if (!job.GetPropertyValue("JobState", state)) return kCimNotOnThisPlatform;
  finished = state == "7" || state == "8" || state == "9" || state == "10";
  TslyString code;
  errorCode = job.GetPropertyValue("ErrorCode", code) ? atoi(code) : 0;
  return kModelOk;
}

TslyString DataContainerImp::ParsePlatformGuid(const TslyString& xml) {
  TslyString guid;
  if (xml.GetLength() > kCimMaxXmlBytes) return guid;
  xmlDocPtr doc = xmlReadMemory(xml.GetString(), xml.GetLength(), nullptr, nullptr,
                                kCimXmlReadOptions);
  if (doc == nullptr) return guid;
  xmlNodePtr root = xmlDocGetRootElement(doc);
  if (root != nullptr && xmlStrcmp(root->name, BAD_CAST "IdentifyResponse") == 0) {
    for (xmlNodePtr child = root->children; child != nullptr; child = child->next) {
      if (child->type != XML_ELEMENT_NODE) continue;
      if (xmlStrcmp(child->name, BAD_CAST "PlatformGUID") != 0) continue;
      if (child->children != nullptr && child->children->content != nullptr) {
        guid = reinterpret_cast<const char*>(child->children->content);
      }
      break;
    }
  }
  xmlFreeDoc(doc);
  return guid;
}
