// The hardware interface classes over the frame: the direct operations reach
// their implementation's members, and without an implementation object the
// operations answer their fixed results with one trace line each.
#include "TmFunction.h"
#include "TmHost.h"
#include "TmNdisDevice.h"
#include "TmObjTestPeer.h"
#include "TmPhysicalAdapter.h"
#include "TmPhysicalPort.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using vtdm_test::CaptureTrace;
using vtdm_test::CountOf;

// An interface object as its parent would make it, deleted with its owner.
template <class T>
struct Held {
  Held() : obj(TmObjTestPeer::Make<T>()) {}
  ~Held() { TmObjTestPeer::Destroy(obj); }
  T* operator->() { return obj; }
  void Drop() { TmObjTestPeer::DropImp(obj); }
  T* obj;
};

TEST(HardwareClasses, HostWithoutImplementation) {
  Held<TmHost> host;
  host.Drop();
  std::string trace = CaptureTrace(TSLY_DBG_DEBUG, [&] { EXPECT_EQ(0u, host->GetPhyAdaptersCount()); });
  EXPECT_EQ(1, CountOf(trace, "impObj("));
  EXPECT_EQ(1, CountOf(trace, "impObj(TmHostImp) object is NULLin TmHost::GetPhyAdaptersCount()\r\n"));
  // With the debug level off: the same answer, nothing written.
  trace = CaptureTrace(TSLY_DBG_INFORMATION, [&] { EXPECT_EQ(0u, host->GetPhyAdaptersCount()); });
  EXPECT_EQ(0, CountOf(trace, "impObj("));
  trace = CaptureTrace(TSLY_DBG_DEBUG, [&] {
    EXPECT_FALSE(host->RefreshIsRequired());
    host->SetRefreshRequired(true);
    EXPECT_EQ(6u, host->GetSuspendedDriverCount());
    EXPECT_EQ(eObjectNotThere, host->refresh(0));
    TmPhysicalAdapterPtr p;
    EXPECT_EQ(eObjectNotThere, host->GetPhyAdapter(U16{0}, p));
    EXPECT_EQ(eObjectNotThere, host->GetPhyAdapter("0#3#0", p));
    EXPECT_TRUE(!p);
  });
  EXPECT_EQ(1, CountOf(trace, "TmHost::SetRefreshRequired()"));
  EXPECT_EQ(1, CountOf(trace, "TmHost::refresh()"));
  EXPECT_EQ(2, CountOf(trace, "impObj(TmHostImp) object is NULLin TmHost::GetPhyAdapter()\r\n"));
  // The init status is the interface's own member.
  trace = CaptureTrace(TSLY_DBG_DEBUG, [&] {
    host->SetInitStatus(eVtmapiInitFailed);
    EXPECT_EQ(eVtmapiInitFailed, host->GetInitStatus());
  });
  EXPECT_EQ(0, CountOf(trace, "impObj("));
}

TEST(HardwareClasses, HostDirectOperationsReachTheImplementation) {
  Held<TmHost> host;
  EXPECT_FALSE(host->RefreshIsRequired());
  host->SetRefreshRequired(true);
  EXPECT_TRUE(host->RefreshIsRequired());
  host->SetRefreshRequired(false);
  EXPECT_FALSE(host->RefreshIsRequired());
  EXPECT_EQ(0u, host->GetSuspendedDriverCount());
  host.Drop();
}

TEST(HardwareClasses, AdapterWithoutImplementation) {
  Held<TmPhysicalAdapter> adapter;
  Held<TmPhysicalPort> port;
  adapter.Drop();
  TmPhysicalPortPtr p(port.obj);
  std::string trace = CaptureTrace(TSLY_DBG_DEBUG, [&] {
    EXPECT_EQ(eObjectNotThere, adapter->GetPhyPort(U16{0}, p));
    EXPECT_EQ(eObjectNotThere, adapter->GetPhyPort("1", p));
    const char* mac = adapter->GetBackupMACAddress();
    ASSERT_NE(nullptr, mac);
    EXPECT_STREQ("", mac);
    EXPECT_EQ(3u, static_cast<U32>(adapter->NicType()));
    EXPECT_FALSE(adapter->IsTessaly());
    EXPECT_EQ(0u, adapter->GetPhyPortsCount());
  });
  EXPECT_EQ(port.obj, p);
  EXPECT_EQ(2, CountOf(trace, "impObj(TmPhysicalAdapterImp) object is NULLin TmPhysicalAdapter::GetPhyPort()\r\n"));
  EXPECT_EQ(6, CountOf(trace, "impObj("));
  p = static_cast<TmPhysicalPort*>(nullptr);
}

TEST(HardwareClasses, PortDiagnosticsMembers) {
  Held<TmPhysicalPort> port;
  port->ResetDiagTimerDuration(3);
  EXPECT_EQ(300u, port->GetDiagTimerDuration());
  port->ResetDiagTimerDuration(0);
  EXPECT_EQ(0u, port->GetDiagTimerDuration());
  port->SetDiagProcessingStatus(2);
  EXPECT_EQ(2u, port->GetDiagProcessingStatus());
  port.Drop();
  std::string trace = CaptureTrace(TSLY_DBG_DEBUG, [&] {
    EXPECT_EQ(6u, port->GetDiagTimerDuration());
    EXPECT_EQ(6u, port->GetDiagProcessingStatus());
    port->ResetDiagTimerDuration(3);
    EXPECT_FALSE(port->IsBootDev());
    EXPECT_EQ(0u, port->GetFunctionCount());
  });
  EXPECT_EQ(5, CountOf(trace, "impObj(TmPhysicalPortImp) object is NULLin TmPhysicalPort::"));
}

TEST(HardwareClasses, FunctionAndNicDeviceWithoutImplementation) {
  Held<TmFunction> fn;
  Held<TmNdisDevice> nic;
  fn.Drop();
  nic.Drop();
  std::string trace = CaptureTrace(TSLY_DBG_DEBUG, [&] {
    EXPECT_EQ(3u, static_cast<U32>(fn->NicType()));
    EXPECT_EQ(1u, fn->TestCPU());
    EXPECT_EQ(1u, fn->SuspendDriver(false));
    EXPECT_EQ(6u, fn->GetObjHash());
    EXPECT_EQ(0u, fn->GetHandle());
    EXPECT_EQ(0u, fn->GetTestCount());
    EXPECT_FALSE(fn->IsZr4());
    EXPECT_FALSE(nic->IsZr4());
  });
  EXPECT_EQ(7, CountOf(trace, "impObj(TmFunctionImp) object is NULLin TmFunction::"));
  EXPECT_EQ(1, CountOf(trace, "impObj(TmNdisDeviceImp) object is NULLin TmNdisDevice::IsZr4()\r\n"));
}

// The count-like rows of the function and the port answer their own fixed
// values without an implementation object: the partitioning, VLAN table and
// SR-IOV rows 0, the diagnostics thread 6, and nothing is written to outputs.
TEST(HardwareClasses, CountRowsWithoutImplementation) {
  Held<TmFunction> fn;
  Held<TmPhysicalPort> port;
  fn.Drop();
  port.Drop();
  Vt_NIC_VLAN_TABLE_CFG vlan{};
  Vt_NIC_PART_CFG part{};
  Vt_SRIOV_SWITCH_STATS switchStats{};
  Vt_SRIOV_SWITCH_INFO switchInfo{};
  std::vector<Vt_SRIOV_VF_STATS> vfStats(2);
  std::vector<Vt_SRIOV_VF_INFO> vfInfo(3);
  U32 sriov = 41, numVf = 43;
  LINK_STATUS_EX link{};
  const struct {
    const char* name;
    std::function<U32()> call;
    U32 expected;
  } rows[] = {
      {"SetVLANTableCfg", [&] { return fn->SetVLANTableCfg(vlan); }, 0},
      {"GetVLANTableCfg", [&] { return fn->GetVLANTableCfg(vlan); }, 0},
      {"SetNicPartCfg", [&] { return fn->SetNicPartCfg(part); }, 0},
      {"GetNicPartCfg", [&] { return fn->GetNicPartCfg(part); }, 0},
      {"SetSRIOVforSF", [&] { return fn->SetSRIOVforSF(1, 8); }, 0},
      {"GetSRIOVforSF", [&] { return fn->GetSRIOVforSF(sriov, numVf); }, 0},
      {"GetSRIOVVFStats", [&] { return fn->GetSRIOVVFStats(vfStats); }, 0},
      {"GetSRIOVVFInfo", [&] { return fn->GetSRIOVVFInfo(vfInfo); }, 0},
      {"GetSRIOVSwitchStats", [&] { return fn->GetSRIOVSwitchStats(switchStats); }, 0},
      {"GetSRIOVSwitchInfo", [&] { return fn->GetSRIOVSwitchInfo(switchInfo); }, 0},
      {"GetLinkStatusExInfo", [&] { return fn->GetLinkStatusExInfo(link); }, 0},
      {"ResumeDriver", [&] { return fn->ResumeDriver(true); }, 1},
      {"TestLEDs", [&] { return fn->TestLEDs(5); }, 1},
      {"TestControlRegisters", [&] { return fn->TestControlRegisters(); }, 1},
      {"GetTestFlags", [&] { return U32{fn->GetTestFlags()}; }, 0},
      {"GetK8YXXNicPartCfg", [&] { Vt_K8YXX_NIC_PART_CFG k{}; return static_cast<U32>(fn->GetK8YXXNicPartCfg(k)); }, 6},
      {"StartDiagThread", [&] { return port->StartDiagThread(); }, 6},
      {"StopDiagThread", [&] { return port->StopDiagThread(); }, 6},
  };
  for (const auto& row : rows) {
    std::string trace = CaptureTrace(TSLY_DBG_DEBUG, [&] { EXPECT_EQ(row.expected, row.call()) << row.name; });
    EXPECT_EQ(1, CountOf(trace, "impObj(")) << row.name;
  }
  EXPECT_EQ(41u, sriov);
  EXPECT_EQ(43u, numVf);
  EXPECT_EQ(2u, vfStats.size());
  EXPECT_EQ(3u, vfInfo.size());
}

}  // namespace
