// TmUtility: the operating-system facts the host reports (distribution,
// version, platform) and the places of the open-iscsi files of the
// distribution.
#include "TmUtility.h"
#include "TmUtilityLog.h"

#include "ProgramRunner.h"
#include "SysRoot.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/utsname.h>

using tmutil::kLogFailure;
using tmutil::kLogProgress;

namespace {

// The kernel's names as uname reports them.
struct KernelNames {
  std::string sysname, nodename, release, version, machine;
};

// The running kernel's names; under a simulated root the root's own uname
// answers, so that the facts are the simulated host's (once per discovery).
bool GetKernelNames(KernelNames& k) {
  if (vtdm::SysRootIsHost()) {
    struct utsname u;
    if (uname(&u) != 0) return false;
    k = {u.sysname, u.nodename, u.release, u.version, u.machine};
    return true;
  }
  vtdm::RunResult words, version;
  if (!vtdm::RunProgramOnce({"uname", "-s", "-n", "-r", "-m"}, words)) return false;
  char s[128] = "", n[128] = "", r[128] = "", m[128] = "";
  if (sscanf(words.out.c_str(), "%127s %127s %127s %127s", s, n, r, m) != 4) return false;
  if (!vtdm::RunProgramOnce({"uname", "-v"}, version)) return false;
  std::string v = version.out;
  while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
  k = {s, n, r, v, m};
  return true;
}

// The first line of /etc/<name> without trailing white space.
bool ReleaseLine(const char* name, char (&line)[512]) { return TmUtility::readLine("/etc", name, line, sizeof line); }

// The release line's text before its first digit, trimmed of blanks.
TslyString NamePart(const char* line) {
  const char* digit = line;
  while (*digit != '\0' && !isdigit(static_cast<unsigned char>(*digit))) ++digit;
  TslyString name(std::string(line, static_cast<size_t>(digit - line)));
  name.Trim();
  return name;
}

// From the line's first digit on, the run of digits and "." (at most 15).
TslyString VersionRun(const char* line) {
  const char* p = line;
  while (*p != '\0' && !isdigit(static_cast<unsigned char>(*p))) ++p;
  std::string run;
  while (*p != '\0' && (isdigit(static_cast<unsigned char>(*p)) || *p == '.') && run.size() < 15) run += *p++;
  return TslyString(run);
}

// Major: the leading number; minor: the number after the first "." (0 without one).
void MajorMinor(const char* version, U32& major, U32& minor) {
  major = static_cast<U32>(strtoul(version, nullptr, 10));
  const char* dot = strchr(version, '.');
  minor = dot != nullptr ? static_cast<U32>(strtoul(dot + 1, nullptr, 10)) : 0;
}

void FromReleaseLine(const char* line, OS_INFO& info) {
  info.OSType = NamePart(line);
  info.OSversion = VersionRun(line);
  MajorMinor(info.OSversion.GetString(), info.MajorVersion, info.MinorVersion);
}

// VERSION_ID and PRETTY_NAME of /etc/os-release; false when VERSION_ID is missing.
bool FromOsRelease(OS_INFO& info) {
  TslyString value;
  if (!ReadKeyValue("/etc/os-release", "VERSION_ID", value, "=", true)) {
    TMUTIL_LOG.Print(kLogFailure,
                     "read_key_value() call in TmUtility::getOSInfo() failed to read %s from file %s and error: %d\n",
                     "VERSION_ID", "/etc/os-release", 0);
    return false;
  }
  info.OSversion = value;
  info.MajorVersion = static_cast<U32>(strtoul(value.GetString(), nullptr, 10));
  const char* dot = strchr(value.GetString(), '.');
  if (dot != nullptr) info.MinorVersion = static_cast<U32>(strtoul(dot + 1, nullptr, 10));
  TslyString pretty;
  if (ReadKeyValue("/etc/os-release", "PRETTY_NAME", pretty, "=", true)) {
    pretty.Trim();
    info.OSType = pretty;
  } else {
    TMUTIL_LOG.Print(kLogFailure,
                     "read_key_value() call in TmUtility::getOSInfo() failed to read %s from file %s and error: %d\n",
                     "PRETTY_NAME", "/etc/os-release", 0);
  }
  return true;
}

bool FromSuseRelease(OS_INFO& info) {
  char line[512];
  if (ReleaseLine("SuSE-release", line)) {
    info.OSType = NamePart(line);
    char version[513] = "";
    if (TmUtility::read_key_value("/etc/SuSE-release", "VERSION_ID", version, sizeof version, '=') != 1)
      TmUtility::read_key_value("/etc/SuSE-release", "VERSION", version, sizeof version, '=');
    info.MajorVersion = static_cast<U32>(strtoul(version, nullptr, 10));
    char patch[17] = "";
    bool havePatch = TmUtility::read_key_value("/etc/SuSE-release", "PATCHLEVEL", patch, sizeof patch, '=') == 1;
    info.MinorVersion = havePatch ? static_cast<U32>(strtoul(patch, nullptr, 10)) : 0;
    info.OSversion.Format("%s.%s", version, havePatch ? patch : "0");
    return true;
  }
  if (!ReleaseLine("os-release", line)) return false;
  info.OSType = NamePart(line);
  return FromOsRelease(info);
}

ePlatform PlatformOf(const std::string& machine) {
  static const struct {
    const char* name;
    ePlatform platform;
  } kMachines[] = {
      {"x86_64", kX64}, {"IA_64", kIA64}, {"ppc64", kPPC}, {"ppc64le", kPPCLE}, {"aarch64", kAARCH64},
  };
  for (const auto& m : kMachines)
    if (strcasecmp(machine.c_str(), m.name) == 0) return m.platform;
  return kX86;
}

}  // namespace

void TmUtility::getOSInfo(OS_INFO& info) {
  TMUTIL_LOG.Print(kLogProgress, "TmUtility::getOSInfo() Entered.\n");
  DistroType distro = getDistroType();
  TMUTIL_LOG.Print(kLogProgress, "TmUtility::getOSInfo() distroType = %d\n", static_cast<int>(distro));
  char line[512];
  switch (distro) {
    case RedHat_Distro:
    case Oracle_Distro:
      if (!ReleaseLine(distro == RedHat_Distro ? "redhat-release" : "oracle-release", line)) return;
      FromReleaseLine(line, info);
      break;
    case SuSE_Distro:
      if (!FromSuseRelease(info)) return;
      break;
    case Ubuntu_Distro:
    case PowerKVM_Distro:
    case CITRIX_Distro:
      TMUTIL_LOG.Print(kLogProgress, "TmUtility::getOSInfo() Inside Ubuntu_Distro/PowerKVM_Distro case.\n");
      if (!FromOsRelease(info)) return;
      break;
    default:
      break;
  }
  KernelNames k;
  if (GetKernelNames(k)) {
    if (distro == VmwareEsxi_Distro) {
      info.OSType = "Vmware ESXi";
      info.OSversion = k.release.substr(0, 16).c_str();
      MajorMinor(info.OSversion.GetString(), info.MajorVersion, info.MinorVersion);
    }
    TMUTIL_LOG.Print(kLogProgress, "TmUtility::getOSInfo:\nSystem name: %s\nNodename:%s\nRelease:%s\nVersion:%s\nMachine:%s\n",
                     k.sysname.c_str(), k.nodename.c_str(), k.release.c_str(), k.version.c_str(),
                     k.machine.c_str());
    info.platform = PlatformOf(k.machine);
  }
  TMUTIL_LOG.Print(kLogProgress, "TmUtility::getOSInfo: info.platform = %d.\n", static_cast<int>(info.platform));
}

void TmUtility::getISCIDistroProperties(DistroType distroType, ISCSI_PLATFORM_INFO& info) {
  TMUTIL_LOG.Print(kLogProgress,
                   "*********************************TmUtility::getISCIDistroProperties() Entered.\n");
  if (distroType == RedHat_Distro) {
    info.IFaceDir = "/var/lib/iscsi/ifaces";
    info.TargetDir = "/var/lib/iscsi/nodes";
    info.SendTargetsDir = "/var/lib/iscsi/send_targets";
  } else if (distroType == SuSE_Distro || distroType == Ubuntu_Distro) {
    info.IFaceDir = "/etc/iscsi/ifaces";
    info.TargetDir = "/etc/iscsi/nodes";
    info.SendTargetsDir = "/etc/iscsi/send_targets";
  }
  if (distroType == RedHat_Distro || distroType == SuSE_Distro || distroType == Ubuntu_Distro) {
    info.SessionDir = "/sys/class/iscsi_session";
    info.ISCSIConfDir = "/etc/iscsi";
    info.ISCSIConfFile = "iscsid.conf";
    info.ISCSIInitiatorFile = "initiatorname.iscsi";
  }
  info.ISCSIConnectionDir = "/sys/class/iscsi_connection";
  getOSInfo(info.os_info);
  TMUTIL_LOG.Print(kLogProgress,
                   "*********************************TmUtility::getISCIDistroProperties() Completed.\n");
}
