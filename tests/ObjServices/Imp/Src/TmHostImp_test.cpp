// The host on simulated hosts: start-up with the library's locked answers,
// adapters grouped by PCI location with handles from their paths, refresh
// with and without rebuilding, lookups, counts and the MAC list.
#include "TmHostImp.h"

#include "TmHost.h"
#include "TmPhysicalAdapter.h"
#include "TmPhysicalPort.h"

#include "TmAdvParams.h"
#include "TmFunction.h"
#include "TmFunctionTypes.h"

#include "HandleMgmt.h"
#include "ModelOnHost.h"
#include "SimAdapter.h"
#include "SysRoot.h"
#include "TestRoot.h"
#include "TraceCapture.h"
#include "Vtmapi.h"
#include "VtmapiApi.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The library's start-up answers as a test scripts them: the next scripted
// status is returned instead of starting the library; with the script used
// up the real library starts. The host tests put this start-up in place of
// the host's (SetTmHostVtmapiStart) and the previous one back when they end.
namespace {
std::vector<U32> gInitScript;
size_t gInitCalls = 0;

U32 ScriptedStart(int unused) {
  ++gInitCalls;
  if (!gInitScript.empty()) {
    U32 status = gInitScript.front();
    gInitScript.erase(gInitScript.begin());
    return status;
  }
  return VtmapiInitializeEx(unused);
}
}  // namespace

struct TmHostImpTestAccess {
  static size_t MacCount(TmHostImp* host) { return host->m_MACAddrList.size(); }
  static TslyString Key(TmHostImp* host, U32 handle, const Vt_ADAPTER_INFO_EX& info) {
    return host->AdapterKey(handle, info);
  }
};

namespace {

using Access = TmHostImpTestAccess;

U32 PathHandle(const std::string& path) {
  return static_cast<U32>(crc32(0xFFFFFFFFL, reinterpret_cast<const Bytef*>(path.data()), path.size()));
}

// A simulated host built from a bundled description and made the root; the
// host singleton is destroyed and the root restored at the end.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(initMutex());  // the handle map, as the library's start-up makes it
    DestroyTmHost();           // a host left by an earlier test of this process
    gInitScript.clear();
    gInitCalls = 0;
    previousStart_ = SetTmHostVtmapiStart(&ScriptedStart);
  }
  void TearDown() override {
    host_ = nullptr;
    model_.reset();
    DestroyTmHost();
    gInitScript.clear();
    SetTmHostVtmapiStart(previousStart_);
  }
  void UseHost(const std::string& name) {
    model_.reset(new vtdm_test::ModelOnHost(name));
    root_ = model_->root();
  }
  TmHost* Start() {
    host_ = GetTmHost();
    return host_;
  }
  TmHostImp* Imp() { return static_cast<TmHostImp*>(host_->impObj()); }

  // Every adapter's and port's handle, in list order.
  std::vector<U32> TreeHandles() {
    std::vector<U32> out;
    for (U16 i = 0; i < host_->GetPhyAdaptersCount(); ++i) {
      TmPhysicalAdapterPtr adapter;
      EXPECT_EQ(eOk, host_->GetPhyAdapter(i, adapter));
      out.push_back(adapter->GetObjHandle());
      for (U16 p = 0; p < adapter->GetPhyPortsCount(); ++p) {
        TmPhysicalPortPtr port;
        EXPECT_EQ(eOk, adapter->GetPhyPort(p, port));
        out.push_back(port->GetObjHandle());
      }
    }
    return out;
  }

  std::unique_ptr<vtdm_test::ModelOnHost> model_;
  std::string root_;
  TmHostPtr host_;
  TmVtmapiStartFn previousStart_ = nullptr;
};

TEST_F(HostTest, LockedLibraryIsRetriedTwelveTimesUnderTheClock) {
  vtdm_test::ScopedFakeClock clock;
  gInitScript.assign(13, VTMAPI_SCM_LOCKED);
  Start();
  ASSERT_NE(nullptr, host_.p);
  EXPECT_EQ(eVtmapiFailedSCMLocked, host_->GetInitStatus());
  EXPECT_EQ(13u, gInitCalls);
  EXPECT_EQ(120000u, clock->slept());
  // The host stays without handle and adapters; later calls do not retry.
  EXPECT_EQ(0u, host_->GetObjHandle());
  EXPECT_EQ(0u, host_->GetPhyAdaptersCount());
  EXPECT_EQ(eVtmapiVersionTooOld, host_->refresh(2));
  TmHostPtr again = GetTmHost();
  EXPECT_EQ(host_.p, again.p);
  EXPECT_EQ(13u, gInitCalls);
}

TEST_F(HostTest, StartFailuresEndInitWithAFailure) {
  const struct {
    std::vector<U32> script;
    ErrorStatus status;
    size_t calls;
    uint64_t sleptMs;
  } cases[] = {
      {{VTMAPI_CREATELOCK_FAILED}, eVtmapiInitFailed, 1, 0},
      // A retry after the locked answer that fails otherwise: not a started host.
      {{VTMAPI_SCM_LOCKED, VTMAPI_CREATELOCK_FAILED}, eVtmapiInitFailed, 2, 10000},
      {{VTMAPI_SCM_LOCKED, VTMAPI_SCM_LOCKED, VTMAPI_MEMALLOC}, eVtmapiInitFailed, 3, 20000},
  };
  for (const auto& c : cases) {
    vtdm_test::ScopedFakeClock clock;
    gInitScript = c.script;
    gInitCalls = 0;
    Start();
    EXPECT_EQ(c.status, host_->GetInitStatus());
    EXPECT_EQ(c.calls, gInitCalls);
    EXPECT_EQ(c.sleptMs, clock->slept());
    EXPECT_EQ(0u, host_->GetPhyAdaptersCount());
    host_ = nullptr;
    DestroyTmHost();
  }
}

// A fake clock that also counts the sleeps of a second or more: waits, not
// the millisecond pacing of NVRAM transfers.
class WaitCountingClock : public vtdm_test::FakeClock {
 public:
  void SleepMs(uint32_t ms) override {
    FakeClock::SleepMs(ms);
    if (ms >= 1000) sleptLong_ += ms;
  }
  uint64_t sleptLong() const { return sleptLong_; }

 private:
  uint64_t sleptLong_ = 0;
};

TEST_F(HostTest, LockedThenStartedBuildsTheTree) {
  UseHost("demo");
  WaitCountingClock waits;
  vtdm::SetClock(&waits);
  struct Restore {
    ~Restore() { vtdm::SetClock(nullptr); }
  } restore;
  WaitCountingClock* clock = &waits;
  gInitScript = {VTMAPI_SCM_LOCKED, VTMAPI_SCM_LOCKED};
  Start();
  EXPECT_EQ(eOk, host_->GetInitStatus());
  EXPECT_EQ(3u, gInitCalls);
  // Two retry waits; building the tree paces its NVRAM reads by a millisecond a transfer.
  EXPECT_EQ(20000u, clock->sleptLong());
  EXPECT_GT(host_->GetPhyAdaptersCount(), 0u);
  EXPECT_EQ(PathHandle(host_->GetId()), host_->GetObjHandle());
}

TEST_F(HostTest, DemoAdaptersByLocationWithHandlesOfTheirPaths) {
  UseHost("demo");
  Start();
  ASSERT_EQ(eOk, host_->GetInitStatus());
  std::string hostId = host_->GetId();
  ASSERT_FALSE(hostId.empty());

  // The library's functions by PCI bus.
  U32 count = 0;
  ASSERT_EQ(0u, VtmapiGetNumPhyNicEx(&count));
  std::vector<U32> handles(count);
  ASSERT_EQ(0u, VtmapiGetAllPhyNicHandles(handles.data(), count));
  std::map<U32, U32> functionsOnBus;
  for (U32 h : handles) {
    Vt_ADAPTER_INFO_EX info;
    memset(&info, 0, sizeof info);
    info.version = 16;
    ASSERT_EQ(0u, VtmapiGetPhyNic(h, &info));
    ++functionsOnBus[info.bus_no];
  }

  std::set<std::string> ids;
  for (U16 i = 0; i < host_->GetPhyAdaptersCount(); ++i) {
    TmPhysicalAdapterPtr adapter;
    ASSERT_EQ(eOk, host_->GetPhyAdapter(i, adapter));
    std::string id = adapter->GetId();
    ids.insert(id);
    EXPECT_EQ(PathHandle(hostId + "/" + id), adapter->GetObjHandle()) << id;
    for (U16 p = 0; p < adapter->GetPhyPortsCount(); ++p) {
      TmPhysicalPortPtr port;
      ASSERT_EQ(eOk, adapter->GetPhyPort(p, port));
      std::string portId = port->GetId();
      EXPECT_EQ(0u, portId.rfind(id + "#", 0)) << portId;
      EXPECT_EQ(PathHandle(hostId + "/" + id + "/" + portId), port->GetObjHandle()) << portId;
    }
  }
  // One adapter per domain, bus and device; the Zr4 family per domain and bus.
  for (const char* id : {"0#2#0", "0#3#0", "0#4#0", "0#5"}) EXPECT_EQ(1u, ids.count(id)) << id;
  for (const std::string& id : ids) EXPECT_NE(0u, id.rfind("0#5#", 0)) << id;  // no Zr4 device key

  TmPhysicalAdapterPtr zr4;
  ASSERT_EQ(eOk, host_->GetPhyAdapter("0#5", zr4));
  EXPECT_EQ(kNIC_TSLYK8YXX, zr4->NicType());
  U32 zr4Functions = 0;
  for (U16 p = 0; p < zr4->GetPhyPortsCount(); ++p) {
    TmPhysicalPortPtr port;
    ASSERT_EQ(eOk, zr4->GetPhyPort(p, port));
    zr4Functions += port->GetFunctionCount();
  }
  EXPECT_EQ(functionsOnBus[5], zr4Functions);
  EXPECT_GE(functionsOnBus[5], 4u);  // two network functions and the storage functions
  ASSERT_EQ(2u, zr4->GetPhyPortsCount());
  // The functions alternate over the two ports, each port's in ascending order.
  for (U16 p = 0; p < 2; ++p) {
    TmPhysicalPortPtr port;
    ASSERT_EQ(eOk, zr4->GetPhyPort(p, port));
    U32 previous = 0;
    for (U16 f = 0; f < port->GetFunctionCount(); ++f) {
      TmFunctionPtr function;
      ASSERT_EQ(eOk, port->GetFunction(f, function));
      Vt_ADAPTER_INFO_EX record;
      ASSERT_EQ(eOk, function->GetVtAdapterInfo(record));
      EXPECT_EQ(p, record.function_no % 2) << record.function_no;
      if (f > 0) {
        EXPECT_LT(previous, record.function_no);
      }
      previous = record.function_no;
    }
  }

  PHYSICAL_ADAPTER_R_INFO info;
  ASSERT_EQ(eOk, zr4->GetPhyAdapterInfo(info));
  EXPECT_EQ(0x1E6Cu, info.VendorID);
  EXPECT_EQ(0x1656u, info.DeviceID);
  EXPECT_STRNE("N/A", info.ASICVersion.GetString());
  EXPECT_STRNE("Unknown", info.ASICVersion.GetString());

  // The demo's Zr4 edition does not split its ports.
  std::vector<ADVANCED_PARAM_INFO> params;
  std::vector<Vt_ENUM_ADVANCED_PARAM_INFO> enums;
  EXPECT_EQ(eFailed, zr4->GetPortModeAdvancedParams(params, enums, false));
  EXPECT_TRUE(params.empty());
}

TEST_F(HostTest, RefreshKeepsOrRebuildsWithEqualHandles) {
  UseHost("demo");
  Start();
  ASSERT_EQ(eOk, host_->GetInitStatus());
  std::vector<U32> before = TreeHandles();
  ASSERT_FALSE(before.empty());
  TmPhysicalAdapterPtr first;
  ASSERT_EQ(eOk, host_->GetPhyAdapter(static_cast<U16>(0), first));
  TmPhysicalAdapter* kept = first;
  U32 refs = first->GetRefCount();

  for (U32 flags : {0u, 1u}) {
    EXPECT_EQ(eOk, host_->refresh(flags));
    EXPECT_EQ(refs, first->GetRefCount()) << flags;
    TmPhysicalAdapterPtr now;
    ASSERT_EQ(eOk, host_->GetPhyAdapter(static_cast<U16>(0), now));
    EXPECT_EQ(kept, now.p) << flags;
    EXPECT_EQ(before, TreeHandles()) << flags;
  }
  first = nullptr;  // the old objects do not survive a rebuild

  for (U32 flags : {2u, 0xFFFFFFFFu}) {
    EXPECT_EQ(eOk, host_->refresh(flags));
    EXPECT_EQ(before, TreeHandles()) << flags;
    // Each handle resolves to the new object of the list.
    TmPhysicalAdapterPtr now;
    ASSERT_EQ(eOk, host_->GetPhyAdapter(static_cast<U16>(0), now));
    void* found = nullptr;
    ASSERT_EQ(OK, lookupHandle(kVtDM_PhysicalDevice, now->GetObjHandle(), &found));
    EXPECT_EQ(static_cast<TmTslyObj*>(now.p), static_cast<TmTslyObj*>(found));
  }
}

TEST_F(HostTest, TwoProcessesComputeTheSameHandles) {
  UseHost("demo");
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    TmHostPtr host = GetTmHost();
    std::vector<U32> handles;
    handles.push_back(host->GetObjHandle());
    for (U16 i = 0; i < host->GetPhyAdaptersCount(); ++i) {
      TmPhysicalAdapterPtr adapter;
      host->GetPhyAdapter(i, adapter);
      handles.push_back(adapter->GetObjHandle());
    }
    ssize_t n = write(fds[1], handles.data(), handles.size() * sizeof(U32));
    close(fds[1]);
    _exit(n == static_cast<ssize_t>(handles.size() * sizeof(U32)) ? 0 : 1);
  }
  close(fds[1]);
  std::vector<U32> theirs;
  U32 value;
  while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) theirs.push_back(value);
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  Start();
  std::vector<U32> ours = {host_->GetObjHandle()};
  for (U16 i = 0; i < host_->GetPhyAdaptersCount(); ++i) {
    TmPhysicalAdapterPtr adapter;
    host_->GetPhyAdapter(i, adapter);
    ours.push_back(adapter->GetObjHandle());
  }
  EXPECT_GT(ours.size(), 1u);
  EXPECT_NE(0u, ours[0]);
  EXPECT_EQ(theirs, ours);
}

TEST_F(HostTest, LookupsCountsAndMacList) {
  UseHost("demo");
  Start();
  ASSERT_EQ(eOk, host_->GetInitStatus());
  U32 adapters = host_->GetPhyAdaptersCount();
  TmPhysicalAdapterPtr adapter;
  EXPECT_EQ(eFailed, host_->GetPhyAdapter(static_cast<U16>(adapters), adapter));
  EXPECT_EQ(nullptr, adapter.p);
  EXPECT_EQ(eFailed, host_->GetPhyAdapter("no-such-id", adapter));
  EXPECT_EQ(eOk, host_->GetPhyAdapter("0#5#1", adapter));  // a port id names its adapter
  EXPECT_STREQ("0#5", adapter->GetId());
  TmPhysicalAdapterPtr byMac;
  EXPECT_EQ(eOk, host_->GetPhyAdapterFromMACAddress("0#4#0", byMac));
  EXPECT_STREQ("0#4#0", byMac->GetId());
  EXPECT_EQ(eFailed, host_->GetPhyAdapterFromMACAddress("000000000000", byMac));
  adapter = nullptr;  // references to adapters do not survive a rebuild
  byMac = nullptr;

  EXPECT_EQ(eFailed, host_->DecrementSuspendedDriverCount());
  EXPECT_EQ(0u, host_->GetSuspendedDriverCount());
  EXPECT_EQ(eOk, host_->IncrementSuspendedDriverCount());
  EXPECT_EQ(eOk, host_->IncrementSuspendedDriverCount());
  EXPECT_EQ(eOk, host_->DecrementSuspendedDriverCount());
  EXPECT_EQ(1u, host_->GetSuspendedDriverCount());

  TslyString switchName("unchanged");
  EXPECT_EQ(eFailed, host_->GetSwitchName("0010180A0B0C", switchName));
  EXPECT_STREQ("unchanged", switchName.GetString());

  host_->SetRefreshRequired(true);
  EXPECT_TRUE(host_->RefreshIsRequired());

  // The MAC list: found ignoring case, one entry per address, and refreshes
  // that rebuild the devices do not add to it.
  size_t registered = Access::MacCount(Imp());
  EXPECT_GT(registered, 0u);  // the NIC devices registered their addresses
  EXPECT_EQ(eOk, host_->AddMACAddrToMap("0010180A0B0C"));
  EXPECT_EQ(eOk, host_->AddMACAddrToMap("0010180a0b0c"));
  EXPECT_EQ(eOk, host_->CheckMACAddrInMap("0010180a0B0c"));
  EXPECT_EQ(eFailed, host_->CheckMACAddrInMap("0010180A0B0D"));
  EXPECT_EQ(registered + 1, Access::MacCount(Imp()));
  EXPECT_EQ(eOk, host_->refresh(2));
  EXPECT_EQ(eOk, host_->refresh(0xFFFFFFFF));
  EXPECT_EQ(registered + 1, Access::MacCount(Imp()));

  U32 major = 0, minor = 0, build = 0;
  host_->GetVtmapiVersion(&major, &minor, &build);
  EXPECT_EQ(6u, major);
  EXPECT_EQ(40u, minor);
  TslyString osType, osVersion;
  EXPECT_EQ(eOk, host_->GetLinuxOSVersion(osVersion));
  EXPECT_EQ(eOk, host_->GetLinuxOSType(osType));
}

TEST_F(HostTest, FunctionsWithoutLocationGetKeysOfTheirOwn) {
  UseHost("demo");
  Start();
  ASSERT_EQ(eOk, host_->GetInitStatus());
  Vt_ADAPTER_INFO_EX info;
  memset(&info, 0, sizeof info);
  info.bus_no = 0xFFFFFFFF;
  info.adap_info.nic_type = kNIC_TSLYK8V47;
  // Handles the library does not know: their unique ids cannot be read.
  TslyString a = Access::Key(Imp(), 0x7FFF0001, info);
  TslyString b = Access::Key(Imp(), 0x7FFF0002, info);
  EXPECT_FALSE(a.IsEmpty());
  EXPECT_NE(a, b);
  info.bus_no = 4;
  info.device_no = 0xFFFFFFFF;
  EXPECT_EQ(a, Access::Key(Imp(), 0x7FFF0001, info));

  // A known function reads its unique id; a located one its location.
  U32 count = 0;
  ASSERT_EQ(0u, VtmapiGetNumPhyNicEx(&count));
  std::vector<U32> handles(count);
  ASSERT_EQ(0u, VtmapiGetAllPhyNicHandles(handles.data(), count));
  TslyString known = Access::Key(Imp(), handles[0], info);
  EXPECT_FALSE(known.IsEmpty());
  EXPECT_NE(a, known);
  info.domain_no = 1;
  info.bus_no = 7;
  info.device_no = 3;
  EXPECT_STREQ("1#7#3", Access::Key(Imp(), handles[0], info).GetString());
  info.adap_info.nic_type = kNIC_TSLYK8YXX;
  EXPECT_STREQ("1#7", Access::Key(Imp(), handles[0], info).GetString());
}

TEST_F(HostTest, Zr4PortModeReadAndWrittenInNvram) {
  UseHost("host split\nadapter zr4 device=0x1656 subdevice=0xE4F8 bus=0x05 slot=1\nport eth0\nport eth1\n");
  Start();
  ASSERT_EQ(eOk, host_->GetInitStatus());
  TmPhysicalAdapterPtr zr4;
  ASSERT_EQ(eOk, host_->GetPhyAdapter("0#5", zr4));
  ASSERT_TRUE(zr4->IsTessaly());

  std::vector<ADVANCED_PARAM_INFO> params;
  std::vector<Vt_ENUM_ADVANCED_PARAM_INFO> enums;
  ASSERT_EQ(eOk, zr4->GetPortModeAdvancedParams(params, enums, true));
  ASSERT_EQ(1u, params.size());
  ASSERT_EQ(1u, enums.size());
  EXPECT_STREQ("PortMode", params[0].Name.GetString());
  EXPECT_STREQ("Port Mode", params[0].Description.GetString());
  EXPECT_EQ(kEnumParam, params[0].Type);
  EXPECT_EQ((std::vector<U32>{2, 3, 14}), params[0].EnumPossibleValues);
  EXPECT_EQ(2u, params[0].EnumDefaultValue);
  EXPECT_EQ(14u, params[0].EnumCurrentValue);  // the board starts in the split its ids name, 4x25
  EXPECT_STREQ("PortMode", enums[0].Name);
  EXPECT_EQ(3u, enums[0].TotalPossibleParamValues);
  ASSERT_EQ(3u, enums[0].EnumValueDescriptions.size());
  EXPECT_STREQ("1x100", enums[0].EnumValueDescriptions[0].String);

  // A changed value is written once, without reset, and read back.
  std::vector<ADVANCED_PARAM_INFO> request = params;
  request[0].EnumCurrentValue = 3;
  EXPECT_EQ(eOk, zr4->SetPortModeAdvancedParams(request, false, false));
  EXPECT_NE(std::string::npos, vtdm::GetSimState(root_, "eth0", "nvm_cfg").find("38:0:0x3"));
  params.clear();
  enums.clear();
  ASSERT_EQ(eOk, zr4->GetPortModeAdvancedParams(params, enums, false));
  EXPECT_EQ(3u, params[0].EnumCurrentValue);

  // The current value again writes nothing (a write would store the value
  // in its own form); a parameter of the wrong kind is refused.
  std::string err;
  ASSERT_TRUE(vtdm::SetSimState(root_, "eth0", "nvm_cfg", "38:0:3", &err)) << err;
  EXPECT_EQ(eOk, zr4->SetPortModeAdvancedParams(request, false, false));
  request[0].Type = kIntParam;
  request[0].IntCurrentValue = 14;
  EXPECT_EQ(eInvalidParameter, zr4->SetPortModeAdvancedParams(request, false, false));
  EXPECT_EQ("38:0:3", vtdm::GetSimState(root_, "eth0", "nvm_cfg"));
}

TEST_F(HostTest, DemoFirmwareVersionsVpdAndBackupAddresses) {
  UseHost("demo");
  Start();
  ASSERT_EQ(eOk, host_->GetInitStatus());
  using FwMap = std::map<eFirmwareType, TslyString>;
  const struct {
    const char* id;
    FwMap versions;
    U32 vpdCount;
  } cases[] = {
      {"0#3#0", {{kBootCode, "5.2.3"}, {kBootCode2, ""}, {kNCSI, "2.0.12"}}, 0},
      // demo.host's vpd lines: the Morvik's PN, EC, SN and V1; the Zr4's
      // product name with its PN, EC, SN and V1.
      {"0#4#0", {{kBootCode, "7.13.75"}, {kExtPhyFwVer, "4.3.4"}}, 4},
      {"0#5", {{kBootCode, "8.59.18.0"}, {kMfgKit, "00.00.00.00.00"}, {kMfgTime, "00:00:00"}}, 5},
  };
  for (const auto& c : cases) {
    TmPhysicalAdapterPtr adapter;
    ASSERT_EQ(eOk, host_->GetPhyAdapter(c.id, adapter)) << c.id;
    FwMap versions;
    EXPECT_EQ(eOk, adapter->GetFwVersion(versions)) << c.id;
    EXPECT_EQ(c.versions, versions) << c.id;
    std::map<TslyString, TslyString> vpd;
    U32 count = 99;
    EXPECT_EQ(eOk, adapter->Vt_GetVPD(vpd, &count)) << c.id;
    EXPECT_EQ(c.vpdCount, count) << c.id;
    EXPECT_FALSE(adapter->IsHalden()) << c.id;
    if (c.vpdCount == 4) EXPECT_STREQ("MV30000311", vpd["SN"].GetString());
    if (adapter->NicType() == kNIC_TSLYK8YXX) {
      EXPECT_STREQ("Zr4 25G Dual Port CNA", vpd["ProductName"].GetString());
      EXPECT_STREQ("ZR40000511", vpd["SN"].GetString());
      EXPECT_TRUE(adapter->IsBriskANSupported());  // management firmware 8.59
      continue;
    }
    // No backup address in the simulated firmware: the first function's own.
    TmPhysicalPortPtr port;
    TmFunctionPtr function;
    FUNCTION_R_INFO info;
    ASSERT_EQ(eOk, adapter->GetPhyPort(U16{0}, port));
    ASSERT_EQ(eOk, port->GetFunction(U16{0}, function));
    ASSERT_EQ(eOk, function->GetFunctionInfo(info));
    EXPECT_EQ(12, TslyString(adapter->GetBackupMACAddress()).GetLength()) << c.id;
    EXPECT_STREQ(info.PermanentMacAddress.GetString(), adapter->GetBackupMACAddress()) << c.id;
  }
  // The first generation keeps no firmware record in the adapter.
  TmPhysicalAdapterPtr wexa;
  ASSERT_EQ(eOk, host_->GetPhyAdapter("0#2#0", wexa));
  FwMap versions;
  EXPECT_EQ(eFailed, wexa->GetFwVersion(versions));
  PHYSICAL_ADAPTER_R_INFO info;
  ASSERT_EQ(eOk, wexa->GetPhyAdapterInfo(info));
  EXPECT_STREQ("N/A", info.ASICVersion.GetString());
}

TEST_F(HostTest, TraceOfRetriesRebuildAndMemoryDump) {
  UseHost("demo");
  vtdm_test::ScopedFakeClock clock;
  gInitScript = {VTMAPI_SCM_LOCKED};
  std::string started = vtdm_test::CaptureTrace(0xFFFFFFFF, [&] { Start(); });
  EXPECT_EQ(1, vtdm_test::CountOf(started, "VtmapiInitialize() failed 53\r\n"));
  EXPECT_EQ(1, vtdm_test::CountOf(started, "VtmapiInitialize() Retry #1 ret = 0\r\n"));
  EXPECT_EQ(1, vtdm_test::CountOf(started, "TmHostImp:: after sort mPhyAdapters[i]->GetId() = 0#5 !!!\r\n"));
  EXPECT_EQ(1, vtdm_test::CountOf(started, "VtmapiInitialize() COMPLETED \r\n"));

  std::string dump = vtdm_test::CaptureTrace(0xFFFFFFFF, [&] { host_->PrintMemory("dump"); });
  U32 adapters = host_->GetPhyAdaptersCount();
  EXPECT_EQ(1, vtdm_test::CountOf(dump, "dump::TmTslyObj::TmHostImp at address["));
  EXPECT_EQ(static_cast<int>(adapters), vtdm_test::CountOf(dump, "::TmPhysicalAdapterImp at address["));
  EXPECT_EQ(1, vtdm_test::CountOf(dump, "dump::TmTslyObj::TmHostImp.mPhyAdapters[0]::TmTslyObj at address["));
  EXPECT_EQ(static_cast<int>(adapters), vtdm_test::CountOf(dump, "TmPhysicalAdapterImp.mPhysicalPorts at address["));
}

TEST_F(HostTest, HaldenAdapterFoundByItsBackupAddressOnly) {
  UseHost("host halden\nadapter morvik device=0x1662 subdevice=0x1202 bus=0x04 slot=1\nport eth0\nport eth1\n");
  Start();
  ASSERT_EQ(eOk, host_->GetInitStatus());
  TmPhysicalAdapterPtr adapter;
  ASSERT_EQ(eOk, host_->GetPhyAdapter("0#4#0", adapter));
  ASSERT_TRUE(adapter->IsHalden());
  std::string backup = adapter->GetBackupMACAddress();
  ASSERT_EQ(12u, backup.size());
  TmPhysicalAdapterPtr found;
  EXPECT_EQ(eOk, host_->GetPhyAdapterFromMACAddress(backup.c_str(), found));
  EXPECT_EQ(adapter.p, found.p);
  // Its id and its ports' ids do not name it here (they do for other adapters).
  TmPhysicalAdapterPtr byId;
  EXPECT_EQ(eFailed, host_->GetPhyAdapterFromMACAddress("0#4#0", byId));
  EXPECT_EQ(nullptr, byId.p);
}

}  // namespace

namespace {

// The function of the host whose device-access handle is the interface's.
TmFunctionPtr FunctionOf(TmHostPtr& host, const char* ifname) {
  U32 wanted = 0;
  if (VtmapiGetHandleByServiceName(ifname, &wanted) != 0) return TmFunctionPtr();
  for (U16 a = 0; a < host->GetPhyAdaptersCount(); ++a) {
    TmPhysicalAdapterPtr adapter;
    if (host->GetPhyAdapter(a, adapter) != eOk) continue;
    for (U16 p = 0; p < adapter->GetPhyPortsCount(); ++p) {
      TmPhysicalPortPtr port;
      if (adapter->GetPhyPort(p, port) != eOk) continue;
      for (U16 f = 0; f < port->GetFunctionCount(); ++f) {
        TmFunctionPtr function;
        Vt_ADAPTER_INFO_EX record;
        if (port->GetFunction(f, function) == eOk && function->GetVtAdapterInfo(record) == eOk &&
            record.adap_info.handle == wanted)
          return function;
      }
    }
  }
  return TmFunctionPtr();
}

}  // namespace

// The firmware front end's Tcl library outlives the host: a host built after
// another one in the same process (the library started again) dumps the
// Morvik adapter's NVRAM as the first host did. Run in a child process, which
// a library that cannot start again would end.
TEST_F(HostTest, AHostBuiltAgainRunsFirmwareCommands) {
  UseHost("demo");
  // Names on the host: the dumps land under its root.
  const std::vector<std::string> dumps = {"/tmp/first-host.bin", "/tmp/second-host.bin"};
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int failed = 0;
    for (const std::string& file : dumps) {
      TmHostPtr host = GetTmHost();
      TmFunctionPtr morvik = FunctionOf(host, "eth3");
      U32 code = 99;
      if (!morvik || morvik->GetFirmwareDump(VtDM_NVM_DUMP_COMPLETE, file.c_str(), code) != eOk || code != 0)
        failed = 1;
      morvik = nullptr;
      host = nullptr;
      DestroyTmHost();
    }
    _exit(failed);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended with signal " << WTERMSIG(status);
  EXPECT_EQ(0, WEXITSTATUS(status));
  const std::string nvram = vtdm_test::ReadText(vtdm::SimAdapterDir(root_, "eth3") + "/nvram.bin");
  ASSERT_EQ(0x100000u, nvram.size());
  for (const std::string& file : dumps) {
    const std::string dumped = vtdm_test::ReadText(root_ + file);
    EXPECT_TRUE(nvram == dumped) << file << ": " << dumped.size() << " bytes";
  }
}
