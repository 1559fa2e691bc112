// Procedures 158 and 159: a remote client reads or rewrites one setting of the
// properties file. Only the documented settings other than the configuration
// password may be read or set, and a rewrite needs the configuration password,
// which travels in the request's acReserved field.
#include <cstring>
#include <string>

#include "AgentProperties.h"
#include "RequestFrame.h"

namespace {

RetainedResponse<RPCString> g_ptrRpcGetStringResult(GETSTRINGFROMPROPERTIESFILE, "g_ptrRpcGetStringResult");
RetainedResponse<Status> g_ptrRpcSetStringResult(SETSTRINGINTOPROPERTIESFILE, "g_ptrRpcSetStringResult");

const char kKeyRefused[] = "Property key not accessible remotely";
const char kValueRefused[] = "Property value holding \"=\" or a line break not stored";

template <size_t N>
std::string PropertiesBounded(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// The key of a "key=value" request: its first token at "=".
std::string RequestKey(const std::string& request) {
  size_t start = request.find_first_not_of('=');
  if (start == std::string::npos) return std::string();
  size_t eq = request.find('=', start);
  return request.substr(start, eq == std::string::npos ? std::string::npos : eq - start);
}

// A response still retained after the wait is reused, else a zeroed one is
// allocated; none when memory runs out (the client then gets no reply).
template <class T>
T* ReusedResponse(RetainedResponse<T>& retained) {
  sync_client(retained.address());
  if (retained.get() == nullptr) *retained.address() = static_cast<T*>(calloc(1, sizeof(T)));
  return retained.get();
}

}  // namespace

PRPCString* getstringfrompropertiesfile_1_svc(RPCString* request, struct svc_req*) {
  CriticalSection section;
  RPCString* response = ReusedResponse(g_ptrRpcGetStringResult);
  if (response == nullptr) {
    Log(VTLX_ERROR, "GetStringFromPropetiesFile: Unable to allocate memory for return result!");
    return nullptr;
  }
  memset(response->Name, 0, sizeof response->Name);
  const std::string key = PropertiesBounded(request->Name);
  if (!IsRemotePropertyKey(key.c_str())) {
    response->status.iStatus = -1;
    CopyField(response->status.acStatus, kKeyRefused);
    return g_ptrRpcGetStringResult.address();
  }
  response->status.iStatus = CoreGetStringValueFromPropertiesFile(key.c_str(), response->Name, sizeof response->Name);
  return g_ptrRpcGetStringResult.address();
}

PStatus* setstringintopropertiesfile_1_svc(RPCString* request, struct svc_req*) {
  Log(VTLX_DEBUG, "SetStringIntoPropertiesFile: ABOUT TO UPDATE STRING.");
  CriticalSection section;
  Status* response = ReusedResponse(g_ptrRpcSetStringResult);
  if (response == nullptr) {
    Log(VTLX_ERROR, "SetStringIntoPropertiesFile: Unable to allocate memory for return status!");
    return nullptr;
  }
  memset(response, 0, sizeof *response);
  response->iStatus = -1;
  const std::string line = PropertiesBounded(request->Name);
  const std::string key = RequestKey(line);
  if (!IsRemotePropertyKey(key.c_str())) {
    CopyField(response->acStatus, kKeyRefused);
    return g_ptrRpcSetStringResult.address();
  }
  if (!IsStorableSetting(line.c_str())) {
    CopyField(response->acStatus, kValueRefused);
    return g_ptrRpcSetStringResult.address();
  }
  const std::string password = PropertiesBounded(request->acReserved);
  if (CoreValidateConfigurationPassword(password.c_str()) != 0) {
    response->iStatus = -3;
    return g_ptrRpcSetStringResult.address();
  }
  if (CoreSetStringIntoPropertiesFile(line.c_str()) == 0) {
    response->iStatus = 0;
  } else {
    Log(VTLX_ERROR, "SetStringIntoPropertiesFile: String (%s) set error...", key.c_str());
    CopyField(response->acStatus, "SetStringIntoPropertiesFile: CoreSetStringIntoPropertiesFile() failed...");
  }
  return g_ptrRpcSetStringResult.address();
}
