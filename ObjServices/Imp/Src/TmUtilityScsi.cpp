// TmUtility: SCSI addresses to device nodes, the running devices behind a
// remote port, the SCSI tools' readers and the world-wide port names of FC
// virtual ports.
#include "TmUtility.h"
#include "TmUtilityLog.h"

#include "DeviceNodes.h"
#include "DriverSeam.h"
#include "ProgramRunner.h"
#include "SysRoot.h"
#include "TextFiles.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using tmutil::kLogFailure;
using tmutil::kLogProgress;

namespace {

constexpr U32 kToolBufLen = 512;

bool StartsNoCase(const char* text, const char* prefix) { return strncasecmp(text, prefix, strlen(prefix)) == 0; }

// Entries of a directory (without "." and ".."), in name order. False when
// the directory cannot be listed or is empty.
bool ListEntries(const char* dir, std::vector<std::string>& names) {
  struct dirent** entries = nullptr;
  int count = scandir(vtdm::RootPath(dir).c_str(), &entries, TmUtility::filter_name_list, alphasort);
  if (count < 0) return false;
  for (int i = 0; i < count; ++i) {
    names.push_back(entries[i]->d_name);
    free(entries[i]);
  }
  free(entries);
  return !names.empty();
}

// The first directory entry of dir that the predicate accepts. A failing
// stat of an entry ends the walk without an answer.
template <typename Pred>
bool FindDirectory(const char* dir, DIR_INFO& info, Pred accept) {
  std::vector<std::string> names;
  if (dir == nullptr || !ListEntries(dir, names)) return false;
  for (const std::string& n : names) {
    const std::string path = vtdm::JoinPath(dir, n.c_str());
    struct stat st;
    if (stat(vtdm::RootPath(path).c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode) && accept(n.c_str())) {
      info.name = n.c_str();
      info.d_type = static_cast<int>(st.st_mode);
      return true;
    }
  }
  return false;
}

bool IsNonSgName(const char* n) {
  if (StartsNoCase(n, "scsi_changer") || StartsNoCase(n, "block") || strcasecmp(n, "tape") == 0 ||
      StartsNoCase(n, "onstream_tape:os"))
    return true;
  size_t len = strlen(n);
  return StartsNoCase(n, "scsi_tape:st") && len > 0 && n[len - 1] >= '0' && n[len - 1] <= '9';
}

// Runs one SCSI tool with its filters into a 512-byte buffer; true when it
// succeeded and printed something.
bool RunTool(const SHELL_COMMAND& cmd, char (&buf)[kToolBufLen]) {
  return TmUtility::ExecShellCmd(cmd, buf, kToolBufLen, true) && buf[0] != '\0';
}

SHELL_COMMAND Tool(const char* program, const TslyString& device) {
  SHELL_COMMAND cmd;
  cmd.argv = {program, device.GetString()};
  cmd.answerKept = true;
  return cmd;
}

// The inquiry texts: the output, trimmed, must begin with the title; the
// answer is the text after its last ':'.
U32 InquiryText(const TslyString& device, const char* grepText, const char* title, TslyString& answer) {
  char buf[kToolBufLen];
  if (!RunTool(Tool("sg_inq", device).Grep(grepText), buf)) return 1;
  answer = buf;
  answer.Trim();
  if (!StartsNoCase(answer.GetString(), title)) return 1;
  return TmUtility::ReverseFindStr(answer, ':') ? 0 : 1;
}

// The device nodes and the sysfs root a SCSI address is looked up with, as
// read in the operation of the library under way. A list looks up the
// generic and the block node of every LUN, and each lookup listed every
// node of /dev (an lstat each) and read /proc/mounts again. They are kept
// like the other kept reads: for one operation (a discovery or a refresh),
// and only while no device changed (DeviceChangeCount: a login that makes
// a LUN is a program run); outside an operation every lookup reads them.
struct KeptNodes {
  bool kept = false;
  unsigned long operation = 0;
  uint64_t changes = 0;
  int status = 0;  // of the node list
  std::list<DEV_DIR_INFO> nodes;
  bool rootFound = false;
  TslyString root;
};

std::mutex g_keptNodesLock;
KeptNodes g_keptNodes;

// The nodes (with the listing's status) and the sysfs root, kept or read.
void NodesAndSysfsRoot(KeptNodes& out) {
  unsigned long operation = 0;
  const bool keeping = vtdm::KeepingAnswers(&operation);
  const uint64_t changes = vtdm::DeviceChangeCount();
  if (keeping) {
    std::lock_guard<std::mutex> hold(g_keptNodesLock);
    if (g_keptNodes.kept && g_keptNodes.operation == operation && g_keptNodes.changes == changes) {
      out = g_keptNodes;
      return;
    }
  }
  out = KeptNodes();
  out.status = TmUtility::Enumerate_Device_Nodes(out.nodes);
  out.rootFound = TmUtility::Find_Sysfs_RootDir(out.root);
  // What was read while another operation began or a device changed may
  // hold either: it is not kept.
  unsigned long now = 0;
  if (!keeping || !vtdm::KeepingAnswers(&now) || now != operation || vtdm::DeviceChangeCount() != changes) return;
  std::lock_guard<std::mutex> hold(g_keptNodesLock);
  g_keptNodes = out;
  g_keptNodes.kept = true;
  g_keptNodes.operation = operation;
  g_keptNodes.changes = changes;
}

}  // namespace

bool TmUtility::Get_SG_Device(const char* dir_name, DIR_INFO& curdir_info) {
  return FindDirectory(dir_name, curdir_info, [](const char* n) { return StartsNoCase(n, "scsi_generic"); });
}

bool TmUtility::Get_Non_SG_Devices(const char* dir_name, DIR_INFO& curdir_info) {
  return FindDirectory(dir_name, curdir_info, IsNonSgName);
}

bool TmUtility::Get_First_Directory(const char* dir_name, DIR_INFO& first_dir) {
  return FindDirectory(dir_name, first_dir, [](const char*) { return true; });
}

bool TmUtility::Process_hctl_Entry(const TslyString& dir, int& major, int& minor, bool bSGDevice) {
  DIR_INFO entry{};
  bool found = bSGDevice ? Get_SG_Device(dir.GetString(), entry) : Get_Non_SG_Devices(dir.GetString(), entry);
  if (!found) return false;
  TslyString devDir;
  if (S_ISDIR(static_cast<mode_t>(entry.d_type))) {
    TslyString entryDir;
    entryDir.Format("%s/%s", dir.GetString(), entry.name.GetString());
    DIR_INFO first{};
    if (!Get_First_Directory(entryDir.GetString(), first)) first.name.Empty();
    devDir.Format("%s/%s", entryDir.GetString(), first.name.GetString());
  } else {
    devDir.Format("%s/%s", dir.GetString(), entry.name.GetString());
  }
  if (!is_path_dir(devDir)) return false;
  char line[256];
  unsigned maj = 0, min = 0;
  if (!readLine(devDir.GetString(), "dev", line, sizeof line) || sscanf(line, "%u:%u", &maj, &min) != 2)
    return false;
  major = static_cast<int>(maj);
  minor = static_cast<int>(min);
  return true;
}

int TmUtility::Enumerate_Device_Nodes(std::list<DEV_DIR_INFO>& devDirList) {
  std::vector<vtdm::DeviceNode> nodes;
  if (!vtdm::ListDeviceNodes(nodes)) return errno != 0 ? errno : ENOENT;
  for (const vtdm::DeviceNode& n : nodes) {
    DEV_DIR_INFO info;
    info.major = static_cast<int>(n.major);
    info.minor = static_cast<int>(n.minor);
    info.name = n.path.c_str();
    devDirList.push_back(info);
  }
  return 0;
}

bool TmUtility::GetDeviceName(const HCTL_INFO& inhctl, TslyString& deviceName, bool bSGDevice) {
  KeptNodes read;
  NodesAndSysfsRoot(read);
  const std::list<DEV_DIR_INFO>& nodes = read.nodes;
  if (read.status != 0 || nodes.empty()) return false;
  const TslyString& root = read.root;
  if (!read.rootFound) {
    TMUTIL_LOG.Print(kLogFailure, "Unable to find SysFS Root Directory in TmUtility::GetDeviceName()\r\n");
    return false;
  }
  TslyString dir;
  dir.Format("%s%s/%d:%d:%d:%lld", root.GetString(), "/bus/scsi/devices", static_cast<int>(inhctl.h),
             static_cast<int>(inhctl.c), static_cast<int>(inhctl.t), static_cast<long long>(inhctl.l));
  int major = 0, minor = 0;
  if (!Process_hctl_Entry(dir, major, minor, bSGDevice)) return false;
  for (const DEV_DIR_INFO& n : nodes) {
    if (n.major == major && n.minor == minor) {
      deviceName = n.name;
      TMUTIL_LOG.Print(kLogProgress, "TmUtility::GetDeviceName(). got deviceName = %s\r\n", deviceName.GetString());
      return true;
    }
  }
  return false;
}

U32 TmUtility::GetHctlList(TslyString& szDir, TslyString& pattern, std::list<HCTL_INFO>& hctlList) {
  std::list<TslyString> targets;
  int rc = EnumerateDirectories(szDir.GetString(), pattern.GetString(), 0x4000, targets);
  if (rc != 0) {
    TMUTIL_LOG.Print(kLogFailure, "EnumerateDirectories() call in TmUtility::GetHctl().No targets found for rport %s, error: %d\r\n",
                     szDir.GetString(), rc);
    return 1;
  }
  if (targets.empty()) {
    TMUTIL_LOG.Print(kLogFailure, "targetDirList in TmUtility::GetHctl().No targets found for rport %s\r\n",
                     szDir.GetString());
    return 1;
  }
  szDir += "/";
  szDir += targets.front();
  std::list<TslyString> devices;
  rc = EnumerateDirectories(szDir.GetString(), 0x4000, devices);
  if (rc != 0) {
    TMUTIL_LOG.Print(kLogFailure, "EnumerateDirectories() call in TmUtility::GetHctl().No targets found for rport %s, error: %d\r\n",
                     szDir.GetString(), rc);
    return 1;
  }
  if (devices.empty()) {
    TMUTIL_LOG.Print(kLogFailure, "targetDirList in TmUtility::GetHctl().No targets found for rport %s\r\n",
                     szDir.GetString());
    return 1;
  }
  for (const TslyString& name : devices) {
    HCTL_INFO hctl{};
    std::string text = name.GetString();
    if (!parseColonStr(&text[0], &hctl)) continue;
    TslyString statePath;
    statePath.Format("%s/%s/state", szDir.GetString(), name.GetString());
    FILE* f = fopen(vtdm::RootPath(statePath.GetString()).c_str(), "re");
    if (f == nullptr) {
      TMUTIL_LOG.Print(kLogFailure, "targetDirList in TmUtility::GetHctl().State cannot be determined for  %s\r\n",
                       name.GetString());
      continue;
    }
    char line[255];
    bool running = fgets(line, sizeof line, f) != nullptr && strstr(line, "running") != nullptr;
    fclose(f);
    if (running) hctlList.push_back(hctl);
  }
  return 0;
}

U32 TmUtility::GetReadCapacity(const TslyString& device, U64& capacity) {
  char buf[kToolBufLen];
  if (!RunTool(Tool("sg_readcap", device).Grep("Device size").Cut(' ', {4, 5, 6, 7, 8}), buf)) return 1;
  if (!StartsNoCase(buf, "Device size")) return 1;
  TslyString text(buf);
  if (!ReverseFindStr(text, ',')) return 1;
  char* end = nullptr;
  unsigned long long v = strtoull(text.GetString(), &end, 10);
  if (end == text.GetString()) return 1;
  capacity = static_cast<U64>(v);
  TMUTIL_LOG.Print(kLogProgress, "Capacity: %ld\n", static_cast<long>(capacity));
  return 0;
}

U32 TmUtility::GetDeviceType(const TslyString& device, SCSI_DEVICE_TYPE& DeviceType) {
  char buf[kToolBufLen];
  SHELL_COMMAND underscored = Tool("sg_inq", device).Grep("Device_type").Cut(' ', {5});
  SHELL_COMMAND spaced = Tool("sg_inq", device).Grep("Device type").Cut(' ', {5});
  if (!RunTool(underscored, buf) && !ExecShellCmd(spaced, buf, kToolBufLen, true)) return 1;
  if (!StartsNoCase(buf, "Device_type")) {
    if (!RunTool(spaced, buf) || !StartsNoCase(buf, "type")) return 1;
  }
  TslyString text(buf);
  if (!ReverseFindStr(text, '=')) return 1;
  char* end = nullptr;
  unsigned long long v = strtoull(text.GetString(), &end, 10);
  if (end == text.GetString()) return 1;
  unsigned type = static_cast<unsigned>(v % 256);
  if (type > 17 || type == 10 || type == 11) return 1;
  DeviceType = static_cast<SCSI_DEVICE_TYPE>(type);
  return 0;
}

U32 TmUtility::GetProductRevision(const TslyString& device, TslyString& productRevision) {
  return InquiryText(device, "Product revision level", "Product revision level", productRevision);
}

U32 TmUtility::GetProductID(const TslyString& device, TslyString& productID) {
  return InquiryText(device, "Product Identification", "Product identification", productID);
}

U32 TmUtility::GetVendorID(const TslyString& device, TslyString& vendorID) {
  return InquiryText(device, "Vendor identification", "Vendor identification", vendorID);
}

U32 TmUtility::GetInquiryData(const TslyString& device, TslyString& vendorID, TslyString& productID,
                              TslyString& productRevision, SCSI_DEVICE_TYPE& DeviceType) {
  char buf[4096];
  if (!ExecShellCmd(Tool("sg_inq", device), buf, sizeof buf, true) || buf[0] == '\0') return 1;
  // Each answer from the first line that holds its title, as "grep -i" keeps it.
  auto text = [&buf](const char* grepText, const char* title, TslyString& answer) -> U32 {
    TslyString line;
    if (!TmUtility::FindLineNoCase(buf, grepText, line)) return 1;
    answer = line;
    answer.Trim();
    if (!StartsNoCase(answer.GetString(), title)) return 1;
    return TmUtility::ReverseFindStr(answer, ':') ? 0 : 1;
  };
  if (text("Vendor identification", "Vendor identification", vendorID) != 0 ||
      text("Product Identification", "Product identification", productID) != 0 ||
      text("Product revision level", "Product revision level", productRevision) != 0)
    return 1;
  // The type: the fifth blank-separated field of the "Device_type" line.
  TslyString line;
  if (!TmUtility::FindLineNoCase(buf, "Device_type", line)) return 1;
  std::string field;
  {
    std::string l = line.GetString();
    size_t start = 0;
    for (int i = 1; i <= 5; ++i) {
      size_t blank = l.find(' ', start);
      if (i == 5) field = l.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
      if (blank == std::string::npos) break;
      start = blank + 1;
    }
  }
  if (!StartsNoCase(field.c_str(), "Device_type")) return 1;
  size_t eq = field.rfind('=');
  if (eq == std::string::npos) return 1;
  char* end = nullptr;
  unsigned long v = strtoul(field.c_str() + eq + 1, &end, 10);
  if (end == field.c_str() + eq + 1) return 1;
  unsigned type = static_cast<unsigned>(v % 256);
  if (type > 17 || type == 10 || type == 11) return 1;
  DeviceType = static_cast<SCSI_DEVICE_TYPE>(type);
  return 0;
}

U32 TmUtility::GetLuns(const TslyString& device, std::list<U64>& lunList) {
  char countBuf[kToolBufLen];
  SHELL_COMMAND counting;
  counting.argv = {"sg_luns", "-q", device.GetString()};
  counting.answerKept = true;
  counting.CountLines();
  ExecShellCmd(counting, countBuf, kToolBufLen, true);  // the count is read whatever the status
  unsigned long n = strtoul(countBuf, nullptr, 10);
  if (n == 0 || n > 65536) return 1;  // a LUN list holds at most 65,536 entries here

  U32 bufLen = static_cast<U32>(18 * n);
  std::vector<char> buf(bufLen);
  SHELL_COMMAND listing;
  listing.argv = {"sg_luns", "-q", device.GetString()};
  listing.answerKept = true;
  if (!ExecShellCmd(listing, buf.data(), bufLen, true) || buf[0] == '\0') return 0;
  TslyString text(buf.data());
  text.Remove('\n');
  // Each LUN is one line of 16 hexadecimal digits; without the line feeds
  // they follow one another every 16 characters.
  const char* p = text.GetString();
  size_t len = strlen(p);
  for (size_t i = 0; i < n && (i + 1) * 16 <= len; ++i) {
    U64 lun = 0;
    for (size_t k = 0; k < 16; ++k) {
      char c = p[i * 16 + k];
      int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (digit < 0) return 1;
      lun = lun << 4 | static_cast<U64>(digit);
    }
    lunList.push_back(lun);
  }
  return 0;
}

bool TmUtility::ReadPortInfo(std::list<TslyString> portDirList, TslyString parent, std::list<HBA_wwn>& wwpnList) {
  for (const TslyString& v : portDirList) {
    TslyString dir;
    dir.Format("%s/%s/device/%s/fc_vports/%s", "/sys/class/fc_host", parent.GetString(), v.GetString(),
               v.GetString());
    HBA_wwn wwpn{};
    if (!readWWN(dir, "port_name", wwpn)) return false;
    wwpnList.push_back(wwpn);
  }
  return true;
}

bool TmUtility::FindLineNoCase(const char* text, const char* key, TslyString& line) {
  size_t keyLen = strlen(key);
  for (const char* p = text; *p != '\0';) {
    const char* end = strchr(p, '\n');
    size_t len = end != nullptr ? static_cast<size_t>(end - p) : strlen(p);
    for (size_t i = 0; i + keyLen <= len; ++i) {
      if (strncasecmp(p + i, key, keyLen) == 0) {
        line = std::string(p, len).c_str();
        return true;
      }
    }
    if (end == nullptr) break;
    p = end + 1;
  }
  return false;
}
