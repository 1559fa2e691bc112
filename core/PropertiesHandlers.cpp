// Procedures 158 and 159: a remote client reads or rewrites one setting of the
// properties file. Only the documented settings other than the configuration
// password may be read or set, and a rewrite needs the configuration password,
// which travels in the request's acReserved field. Here: the hooks of their
// rows (a response still retained after the wait is reused).
#include <cstring>
#include <string>

#include "AgentProperties.h"
#include "RequestFrame.h"

namespace {

const char kKeyRefused[] = "Property key not accessible remotely";
const char kValueRefused[] = "Property value holding \"=\" or a control character not stored";

// The key of a "key=value" request: its first token at "=".
std::string RequestKey(const std::string& request) {
  size_t start = request.find_first_not_of('=');
  if (start == std::string::npos) return std::string();
  size_t eq = request.find('=', start);
  return request.substr(start, eq == std::string::npos ? std::string::npos : eq - start);
}

}  // namespace

int PropertyOf(RPCString& in, RPCString& out) {
  memset(out.Name, 0, sizeof out.Name);
  const std::string key = FieldText(in.Name);
  if (!IsRemotePropertyKey(key.c_str())) {
    CopyField(out.status.acStatus, kKeyRefused);
    return -1;
  }
  return CoreGetStringValueFromPropertiesFile(key.c_str(), out.Name, sizeof out.Name);
}

int SetPropertyOf(RPCString& in, Status& out) {
  memset(&out, 0, sizeof out);
  const std::string line = FieldText(in.Name);
  const std::string key = RequestKey(line);
  if (!IsRemotePropertyKey(key.c_str())) {
    CopyField(out.acStatus, kKeyRefused);
    return -1;
  }
  if (!IsStorableSetting(line.c_str())) {
    CopyField(out.acStatus, kValueRefused);
    return -1;
  }
  const std::string password = FieldText(in.acReserved);
  if (CoreValidateConfigurationPassword(password.c_str()) != 0) return -3;
  if (CoreSetStringIntoPropertiesFile(line.c_str()) == 0) return 0;
  Log(VTLX_ERROR, "SetStringIntoPropertiesFile: String (%s) set error...", LogText(key).c_str());
  CopyField(out.acStatus, "SetStringIntoPropertiesFile: CoreSetStringIntoPropertiesFile() failed...");
  return -1;
}
