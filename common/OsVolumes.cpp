// The OS volume query of the agent. Each tool runs once per step with its
// argument vector; a tool that cannot be run or fails leaves the volume out
// (a missing lvs is not an empty answer), and an empty volume group is no
// group: without it every physical volume of the host would be reported.
#include "OsVolumes.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "AgentLog.h"
#include "ProgramRunner.h"
#include "RequestFrame.h"

namespace {

// A tool's answer waits at most this long; the query runs under the global
// critical section.
constexpr unsigned kToolTimeoutMs = 30000;

// The tool's standard output, or false when it could not run or failed.
bool RunTool(const std::vector<std::string>& argv, std::string& out) {
  vtdm::RunResult result;
  vtdm::RunOptions options;
  options.readsOnly = true;
  options.timeoutMs = kToolTimeoutMs;
  const bool ok = vtdm::RunProgram(argv, result, options);
  if (!ok) {
    Log(VTLX_INFO, "CoreGetPVS: %s failed. status = %d!", argv[0].c_str(), result.exitStatus);
    return false;
  }
  out = result.out;
  return true;
}

std::vector<std::string> Columns(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> cols;
  for (std::string c; in >> c;) cols.push_back(c);
  return cols;
}

// Applies take to every line of text; what it appends is kept up to the
// width of a returned text.
template <class Take>
std::string Collect(const std::string& text, Take take) {
  std::istringstream in(text);
  std::string kept;
  for (std::string line; std::getline(in, line);) take(line, kept);
  if (kept.size() > kVolumeTextWidth - 1) kept.resize(kVolumeTextWidth - 1);
  return kept;
}

void Store(char* out, const std::string& text) { CopyField(out, kVolumeTextWidth, text.c_str()); }

}  // namespace

int CoreGetPVS(const char* volume, char* physicalVolumes, char* volumeGroup, char* deviceName) {
  Store(physicalVolumes, "");
  Store(volumeGroup, "");
  Store(deviceName, "");
  const std::string name = volume;
  std::string out;
  // The volume group: the second column of lvs's line for the volume.
  if (name.empty() || !RunTool({"lvs"}, out)) return -1;
  const std::string group = Collect(out, [&](const std::string& line, std::string& kept) {
    const auto cols = Columns(line);
    if (cols.size() >= 2 && cols[0] == name) kept += cols[1];
  });
  Log(VTLX_INFO, "CoreGetPVS:ResultBuf = %s\n", group.c_str());
  if (group.empty()) return -1;
  Store(volumeGroup, group);
  // The group's physical volumes: the first column of each pvs line that
  // names the group, each followed by one blank.
  if (!RunTool({"pvs"}, out)) return -1;
  const std::string physical = Collect(out, [&](const std::string& line, std::string& kept) {
    const auto cols = Columns(line);
    if (cols.size() >= 2 && cols[1] == group) kept += cols[0] + " ";
  });
  Log(VTLX_INFO, "CoreGetPVS:ResultBuf = %s\n", physical.c_str());
  if (physical.empty()) return -1;
  Store(physicalVolumes, physical);
  // The generic device: the eighth column of the "lsscsi -g" line that holds
  // the physical volumes' text; none found leaves the name empty.
  if (!RunTool({"lsscsi", "-g"}, out)) {
    Log(VTLX_INFO, "CoreGetPVS: get DeviceName failed. status = %d!", -1);
    return 0;
  }
  const std::string device = Collect(out, [&](const std::string& line, std::string& kept) {
    if ((line + " ").find(physical) == std::string::npos) return;
    const auto cols = Columns(line);
    if (cols.size() >= 8) kept += cols[7];
  });
  Log(VTLX_INFO, "CoreGetPVS: ResultBuf = %s\n", device.c_str());
  Store(deviceName, device);
  return 0;
}

int OsVolumesOf(GetOSVolumeInfoRequest& request, GetOSVolumeInfoResponse& response) {
  const OSVolumeInfo* first = request.pOSVolumeInfo;
  if (first != nullptr) {
    Log(VTLX_INFO, "pOSVolume VolumeID = %s.", LogText(first->VolumeID).c_str());
  }
  OSVolumeInfo** tail = &response.pOSVolumeInfo;
  for (const OSVolumeInfo* v = first; v != nullptr; v = v->next) {
    char name[sizeof v->VolumeID + 1] = {};
    memcpy(name, v->VolumeID, sizeof v->VolumeID);
    char physical[kVolumeTextWidth], group[kVolumeTextWidth], device[kVolumeTextWidth];
    if (CoreGetPVS(name, physical, group, device) != 0) continue;
    auto* found = static_cast<OSVolumeInfo*>(calloc(1, sizeof(OSVolumeInfo)));
    if (found == nullptr) break;
    CopyField(found->VolumeID, name);
    CopyField(found->VolumePhysicalPath, physical);
    CopyField(found->VolumeVirtualPath, group);
    CopyField(found->GenericDeviceName, device);
    *tail = found;
    tail = &found->next;
  }
  return 0;
}
