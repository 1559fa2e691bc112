// What the library reads once and keeps for an operation (a start or a
// refresh) is read afresh in the next one: one operation reads a value,
// another process changes it on the host, the same operation still answers
// what it kept, and after a refresh (of the object, then of the host) the new
// value is read. One row per kept value: the host's name, a LUN's inquiry,
// capacity and volumes (an iSCSI and an FCoE one), a function's link status.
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
  const VtDM_UINT32 iscsiFirst = AgainLunReading(AgainIscsiLuns(), AgainIscsiRead, "VtStore Disk ");
  const VtDM_UINT32 fcoeFirst = AgainLunReading(AgainFcoeLuns(), AgainFcoeRead, "VtStore FC Disk ");
  const VtDM_UINT32 eth3 = AgainEth3();
  ASSERT_NE(0u, iscsiFirst);
  ASSERT_NE(0u, fcoeFirst);
  ASSERT_NE(0u, eth3);
  // Each read finds its LUN anew by its device name (a refresh of the host
  // makes the LUNs anew, with handles of their own).
  const std::string iscsiNode = AgainDeviceName(iscsiFirst, AgainIscsiInfo);
  const std::string fcoeNode = AgainDeviceName(fcoeFirst, VtDM_GetFCoELunInfosByHandle);
  ASSERT_FALSE(iscsiNode.empty());
  ASSERT_FALSE(fcoeNode.empty());
  auto iscsiLun = [&]() -> VtDM_UINT32 {
    for (VtDM_UINT32 l : AgainIscsiLuns())
      if (AgainDeviceName(l, AgainIscsiInfo) == iscsiNode) return l;
    return 0;
  };
  auto fcoeLun = [&]() -> VtDM_UINT32 {
    for (VtDM_UINT32 l : AgainFcoeLuns())
      if (AgainDeviceName(l, VtDM_GetFCoELunInfosByHandle) == fcoeNode) return l;
    return 0;
  };
  // An iSCSI LUN is read again when its target is refreshed.
  auto iscsiTarget = [&]() -> VtDM_UINT32 {
    const VtDM_UINT32 lun = iscsiLun();
    for (VtDM_UINT32 t : Children(VtDM_GetHostiSCSITargetHandles, AgainHost()))
      for (VtDM_UINT32 l : Children(VtDM_GetiSCSILunHandles, t))
        if (l == lun) return t;
    return 0;
  };
  // An FCoE LUN's record and volumes are kept for the operation under way:
  // the refresh of any object begins the next one (here eth3's function,
  // which holds no FCoE LUN).
  auto otherObject = [&] { return eth3; };
  auto iscsiRead = [&] { return AgainIscsiRead(iscsiLun()); };
  auto fcoeRead = [&] { return AgainFcoeRead(fcoeLun()); };

  // Each row: what it reads, the object whose own refresh is the next
  // operation, the other process's change to its first and its second
  // value, and the values: as the host holds it, after the refresh of the
  // object, after the refresh of the host.
  struct Row {
    const char* what;
    std::function<std::string()> read;
    std::function<VtDM_UINT32()> object;
    std::function<bool(int)> change;  // run by the other process
    std::string before, first, second;
  };
  const std::string scsi = root + "/sim/scsi/";
  auto writes = [](const std::string& path, const std::string& one, const std::string& two) {
    return [=](int step) { return AgainWrite(path, step == 1 ? one : two); };
  };
  const Row rows[] = {
      {"the host's name", AgainHostName, AgainHost,
       writes(root + "/proc/sys/kernel/hostname", "demo-renamed\n", "demo-again\n"), "demo-host", "demo-renamed",
       "demo-again"},
      {"an iSCSI LUN's capacity", [&] { return iscsiRead().substr(0, 18); }, iscsiTarget,
       writes(scsi + "2:0:0:0/size", "30720\n", "51200\n"), "VtStore Disk 10240", "VtStore Disk 30720",
       "VtStore Disk 51200"},
      {"an iSCSI LUN's product", [&] { return iscsiRead().substr(0, 12); }, iscsiTarget,
       writes(scsi + "2:0:0:0/product", "VtStore Disc\n", "VtStore Dusk\n"), "VtStore Disk", "VtStore Disc",
       "VtStore Dusk"},
      {"an iSCSI LUN's volumes", [&] { return iscsiRead().substr(19); }, iscsiTarget,
       writes(scsi + "2:0:0:0/lsblk", "sdb 8:16 \nsdb1 8:17 /data2\n", "sdb 8:16 \nsdb1 8:17 /data3\n"), "/data",
       "/data2", "/data3"},
      {"an FCoE LUN's capacity", [&] { return fcoeRead().substr(0, 21); }, otherObject,
       writes(scsi + "5:0:0:0/size", "40960\n", "61440\n"), "VtStore FC Disk 20480", "VtStore FC Disk 40960",
       "VtStore FC Disk 61440"},
      {"an FCoE LUN's product", [&] { return fcoeRead().substr(0, 15); }, otherObject,
       writes(scsi + "5:0:0:0/product", "VtStore FC Disc\n", "VtStore FC Dusk\n"), "VtStore FC Disk",
       "VtStore FC Disc", "VtStore FC Dusk"},
      {"a function's MTU", [&] { return std::to_string(AgainMtu(eth3)); }, [&] { return eth3; },
       [&](int step) {
         std::string err;
         return vtdm::SetSimState(root, "eth3", "mtu", step == 1 ? "3000" : "3500", &err);
       },
       "9000", "3000", "3500"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_EQ(r.before, r.read()) << "the first operation reads the host's value";
    ASSERT_NO_FATAL_FAILURE(InAnotherProcess([&] { return r.change(1); }));
    EXPECT_EQ(r.before, r.read()) << "kept within the operation";
    ASSERT_EQ(VtDM_eOk, VtDM_Refresh(r.object(), 0xFFFFFFFF)) << "object " << r.object();
    EXPECT_EQ(r.first, r.read()) << "read afresh after a refresh of the object";
    ASSERT_NO_FATAL_FAILURE(InAnotherProcess([&] { return r.change(2); }));
    EXPECT_EQ(r.first, r.read()) << "kept within the operation";
    ASSERT_EQ(VtDM_eOk, VtDM_Refresh(AgainHost(), 0xFFFFFFFF));
    EXPECT_EQ(r.second, r.read()) << "read afresh after a refresh of the host";
  }
}

}  // namespace
