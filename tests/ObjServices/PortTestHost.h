// A small simulated host for the physical-port tests, made the process's root
// with the device-access library started on it, and lone port objects built
// from the library's records of its interfaces (as an adapter builds them).
//
// Adapters: a Zr4 KL adapter with two ports (eth0, eth1), a Zr4 JW adapter
// (eth2), the Gannet edition of the JW adapter (eth3) and a Morvik adapter
// (eth4) and a JW board on which BriskAN stays off (eth5). Zr4 ports support
// 10G and 25G: speed mask 0x0A.
#ifndef VTDM_TESTS_OBJSERVICES_PORT_TEST_HOST_H
#define VTDM_TESTS_OBJSERVICES_PORT_TEST_HOST_H

#include "SimAdapter.h"
#include "SimHost.h"
#include "TmHost.h"
#include "TmObjTestPeer.h"
#include "TmPhysicalPort.h"
#include "TmPhysicalPortImp.h"
#include "Vtmapi.h"
#include "VtmapiApi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

struct TmPhysicalPortImpTestAccess {
  static TmPhysicalPortImp* Imp(TmPhysicalPort* p) {
    return static_cast<TmPhysicalPortImp*>(p->impObj());
  }
  static ErrorStatus SetIdAndHandles(TmPhysicalPort* p, const char* id, const std::vector<U32>& h,
                                     U32 portNo, const std::vector<Vt_ADAPTER_INFO_EX>& a,
                                     const std::vector<Vt_TSLY_ADAPTER_INFO_EX>& t) {
    return Imp(p)->SetIdAndHandles(id, h, portNo, a, t);
  }
  static std::vector<Vt_ADAPTER_INFO_EX>& Adapt(TmPhysicalPort* p) { return Imp(p)->mAdapterInfos; }
  static std::vector<Vt_TSLY_ADAPTER_INFO_EX>& Tsly(TmPhysicalPort* p) {
    return Imp(p)->mTslyAdapterInfos;
  }
  static std::vector<U32>& Handles(TmPhysicalPort* p) { return Imp(p)->muHdls; }
  static PHYSICAL_PORT_R_INFO& Info(TmPhysicalPort* p) { return Imp(p)->m_info; }
  static U32& NicType(TmPhysicalPort* p) { return Imp(p)->m_uNicType; }
  static U32 Mask(TmPhysicalPort* p) { return Imp(p)->m_nSpeedCapMask; }
  static U32 DiagTimer(TmPhysicalPort* p) { return Imp(p)->m_nDiagTimerDuration; }
  static void InitLinkSettings(TmPhysicalPort* p) { Imp(p)->initLinkSettingsParams(); }
  static void InitGannet(TmPhysicalPort* p) { Imp(p)->initLinkSettingsParamsForArdentGannet(); }
  static const std::vector<U32>& NvmValues(TmPhysicalPort* p) {
    return Imp(p)->mNVMSpeedEnumPossibleValues;
  }
  static const std::vector<U32>& FecAnValues(TmPhysicalPort* p) {
    return Imp(p)->mFECAnModeEnumPossibleValues;
  }
  static const std::vector<TslyString>& FecAnTexts(TmPhysicalPort* p) {
    return Imp(p)->mFECAnModeEnumValueDescriptions;
  }
  static const std::vector<U32>& DcbxValues(TmPhysicalPort* p) {
    return Imp(p)->mDCBXModeEnumPossibleValues;
  }
  static const std::vector<U32>& FecForceValues(TmPhysicalPort* p) {
    return Imp(p)->mFECForceModeEnumPossibleValues;
  }
};

namespace vtdm_test {

using PortAccess = TmPhysicalPortImpTestAccess;

// The host, built in a temporary folder and made the root for the scope.
class PortTestHost {
 public:
  PortTestHost()
      : sim_("host porttest\n"
             "adapter zr4 device=0x8070 bus=0x21 slot=1\n"
             "port eth0\n"
             "port eth1\n"
             "adapter zr4 device=0x1656 bus=0x22 slot=2\n"
             "port eth2\n"
             "adapter zr4 device=0x1656 subvendor=0x1E6E subdevice=0x245 bus=0x23 slot=3\n"
             "port eth3\n"
             "adapter morvik bus=0x24 slot=4\n"
             "port eth4\n"
             "adapter zr4 device=0x1656 subdevice=0x33 bus=0x25 slot=5\n"
             "port eth5\n") {
    EXPECT_EQ(0u, VtmapiInitializeEx(1));
  }
  // A lone object that asks for the model's host makes the host singleton,
  // which holds the library started: it goes with this host, before its root.
  ~PortTestHost() {
    DestroyTmHost();
    VtmapiUninitialize();
  }
  const std::string& root() const { return sim_.root(); }

  // The library's two records of an interface; false when it has none.
  static bool Records(const char* ifname, U32* handle, Vt_ADAPTER_INFO_EX* a,
                      Vt_TSLY_ADAPTER_INFO_EX* t) {
    if (VtmapiGetHandleByServiceName(ifname, handle) != 0) return false;
    memset(a, 0, sizeof *a);
    a->version = 16;
    memset(t, 0, sizeof *t);
    t->version = 13;
    return VtmapiGetPhyNic(*handle, a) == 0 && VtmapiGetTSLYNicInfoEx(*handle, t) == 0;
  }

 private:
  struct Cleared {  // a host an earlier test left behind belongs to another root
    Cleared() { DestroyTmHost(); }
  } cleared_;
  ScopedHost sim_;
};

// A port object outside any tree, built from the records of the interfaces
// given (its functions), numbered portNo.
class LonePort {
 public:
  LonePort(const std::vector<const char*>& ifnames, U32 portNo, const char* id = "0#33#0#0")
      : p_(TmObjTestPeer::Make<TmPhysicalPort>()) {
    std::vector<U32> hdls;
    std::vector<Vt_ADAPTER_INFO_EX> as;
    std::vector<Vt_TSLY_ADAPTER_INFO_EX> ts;
    for (const char* ifname : ifnames) {
      U32 h = 0;
      Vt_ADAPTER_INFO_EX a;
      Vt_TSLY_ADAPTER_INFO_EX t;
      EXPECT_TRUE(PortTestHost::Records(ifname, &h, &a, &t)) << ifname;
      hdls.push_back(h);
      as.push_back(a);
      ts.push_back(t);
    }
    EXPECT_EQ(eOk, PortAccess::SetIdAndHandles(p_, id, hdls, portNo, as, ts));
  }
  // A port of hand-made records (handles that the library does not know).
  LonePort(const std::vector<Vt_ADAPTER_INFO_EX>& as, const std::vector<Vt_TSLY_ADAPTER_INFO_EX>& ts,
           U32 portNo = 0)
      : p_(TmObjTestPeer::Make<TmPhysicalPort>()) {
    std::vector<U32> hdls;
    for (const Vt_ADAPTER_INFO_EX& a : as) hdls.push_back(a.adap_info.handle);
    EXPECT_EQ(eOk, PortAccess::SetIdAndHandles(p_, "lone", hdls, portNo, as, ts));
  }
  ~LonePort() { TmObjTestPeer::Destroy(p_); }
  TmPhysicalPort* operator->() { return p_; }
  TmPhysicalPort* get() { return p_; }

 private:
  TmPhysicalPort* p_;
};

}  // namespace vtdm_test

#endif
