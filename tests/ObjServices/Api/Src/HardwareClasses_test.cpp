// The hardware interface classes over the frame: the direct operations reach
// their implementation's members, and without an implementation object the
// operations answer their fixed results with one trace line each.
#include "TmFunction.h"
#include "TmFCoETypes.h"
#include "TmIscsiCfgTypes.h"
#include "TmHost.h"
#include "TmNdisDevice.h"
#include "TmObjTestPeer.h"
#include "TmPhysicalAdapter.h"
#include "TmPhysicalPort.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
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

// The protected set-up operations, reached through pointers to members that
// these open classes name.
struct OpenAdapter : TmPhysicalAdapter {
  using TmPhysicalAdapter::SetIdAndHandles;
};
struct OpenPort : TmPhysicalPort {
  using TmPhysicalPort::SetIdAndHandles;
};
struct OpenFunction : TmFunction {
  using TmFunction::SetIdAndHandle;
  using TmFunction::SetNicHandle;
};
struct OpenNdis : TmNdisDevice {
  using TmNdisDevice::SetIdAndHandle;
};

// An lvalue of a record that is never read or written without an
// implementation object.
template <class T>
T& HwUnused() {
  alignas(16) static unsigned char storage[16384];
  static_assert(sizeof(T) <= sizeof storage, "record too large");
  return *reinterpret_cast<T*>(storage);
}

struct HwRow {
  const char* cls;
  const char* op;
  std::function<U64()> call;
  U64 fixed;
};

const U64 kHwNone = 0xDEAD;  // operations without a result
U64 HwS(ErrorStatus s) { return static_cast<U64>(s); }

// Every operation of the five hardware classes with the result the class
// answers without an implementation object (6 for a status unless a row says
// otherwise).
std::vector<HwRow> HwRows(TmHost* h, TmPhysicalAdapter* a, TmPhysicalPort* p, TmFunction* f, TmNdisDevice* n) {
  const U64 kNT = eObjectNotThere;
  static U32 u32, u32b, u32c;
  static U16 u16a, u16b, u16c, u16d;
  static TslyString text;
  static TmPhysicalAdapterPtr ap;
  static TmPhysicalPortPtr pp;
  static TmFunctionPtr fp;
  static TmNdisDevicePtr np;
  static TmISCSIDevicePtr ip;
  static TmFCoEDevicePtr cp;
  static TmISCSITargetPtr tp;
  static TmISCSITarget* target;
  static eOSType os;
  static ePlatform platform;
  static std::vector<U32> hdls;
  static std::vector<Vt_ADAPTER_INFO_EX> infos;
  static std::vector<Vt_TSLY_ADAPTER_INFO_EX> tslyInfos;
  static std::vector<ADVANCED_PARAM_INFO> params;
  static std::vector<Vt_ENUM_ADVANCED_PARAM_INFO> enums;
  static std::map<eFirmwareType, TslyString> fw;
  static std::map<TslyString, TslyString> vpd;
  static std::vector<NAME_VALUE_PAIR> pairs;
  static std::vector<Vt_SRIOV_VF_STATS> vfStats;
  static std::vector<Vt_SRIOV_VF_INFO> vfInfo;
  U16 zero = 0;
  return {
      {"TmHost", "init", [=] { return HwS(h->init()); }, kNT},
      {"TmHost", "refresh", [=] { return HwS(h->refresh(0)); }, kNT},
      {"TmHost", "refreshISCSIDevice", [=] { return HwS(h->refreshISCSIDevice()); }, kNT},
      {"TmHost", "SetRefreshRequired", [=] { h->SetRefreshRequired(true); return kHwNone; }, kHwNone},
      {"TmHost", "RefreshIsRequired", [=] { return U64{h->RefreshIsRequired()}; }, 0},
      {"TmHost", "GetSuspendedDriverCount", [=] { return U64{h->GetSuspendedDriverCount()}; }, 6},
      {"TmHost", "IncrementSuspendedDriverCount", [=] { return HwS(h->IncrementSuspendedDriverCount()); }, kNT},
      {"TmHost", "DecrementSuspendedDriverCount", [=] { return HwS(h->DecrementSuspendedDriverCount()); }, kNT},
      {"TmHost", "GetPhyAdaptersCount", [=] { return U64{h->GetPhyAdaptersCount()}; }, 0},
      {"TmHost", "GetPhyAdapter", [=] { return HwS(h->GetPhyAdapter(zero, ap)); }, kNT},
      {"TmHost", "GetPhyAdapter", [=] { return HwS(h->GetPhyAdapter("x", ap)); }, kNT},
      {"TmHost", "GetPhyAdapterFromMACAddress", [=] { return HwS(h->GetPhyAdapterFromMACAddress("x", ap)); }, kNT},
      {"TmHost", "CheckMACAddrInMap", [=] { return HwS(h->CheckMACAddrInMap("001018000001")); }, kNT},
      {"TmHost", "AddMACAddrToMap", [=] { return HwS(h->AddMACAddrToMap("001018000001")); }, kNT},
      {"TmHost", "GetMgmtDevId", [=] { const char* id = h->GetMgmtDevId(); return U64{id != nullptr && *id == '\0'}; }, 1},
      {"TmHost", "GetVtmapiVersion", [=] { h->GetVtmapiVersion(&u32, &u32b, &u32c); return kHwNone; }, kHwNone},
      {"TmHost", "getOSType", [=] { return HwS(h->getOSType(os)); }, kNT},
      {"TmHost", "getPlatformType", [=] { return HwS(h->getPlatformType(platform)); }, kNT},
      {"TmHost", "getOSVersion", [=] { return HwS(h->getOSVersion(text)); }, kNT},
      {"TmHost", "getSystemGUID", [=] { return HwS(h->getSystemGUID(text)); }, kNT},
      {"TmHost", "GetLinuxOSType", [=] { return HwS(h->GetLinuxOSType(text)); }, kNT},
      {"TmHost", "GetLinuxOSVersion", [=] { return HwS(h->GetLinuxOSVersion(text)); }, kNT},
      {"TmHost", "SetISCSIInitiatorName", [=] { return HwS(h->SetISCSIInitiatorName(TslyString("iqn.x"))); }, kNT},
      {"TmHost", "GetISCSIInitiatorName", [=] { return HwS(h->GetISCSIInitiatorName(text)); }, kNT},
      {"TmHost", "SetISCSICHAPSharedSecret", [=] { return HwS(h->SetISCSICHAPSharedSecret("secret123456", 12)); }, kNT},
      {"TmHost", "EnumISCSITargets", [=] { return HwS(h->EnumISCSITargets(true)); }, kNT},
      {"TmHost", "refreshISCSITargets", [=] { return U64{h->refreshISCSITargets(true)}; }, 0},
      {"TmHost", "ClearISCSITargetList", [=] { return HwS(h->ClearISCSITargetList()); }, kNT},
      {"TmHost", "GetISCSITargetsCount", [=] { return U64{h->GetISCSITargetsCount(true)}; }, 0},
      {"TmHost", "GetISCSITarget", [=] { return HwS(h->GetISCSITarget(zero, tp, true)); }, kNT},
      {"TmHost", "GetISCSITarget", [=] { return HwS(h->GetISCSITarget("x", tp, true)); }, kNT},
      {"TmHost", "AddISCSIStaticTarget", [=] { return HwS(h->AddISCSIStaticTarget("iqn.x", "", nullptr, 0, target, nullptr)); }, kNT},
      {"TmHost", "RemoveISCSIStaticTarget", [=] { return HwS(h->RemoveISCSIStaticTarget(TslyString("iqn.x"))); }, kNT},
      {"TmHost", "RemoveTarget", [=] { return HwS(h->RemoveTarget("x")); }, kNT},
      {"TmHost", "ISNSServerAdd", [=] { return HwS(h->ISNSServerAdd(TslyString("10.0.0.5"))); }, kNT},
      {"TmHost", "ISNSServerRemove", [=] { return HwS(h->ISNSServerRemove(TslyString("10.0.0.5"))); }, kNT},
      {"TmHost", "ISNSServerRefresh", [=] { return HwS(h->ISNSServerRefresh(TslyString("10.0.0.5"))); }, kNT},
      {"TmHost", "GetISNSServer", [=] { return HwS(h->GetISNSServer(0, text)); }, kNT},
      {"TmHost", "GetISNSServerCount", [=] { return static_cast<U64>(h->GetISNSServerCount()); }, 0},

      {"TmPhysicalAdapter", "SetIdAndHandles", [=] { return HwS((a->*&OpenAdapter::SetIdAndHandles)("0#3#0", hdls, infos)); }, kNT},
      {"TmPhysicalAdapter", "GetPhyAdapterInfo", [=] { return HwS(a->GetPhyAdapterInfo(HwUnused<PHYSICAL_ADAPTER_R_INFO>())); }, kNT},
      {"TmPhysicalAdapter", "GetPhyPortsCount", [=] { return U64{a->GetPhyPortsCount()}; }, 0},
      {"TmPhysicalAdapter", "GetPhyPort", [=] { return HwS(a->GetPhyPort(zero, pp)); }, kNT},
      {"TmPhysicalAdapter", "GetPhyPort", [=] { return HwS(a->GetPhyPort("x", pp)); }, kNT},
      {"TmPhysicalAdapter", "GetFwVersion", [=] { return HwS(a->GetFwVersion(fw)); }, kNT},
      {"TmPhysicalAdapter", "Vt_GetVPD", [=] { return HwS(a->Vt_GetVPD(vpd, &u32)); }, kNT},
      {"TmPhysicalAdapter", "GetK8YXXVPDInfo", [=] { return HwS(a->GetK8YXXVPDInfo(vpd, &u32)); }, kNT},
      {"TmPhysicalAdapter", "GetVPDValue", [=] { return HwS(a->GetVPDValue("PN", text)); }, kNT},
      {"TmPhysicalAdapter", "GetPortModeAdvancedParams", [=] { return HwS(a->GetPortModeAdvancedParams(params, enums, true)); }, kNT},
      {"TmPhysicalAdapter", "SetPortModeAdvancedParams", [=] { return HwS(a->SetPortModeAdvancedParams(params, true, true)); }, kNT},
      {"TmPhysicalAdapter", "GetRBXVendorFlag", [=] { return U64{a->GetRBXVendorFlag()}; }, 0},
      {"TmPhysicalAdapter", "GetiSCSIBootFlag", [=] { return U64{a->GetiSCSIBootFlag()}; }, 0},
      {"TmPhysicalAdapter", "GetBackupMACAddress", [=] { const char* mac = a->GetBackupMACAddress(); return U64{mac != nullptr && *mac == '\0'}; }, 1},
      {"TmPhysicalAdapter", "NicType", [=] { return static_cast<U64>(a->NicType()); }, 3},
      {"TmPhysicalAdapter", "IsBriskANSupported", [=] { return U64{a->IsBriskANSupported()}; }, 0},
      {"TmPhysicalAdapter", "IsHalden", [=] { return U64{a->IsHalden()}; }, 0},
      {"TmPhysicalAdapter", "IsTessaly", [=] { return U64{a->IsTessaly()}; }, 0},

      {"TmPhysicalPort", "SetIdAndHandles", [=] { return HwS((p->*&OpenPort::SetIdAndHandles)("1", hdls, 0, infos, tslyInfos)); }, kNT},
      {"TmPhysicalPort", "GetPhyPortInfo", [=] { return HwS(p->GetPhyPortInfo(HwUnused<PHYSICAL_PORT_R_INFO>())); }, kNT},
      {"TmPhysicalPort", "GetPhyPortStatsInfo", [=] { return HwS(p->GetPhyPortStatsInfo(HwUnused<PHYSICAL_PORT_STATS_R_INFO>())); }, kNT},
      {"TmPhysicalPort", "GetPhyPortTransceiverInfo", [=] { return HwS(p->GetPhyPortTransceiverInfo(HwUnused<PHYSICAL_PORT_TRANSCEIVER_INFO>())); }, kNT},
      {"TmPhysicalPort", "GetPhyPortDMIData", [=] { return HwS(p->GetPhyPortDMIData(HwUnused<PHYSICAL_PORT_DMI_DATA>())); }, kNT},
      {"TmPhysicalPort", "GetFunctionCount", [=] { return U64{p->GetFunctionCount()}; }, 0},
      {"TmPhysicalPort", "GetFunction", [=] { return HwS(p->GetFunction(zero, fp)); }, kNT},
      {"TmPhysicalPort", "GetFunction", [=] { return HwS(p->GetFunction("x", fp)); }, kNT},
      {"TmPhysicalPort", "GetLinkSettingsAdvancedParams", [=] { return HwS(p->GetLinkSettingsAdvancedParams(params, enums, true)); }, kNT},
      {"TmPhysicalPort", "SetLinkSettingsAdvancedParams", [=] { return HwS(p->SetLinkSettingsAdvancedParams(params, true, true)); }, kNT},
      {"TmPhysicalPort", "SetPhyPortDCBXConfig", [=] { return HwS(p->SetPhyPortDCBXConfig(HwUnused<PHYSICAL_PORT_DCBX_CFG_PARAMS>(), true)); }, kNT},
      {"TmPhysicalPort", "GetPhyPortDCBXConfig", [=] { return HwS(p->GetPhyPortDCBXConfig(HwUnused<PHYSICAL_PORT_DCBX_CFG_PARAMS>())); }, kNT},
      {"TmPhysicalPort", "GetPhyPortCurrentDCBXConfig", [=] { return HwS(p->GetPhyPortCurrentDCBXConfig(HwUnused<PHYSICAL_PORT_DCBX_CFG_PARAMS>())); }, kNT},
      {"TmPhysicalPort", "GetPhyPortDCBXInfo", [=] { return HwS(p->GetPhyPortDCBXInfo(HwUnused<PHYSICAL_PORT_DCBX_INFO>())); }, kNT},
      {"TmPhysicalPort", "GetQoSDCBXParams", [=] { return HwS(p->GetQoSDCBXParams(HwUnused<QOS_DCBX_PARAMS>())); }, kNT},
      {"TmPhysicalPort", "GetQoSDCBXParamsBuffer", [=] { return HwS(p->GetQoSDCBXParamsBuffer(nullptr, &u32)); }, kNT},
      {"TmPhysicalPort", "SetPhyPortLLDPConfig", [=] { return HwS(p->SetPhyPortLLDPConfig(HwUnused<PHYSICAL_PORT_LLDP_CFG_PARAMS>(), true)); }, kNT},
      {"TmPhysicalPort", "GetPhyPortLLDPConfig", [=] { return HwS(p->GetPhyPortLLDPConfig(HwUnused<PHYSICAL_PORT_LLDP_CFG_PARAMS>())); }, kNT},
      {"TmPhysicalPort", "GetPhyPortCurrentLLDPConfig", [=] { return HwS(p->GetPhyPortCurrentLLDPConfig(HwUnused<PHYSICAL_PORT_LLDP_CFG_PARAMS>())); }, kNT},
      {"TmPhysicalPort", "GetPhyPortLLDPInfo", [=] { return HwS(p->GetPhyPortLLDPInfo(HwUnused<PHYSICAL_PORT_LLDP_INFO>())); }, kNT},
      {"TmPhysicalPort", "SetBootCfgInfo", [=] { return HwS(p->SetBootCfgInfo(HwUnused<RBX_BOOT_CFG_INFO>())); }, kNT},
      {"TmPhysicalPort", "GetBootCfgInfo", [=] { return HwS(p->GetBootCfgInfo(HwUnused<RBX_BOOT_CFG_INFO>())); }, kNT},
      {"TmPhysicalPort", "SetZr4BootProtocol", [=] { return HwS(p->SetZr4BootProtocol(HwUnused<Vt_ADAPTER_INFO_EX>(), u32)); }, kNT},
      {"TmPhysicalPort", "IsBootDev", [=] { return U64{p->IsBootDev()}; }, 0},
      {"TmPhysicalPort", "StartDiagThread", [=] { return U64{p->StartDiagThread()}; }, 6},
      {"TmPhysicalPort", "StopDiagThread", [=] { return U64{p->StopDiagThread()}; }, 6},
      {"TmPhysicalPort", "SetDiagPortInfo", [=] { return HwS(p->SetDiagPortInfo(HwUnused<DIAG_PORT_INFO>())); }, kNT},
      {"TmPhysicalPort", "GetDiagPortInfo", [=] { return HwS(p->GetDiagPortInfo(HwUnused<DIAG_PORT_INFO>())); }, kNT},
      {"TmPhysicalPort", "ClearDiagPortInfo", [=] { return HwS(p->ClearDiagPortInfo()); }, kNT},
      {"TmPhysicalPort", "GetDiagTimerDuration", [=] { return U64{p->GetDiagTimerDuration()}; }, 6},
      {"TmPhysicalPort", "ResetDiagTimerDuration", [=] { p->ResetDiagTimerDuration(3); return kHwNone; }, kHwNone},
      {"TmPhysicalPort", "GetDiagProcessingStatus", [=] { return U64{p->GetDiagProcessingStatus()}; }, 6},
      {"TmPhysicalPort", "SetDiagProcessingStatus", [=] { p->SetDiagProcessingStatus(1); return kHwNone; }, kHwNone},

      {"TmFunction", "SetIdAndHandle", [=] { return HwS((f->*&OpenFunction::SetIdAndHandle)("f", 1, HwUnused<Vt_ADAPTER_INFO_EX>(), nullptr)); }, kNT},
      {"TmFunction", "SetNicHandle", [=] { return HwS((f->*&OpenFunction::SetNicHandle)(1)); }, kNT},
      {"TmFunction", "GetHandle", [=] { return U64{f->GetHandle()}; }, 0},
      {"TmFunction", "GetObjHash", [=] { return U64{f->GetObjHash()}; }, 6},
      {"TmFunction", "GetFunctionInfo", [=] { return HwS(f->GetFunctionInfo(HwUnused<FUNCTION_R_INFO>())); }, kNT},
      {"TmFunction", "GetMoreFunctionInfo", [=] { f->GetMoreFunctionInfo(&u32, &u32b); return kHwNone; }, kHwNone},
      {"TmFunction", "GetDeviceIds", [=] { return U64{f->GetDeviceIds(&u16a, &u16b, &u16c, &u16d)}; }, 0},
      {"TmFunction", "GetVtAdapterInfo", [=] { return HwS(f->GetVtAdapterInfo(HwUnused<Vt_ADAPTER_INFO_EX>())); }, kNT},
      {"TmFunction", "NicType", [=] { return static_cast<U64>(f->NicType()); }, 3},
      {"TmFunction", "IsChildDevice", [=] { return U64{f->IsChildDevice("x")}; }, 0},
      {"TmFunction", "IsSingleFunctionMode", [=] { return U64{f->IsSingleFunctionMode()}; }, 0},
      {"TmFunction", "IsBootDev", [=] { return U64{f->IsBootDev()}; }, 0},
      {"TmFunction", "IsZr4", [=] { return U64{f->IsZr4()}; }, 0},
      {"TmFunction", "IsZr4ArdentAdapter", [=] { return U64{f->IsZr4ArdentAdapter()}; }, 0},
      {"TmFunction", "IsK274", [=] { return U64{f->IsK274()}; }, 0},
      {"TmFunction", "IsInDiag", [=] { return U64{f->IsInDiag()}; }, 0},
      {"TmFunction", "GetNdisDevice", [=] { return HwS(f->GetNdisDevice(np)); }, kNT},
      {"TmFunction", "GetISCSIDevice", [=] { return HwS(f->GetISCSIDevice(ip)); }, kNT},
      {"TmFunction", "GetFCoEDevice", [=] { return HwS(f->GetFCoEDevice(cp)); }, kNT},
      {"TmFunction", "GetLinkStatusExInfo", [=] { return U64{f->GetLinkStatusExInfo(HwUnused<LINK_STATUS_EX>())}; }, 0},
      {"TmFunction", "GetNICVltnStatsInfo", [=] { return HwS(f->GetNICVltnStatsInfo(HwUnused<NDIS_TSLY_STATS_INFO>())); }, kNT},
      {"TmFunction", "SetTslyNicParams", [=] { return HwS(f->SetTslyNicParams(params, true, true)); }, kNT},
      {"TmFunction", "GetTslyNicParams", [=] { return HwS(f->GetTslyNicParams(params, enums, true)); }, kNT},
      {"TmFunction", "SetiSCSIBootCfgInfo", [=] { return HwS(f->SetiSCSIBootCfgInfo(HwUnused<ISCSI_BOOT_CFG_INFO>())); }, kNT},
      {"TmFunction", "GetiSCSIBootCfgInfo", [=] { return HwS(f->GetiSCSIBootCfgInfo(HwUnused<ISCSI_BOOT_CFG_INFO>())); }, kNT},
      {"TmFunction", "SetFCoEBootCfgInfo", [=] { return HwS(f->SetFCoEBootCfgInfo(HwUnused<FCOE_BOOT_CFG_INFO>())); }, kNT},
      {"TmFunction", "GetFCoEBootCfgInfo", [=] { return HwS(f->GetFCoEBootCfgInfo(HwUnused<FCOE_BOOT_CFG_INFO>())); }, kNT},
      {"TmFunction", "SetNicPartCfg", [=] { return U64{f->SetNicPartCfg(HwUnused<Vt_NIC_PART_CFG>())}; }, 0},
      {"TmFunction", "GetNicPartCfg", [=] { return U64{f->GetNicPartCfg(HwUnused<Vt_NIC_PART_CFG>())}; }, 0},
      {"TmFunction", "SetK8YXXNicPartCfg", [=] { return HwS(f->SetK8YXXNicPartCfg(HwUnused<Vt_K8YXX_NIC_PART_CFG>())); }, kNT},
      {"TmFunction", "GetK8YXXNicPartCfg", [=] { return HwS(f->GetK8YXXNicPartCfg(HwUnused<Vt_K8YXX_NIC_PART_CFG>())); }, kNT},
      {"TmFunction", "SetNivCfg", [=] { return HwS(f->SetNivCfg(HwUnused<Vt_NIV_CFG>())); }, kNT},
      {"TmFunction", "GetNivCfg", [=] { return HwS(f->GetNivCfg(HwUnused<Vt_NIV_CFG>())); }, kNT},
      {"TmFunction", "SetVLANTableCfg", [=] { return U64{f->SetVLANTableCfg(HwUnused<Vt_NIC_VLAN_TABLE_CFG>())}; }, 0},
      {"TmFunction", "GetVLANTableCfg", [=] { return U64{f->GetVLANTableCfg(HwUnused<Vt_NIC_VLAN_TABLE_CFG>())}; }, 0},
      {"TmFunction", "SetSRIOVforSF", [=] { return U64{f->SetSRIOVforSF(1, 8)}; }, 0},
      {"TmFunction", "GetSRIOVforSF", [=] { return U64{f->GetSRIOVforSF(u32, u32b)}; }, 0},
      {"TmFunction", "GetSRIOVVFStats", [=] { return U64{f->GetSRIOVVFStats(vfStats)}; }, 0},
      {"TmFunction", "GetSRIOVVFInfo", [=] { return U64{f->GetSRIOVVFInfo(vfInfo)}; }, 0},
      {"TmFunction", "GetSRIOVSwitchStats", [=] { return U64{f->GetSRIOVSwitchStats(HwUnused<Vt_SRIOV_SWITCH_STATS>())}; }, 0},
      {"TmFunction", "GetSRIOVSwitchInfo", [=] { return U64{f->GetSRIOVSwitchInfo(HwUnused<Vt_SRIOV_SWITCH_INFO>())}; }, 0},
      {"TmFunction", "FwUpg", [=] { return HwS(f->FwUpg(false, false, "-mfw", "a.bin", "s.bin", u32)); }, kNT},
      {"TmFunction", "GetFirmwareDump", [=] { return HwS(f->GetFirmwareDump(static_cast<eVtDM_DumpType>(0), "d.bin", u32)); }, kNT},
      {"TmFunction", "InitDiag", [=] { return HwS(f->InitDiag()); }, kNT},
      {"TmFunction", "UnInitDiag", [=] { return HwS(f->UnInitDiag()); }, kNT},
      {"TmFunction", "SuspendDriver", [=] { return U64{f->SuspendDriver(false)}; }, 1},
      {"TmFunction", "ResumeDriver", [=] { return U64{f->ResumeDriver(false)}; }, 1},
      {"TmFunction", "TestLEDs", [=] { return U64{f->TestLEDs(5)}; }, 1},
      {"TmFunction", "TestCPU", [=] { return U64{f->TestCPU()}; }, 1},
      {"TmFunction", "TestLoopBackPhysical", [=] { return U64{f->TestLoopBackPhysical()}; }, 1},
      {"TmFunction", "TestLoopBackMAC", [=] { return U64{f->TestLoopBackMAC()}; }, 1},
      {"TmFunction", "TestInterrupt", [=] { return U64{f->TestInterrupt()}; }, 1},
      {"TmFunction", "TestInternalMemory", [=] { return U64{f->TestInternalMemory()}; }, 1},
      {"TmFunction", "TestEEPROM", [=] { return U64{f->TestEEPROM()}; }, 1},
      {"TmFunction", "TestMIIRegisters", [=] { return U64{f->TestMIIRegisters()}; }, 1},
      {"TmFunction", "TestControlRegisters", [=] { return U64{f->TestControlRegisters()}; }, 1},
      {"TmFunction", "GetTestCount", [=] { return U64{f->GetTestCount()}; }, 0},
      {"TmFunction", "GetTestFlags", [=] { return U64{f->GetTestFlags()}; }, 0},
      {"TmFunction", "GetCustomDiagnosticData", [=] { return HwS(f->GetCustomDiagnosticData(nullptr, 0)); }, kNT},

      {"TmNdisDevice", "SetIdAndHandle", [=] { return HwS((n->*&OpenNdis::SetIdAndHandle)("n", 1, nullptr)); }, kNT},
      {"TmNdisDevice", "GetNdisInfo", [=] { return HwS(n->GetNdisInfo(HwUnused<NDIS_R_INFO>())); }, kNT},
      {"TmNdisDevice", "GetVtAdapterInfo", [=] { return HwS(n->GetVtAdapterInfo(HwUnused<Vt_ADAPTER_INFO_EX>())); }, kNT},
      {"TmNdisDevice", "GetLinkStatusExInfo", [=] { return U64{n->GetLinkStatusExInfo(HwUnused<LINK_STATUS_EX>())}; }, 0},
      {"TmNdisDevice", "GetNdisStatsInfo", [=] { return HwS(n->GetNdisStatsInfo(HwUnused<NDIS_STATS_INFO>())); }, kNT},
      {"TmNdisDevice", "GetNdisGeneralStatsEx", [=] { return HwS(n->GetNdisGeneralStatsEx(HwUnused<NDIS_GENERAL_STATISTICS_EX>())); }, kNT},
      {"TmNdisDevice", "GetNdisTslyStatsInfo", [=] { return HwS(n->GetNdisTslyStatsInfo(HwUnused<NDIS_TSLY_STATS_INFO>())); }, kNT},
      {"TmNdisDevice", "GetStatsInfo_V2", [=] { return HwS(n->GetStatsInfo_V2(pairs)); }, kNT},
      {"TmNdisDevice", "SetTslyNicParams", [=] { return HwS(n->SetTslyNicParams(params, true, true)); }, kNT},
      {"TmNdisDevice", "GetTslyNicParams", [=] { return HwS(n->GetTslyNicParams(params, enums, true)); }, kNT},
      {"TmNdisDevice", "IsNdisBoundTo", [=] { return U64{n->IsNdisBoundTo(text, &u32)}; }, 0},
      {"TmNdisDevice", "IsZr4", [=] { return U64{n->IsZr4()}; }, 0},
  };
}

TEST(HardwareClasses, EveryOperationAnswersItsFixedResult) {
  Held<TmHost> host;
  Held<TmPhysicalAdapter> adapter;
  Held<TmPhysicalPort> port;
  Held<TmFunction> fn;
  Held<TmNdisDevice> nic;
  host.Drop();
  adapter.Drop();
  port.Drop();
  fn.Drop();
  nic.Drop();
  for (const HwRow& r : HwRows(host.obj, adapter.obj, port.obj, fn.obj, nic.obj)) {
    U64 answer = 0;
    const std::string trace = CaptureTrace(TSLY_DBG_DEBUG, [&] { answer = r.call(); });
    EXPECT_EQ(r.fixed, answer) << r.cls << "::" << r.op;
    const std::string line = std::string("impObj(") + r.cls + "Imp) object is NULLin " + r.cls + "::" + r.op + "()\r\n";
    EXPECT_EQ(1, CountOf(trace, "impObj(")) << r.cls << "::" << r.op;
    EXPECT_EQ(1, CountOf(trace, line)) << trace;
    EXPECT_EQ(1, CountOf(trace, std::string(" ") + r.cls + ".cpp (")) << trace;
  }
}

// Without an implementation object nothing is written to the outputs.
TEST(HardwareClasses, OutputsStayAsTheyWere) {
  Held<TmFunction> fn;
  fn.Drop();
  std::vector<Vt_SRIOV_VF_STATS> vfStats(2);
  std::vector<Vt_SRIOV_VF_INFO> vfInfo(3);
  U32 sriov = 41, numVf = 43;
  U16 ids[4] = {11, 12, 13, 14};
  U32 bus = 21, dev = 22;
  CaptureTrace(TSLY_DBG_DEBUG, [&] {
    fn->GetSRIOVforSF(sriov, numVf);
    fn->GetSRIOVVFStats(vfStats);
    fn->GetSRIOVVFInfo(vfInfo);
    fn->GetDeviceIds(&ids[0], &ids[1], &ids[2], &ids[3]);
    fn->GetMoreFunctionInfo(&bus, &dev);
  });
  EXPECT_EQ(41u, sriov);
  EXPECT_EQ(43u, numVf);
  EXPECT_EQ(2u, vfStats.size());
  EXPECT_EQ(3u, vfInfo.size());
  EXPECT_EQ((std::vector<U16>{11, 12, 13, 14}), std::vector<U16>(ids, ids + 4));
  EXPECT_EQ(21u, bus);
  EXPECT_EQ(22u, dev);
}
}  // namespace
