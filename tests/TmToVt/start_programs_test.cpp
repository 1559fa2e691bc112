// What a start-up of the library costs the host, counted by the simulated
// host's stand-ins (each appends its argument vector to sim/log/<program>.log):
// a start-up on a demo host that was started before runs few programs and
// rewrites none of the persisted parameter files; a LUN's inquiry is asked
// once per discovery, and a refresh asks again and sees what changed. A
// start-up discovers the host once, and reports a recorded parameter it has
// set again as the device now has it.
#include "AdapterInfo.h"
#include "AdvParams.h"
#include "ApiTestUtil.h"
#include "SeamRecorder.h"
#include "SimHost.h"
#include "TestRoot.h"
#include "Vtmapi.h"

#include <linux/sockios.h>

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vtdm_test::Children;
using vtdm_test::DirEntries;
using vtdm_test::FieldText;
using vtdm_test::ReadText;

// The lines of every stand-in's log, by program.
std::map<std::string, std::vector<std::string>> ProgramLog(const std::string& root) {
  std::map<std::string, std::vector<std::string>> runs;
  const std::string dir = root + "/sim/log";
  for (const std::string& name : DirEntries(dir, "")) {
    std::istringstream lines(ReadText(dir + "/" + name));
    std::string line;
    while (std::getline(lines, line)) runs[name].push_back(line);
  }
  return runs;
}

size_t Runs(const std::map<std::string, std::vector<std::string>>& log) {
  size_t n = 0;
  for (const auto& program : log) n += program.second.size();
  return n;
}

// Every file below the folder of the persisted parameters, with its inode.
std::map<std::string, ino_t> PersistedFiles(const std::string& root) {
  std::map<std::string, ino_t> files;
  const std::string base = root + "/opt/Veltrin_Corporation/vtmapilnx";
  for (const std::string& mac : DirEntries(base, "")) {
    for (const std::string& name : DirEntries(base + "/" + mac, "")) {
      struct stat st;
      if (stat((base + "/" + mac + "/" + name).c_str(), &st) == 0) files[mac + "/" + name] = st.st_ino;
    }
  }
  return files;
}

// The handles of every FCoE LUN of the host.
std::vector<VtDM_UINT32> FcoeLuns() {
  std::vector<VtDM_UINT32> luns;
  for (const vtdm_test::PortFunction& pf : vtdm_test::AllFunctions())
    for (VtDM_UINT32 d : Children(VtDM_GetFCoEHandles, pf.function))
      for (VtDM_UINT32 v : Children(VtDM_GetVNPortHandles, d))
        for (VtDM_UINT32 t : Children(VtDM_GetFCoETargetHandles, v))
          for (VtDM_UINT32 l : Children(VtDM_GetFCoELunHandles, t)) luns.push_back(l);
  return luns;
}

std::string ProductOf(VtDM_UINT32 lun) {
  VtDM_LUN_R_INFO info;
  memset(&info, 0, sizeof info);
  info.Version = 1;
  if (VtDM_GetFCoELunInfosByHandle(lun, &info) != VtDM_eOk) return "<failed>";
  return FieldText(info.ProductId, sizeof info.ProductId);
}

// The product text of every LUN the simulated host serves.
void SetProducts(const std::string& root, const std::string& product) {
  for (const std::string& hctl : DirEntries(root + "/sim/scsi", ""))
    vtdm_test::WriteText(root + "/sim/scsi/" + hctl + "/product", product + "\n");
}

// The handles of every iSCSI LUN the host's targets have.
std::vector<VtDM_UINT32> IscsiLuns() {
  std::vector<VtDM_UINT32> luns;
  for (VtDM_UINT32 t : Children(VtDM_GetHostiSCSITargetHandles, 0))
    for (VtDM_UINT32 l : Children(VtDM_GetiSCSILunHandles, t)) luns.push_back(l);
  return luns;
}

// The records of the LUNs of one kind, read as a client listing them does.
void ReadLunRecords(bool fcoe, std::vector<VtDM_UINT32> luns) {
  std::vector<VtDM_LUN_R_INFO> records(luns.size());
  std::vector<VtDM_LUN_R_INFO*> pointers;
  for (VtDM_LUN_R_INFO& r : records) {
    memset(&r, 0, sizeof r);
    r.Version = 1;
    pointers.push_back(&r);
  }
  const auto n = static_cast<VtDM_UINT32>(luns.size());
  EXPECT_EQ(VtDM_eOk, fcoe ? VtDM_GetFCoELunInfos(n, luns.data(), pointers.data())
                           : VtDM_GetiSCSILunInfos(n, luns.data(), pointers.data()));
}

// The number of volumes of each LUN of one kind.
void ReadLunVolumeCounts(bool fcoe, const std::vector<VtDM_UINT32>& luns) {
  for (VtDM_UINT32 l : luns) {
    VtDM_UINT32 n = 0;
    EXPECT_EQ(VtDM_eOk, fcoe ? VtDM_GetFCoELunVolumeInfos(l, &n, nullptr) : VtDM_GetiSCSILunVolumeInfos(l, &n, nullptr));
  }
}

// Runs of the LUN programs by program: inquiry, capacity, volumes.
struct LunRuns {
  size_t inquiries, capacities, volumeLists;
};

LunRuns CountLunRuns(const std::string& root) {
  auto log = ProgramLog(root);
  return {log["sg_inq.log"].size(), log["sg_readcap.log"].size(), log["lsblk.log"].size()};
}

// Reads the advanced parameters of a function, as a client listing them does.
void ReadAdvancedParams(VtDM_UINT32 function) {
  VtDM_UINT32 n = 0;
  if (VtDM_GetAdvancedParams(function, &n, nullptr) != VtDM_eOk || n == 0) return;
  std::vector<VtDM_ADVANCED_PARAM_INFO> params(n);
  std::vector<VtDM_ADVANCED_PARAM_INFO*> pointers;
  for (VtDM_ADVANCED_PARAM_INFO& p : params) {
    memset(&p, 0, sizeof p);
    p.Version = 1;
    pointers.push_back(&p);
  }
  VtDM_GetAdvancedParams(function, &n, pointers.data());
}

// The MTU of every NIC device by the interface name its function has in the
// demo description.
std::map<std::string, VtDM_UINT32> NdisMtus() {
  std::map<std::string, VtDM_UINT32> out;
  const std::vector<vtdm_test::DemoFunction> all = vtdm_test::DemoFunctions();
  for (const vtdm_test::PortFunction& pf : vtdm_test::AllFunctions())
    for (VtDM_UINT32 d : Children(VtDM_GetNdisHandles, pf.function)) {
      VtDM_NDIS_R_INFO info;
      memset(&info, 0, sizeof info);
      info.Version = 1;
      VtDM_NDIS_R_INFO* record = &info;
      if (VtDM_GetNdisInfo(1, &d, &record) != VtDM_eOk) continue;
      const vtdm_test::DemoFunction* df =
          vtdm_test::DemoFunctionOf(all, FieldText(info.InstanceId, sizeof info.InstanceId));
      if (df != nullptr && !df->ifname.empty()) out[df->ifname] = info.MTU;
    }
  return out;
}

VtDM_UINT32 HostHandle() {
  VtDM_HostInfo info;
  memset(&info, 0, sizeof info);
  info.Version = 1;
  return VtDM_GetHostInfo(&info) == VtDM_eOk ? info.Handle : 0;
}

// The library's own record of an interface; false when it has none.
bool LibraryRecord(const char* ifname, ADAPTER_INFO* out) {
  for (ADAPTER_INFO* a = tmapi.phy_list; a != nullptr; a = a->next)
    if (strcmp(a->service_name, ifname) == 0) {
      *out = *a;
      return true;
    }
  return false;
}

}  // namespace

TEST(StartPrograms, StartUpDiscoversTheHostOnceAndARefreshAgain) {
  vtdm_test::ScopedHost host("demo");
  // One discovery of the library alone lists the interfaces this often.
  int once = 0;
  {
    vtdm_test::SeamRecorder rec;
    ASSERT_EQ(0u, VtmapiInitializeEx(1));
    once = rec.IoctlCount(SIOCGIFCONF);
    ASSERT_EQ(0u, VtmapiUninitialize());
  }
  ASSERT_GT(once, 0);
  vtdm_test::SeamRecorder rec;
  ASSERT_EQ(VtDM_eOk, VtDM_Initialize(1, 1));
  EXPECT_EQ(once, rec.IoctlCount(SIOCGIFCONF)) << "the start-up discovers the host once";
  const VtDM_UINT32 demoMtu = vtdm_test::DemoPort("eth1")->mtu;
  EXPECT_EQ(demoMtu, NdisMtus()["eth1"]);

  // A refresh discovers the host anew and sees what changed meanwhile.
  std::string err;
  ASSERT_TRUE(vtdm::SetSimState(host.root(), "eth1", "mtu", std::to_string(demoMtu + 1000), &err)) << err;
  rec.Clear();
  ASSERT_EQ(VtDM_eOk, VtDM_Refresh(HostHandle(), 0xFFFFFFFF));
  EXPECT_EQ(once, rec.IoctlCount(SIOCGIFCONF));
  EXPECT_EQ(demoMtu + 1000, NdisMtus()["eth1"]);
  ASSERT_EQ(VtDM_eOk, VtDM_UnInitialize());
}

TEST(StartPrograms, StartUpReportsARestoredParameterAsTheDeviceNowHasIt) {
  vtdm_test::ScopedHost host("demo");
  vtdm_test::ScopedFakeClock clock;  // the restore waits for the link
  const std::string before = std::to_string(vtdm_test::DemoPort("eth1")->mtu);
  const std::string recorded = before == "4000" ? "5000" : "4000";
  // The parameter is recorded through the library, then the device loses it
  // behind the library's back.
  ASSERT_EQ(0u, VtmapiInitializeEx(1));
  ADAPTER_INFO eth1;
  ASSERT_TRUE(LibraryRecord("eth1", &eth1));
  ASSERT_EQ(0, SetCurrentVal(&eth1, "JumboPacket", recorded.c_str()));
  ASSERT_EQ(0u, VtmapiUninitialize());
  std::string err;
  ASSERT_TRUE(vtdm::SetSimState(host.root(), "eth1", "mtu", before, &err)) << err;

  // The library's start sets it again and lists the device as it now is.
  ASSERT_EQ(0u, VtmapiInitializeEx(1));
  EXPECT_EQ(recorded, vtdm::GetSimState(host.root(), "eth1", "mtu")) << "set again on the device";
  ASSERT_TRUE(LibraryRecord("eth1", &eth1));
  EXPECT_EQ(std::stoul(recorded), eth1.mtu);
  ASSERT_EQ(0u, VtmapiUninitialize());
  ASSERT_TRUE(vtdm::SetSimState(host.root(), "eth1", "mtu", before, &err)) << err;

  ASSERT_EQ(VtDM_eOk, VtDM_Initialize(1, 1));
  EXPECT_EQ(recorded, vtdm::GetSimState(host.root(), "eth1", "mtu")) << "set again on the device";
  EXPECT_EQ(std::stoul(recorded), NdisMtus()["eth1"]) << "the start-up reports the device's value";
  ASSERT_EQ(VtDM_eOk, VtDM_UnInitialize());
}

TEST(StartPrograms, UsedDemoHostStartsWithFewProgramsAndRewritesNothing) {
  vtdm_test::ScopedHost host("demo");
  ASSERT_EQ(VtDM_eOk, VtDM_Initialize(1, 1));
  // Used: every function's advanced parameters were read (and recorded).
  for (VtDM_UINT32 a : Children(VtDM_GetAdapterHandles, 0))
    for (VtDM_UINT32 p : Children(VtDM_GetPhyPortHandles, a))
      for (VtDM_UINT32 f : Children(VtDM_GetFunctionHandles, p)) ReadAdvancedParams(f);
  ASSERT_EQ(VtDM_eOk, VtDM_UnInitialize());
  const std::map<std::string, ino_t> before = PersistedFiles(host.root());
  ASSERT_FALSE(before.empty()) << "the first start-up records the advanced parameters";
  vtdm_test::RemoveTree(host.root() + "/sim/log");

  ASSERT_EQ(VtDM_eOk, VtDM_Initialize(1, 1));
  const auto log = ProgramLog(host.root());
  ASSERT_EQ(VtDM_eOk, VtDM_UnInitialize());
  // The kernel's names are asked; no LUN is asked anything before its
  // record is.
  ASSERT_EQ(1u, log.count("uname.log"));
  for (const char* program : {"sg_inq.log", "sg_readcap.log", "lsblk.log"})
    EXPECT_EQ(0u, log.count(program)) << program;
  std::string all;
  for (const auto& program : log) all += program.first + ": " + std::to_string(program.second.size()) + "\n";
  EXPECT_LE(Runs(log), 45u) << all;
  // Nothing the library asks once per discovery was asked twice.
  for (const char* program : {"sg_inq.log", "sg_readcap.log", "lsblk.log", "uname.log"}) {
    if (log.count(program) == 0) continue;
    const std::vector<std::string>& lines = log.at(program);
    EXPECT_EQ(lines.size(), std::set<std::string>(lines.begin(), lines.end()).size()) << program;
  }
  // Every persisted file is the one that was there: none was replaced.
  EXPECT_EQ(before, PersistedFiles(host.root()));
}

TEST(StartPrograms, RefreshAsksTheLunsAgain) {
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, +api.status);
  std::vector<VtDM_UINT32> luns = FcoeLuns();
  ASSERT_FALSE(luns.empty());
  for (VtDM_UINT32 l : luns) EXPECT_EQ("VtStore FC Disk", ProductOf(l));

  // Within the discovery the inquiry stands: reading again runs nothing.
  SetProducts(api.root(), "Changed Disk");
  const size_t asked = ProgramLog(api.root())["sg_inq.log"].size();
  for (VtDM_UINT32 l : luns) ProductOf(l);
  EXPECT_EQ(asked, ProgramLog(api.root())["sg_inq.log"].size());

  // A refresh of the host, and one of a single FCoE device, see the change.
  struct Case {
    const char* what;
    const char* product;
  } cases[] = {{"host", "Changed Disk"}, {"device", "Other Disk"}};
  for (const Case& c : cases) {
    SetProducts(api.root(), c.product);
    VtDM_HostInfo info;
    memset(&info, 0, sizeof info);
    info.Version = 1;
    ASSERT_EQ(VtDM_eOk, VtDM_GetHostInfo(&info));
    VtDM_UINT32 target = info.Handle;
    if (std::string(c.what) == "device") {
      for (VtDM_UINT32 a : Children(VtDM_GetAdapterHandles, 0))
        for (VtDM_UINT32 p : Children(VtDM_GetPhyPortHandles, a))
          for (VtDM_UINT32 f : Children(VtDM_GetFunctionHandles, p))
            for (VtDM_UINT32 d : Children(VtDM_GetFCoEHandles, f)) target = d;
      ASSERT_NE(0u, target);
    }
    ASSERT_EQ(VtDM_eOk, VtDM_Refresh(target, 0xFFFFFFFF)) << c.what;
    luns = FcoeLuns();
    ASSERT_FALSE(luns.empty()) << c.what;
    bool changed = false;
    for (VtDM_UINT32 l : luns) changed = changed || ProductOf(l) == c.product;
    EXPECT_TRUE(changed) << c.what;
  }
}

// A LUN's programs run the first time its record, or its volumes, are asked,
// once, and again after a refresh; making the LUNs and listing their handles
// runs none. The demo host's boot session reaches a disk with a block device
// and a tape without one; its FCoE target two disks.
TEST(StartPrograms, LunProgramsRunWhenTheirAnswersAreAsked) {
  struct Case {
    const char* what;
    bool fcoe;
    LunRuns record;   // runs to read every LUN's record
    size_t volumes;   // runs to count every LUN's volumes
  } cases[] = {{"iSCSI", false, {2, 1, 0}, 1}, {"FCoE", true, {2, 2, 0}, 2}};
  for (const Case& c : cases) {
    vtdm_test::ApiOnHost api;
    ASSERT_EQ(VtDM_eOk, +api.status) << c.what;
    vtdm_test::RemoveTree(api.root() + "/sim/log");
    const std::vector<VtDM_UINT32> luns = c.fcoe ? FcoeLuns() : IscsiLuns();
    ASSERT_EQ(2u, luns.size()) << c.what;
    LunRuns runs = CountLunRuns(api.root());
    EXPECT_EQ(0u, runs.inquiries + runs.capacities + runs.volumeLists) << c.what << ": listing the LUNs";

    for (int pass = 0; pass < 2; ++pass) {
      ReadLunRecords(c.fcoe, luns);
      runs = CountLunRuns(api.root());
      EXPECT_EQ(c.record.inquiries, runs.inquiries) << c.what << " pass " << pass;
      EXPECT_EQ(c.record.capacities, runs.capacities) << c.what << " pass " << pass;
      EXPECT_EQ(0u, runs.volumeLists) << c.what << " pass " << pass << ": the records list no volumes";
    }
    for (int pass = 0; pass < 2; ++pass) {
      ReadLunVolumeCounts(c.fcoe, luns);
      runs = CountLunRuns(api.root());
      EXPECT_EQ(c.volumes, runs.volumeLists) << c.what << " pass " << pass;
      EXPECT_EQ(c.record.inquiries, runs.inquiries) << c.what << " pass " << pass << ": the record read before serves";
    }

    // A refresh of the host asks no LUN; the records read after it are asked
    // again, once.
    vtdm_test::RemoveTree(api.root() + "/sim/log");
    VtDM_HostInfo info;
    memset(&info, 0, sizeof info);
    info.Version = 1;
    ASSERT_EQ(VtDM_eOk, VtDM_GetHostInfo(&info)) << c.what;
    ASSERT_EQ(VtDM_eOk, VtDM_Refresh(info.Handle, 0xFFFFFFFF)) << c.what;
    const std::vector<VtDM_UINT32> again = c.fcoe ? FcoeLuns() : IscsiLuns();
    ASSERT_EQ(luns, again) << c.what;
    runs = CountLunRuns(api.root());
    EXPECT_EQ(0u, runs.inquiries + runs.capacities + runs.volumeLists) << c.what << ": the refresh";
    ReadLunRecords(c.fcoe, again);
    ReadLunRecords(c.fcoe, again);
    runs = CountLunRuns(api.root());
    EXPECT_EQ(c.record.inquiries, runs.inquiries) << c.what << " after the refresh";
    EXPECT_EQ(c.record.capacities, runs.capacities) << c.what << " after the refresh";
    EXPECT_EQ(0u, runs.volumeLists) << c.what << " after the refresh";
  }
}
