// The service-endpoint procedure and its glue to the identity client. The
// agent makes an outgoing request with credentials a peer names, so the
// request is served only with the configuration password (in acReserved):
// without it nothing is sent and nothing of the request is logged. The
// request's texts reach the log escaped; the identity service's password
// never does, and is blanked as soon as the request is done.
#include "ServiceEndpoint.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "AgentLog.h"
#include "Blowfish.h"
#include "CoreLog.h"
#include "RequestFrame.h"

namespace {

void Outcome(Status& s, int status, const char* text) {
  s.iStatus = status;
  CopyField(s.acStatus, text);
}

// The outcome of a failed lookup, by the client's status.
struct Failure {
  unsigned code;
  int status;
  const char* text;
  const char* name;
};
const Failure kFailures[] = {
    {KSERR_INIT_FAILED, -40, "Unable to get service endpoint. Initialisation failed.\n", "KSERR_INIT_FAILED"},
    {KSERR_INVARG, -41, "Unable to get service endpoint. Invalid argument.\n", "KSERR_INVARG"},
    {KSERR_ALLOC_FAILED, -17, "Out of Memory.\n", "STATUS_MEMORY_ALLOC_ERROR"},
    {KSERR_AUTH_REJECTED, -42, "Unable to get service endpoint. Authentication attempt rejected.\n",
     "STATUS_KSERR_AUTH_REJECTED"},
    {KSERR_NOTFOUND, -43, "Unable to get service endpoint. Requested service(s) not found in service catalog.\n",
     "KSERR_NOTFOUND"},
    {KSERR_PARSE, -44, "Unable to get service endpoint. Failed to parse Keystone response.\n", "KSERR_PARSE"},
    {KSERR_URL_FAILED, -45, "Unable to get service endpoint. Network operation on a URL failed.\n",
     "KSERR_URL_FAILED"},
};

// Releases a chain of endpoint records.
template <class Record>
void FreeEndpointChain(Record* list) {
  while (list != nullptr) {
    Record* next = list->next;
    free(list);
    list = next;
  }
}

const Failure* FailureOf(unsigned code) {
  for (const Failure& f : kFailures)
    if (f.code == code) return &f;
  return nullptr;
}

// The catalogue's records into the response, in the list's order; false
// when memory runs out (the records attached so far stay).
bool Attach(ACCESS_OBJ& access, const CORE_ENDPOINT_OBJ* list) {
  ENDPOINT_OBJ** tail = &access.serviceCatalog;
  int total = 0;
  for (const CORE_ENDPOINT_OBJ* e = list; e != nullptr; e = e->next) {
    auto* w = static_cast<ENDPOINT_OBJ*>(calloc(1, sizeof(ENDPOINT_OBJ)));
    if (w == nullptr) return false;
    CopyField(w->endpointData, e->endpointData);
    CopyField(w->endpointName, e->endpointName);
    CopyField(w->endpointType, e->endpointType);
    *tail = w;
    tail = &w->next;
    ++total;
  }
  Log(VTLX_INFO, "GetServiceEndpoint: Cleanup nTotal endpoints %d \n\n", total);
  return true;
}

void Lookup(const EndpointServiceRequest& request, EndpointResponse& response) {
  const TokenServiceEndpointData& in = request.serviceData;
  response.pResponse = static_cast<ACCESS_OBJ*>(calloc(1, sizeof(ACCESS_OBJ)));
  if (response.pResponse == nullptr) {
    Outcome(response.status, -17, "Out of Memory.\n");
    CoreLogMessage(CORE_MSG_ERROR, "GetServiceEndpoint: Unable to get GetServiceEndpointResult Out of Memory.!");
    return;
  }
  if (!CheckConfigurationPasswordText(request.acReserved, sizeof request.acReserved, response.status)) {
    Log(VTLX_INFO, "GetServiceEndpoint: Unable to validate configuration password!");
    return;
  }
  const std::string url = FieldText(in.OS_AUTH_URL), tenant = FieldText(in.OS_TENANT_NAME),
                    user = FieldText(in.OS_USERNAME), hex = FieldText(in.OS_PASSWORD);
  if (url.empty() || tenant.empty() || user.empty() || hex.empty()) {
    Outcome(response.status, -41, "Input data is empty.\n");
    CoreLogMessage(CORE_MSG_ERROR, "GetServiceEndpoint: Unable to get GetServiceEndpointResult Invalid input data.!");
    return;
  }
  unsigned char password[128] = {};
  if (CoreDecryptHexBuffer(password, sizeof password, reinterpret_cast<const unsigned char*>(hex.c_str()),
                           static_cast<short>(hex.size())) != 0) {
    Outcome(response.status, -41, "assword decryption failed.\n");
    CoreLogMessage(CORE_MSG_ERROR,
                   "GetServiceEndpoint: Unable to get GetServiceEndpointResult Password decryption failed.!");
    return;
  }
  CORE_ENDPOINT_OBJ* list = nullptr;
  const unsigned status = CoreGetEndpointData(url.c_str(), tenant.c_str(), user.c_str(),
                                              reinterpret_cast<const char*>(password), &list);
  memset(password, 0, sizeof password);
  if (status == 0 && list != nullptr) {
    if (!Attach(*response.pResponse, list)) {
      Log(VTLX_INFO, "GetServiceEndpoint: 3 Start processing status 0x%lx\n\n", static_cast<unsigned long>(status));
      Outcome(response.status, -17, "Out of Memory.\n");
      CoreLogMessage(CORE_MSG_ERROR, "GetServiceEndpoint: Unable to get GetServiceEndpointResult Out of Memory.!");
    }
    DeleteCoreEndpointObjData(list);
    return;
  }
  DeleteCoreEndpointObjData(list);
  if (const Failure* f = FailureOf(status)) {
    Outcome(response.status, f->status, f->text);
    Log(VTLX_INFO, "GetServiceEndpoint: CoreGetEndpointData failed. %s!", f->name);
  }
}

}  // namespace

void DeleteKeystoneEndpointObjData(KEYSTONE_ENDPOINT_OBJ* list) { FreeEndpointChain(list); }

void DeleteCoreEndpointObjData(CORE_ENDPOINT_OBJ* list) { FreeEndpointChain(list); }

unsigned TransferEndpointObjData(CORE_ENDPOINT_OBJ** list, const KEYSTONE_ENDPOINT_OBJ* source) {
  if (source == nullptr) {
    *list = nullptr;
    return 0xFFFFFFFFu;
  }
  CORE_ENDPOINT_OBJ* head = nullptr;
  CORE_ENDPOINT_OBJ** tail = &head;
  for (const KEYSTONE_ENDPOINT_OBJ* s = source; s != nullptr; s = s->next) {
    auto* c = static_cast<CORE_ENDPOINT_OBJ*>(calloc(1, sizeof(CORE_ENDPOINT_OBJ)));
    if (c == nullptr) {
      DeleteCoreEndpointObjData(head);
      if (head == nullptr) *list = nullptr;
      return 0xFFFFFFEFu;
    }
    CopyField(c->endpointData, s->endpointData);
    CopyField(c->endpointType, s->endpointType);
    CopyField(c->endpointName, s->endpointName);
    *tail = c;
    tail = &c->next;
  }
  CORE_ENDPOINT_OBJ** end = list;
  while (*end != nullptr) end = &(*end)->next;
  *end = head;
  return 0;
}

unsigned CoreGetEndpointData(const char* url, const char* tenant, const char* user, const char* password,
                             CORE_ENDPOINT_OBJ** list) {
  Log(VTLX_INFO, "CoreGetEndpointData: url:  %s, tenant_name:  %s, username:  %s, password:  %s.\n",
      LogText(url, strlen(url)).c_str(), LogText(tenant, strlen(tenant)).c_str(), LogText(user, strlen(user)).c_str(),
      "(not shown)");
  keystone_context_t context;
  memset(&context, 0, sizeof context);
  if (keystone_global_init() != KSERR_SUCCESS) {
    Log(VTLX_INFO, "CoreGetEndpointData: keystone_global_init failed.\n");
    return 0xFFFFFFFFu;
  }
  if (keystone_start(&context) != KSERR_SUCCESS) {
    Log(VTLX_INFO, "CoreGetEndpointData: keystone_start failed.\n");
    keystone_global_cleanup();
    return 0xFFFFFFFFu;
  }
  unsigned status = keystone_authenticate(&context, url, tenant, user, password);
  Log(VTLX_INFO, "CoreGetEndpointData: keystone_authenticate done.\n");
  if (const Failure* f = FailureOf(status)) {
    Log(VTLX_INFO, "CoreGetEndpointData failed. %s!", f->name);
  } else {
    status = TransferEndpointObjData(list, context.pvt.pEndpointData);
    if (status != 0) Log(VTLX_INFO, "TransferEndpointObjData failed. status = %d!", static_cast<int>(status));
  }
  DeleteKeystoneEndpointObjData(context.pvt.pEndpointData);
  context.pvt.pEndpointData = nullptr;
  keystone_end(&context);
  keystone_global_cleanup();
  return status;
}

int ServiceEndpointOf(EndpointServiceRequest& request, EndpointResponse& response) {
  Lookup(request, response);
  return response.status.iStatus;
}

void CorePrintEndpoint(const CORE_ENDPOINT_OBJ* list) {
  Log(VTLX_INFO, "PrintEndpoint: START!");
  if (list == nullptr) Log(VTLX_INFO, "PrintEndpoint: NO Data to print!");
  for (const CORE_ENDPOINT_OBJ* e = list; e != nullptr; e = e->next)
    Log(VTLX_INFO, "PrintEndpoint: %s\n", LogText(e->endpointData).c_str());
  Log(VTLX_INFO, "PrintEndpoint:  Complete. End printing!\n");
}
