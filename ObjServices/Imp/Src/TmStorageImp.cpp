#include "TmStorageImp.h"

#include "HandleMgmt.h"
#include "TslyDebug.h"
#include "TslyUtils.h"

#include <cstring>
#include <strings.h>

namespace tmstorage {

bool RegisterObjPath(eObjectType type, const TslyString& path, TmTslyObj* api, U32& handle) {
  if (path.GetLength() > TmTslyObjImp::kMaxObjPath) {
    LINENO_LOG.Print(kLogFailure, "RegisterObjPath: object path of %d characters is too long\n", path.GetLength());
    return false;
  }
  VtDM_UINT32 hash = 0;
  HandleMgmtStatus rc = associateHandle(type, path.GetString(), api, &hash);
  if (rc != OK) {
    LINENO_LOG.Print(kLogFailure, "associateHandle() failed for %s, result: %d\n", path.GetString(),
                     static_cast<int>(rc));
    return false;
  }
  handle = hash;
  return true;
}

AddressFamily ParseAddress(const char* text, U32& v4, U8 (&v6)[16]) {
  if (text == nullptr) return AddressFamily::kNone;
  if (IPv6StrToNum(text, v6)) return AddressFamily::kIPv6;
  if (IPv4StrToNum(text, v4)) return AddressFamily::kIPv4;
  return AddressFamily::kNone;
}

TslyString PortalAddressText(const PORTAL_R_INFO& info) {
  TslyString text;
  if (info.IpV4Address != 0) {
    U8 b[4];
    memcpy(b, &info.IpV4Address, sizeof b);
    IPv4NumToStr(b, text);
  } else {
    IPv6NumToStr(info.IpV6Address, text);
  }
  return text;
}

void StripBrackets(TslyString& text) {
  int n = text.GetLength();
  if (n >= 2 && text.GetString()[0] == '[' && text.GetString()[n - 1] == ']') text = text.Mid(1, static_cast<size_t>(n - 2));
}

SHELL_COMMAND Iscsiadm(std::initializer_list<std::string> args) {
  SHELL_COMMAND cmd;
  cmd.argv = {"iscsiadm"};
  cmd.argv.insert(cmd.argv.end(), args.begin(), args.end());
  return cmd;
}

bool CmdOutput::ToolError() const { return strncasecmp(buf.data(), "iscsiadm:", 9) == 0; }

void Run(const SHELL_COMMAND& cmd, CmdOutput& out) {
  out.ok = TmUtility::ExecShellCmd(cmd, out.buf.data(), static_cast<U32>(out.buf.size()), true);
}

bool RunsWithOutput(const SHELL_COMMAND& cmd, CmdOutput& out) {
  Run(cmd, out);
  return out.ok && !out.Empty();
}

}  // namespace tmstorage
