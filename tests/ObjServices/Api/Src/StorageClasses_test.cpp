// The storage interface classes, built without an implementation object:
// every operation answers its fixed result with the trace line (or, for the
// three quiet operations, nothing).
#include "TmFCoEDevice.h"
#include "TmFCoELun.h"
#include "TmFCoETarget.h"
#include "TmHost.h"
#include "TmISCSIConnection.h"
#include "TmISCSIDevice.h"
#include "TmISCSILun.h"
#include "TmISCSISession.h"
#include "TmISCSITarget.h"
#include "TmPortal.h"
#include "TmVNPort.h"
#include "TmTslyObjImp.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using vtdm_test::CaptureTrace;
using vtdm_test::CountOf;

// Opens a class's protected constructor and destructor to the test, and drops
// the implementation object should one exist.
template <class T>
struct Open : T {
  template <class... A>
  explicit Open(A&&... a) : T(std::forward<A>(a)...) {
    delete this->mpObjImp;
    this->mpObjImp = nullptr;
  }
};

struct OpenISCSIDevice : Open<TmISCSIDevice> {
  using TmISCSIDevice::SetIdAndHandle;
  using TmISCSIDevice::SetNicHandle;
};
struct OpenISCSIConnection : Open<TmISCSIConnection> {
  explicit OpenISCSIConnection(U64 id) : Open<TmISCSIConnection>(id) {}
  using TmISCSIConnection::SetData;
};

// An lvalue of a record that is only declared so far; never read or written
// without an implementation object.
template <class T>
T& Unused() {
  alignas(16) static unsigned char storage[8192];
  return *reinterpret_cast<T*>(storage);
}

struct Objects {
  U8 v6[16] = {0xfe, 0x80};
  U8 wwn[8] = {0x20, 0, 0, 0x0e, 0x1e, 0x6b, 0, 1};
  OpenISCSIDevice iscsi;
  Open<TmFCoEDevice> fcoe;
  Open<TmISCSITarget> target{"iqn.2026-12.test:t1", kStaticTarget};
  Open<TmISCSISession> session{true, "iqn.2026-12.test:t1", true, v6, 0x0100007Fu, v6, 0x0200007Fu,
                               U64{7}, U64{0}, 1u, 2u, U64{9}, U16{4000}, U16{3260}, "be2iscsi.0"};
  OpenISCSIConnection connection{9};
  Open<TmISCSILun> lun{TslyString("iqn.2026-12.test:t1"), HCTL_INFO{1, 0, 2, 3},
                       std::vector<LUN_SESSION>{{7, 0}}};
  Open<TmPortal> portal{0x0100007Fu, U16{3260}, 5u, "default"};
  Open<TmVNPort> vnport{"fc0", 0u, wwn, wwn, wwn, wwn, wwn, wwn, 1u, 2u, wwn, wwn, 3u, wwn,
                        U16{5}, U16{6}, U8{3}, U8{1}, U64{10000}, std::vector<TslyString>{"T1"}};
  Open<TmFCoETarget> fcoeTarget{"host5", wwn, 0x10203u, wwn, wwn, 8u, 0u, 1u,
                                std::vector<HCTL_INFO>{{5, 0, 1, 0}}};
  Open<TmFCoELun> fcoeLun{"host5", wwn, wwn, HCTL_INFO{5, 0, 1, 0}};
};

struct Case {
  const char* cls;
  const char* op;
  std::function<U64()> call;
  U64 fixed;
  bool traced;
};

const U64 kNone = 0xDEAD;  // operations without a result

U64 S(ErrorStatus s) { return static_cast<U64>(s); }

std::vector<Case> Cases(Objects& o) {
  Objects* op = &o;
  const U64 kNT = eObjectNotThere;
  auto* d = &o.iscsi;
  auto* t = &o.target;
  auto* s = &o.session;
  auto* p = &o.portal;
  auto* f = &o.fcoe;
  auto* v = &o.vnport;
  auto* ft = &o.fcoeTarget;
  static U32 u32;
  static U64 u64;
  static bool flag;
  static TslyString text;
  static TmPortalPtr pp;
  static TmISCSISessionPtr sp;
  static TmISCSIConnectionPtr cp;
  static TmISCSILunPtr lp;
  static TmVNPortPtr vp;
  static TmFCoETargetPtr tp;
  static TmFCoELunPtr flp;
  static std::map<TslyString, U32> codes;
  static PORTAL_R_INFO portalInfo;
  static LUN_R_INFO lunInfo;
  static ISCSI_SESSION_R_INFO sessionInfo;
  static ISCSI_TARGET_R_INFO targetInfo;
  static ISCSI_PERSISTENT_LOGIN_INFO loginInfo;
  U16 zero = 0;
  char address[] = "10.0.0.1";
  return {
      {"TmISCSIDevice", "SetIdAndHandle", [=] { return S(d->SetIdAndHandle("i", 1, 2, nullptr)); }, kNT, true},
      {"TmISCSIDevice", "SetNicHandle", [=] { return S(d->SetNicHandle(1)); }, kNT, true},
      {"TmISCSIDevice", "refresh", [=] { return S(d->refresh()); }, kNT, true},
      {"TmISCSIDevice", "GetISCSIInfo", [=] { return S(d->GetISCSIInfo(Unused<ISCSI_R_INFO>())); }, kNT, true},
      {"TmISCSIDevice", "GetVtAdapterInfo", [=] { return S(d->GetVtAdapterInfo(nullptr)); }, kNT, true},
      {"TmISCSIDevice", "GetGeneralCfgInfo", [=] { return S(d->GetGeneralCfgInfo(Unused<ISCSI_GENERAL_CFG_EX_INFO>())); }, kNT, true},
      {"TmISCSIDevice", "SetGeneralCfgInfo", [=] { return S(d->SetGeneralCfgInfo(Unused<ISCSI_GENERAL_CFG_EX_INFO>(), codes)); }, kNT, true},
      {"TmISCSIDevice", "GetiFaceFileInfo", [=] { return S(d->GetiFaceFileInfo(Unused<std::vector<_Vt_ISCSI_IFACE_INFO>>())); }, kNT, true},
      {"TmISCSIDevice", "GetiFaceFileInfoEx", [=] { return S(d->GetiFaceFileInfoEx(Unused<std::vector<IFACE_FILE_INFO_EX>>())); }, kNT, true},
      {"TmISCSIDevice", "SetBootCfgInfo", [=] { return S(d->SetBootCfgInfo(Unused<ISCSI_BOOT_CFG_INFO>())); }, kNT, true},
      {"TmISCSIDevice", "GetBootCfgInfo", [=] { return S(d->GetBootCfgInfo(Unused<ISCSI_BOOT_CFG_INFO>())); }, kNT, true},
      {"TmISCSIDevice", "GetISCSIStatsInfo", [=] { return S(d->GetISCSIStatsInfo(Unused<ISCSI_STATS_R_INFO>())); }, kNT, true},
      {"TmISCSIDevice", "GetNegotiationInfo", [=] { return S(d->GetNegotiationInfo(Unused<ISCSI_NEGOTIATION_R_INFO>())); }, kNT, true},
      {"TmISCSIDevice", "ISCSIPing", [=] { return S(d->ISCSIPing("10.0.0.1", 1, 64, 100, u32, "default")); }, kNT, true},
      {"TmISCSIDevice", "AddDiscoveryPortal", [=]() mutable { return S(d->AddDiscoveryPortal(address, 3260, 0, "", "", "", "", "default", false)); }, kNT, true},
      {"TmISCSIDevice", "RemoveDiscoveryPortal", [=] { return S(d->RemoveDiscoveryPortal("x")); }, kNT, true},
      {"TmISCSIDevice", "LoginToISCSITarget", [=] { return S(d->LoginToISCSITarget(p, IscsiNoAuthType, "", "", "", "", "default", false, false, false, false, false)); }, kNT, true},
      {"TmISCSIDevice", "Logout", [=] { return S(d->Logout("1")); }, kNT, true},
      {"TmISCSIDevice", "GetDiscoveryPortalCount", [=] { return U64{d->GetDiscoveryPortalCount(true)}; }, 0, true},
      {"TmISCSIDevice", "GetDiscoveryPortal", [=] { return S(d->GetDiscoveryPortal(zero, pp, true)); }, kNT, true},
      {"TmISCSIDevice", "GetDiscoveryPortal", [=] { return S(d->GetDiscoveryPortal("x", pp, true)); }, kNT, true},
      {"TmISCSIDevice", "GetPortalCount", [=] { return U64{d->GetPortalCount()}; }, 0, true},
      {"TmISCSIDevice", "GetPortal", [=] { return S(d->GetPortal(zero, pp)); }, kNT, true},
      {"TmISCSIDevice", "GetPortal", [=] { return S(d->GetPortal("x", pp)); }, kNT, true},
      {"TmISCSIDevice", "GetSessionCount", [=] { return U64{d->GetSessionCount(true)}; }, 0, true},
      {"TmISCSIDevice", "GetSession", [=] { return S(d->GetSession(zero, sp, true)); }, kNT, true},
      {"TmISCSIDevice", "GetSession", [=] { return S(d->GetSession("x", sp, true)); }, kNT, true},
      {"TmISCSITarget", "GetISCSITargetInfo", [=] { return S(t->GetISCSITargetInfo(targetInfo)); }, kNT, true},
      {"TmISCSITarget", "SetTargetAlias", [=] { return S(t->SetTargetAlias("a")); }, kNT, true},
      {"TmISCSITarget", "AddPortal", [=] { return S(t->AddPortal("10.0.0.1", 3260)); }, kNT, true},
      {"TmISCSITarget", "GetPortalsCount", [=] { return U64{t->GetPortalsCount()}; }, 0, true},
      {"TmISCSITarget", "GetPortal", [=] { return S(t->GetPortal(zero, pp)); }, kNT, true},
      {"TmISCSITarget", "GetPortal", [=] { return S(t->GetPortal("x", pp)); }, kNT, true},
      {"TmISCSITarget", "AddDiscoveryPortal", [=] { return S(t->AddDiscoveryPortal("x")); }, kNT, true},
      {"TmISCSITarget", "RemoveDiscoveryPortal", [=] { return S(t->RemoveDiscoveryPortal("x", u32, u32)); }, kNT, true},
      {"TmISCSITarget", "GetDiscoveryPortalsCount", [=] { return U64{t->GetDiscoveryPortalsCount()}; }, 0, true},
      {"TmISCSITarget", "AddSession", [=] { return S(t->AddSession(1, 2, true)); }, kNT, true},
      {"TmISCSITarget", "RemoveSession", [=] { return S(t->RemoveSession(1, 2)); }, kNT, true},
      {"TmISCSITarget", "GetISCSISessionsCount", [=] { return U64{t->GetISCSISessionsCount()}; }, 0, true},
      {"TmISCSITarget", "AddPersistency", [=] { return S(t->AddPersistency("default", "10.0.0.1", 3260)); }, kNT, true},
      {"TmISCSITarget", "GetPersistentLogin", [=] { return S(t->GetPersistentLogin(0, loginInfo)); }, kNT, true},
      {"TmISCSITarget", "GetPersistentLoginCount", [=] { return U64{t->GetPersistentLoginCount()}; }, 0, true},
      {"TmISCSITarget", "RemovePersistentLogins", [=] { return S(t->RemovePersistentLogins()); }, kNT, true},
      {"TmISCSITarget", "GetISCSILunCount", [=] { return U64{t->GetISCSILunCount()}; }, 0, true},
      {"TmISCSITarget", "GetLun", [=] { return S(t->GetLun(zero, lp)); }, kNT, true},
      {"TmISCSITarget", "GetLun", [=] { return S(t->GetLun("x", lp)); }, kNT, true},
      {"TmISCSISession", "GetISCSISessionInfo", [=] { return S(s->GetISCSISessionInfo(sessionInfo)); }, kNT, true},
      {"TmISCSISession", "GetISCSISessionStats", [=] { return S(s->GetISCSISessionStats(Unused<ISCSI_SESSION_STATS_INFO>())); }, kNT, true},
      {"TmISCSISession", "GetConnectionCount", [=] { return static_cast<U64>(s->GetConnectionCount()); }, 0, true},
      {"TmISCSISession", "GetConnection", [=] { return S(s->GetConnection(0, cp)); }, kNT, true},
      {"TmISCSISession", "DetachFromTarget", [=] { return S(s->DetachFromTarget()); }, kNT, true},
      {"TmISCSISession", "GetHBAInstanceName", [=] { s->GetHBAInstanceName(text); return kNone; }, kNone, true},
      {"TmISCSISession", "IsUsingIpV4", [=] { return U64{s->IsUsingIpV4()}; }, 1, true},
      {"TmISCSIConnection", "SetData", [=] { op->connection.SetData(1, 1, 0); return kNone; }, kNone, false},
      {"TmISCSIConnection", "GetISCSIConnectionInfo", [=] { return S(op->connection.GetISCSIConnectionInfo(Unused<ISCSI_CONNECTION_R_INFO>())); }, kNT, true},
      {"TmISCSILun", "GetISCSILunInfo", [=] { return S(op->lun.GetISCSILunInfo(lunInfo)); }, kNT, true},
      {"TmISCSILun", "GetISCSILunRecord", [=] { return S(op->lun.GetISCSILunRecord(lunInfo)); }, kNT, true},
      {"TmPortal", "GetPortalInfo", [=] { return S(p->GetPortalInfo(portalInfo)); }, kNT, true},
      {"TmPortal", "IsMatch", [=]() mutable { return U64{p->IsMatch(op->v6, 3260)}; }, 0, true},
      {"TmPortal", "IsMatch", [=] { return U64{p->IsMatch(0x0100007Fu, 3260)}; }, 0, true},
      {"TmPortal", "GetInitiatorPort", [=] { return U64{p->GetInitiatorPort()}; }, 0xFFFFFFFFu, true},
      {"TmPortal", "RefreshSendTargets", [=] { return S(p->RefreshSendTargets()); }, kNT, true},
      {"TmPortal", "AddTarget", [=] { return S(p->AddTarget("iqn")); }, kNT, true},
      {"TmPortal", "GetTargetsCount", [=] { return U64{p->GetTargetsCount()}; }, 0, true},
      {"TmPortal", "GetTarget", [=] { return S(p->GetTarget(0, text)); }, kNT, true},
      {"TmFCoEDevice", "SetIdAndHandle", [=] { return S(f->SetIdAndHandle("f", 1, 2, nullptr)); }, kNT, true},
      {"TmFCoEDevice", "SetNicHandle", [=] { return S(f->SetNicHandle(1)); }, kNT, true},
      {"TmFCoEDevice", "GetFCoEInfo", [=] { return S(f->GetFCoEInfo(Unused<FCOE_R_INFO>())); }, kNT, true},
      {"TmFCoEDevice", "GetVtAdapterInfo", [=] { return S(f->GetVtAdapterInfo(nullptr)); }, kNT, true},
      {"TmFCoEDevice", "SetGeneralCfgInfo", [=] { return S(f->SetGeneralCfgInfo(Unused<FCOE_GENERAL_CFG_INFO>(), false)); }, kNT, true},
      {"TmFCoEDevice", "GetGeneralCfgInfo", [=] { return S(f->GetGeneralCfgInfo(Unused<FCOE_GENERAL_CFG_INFO>())); }, kNT, true},
      {"TmFCoEDevice", "SetBootCfgInfo", [=] { return S(f->SetBootCfgInfo(Unused<FCOE_BOOT_CFG_INFO>())); }, kNT, true},
      {"TmFCoEDevice", "GetBootCfgInfo", [=] { return S(f->GetBootCfgInfo(Unused<FCOE_BOOT_CFG_INFO>())); }, kNT, true},
      {"TmFCoEDevice", "GetHBAStatistics", [=] { return S(f->GetHBAStatistics(Unused<FCOE_HBA_STATISTICS>())); }, kNT, true},
      {"TmFCoEDevice", "CreateVirtualPort", [=]() mutable { return S(f->CreateVirtualPort(op->wwn, op->wwn, op->wwn, op->wwn)); }, kNT, true},
      {"TmFCoEDevice", "RemoveVirtualPort", [=]() mutable { return S(f->RemoveVirtualPort(op->wwn)); }, kNT, true},
      {"TmFCoEDevice", "IsVirtualPortExist", [=] { return S(f->IsVirtualPortExist(op->wwn, flag)); }, kNT, true},
      {"TmFCoEDevice", "GetVNPortCount", [=] { return static_cast<U64>(f->GetVNPortCount()); }, 0, true},
      {"TmFCoEDevice", "GetVNPort", [=] { return S(f->GetVNPort(zero, vp)); }, kNT, true},
      {"TmFCoEDevice", "GetVNPort", [=] { return S(f->GetVNPort("x", vp)); }, kNT, true},
      {"TmVNPort", "GetVNPortInfo", [=] { return S(v->GetVNPortInfo(Unused<VNPORT_R_INFO>())); }, kNT, true},
      {"TmVNPort", "GetPortState", [=] { return S(v->GetPortState(u32)); }, kNT, true},
      {"TmVNPort", "GetPortSupportedSpeed", [=] { return S(v->GetPortSupportedSpeed(u64)); }, kNT, true},
      {"TmVNPort", "GetFCoETargetsCount", [=] { return U64{v->GetFCoETargetsCount(true)}; }, 0, true},
      {"TmVNPort", "GetFCoETarget", [=] { return S(v->GetFCoETarget(zero, tp, true)); }, kNT, true},
      {"TmVNPort", "GetFCoETarget", [=] { return S(v->GetFCoETarget("x", tp, true)); }, kNT, true},
      {"TmFCoETarget", "SetTargetId", [=] { ft->SetTargetId(); return kNone; }, kNone, false},
      {"TmFCoETarget", "GetFCoETargetInfo", [=] { return S(ft->GetFCoETargetInfo(Unused<FCOE_TARGET_R_INFO>())); }, kNT, true},
      {"TmFCoETarget", "GetFCoELunCount", [=] { return U64{ft->GetFCoELunCount()}; }, 0, true},
      {"TmFCoETarget", "GetFCoELun", [=] { return S(ft->GetFCoELun(zero, flp)); }, kNT, true},
      {"TmFCoETarget", "GetFCoELun", [=] { return S(ft->GetFCoELun("x", flp)); }, kNT, true},
      {"TmFCoELun", "SetLunId", [=] { op->fcoeLun.SetLunId(); return kNone; }, kNone, false},
      {"TmFCoELun", "GetFCoELunInfo", [=] { return S(op->fcoeLun.GetFCoELunInfo(lunInfo)); }, kNT, true},
      {"TmFCoELun", "GetFCoELunRecord", [=] { return S(op->fcoeLun.GetFCoELunRecord(lunInfo)); }, kNT, true},
  };
}

// An iSCSI device that goes asks the process's host for the targets of its
// discovery portals, which starts a host when none runs: the case takes it
// down again, so that the cases after it find the library as they expect it.
class StorageClasses : public ::testing::Test {
 protected:
  void TearDown() override { DestroyTmHost(); }
};

TEST_F(StorageClasses, EveryOperationAnswersItsFixedResult) {
  Objects objects;
  for (const Case& c : Cases(objects)) {
    U64 answer = 0;
    const std::string trace =
        CaptureTrace(TSLY_DBG_DEBUG, [&] { answer = c.call(); });
    EXPECT_EQ(c.fixed, answer) << c.cls << "::" << c.op;
    const std::string line =
        std::string("impObj(") + c.cls + "Imp) object is NULLin " + c.cls + "::" + c.op + "()\r\n";
    EXPECT_EQ(c.traced ? 1 : 0, CountOf(trace, "impObj(")) << c.cls << "::" << c.op;
    if (c.traced) {
      EXPECT_EQ(1, CountOf(trace, line)) << trace;
      EXPECT_EQ(1, CountOf(trace, std::string(" ") + c.cls + ".cpp (")) << trace;
    }
  }
}

TEST_F(StorageClasses, OutputsStayAsTheyWere) {
  Objects objects;
  TmPortalPtr held(&objects.portal);
  EXPECT_EQ(eObjectNotThere, objects.target.GetPortal(U16{0}, held));
  EXPECT_EQ(&objects.portal, held);
  EXPECT_EQ(0u, objects.portal.GetRefCount());  // without an implementation nothing is counted
  TslyString name("unchanged");
  objects.session.GetHBAInstanceName(name);
  EXPECT_STREQ("unchanged", name);
  PORTAL_R_INFO info;
  memset(&info, 0xA5, sizeof info);
  EXPECT_EQ(eObjectNotThere, objects.portal.GetPortalInfo(info));
  EXPECT_EQ(0xA5A5A5A5u, info.InitiatorPort);
  U32 remaining = 77;
  EXPECT_EQ(eObjectNotThere, objects.target.RemoveDiscoveryPortal("x", remaining, remaining));
  EXPECT_EQ(77u, remaining);
}

TEST_F(StorageClasses, ObjectsWithoutImplementationSitInNoTree) {
  Objects objects;
  EXPECT_EQ(nullptr, objects.lun.impObj());
  EXPECT_STREQ("", objects.target.GetId());
  EXPECT_EQ(0u, objects.target.GetObjHandle());
  EXPECT_EQ(kTypeUnknown, objects.vnport.GetObjType());
  // The base refresh of a device is reachable too and answers the same.
  TmTslyObj& base = objects.iscsi;
  EXPECT_EQ(eObjectNotThere, base.refresh(0xFFFFFFFF));
}

TEST_F(StorageClasses, RecordsTheHostReads) {
  EXPECT_EQ(4u + 16u + 4u + 512u + 4u, sizeof(PORTAL_R_INFO));
  LUN_R_INFO lun;
  EXPECT_EQ(INVALID_DEVICE_1, lun.DeviceType);
  EXPECT_EQ(0xFFFFFFFFFFFFFFFFull, lun.Capacity);
  EXPECT_EQ(0u, lun.valid);
  EXPECT_EQ(6u, static_cast<U32>(kISER));
  EXPECT_EQ(2u, static_cast<U32>(IscsiMutualChapAuthType));
}

}  // namespace
