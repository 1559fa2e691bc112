// Every counted list of the host API that the agent serves, asked through
// the agent with no room, with room for one record less than the list holds,
// with exactly enough and with one more: the records the room holds are the
// first of the whole list, byte for byte, nothing past them is written (a
// record behind the room stays as it was, and AddressSanitizer watches the
// heap around each record and the pointer array), the count comes back as
// the number of entries and the answer does not depend on the room. The
// agent serves a demo host of this test's own, given longer lists than the
// demo's: three virtual functions on the Zr4's first function and two more
// iface files on eth1's iSCSI device.
#include "ApiTestUtil.h"
#include "HostApi.h"
#include "HostApiFCoE.h"
#include "HostApiIscsiDevice.h"
#include "AgentProcess.h"
#include "SimHost.h"
#include "SysRoot.h"
#include "TestRoot.h"
#include "RemoteTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using remote_test::List;
using remote_test::Local;
using remote_test::Remote;
using remote_test::V;

// The Zr4's first function (eth5): three virtual functions enabled, as the
// kernel shows them after "echo 3 > sriov_numvfs".
constexpr uint32_t kVfs = 3;

// The demo host on a root of this test's own, with the longer lists; the
// iface files are written through the library there, as a utility on that
// machine would, before any agent starts.
const std::string& ShortListRoot() {
  static const std::string root = [] {
    const std::string r = vtdm_test::BuildHost("demo");
    vtdm_test::WriteText(r + "/sys/bus/pci/devices/0000:05:00.0/sriov_numvfs", std::to_string(kVfs) + "\n");
    remote_test::LibraryOn(r, [](uint32_t hostId) {
      const std::vector<uint32_t> devices = remote_test::IscsiDevices(hostId);
      EXPECT_FALSE(devices.empty());
      if (devices.empty()) return 0;
      GAM_ISCSI_IFACE_INFO_EX one = remote_test::StaticIface("kzx2i.short1", "192.168.20.61");
      GAM_ISCSI_IFACE_INFO_EX two = remote_test::StaticIface("kzx2i.short2", "192.168.20.62");
      GAM_ISCSI_IFACE_INFO_EX* list[] = {&one, &two};
      EXPECT_EQ(0, GAM_SetiSCSIIFaceFileInfo(devices[0], 2, list));
      return 0;
    });
    return r;
  }();
  return root;
}

// One counted list on one object: fill(count, records) is the host API's
// call with the count protocol; `described` is the number of entries the
// host's description and this test's additions give (0: not described,
// then at least two are asked for).
struct CountedList {
  std::string what;
  size_t size = 0;  // of one record
  std::function<GAM_STATUS(uint32_t*, void**)> fill;
  uint32_t described = 0;
};

template <class R>
CountedList Counted(std::string what, std::function<GAM_STATUS(uint32_t*, R**)> call, uint32_t described = 0) {
  CountedList l;
  l.what = std::move(what);
  l.size = sizeof(R);
  l.fill = [call](uint32_t* count, void** records) { return call(count, reinterpret_cast<R**>(records)); };
  l.described = described;
  return l;
}

template <class R>
CountedList Counted(std::string what, GAM_STATUS (*call)(uint32_t, uint32_t*, R**), uint32_t handle,
                    uint32_t described = 0) {
  return Counted<R>(std::move(what), [call, handle](uint32_t* count, R** records) {
    return call(handle, count, records);
  }, described);
}

constexpr unsigned char kUntouched = 0xA5;

// Records of one size, each its own heap block, and the pointer array the
// count protocol takes: the first `zeroed` records cleared, the others (the
// room past the list and one record behind the room) filled with a mark.
struct Room {
  std::vector<std::unique_ptr<unsigned char[]>> records;
  std::vector<void*> pointers;
  Room(size_t size, uint32_t room, uint32_t zeroed) {
    for (uint32_t i = 0; i <= room; ++i) {
      records.emplace_back(new unsigned char[size]);
      memset(records.back().get(), i < zeroed ? 0 : kUntouched, size);
      pointers.push_back(records.back().get());
    }
  }
};

bool Untouched(const unsigned char* record, size_t size) {
  return std::all_of(record, record + size, [](unsigned char c) { return c == kUntouched; });
}

// The whole list, then the list asked with each room.
void AskEveryRoom(const CountedList& l) {
  SCOPED_TRACE(l.what);
  uint32_t total = 0;
  const GAM_STATUS counted = l.fill(&total, nullptr);
  if (l.described != 0)
    ASSERT_EQ(l.described, total);
  else
    ASSERT_GE(total, 2u) << "a list to be asked with a shorter array";
  Room whole(l.size, total, total);
  uint32_t count = total;
  const GAM_STATUS status = l.fill(&count, whole.pointers.data());
  EXPECT_EQ(counted, status);
  ASSERT_EQ(total, count);
  EXPECT_TRUE(Untouched(whole.records[total].get(), l.size));

  const uint32_t rooms[] = {0, total - 1, total, total + 1};
  for (uint32_t room : rooms) {
    SCOPED_TRACE("room for " + std::to_string(room));
    const uint32_t written = std::min(room, total);
    Room asked(l.size, room, written);
    uint32_t n = room;
    EXPECT_EQ(status, l.fill(&n, asked.pointers.data()));
    EXPECT_EQ(total, n);
    for (uint32_t i = 0; i < written; ++i)
      EXPECT_EQ(0, memcmp(whole.records[i].get(), asked.records[i].get(), l.size)) << "record " << i;
    for (uint32_t i = written; i <= room; ++i)
      EXPECT_TRUE(Untouched(asked.records[i].get(), l.size)) << "record " << i << " past the room or the list";
  }
}

// The handle lists, kept by the host API from what the agent reported.
void AskEveryHandleRoom(const char* what, GAM_STATUS (*list)(uint32_t, uint32_t*, uint32_t*), uint32_t parent,
                        uint32_t described) {
  SCOPED_TRACE(what);
  const std::vector<uint32_t> whole = List(list, parent);
  ASSERT_EQ(described, whole.size());
  for (uint32_t room : {0u, described - 1, described, described + 1}) {
    SCOPED_TRACE("room for " + std::to_string(room));
    std::vector<uint32_t> handles(room + 1, 0xEEEEEEEE);
    uint32_t n = room;
    EXPECT_EQ(0, list(parent, &n, handles.data()));
    EXPECT_EQ(described, n);
    const uint32_t written = std::min(room, described);
    EXPECT_EQ(std::vector<uint32_t>(whole.begin(), whole.begin() + written),
              std::vector<uint32_t>(handles.begin(), handles.begin() + written));
    for (uint32_t i = written; i <= room; ++i) EXPECT_EQ(0xEEEEEEEE, handles[i]) << i;
  }
}

class ShortArrayRoads : public remote_test::RoadsTest {};

// The function at a PCI bus and function number, 0 when there is none.
uint32_t FunctionAt(uint32_t hostId, uint32_t bus, uint32_t number) {
  for (uint32_t f : List(GAM_GetAllFunctionHandlesByHost, hostId)) {
    GAM_FunctionInfo info;
    memset(&info, 0, sizeof info);
    if (GAM_GetFunctionInfosByHandle(f, &info) == 0 && info.BusNo == bus && info.FunctionNo == number) return f;
  }
  return 0;
}

// The enumerated parameter of an object with the most values.
std::string WidestEnum(GAM_STATUS (*get)(uint32_t, uint32_t*, GAM_ADVANCED_PARAM_INFO**), uint32_t handle) {
  uint32_t n = 0;
  get(handle, &n, nullptr);
  remote_test::Records<GAM_ADVANCED_PARAM_INFO> params(n);
  get(handle, &n, params.data());
  std::string widest;
  uint32_t most = 0;
  for (const GAM_ADVANCED_PARAM_INFO& p : params.records) {
    if (p.Type != VtDM_kEnumParam) continue;
    uint32_t values = 0;
    GAM_GetEnumParamValuesDesc_V2(handle, p.Name, &values, nullptr);
    if (values > most) {
      most = values;
      widest = p.Name;
    }
  }
  return widest;
}

TEST_F(ShortArrayRoads, EveryCountedListTheAgentServesWritesOnlyTheRoomAndCountsTheWholeList) {
  const std::string root = ShortListRoot();
  vtlx_test::AgentProcess agent(root);
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const uint32_t hostId = Connect(Remote());

  const uint32_t zr4 = FunctionAt(hostId, 5, 0);
  ASSERT_NE(0u, zr4);
  const std::vector<uint32_t> nics = List(GAM_GetNdisHandles, zr4);
  ASSERT_EQ(1u, nics.size());
  const std::vector<uint32_t> adapters = List(GAM_GetAdapterHandles, hostId);
  // The Zr4 adapter: the one of the function's port.
  uint32_t zr4Adapter = 0, zr4Port = 0;
  for (uint32_t a : adapters)
    for (uint32_t p : List(GAM_GetPhyPortHandles, a))
      for (uint32_t f : List(GAM_GetFunctionHandles, p))
        if (f == zr4) {
          zr4Adapter = a;
          zr4Port = p;
        }
  ASSERT_NE(0u, zr4Adapter);
  const std::vector<uint32_t> iscsi = remote_test::IscsiDevices(hostId);
  ASSERT_FALSE(iscsi.empty());
  // The iSCSI boot target of eth1's device and the FCoE disks of eth3's.
  uint32_t hostTargets = GAM_MAX_HANDLES;
  std::vector<uint32_t> targets(GAM_MAX_HANDLES, 0);
  ASSERT_EQ(0, GAM_GetHostiSCSITargetHandles(hostId, &hostTargets, targets.data()));
  ASSERT_GE(hostTargets, 1u);
  std::vector<uint32_t> luns;
  for (uint32_t f : List(GAM_GetAllFunctionHandlesByHost, hostId))
    for (uint32_t fcoe : List(GAM_GetFCoEHandles, f))
      for (uint32_t vn : List(GAM_GetVNPortHandles, fcoe))
        for (uint32_t t : List(GAM_GetFCoETargetHandles, vn))
          for (uint32_t lun : List(GAM_GetFCoELunHandles, t)) luns.push_back(lun);
  ASSERT_EQ(2u, luns.size()) << "the two disks of eth3's fabric";
  const std::string functionEnum = WidestEnum(GAM_GetAdvancedParams, zr4);
  ASSERT_FALSE(functionEnum.empty());

  const std::vector<CountedList> lists = {
      Counted("advanced parameters of a function", GAM_GetAdvancedParams, zr4),
      Counted("advanced parameters of a NIC device", GAM_GetAdvancedParams, nics[0]),
      // No adapter of the demo has parameters of its own; the port's list is
      // read by the same live request as an adapter's.
      Counted("advanced parameters of a port", GAM_GetPortAdvancedParams, zr4Port),
      Counted<GAM_ENUM_VALUE_DESC_PAIR>("values of " + functionEnum,
                                        [&](uint32_t* count, GAM_ENUM_VALUE_DESC_PAIR** pairs) {
                                          return GAM_GetEnumParamValuesDesc(zr4, functionEnum.c_str(), count, pairs);
                                        }),
      Counted<GAM_ENUM_VALUE_DESC_PAIR_V2>("values of " + functionEnum + " (second form)",
                                           [&](uint32_t* count, GAM_ENUM_VALUE_DESC_PAIR_V2** pairs) {
                                             return GAM_GetEnumParamValuesDesc_V2(zr4, functionEnum.c_str(), count,
                                                                                  pairs);
                                           }),
      // the Zr4's VPD (demo.host's vpd line of eth5): its product name and
      // its four keywords
      Counted("VPD of an adapter", GAM_GetVPDInfo, zr4Adapter, 5),
      Counted("firmware of the Zr4", GAM_GetFirmwareInfo, zr4Adapter),
      Counted("virtual functions", GAM_GetSRIOVVFInfo, zr4, kVfs),
      Counted("virtual functions' counters", GAM_GetSRIOVVFStats, zr4, kVfs),
      // eth5: ipv4=192.168.50.11/24 ipv6=fd00:50::11/64
      Counted("addresses of eth5", GAM_GetNdisIPAddresses, nics[0], 2),
      Counted<GAM_NDIS_STATS_INFO_V2>("named counters of eth5",
                                      [&](uint32_t* count, GAM_NDIS_STATS_INFO_V2** stats) {
                                        return GAM_GetNdisStatsInfo_V2(hostId, nics[0], count, stats);
                                      }),
      Counted("volumes of the second FC disk", GAM_GetFCoELunVolumeInfos, luns[1]),
      Counted("persistent logins of the boot target", GAM_GetiSCSITargetPersistentLoginInfos, targets[0], 1),
      // eth1's boot iface and the two of this test
      Counted("iface files of eth1's device", GAM_GetiSCSIIFaceFileInfo, iscsi[0], 3),
      Counted("iface files of eth1's device (second form)", GAM_GetiSCSIIFaceFileInfoEx, iscsi[0], 3),
  };
  for (const CountedList& l : lists) AskEveryRoom(l);

  // demo.host: five adapters, the Zr4's two ports.
  AskEveryHandleRoom("adapters", GAM_GetAdapterHandles, hostId, 5);
  AskEveryHandleRoom("ports of the Zr4", GAM_GetPhyPortHandles, zr4Adapter, 2);
  uint32_t h = hostId;
  GAM_DisconnectHost(&h);
}

}  // namespace
