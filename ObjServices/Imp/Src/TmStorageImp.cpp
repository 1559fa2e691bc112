#include "TmStorageImp.h"

#include "HandleMgmt.h"
#include "ProgramRunner.h"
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

bool AnswerBegins(const std::string& out, const char* text) {
  return strncasecmp(out.c_str(), text, strlen(text)) == 0;
}

bool RunIscsiadm(const std::vector<std::string>& argv, std::string& out, U32 size, int hideWord,
                 unsigned timeoutMs) {
  std::string text;
  for (size_t i = 0; i < argv.size(); ++i) {
    if (i != 0) text += ' ';
    text += static_cast<int>(i) == hideWord ? std::string("****") : argv[i];
  }
  vtdm::RunResult r;
  vtdm::RunOptions o;
  o.mergeStderr = true;
  o.timeoutMs = timeoutMs;
  bool ran = vtdm::RunProgram(argv, r, o);
  out = r.out;
  if (size > 0 && out.size() > size - 1) out.resize(size - 1);
  bool ok = ran && !AnswerBegins(out, "iscsiadm:");
  LINENO_LOG.Print(ok ? kLogProgress : kLogFailure, "%s: %s%s\n", ok ? "ran" : "failed", text.c_str(),
                   ok ? "" : (" -> " + out).c_str());
  return ok;
}

}  // namespace tmstorage
