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

#include <memory>
#include <string>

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

}  // namespace
