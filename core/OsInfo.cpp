#include "OsInfo.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <strings.h>
#include <sys/utsname.h>

#include "AgentText.h"
#include "ProgramRunner.h"
#include "SysRoot.h"

char g_hostSystemName[256];
char g_hostSystemType[256];
char g_hostSystemVersion[256];
char g_hostSystemMachine[256];

namespace {

struct KernelNames {
  std::string sysname, nodename, release, machine;
};

// The kernel's names. Under a simulated root the root's own uname answers,
// asked once per operation of the library (a start-up or a refresh).
bool GetKernelNames(KernelNames* k) {
  if (vtdm::SysRootIsHost()) {
    struct utsname u;
    if (uname(&u) != 0) return false;
    *k = {u.sysname, u.nodename, u.release, u.machine};
    return true;
  }
  vtdm::RunResult words;
  if (!vtdm::RunProgramOnce({"uname", "-s", "-n", "-r", "-m"}, words)) return false;
  char s[256] = "", n[256] = "", r[256] = "", m[256] = "";
  if (sscanf(words.out.c_str(), "%255s %255s %255s %255s", s, n, r, m) != 4) return false;
  *k = {s, n, r, m};
  return true;
}

void Copy(char* dst, size_t size, const std::string& src) { CopyField(dst, size, src.c_str()); }

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The text up to, not including, the first "(".
std::string BeforeParenthesis(const std::string& s) { return s.substr(0, s.find('(')); }

bool IsAlnum(char c) { return isalnum(static_cast<unsigned char>(c)) != 0; }

// The distribution's name of an os-release whose lines are settings: the
// value of the first line that holds PRETTY_NAME, from its first letter or
// digit, up to a "(", without trailing characters that are not letters or
// digits; empty when no line holds PRETTY_NAME.
bool PrettyName(const std::string& text, std::string* name) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    if (line.find("PRETTY_NAME") == std::string::npos) continue;
    size_t eq = line.find('=');
    std::string value;
    if (eq != std::string::npos) {
      size_t v = eq + 1;
      while (v < line.size() && !IsAlnum(line[v])) ++v;
      value = BeforeParenthesis(line.substr(v));
    }
    *name = value;
    return true;
  }
  return false;
}

}  // namespace

void GetLinuxDistributionType(char* type, size_t size) {
  static const char* const kFiles[] = {"/etc/SuSE-release", "/etc/redhat-release", "/etc/os-release"};
  for (const char* file : kFiles) {
    std::string text;
    // Read once per operation of the library: a refresh sees a change.
    if (!vtdm::ReadFileOnce(vtdm::RootPath(file), text)) continue;
    std::string first = FirstLine(text).substr(0, 253);
    const bool settings = strcmp(file, "/etc/os-release") == 0 && first.find('=') != std::string::npos;
    if (!settings) {
      if (!text.empty()) Copy(type, size, "Linux - " + BeforeParenthesis(first));
      return;
    }
    std::string name;
    if (!PrettyName(text, &name)) return;
    std::string result = "Linux - " + name;
    // A value without letters or digits leaves "Linux" alone.
    while (!result.empty() && !IsAlnum(result.back())) result.pop_back();
    Copy(type, size, result);
    return;
  }
}

namespace {

// The texts the last call made and the operation of the library they belong
// to: within one operation the kernel's names and the release files are read
// once (RunProgramOnce, ReadFileOnce), so the texts made of them stand until
// the next operation begins, and the host-information procedure, which asks
// on every call, does not make them again. Outside an operation every call
// makes them afresh.
struct KeptOsTexts {
  std::mutex lock;
  bool kept = false;
  unsigned long operation = 0;
  std::string root;
  std::string name, type, version, machine, system;
};

KeptOsTexts& OsTexts() {
  static KeptOsTexts* texts = new KeptOsTexts;  // lives for the process
  return *texts;
}

}  // namespace

int GetLinuxOSInfo(char* name, size_t nameSize, char* type, size_t typeSize, char* version, size_t versionSize) {
  KeptOsTexts& kept = OsTexts();
  unsigned long operation = 0;
  const bool keeping = vtdm::KeepingAnswers(&operation);
  {
    std::lock_guard<std::mutex> hold(kept.lock);
    if (keeping && kept.kept && kept.operation == operation && kept.root == vtdm::SysRoot()) {
      Copy(g_hostSystemName, sizeof g_hostSystemName, kept.name);
      Copy(g_hostSystemVersion, sizeof g_hostSystemVersion, kept.version);
      Copy(g_hostSystemMachine, sizeof g_hostSystemMachine, kept.machine);
      Copy(g_hostSystemType, sizeof g_hostSystemType, kept.system);
      Copy(name, nameSize, kept.name);
      Copy(type, typeSize, kept.system);
      Copy(version, versionSize, kept.version);
      return 0;
    }
  }
  KernelNames k;
  if (!GetKernelNames(&k)) {
    Copy(name, nameSize, "<unknown>");
    Copy(type, typeSize, "<unknown>");
    Copy(version, versionSize, "<unknown>");
    return -1;
  }
  Copy(g_hostSystemName, sizeof g_hostSystemName, k.nodename);
  Copy(g_hostSystemVersion, sizeof g_hostSystemVersion, k.release);
  Copy(g_hostSystemMachine, sizeof g_hostSystemMachine, k.machine);
  Copy(g_hostSystemType, sizeof g_hostSystemType, k.sysname);
  GetLinuxDistributionType(g_hostSystemType, sizeof g_hostSystemType);
  if (strcasecmp(k.machine.c_str(), "aarch64") == 0) {
    Copy(g_hostSystemType, sizeof g_hostSystemType, k.sysname);
  } else {
    Copy(g_hostSystemType, sizeof g_hostSystemType, std::string(g_hostSystemType) + " " + k.machine);
  }
  Copy(name, nameSize, g_hostSystemName);
  Copy(type, typeSize, g_hostSystemType);
  Copy(version, versionSize, g_hostSystemVersion);
  std::lock_guard<std::mutex> hold(kept.lock);
  kept.kept = keeping;
  kept.operation = operation;
  kept.root = vtdm::SysRoot();
  kept.name = g_hostSystemName;
  kept.version = g_hostSystemVersion;
  kept.machine = g_hostSystemMachine;
  kept.system = g_hostSystemType;
  return 0;
}
