// TmUtility: the volumes of a LUN (the disk and its partitions) from lsblk.
#include "TmStorageTypes.h"
#include "TmUtility.h"
#include "TmUtilityLog.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

using tmutil::kLogFailure;

// Adds one volume for each line of output, the disk itself included. Failures up to the parsing
// leave the previous list in place; a failure during parsing leaves it empty.
U32 TmUtility::PrepareVolumeList(const char* dev_name, LUN_R_INFO* lun_info) {
  if (dev_name == nullptr || lun_info == nullptr) return eFailed;
  SHELL_COMMAND cmd;
  cmd.argv = {"lsblk", "-l", "-n", dev_name, "--output", "NAME,MAJ:MIN,MOUNTPOINT"};
  cmd.answerKept = true;
  char buf[512];
  if (!ExecShellCmd(cmd, buf, sizeof buf, true) || buf[0] == '\0') {
    TMUTIL_LOG.Print(kLogFailure, "ExecShellCmd() call in TmUtility::PrepareVolumeList()Failed to execute the shell cmd: %s\n",
                     cmd.Text().GetString());
    return eFailed;
  }
  // The tool's own error message can arrive as output of a command that ran, so it is recognised
  // by its prefix before anything is parsed.
  if (strncmp(buf, "lsblk:", 6) == 0) {
    TMUTIL_LOG.Print(kLogFailure, "ExecShellCmd() call in TmUtility::PrepareVolumeListFailed to execute the shell cmd: %s\n",
                     cmd.Text().GetString());
    return eFailed;
  }
  lun_info->Volumes.clear();
  std::istringstream lines(buf);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string name, numbers, mount;
    if (!(words >> name)) continue;
    // A name without numbers makes the whole answer unusable, and the volumes collected so far are
    // dropped rather than returned as a partial list.
    if (!(words >> numbers)) {
      lun_info->Volumes.clear();
      return eFailed;
    }
    VOLUME_R_INFO v;
    v.VolumeName = name.c_str();
    // strtoul stops at the colon, so "8:17" gives major 8 here and minor 17 below.
    v.MajorNumber = static_cast<U32>(strtoul(numbers.c_str(), nullptr, 10));
    size_t colon = numbers.find(':');
    v.MinorNumber = colon == std::string::npos ? 0 : static_cast<U32>(strtoul(numbers.c_str() + colon + 1, nullptr, 10));
    // A volume that is not mounted has no third word and gets a single blank, not an empty text.
    v.MountPaths = words >> mount ? mount.c_str() : " ";
    v.PhysicalDrive = 0xFFFFFFFF;
    lun_info->Volumes.push_back(v);
  }
  return eOk;
}
