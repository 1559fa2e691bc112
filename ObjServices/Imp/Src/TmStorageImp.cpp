#include "TmStorageImp.h"

#include "HandleMgmt.h"
#include "ProgramRunner.h"
#include "SysRoot.h"
#include "TslyDebug.h"
#include "TslyUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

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

SHELL_COMMAND IscsiadmKept(std::initializer_list<std::string> args) {
  SHELL_COMMAND cmd = Iscsiadm(args);
  cmd.readsOnly = true;
  cmd.answerKept = true;
  cmd.untilChange = true;
  return cmd;
}

bool CmdOutput::ToolError() const { return strncasecmp(buf.get(), "iscsiadm:", 9) == 0; }

void Run(const SHELL_COMMAND& cmd, CmdOutput& out) {
  out.ok = TmUtility::ExecShellCmd(cmd, out.buf.get(), out.cap, true);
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

namespace {

bool HasControlCharacter(const std::string& text) {
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return true;
  }
  return false;
}

// The record's text, read only from this user's regular file reached
// without a link.
bool ReadOwnRecord(const std::string& path, std::string& text) {
  int fd = vtdm::OpenNoFollow(path, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid();
  text.clear();
  char buf[4096];
  while (ok) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    text.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return ok;
}

// Same address, as numbers: "fe80::1" and "fe80:0::1" are one address.
bool SameAddress(const std::string& a, const std::string& b) {
  U32 a4 = 0, b4 = 0;
  U8 a6[16] = {}, b6[16] = {};
  AddressFamily fa = ParseAddress(a.c_str(), a4, a6), fb = ParseAddress(b.c_str(), b4, b6);
  if (fa == AddressFamily::kNone || fa != fb) return false;
  return fa == AddressFamily::kIPv4 ? a4 == b4 : memcmp(a6, b6, sizeof a6) == 0;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool SetRecordKeys(const std::string& platformPath, const RecordKeys& keys) {
  for (const auto& k : keys)
    if (k.first.empty() || HasControlCharacter(k.first) || HasControlCharacter(k.second)) {
      LINENO_LOG.Print(kLogFailure, "SetRecordKeys: a value of %s is not one line\n", k.first.c_str());
      return false;
    }
  const std::string path = vtdm::RootPath(platformPath);
  std::string text;
  if (!ReadOwnRecord(path, text)) {
    LINENO_LOG.Print(kLogFailure, "SetRecordKeys: %s is not this user's record file\n", platformPath.c_str());
    return false;
  }
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t nl = text.find('\n', at);
    lines.push_back(text.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
    at = nl == std::string::npos ? text.size() : nl + 1;
  }
  for (const auto& k : keys) {
    const std::string line = k.first + " = " + k.second;
    bool done = false;
    for (std::string& l : lines) {
      size_t eq = l.find('=');
      if (eq == std::string::npos) continue;
      std::string name = l.substr(0, eq);
      while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
      if (name != k.first) continue;
      l = line;
      done = true;
      break;
    }
    if (done) continue;
    size_t end = lines.size();
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].compare(0, 12, "# END RECORD") == 0) end = i;
    lines.insert(lines.begin() + static_cast<long>(end), line);
  }
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  // The temporary file is created owner-only and stays so until it replaces
  // the record.
  if (!vtdm::WriteFileAtomic(path, out, 0600)) {
    LINENO_LOG.Print(kLogFailure, "SetRecordKeys: %s could not be written\n", platformPath.c_str());
    return false;
  }
  return true;
}

// The entries of a record folder that are named after a portal of this
// address and port, in name order.
std::vector<std::string> PortalEntries(const std::string& dir, const std::string& address, U16 port) {
  std::vector<std::string> entries;
  DIR* d = opendir(vtdm::RootPath(dir).c_str());
  if (d == nullptr) return entries;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    TslyString entry(e->d_name), ip;
    U16 p = 0;
    if (TmUtility::GetPortalIPAndPort(entry, ip, p) && p == port && SameAddress(ip.GetString(), address))
      entries.push_back(e->d_name);
  }
  closedir(d);
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::vector<std::string> NodeRecordFiles(const std::string& nodeDir, const std::string& target,
                                         const std::string& address, U16 port, const std::string& iface) {
  std::vector<std::string> found;
  if (!TmUtility::IsIscsiNodeName(target.c_str()) || !TmUtility::IsIfaceName(iface.c_str())) return found;
  const std::string dir = nodeDir + "/" + target;
  for (const std::string& name : PortalEntries(dir, address, port)) {
    const std::string portal = dir + "/" + name;
    if (IsDirectory(vtdm::RootPath(portal))) {
      if (IsRegularFile(vtdm::RootPath(portal + "/" + iface))) found.push_back(portal + "/" + iface);
    } else if (IsRegularFile(vtdm::RootPath(portal))) {
      char named[512] = {};
      if (TmUtility::read_key_value(portal.c_str(), "iface.iscsi_ifacename", named, sizeof named - 1, '=') == 1 &&
          iface == named)
        found.push_back(portal);
    }
  }
  return found;
}

std::string DiscoveryRecordFile(const std::string& sendTargetsDir, const std::string& address, U16 port) {
  for (const std::string& name : PortalEntries(sendTargetsDir, address, port)) {
    const std::string file = sendTargetsDir + "/" + name + "/st_config";
    if (IsRegularFile(vtdm::RootPath(file))) return file;
  }
  return std::string();
}

bool NodeCommandParts(const std::vector<std::string>& argv, std::string& iface, std::string& target,
                      std::string& address, U16& port) {
  std::string portal;
  iface.clear();
  target.clear();
  for (size_t i = 0; i + 1 < argv.size(); ++i) {
    if (argv[i] == "-I") iface = argv[i + 1];
    if (argv[i] == "-T") target = argv[i + 1];
    if (argv[i] == "-p") portal = argv[i + 1];
  }
  size_t colon = portal.rfind(':');
  if (iface.empty() || target.empty() || colon == std::string::npos || colon == 0) return false;
  address = portal.substr(0, colon);
  if (address.size() >= 2 && address.front() == '[' && address.back() == ']')
    address = address.substr(1, address.size() - 2);
  char* end = nullptr;
  unsigned long p = strtoul(portal.c_str() + colon + 1, &end, 10);
  if (end == nullptr || *end != '\0' || p == 0 || p > 65535) return false;
  port = static_cast<U16>(p);
  U32 v4 = 0;
  U8 v6[16];
  return ParseAddress(address.c_str(), v4, v6) != AddressFamily::kNone;
}

}  // namespace tmstorage
