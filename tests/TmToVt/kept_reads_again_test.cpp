// What the library reads once and keeps for an operation (a start or a
// refresh) is read afresh in the next one: one operation reads a value,
// another process changes it on the host, the same operation still answers
// what it kept, and after a refresh of the host the new value is read. One
// row per kept value: the host's name, a LUN's inquiry, capacity and
// volumes (an iSCSI and an FCoE one), a function's link status.
#include "ApiTestUtil.h"

#include "SimAdapter.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using vtdm_test::Children;

// Runs the change in a process of its own, as another program on the host
// would, and waits for it.
void InAnotherProcess(const std::function<bool()>& change) {
  fflush(nullptr);
  const pid_t child = fork();
  ASSERT_NE(-1, child);
  if (child == 0) _exit(change() ? 0 : 1);
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process's change failed";
}

bool AgainWrite(const std::string& path, const std::string& text) {
  FILE* f = fopen(path.c_str(), "w");
  if (f == nullptr) return false;
  const bool ok = fputs(text.c_str(), f) >= 0;
  return fclose(f) == 0 && ok;
}

std::string AgainText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

VtDM_UINT32 AgainHost() {
  VtDM_HostInfo info;
  memset(&info, 0, sizeof info);
  info.Version = 1;
  return VtDM_GetHostInfo(&info) == VtDM_eOk ? info.Handle : 0;
}

std::string AgainHostName() {
  VtDM_HostInfo info;
  memset(&info, 0, sizeof info);
  info.Version = 1;
  if (VtDM_GetHostInfo(&info) != VtDM_eOk) return "(unread)";
  return AgainText(info.HostName, sizeof info.HostName);
}

// Every LUN below the FCoE devices or the iSCSI sessions' targets, with
// what its record and its volumes say: "<product> <capacity> <mount paths>"
// (the volumes that are mounted; one that is not has a blank path).
std::vector<VtDM_UINT32> AgainFcoeLuns() {
  std::vector<VtDM_UINT32> out;
  for (const vtdm_test::PortFunction& pf : vtdm_test::AllFunctions())
    for (VtDM_UINT32 d : Children(VtDM_GetFCoEHandles, pf.function))
      for (VtDM_UINT32 v : Children(VtDM_GetVNPortHandles, d))
        for (VtDM_UINT32 t : Children(VtDM_GetFCoETargetHandles, v))
          for (VtDM_UINT32 l : Children(VtDM_GetFCoELunHandles, t)) out.push_back(l);
  return out;
}

std::vector<VtDM_UINT32> AgainIscsiLuns() {
  std::vector<VtDM_UINT32> out;
  for (VtDM_UINT32 t : Children(VtDM_GetHostiSCSITargetHandles, AgainHost()))
    for (VtDM_UINT32 l : Children(VtDM_GetiSCSILunHandles, t)) out.push_back(l);
  return out;
}

template <class Info, class Volumes>
std::string AgainLun(VtDM_UINT32 lun, Info info, Volumes volumes) {
  VtDM_LUN_R_INFO r;
  memset(&r, 0, sizeof r);
  r.Version = 1;
  if (info(lun, &r) != VtDM_eOk) return "(unread)";
  std::string out = AgainText(r.ProductId, sizeof r.ProductId) + " " + std::to_string(r.Capacity);
  VtDM_UINT32 n = 0;
  if (volumes(lun, &n, nullptr) == VtDM_eOk && n > 0) {
    std::vector<VtDM_VOLUME_R_INFO> v(n);
    std::vector<VtDM_VOLUME_R_INFO*> p;
    for (auto& x : v) {
      memset(&x, 0, sizeof x);
      x.Version = 1;
      p.push_back(&x);
    }
    if (volumes(lun, &n, p.data()) == VtDM_eOk)
      for (VtDM_UINT32 i = 0; i < n && i < v.size(); ++i) {
        const std::string mount = AgainText(v[i].MountPaths, sizeof v[i].MountPaths);
        if (mount.find_first_not_of(" ") != std::string::npos) out += " " + mount;
      }
  }
  return out;
}

// A LUN's device name, which a refresh keeps though it may give the LUN a
// handle of its own.
template <class Info>
std::string AgainDeviceName(VtDM_UINT32 lun, Info info) {
  VtDM_LUN_R_INFO r;
  memset(&r, 0, sizeof r);
  r.Version = 1;
  return info(lun, &r) == VtDM_eOk ? AgainText(r.DeviceName, sizeof r.DeviceName) : std::string();
}

VtDM_Status AgainIscsiInfo(VtDM_UINT32 h, VtDM_LUN_R_INFO* r) {
  VtDM_LUN_R_INFO* one[1] = {r};
  return VtDM_GetiSCSILunInfos(1, &h, one);
}

// The LUN of a list whose product and capacity read as given.
template <class Read>
VtDM_UINT32 AgainLunReading(const std::vector<VtDM_UINT32>& luns, Read read, const std::string& start) {
  for (VtDM_UINT32 l : luns)
    if (read(l).compare(0, start.size(), start) == 0) return l;
  return 0;
}

std::string AgainFcoeRead(VtDM_UINT32 lun) {
  return AgainLun(lun, VtDM_GetFCoELunInfosByHandle, VtDM_GetFCoELunVolumeInfos);
}

std::string AgainIscsiRead(VtDM_UINT32 lun) {
  return AgainLun(lun, AgainIscsiInfo, VtDM_GetiSCSILunVolumeInfos);
}

VtDM_UINT32 AgainMtu(VtDM_UINT32 function) {
  VtDM_LINK_STATUS_EX_INFO info;
  memset(&info, 0, sizeof info);
  info.version = 1;
  return VtDM_GetLinkStatusExInfo(function, &info) == VtDM_eOk ? info.mtu : 0;
}

// The demo's eth3 function, the one its description gives an MTU of 9000.
VtDM_UINT32 AgainEth3() {
  for (const vtdm_test::PortFunction& pf : vtdm_test::AllFunctions())
    if (AgainMtu(pf.function) == 9000) return pf.function;
  return 0;
}

TEST(KeptReadsAgain, EachKeptValueIsReadAfreshInTheNextOperationAfterAnotherProcessChangedIt) {
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  const std::string root = api.root();
  // The demo host's description: the iSCSI target's LUN 0 ("VtStore Disk",
  // 10240, mounted on /data, SCSI 2:0:0:0) and the FCoE target's LUN 0
  // ("VtStore FC Disk", 20480, SCSI 5:0:0:0).
  const VtDM_UINT32 iscsiLun = AgainLunReading(AgainIscsiLuns(), AgainIscsiRead, "VtStore Disk ");
  const VtDM_UINT32 fcoeLun = AgainLunReading(AgainFcoeLuns(), AgainFcoeRead, "VtStore FC Disk ");
  const VtDM_UINT32 eth3 = AgainEth3();
  ASSERT_NE(0u, iscsiLun);
  ASSERT_NE(0u, fcoeLun);
  ASSERT_NE(0u, eth3);
  // Each read finds its LUN anew by its device name.
  const std::string iscsiNode = AgainDeviceName(iscsiLun, AgainIscsiInfo);
  const std::string fcoeNode = AgainDeviceName(fcoeLun, VtDM_GetFCoELunInfosByHandle);
  ASSERT_FALSE(iscsiNode.empty());
  ASSERT_FALSE(fcoeNode.empty());
  auto iscsiRead = [&] {
    for (VtDM_UINT32 l : AgainIscsiLuns())
      if (AgainDeviceName(l, AgainIscsiInfo) == iscsiNode) return AgainIscsiRead(l);
    return std::string("(no LUN)");
  };
  auto fcoeRead = [&] {
    for (VtDM_UINT32 l : AgainFcoeLuns())
      if (AgainDeviceName(l, VtDM_GetFCoELunInfosByHandle) == fcoeNode) return AgainFcoeRead(l);
    return std::string("(no LUN)");
  };

  struct Row {
    const char* what;
    std::function<std::string()> read;
    std::function<bool()> change;  // run by the other process
    std::string before, after;
  };
  const std::string scsi = root + "/sim/scsi/";
  const Row rows[] = {
      {"the host's name", AgainHostName,
       [&] { return AgainWrite(root + "/proc/sys/kernel/hostname", "demo-renamed\n"); }, "demo-host",
       "demo-renamed"},
      {"an iSCSI LUN's capacity", [&] { return iscsiRead().substr(0, 18); },
       [&] { return AgainWrite(scsi + "2:0:0:0/size", "30720\n"); }, "VtStore Disk 10240", "VtStore Disk 30720"},
      {"an iSCSI LUN's product", [&] { return iscsiRead().substr(0, 12); },
       [&] { return AgainWrite(scsi + "2:0:0:0/product", "VtStore Disc\n"); }, "VtStore Disk", "VtStore Disc"},
      {"an iSCSI LUN's volumes", [&] { return iscsiRead(); },
       [&] { return AgainWrite(scsi + "2:0:0:0/lsblk", "sdb 8:16 \nsdb1 8:17 /data2\n"); },
       "VtStore Disc 30720 /data", "VtStore Disc 30720 /data2"},
      {"an FCoE LUN's capacity", [&] { return fcoeRead().substr(0, 21); },
       [&] { return AgainWrite(scsi + "5:0:0:0/size", "40960\n"); }, "VtStore FC Disk 20480",
       "VtStore FC Disk 40960"},
      {"a function's MTU", [&] { return std::to_string(AgainMtu(eth3)); },
       [&] {
         std::string err;
         return vtdm::SetSimState(root, "eth3", "mtu", "3000", &err);
       },
       "9000", "3000"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_EQ(r.before, r.read()) << "the first operation reads the host's value";
    ASSERT_NO_FATAL_FAILURE(InAnotherProcess(r.change));
    EXPECT_EQ(r.before, r.read()) << "kept within the operation";
    ASSERT_EQ(VtDM_eOk, VtDM_Refresh(AgainHost(), 0xFFFFFFFF));
    EXPECT_EQ(r.after, r.read()) << "read afresh in the next operation";
  }
}

}  // namespace
