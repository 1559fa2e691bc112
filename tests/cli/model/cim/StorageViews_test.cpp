// Storage objects told things from outside their own host reads, without a
// host: a LUN seen as a LUN number of a target and the context entry that
// owns such a view, the LUN ordering, a target's attached LUNs, added
// portals and state, and the device a session or an iSCSI device hangs
// below.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CmdSettingsObj.h"
#include "ContextDataObj.h"
#include "Function.h"
#include "Host.h"
#include "Lun4TargetView.h"
#include "PhysicalPort.h"
#include "Storage.h"
#include "StorageImp.h"

namespace {

// A view that reports its deletion.
class CountedView : public LUN4IScsiTargetView {
 public:
  CountedView(iSCSITarget* target, uint32_t number, int* deleted) : LUN4IScsiTargetView(target, number), m_deleted(deleted) {}
  ~CountedView() override { ++*m_deleted; }

 private:
  int* m_deleted;
};

class CountedLun : public LUN {
 public:
  explicit CountedLun(int* deleted) : m_deleted(deleted) {}
  ~CountedLun() override { ++*m_deleted; }

 private:
  int* m_deleted;
};

TEST(LunTargetView, AViewIsNamedAndKeyedByItsTargetAndNumber) {
  iSCSITarget target;
  target.SetHandle(0x2A01);
  LUN4IScsiTargetView view(&target, 7);
  EXPECT_EQ(16, view.GetType());
  EXPECT_FALSE(view.IsStale());
  EXPECT_EQ(&target, view.GetParent());
  EXPECT_EQ(7u, view.GetLunNumber());
  StorageText text;
  EXPECT_EQ(0u, view.GetName(text));
  EXPECT_STREQ("LUN7", text.GetString());
  EXPECT_EQ(0u, view.GetKey(text));
  EXPECT_STREQ("10753#7", text.GetString());
  // The record is the target's: no host sees LUN 7 of this target.
  IscsiLunInfo info;
  EXPECT_EQ(31u, view.GetLunInfo(info));

  LUN4IScsiTargetView none(&target, 0);
  delete none.GetImp();
  none.SetImp(nullptr);
  EXPECT_EQ(132u, none.GetLunNumber());
  EXPECT_EQ(132u, none.GetName(text));
  EXPECT_EQ(132u, none.GetKey(text));
  EXPECT_EQ(132u, none.GetLunInfo(info));
}

TEST(LunTargetView, TheContextEntryOwnsItsViewOnly) {
  iSCSITarget target;
  int viewsDeleted = 0, lunsDeleted = 0;
  {
    ContextLun4TargetView entry(new CountedView(&target, 12, &viewsDeleted));
    EXPECT_EQ(29u, entry.GetKind());
    EXPECT_EQ(12u, entry.GetNumber());
    EXPECT_FALSE(entry.IsKind13());
  }
  EXPECT_EQ(1, viewsDeleted);
  CountedLun lun(&lunsDeleted);
  {
    // Not a view: no number to read, and the object is left alone.
    ContextLun4TargetView entry(&lun);
    EXPECT_EQ(132u, entry.GetNumber());
  }
  EXPECT_EQ(0, lunsDeleted);

  // Stored in the container, the view goes with its entry.
  ContextDataObjContainer* store = ContextDataObjContainer::GetInstance();
  EXPECT_EQ(0u, store->Add("lun", new ContextLun4TargetView(new CountedView(&target, 3, &viewsDeleted)), false));
  EXPECT_EQ(0u, store->Add("lun", new ContextLun4TargetView(new CountedView(&target, 4, &viewsDeleted)), true));
  EXPECT_EQ(2, viewsDeleted);
  EXPECT_EQ(0u, store->Remove("lun"));
  EXPECT_EQ(3, viewsDeleted);
  ContextDataObjContainer::DeleteInstance();
}

LUN* NumberedLun(uint32_t number) {
  LUN* lun = new LUN();
  LUN_R_INFO info;
  info.SCSIUnitNumber = number;
  info.Valid = 1;
  lun->SetLunInfo(info);
  return lun;
}

TEST(LunOrder, LunsAreOrderedByNumberAndOtherHandlesCountAsZero) {
  std::unique_ptr<LUN> two(NumberedLun(2)), ten(NumberedLun(10)), zero(NumberedLun(0));
  iSCSITarget other;
  const struct {
    DataObject* a;
    DataObject* b;
    bool before;
  } cases[] = {
      {two.get(), ten.get(), true},  {ten.get(), two.get(), false}, {two.get(), two.get(), false},
      {&other, two.get(), true},     {two.get(), &other, false},    {&other, zero.get(), false},
      {nullptr, ten.get(), true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.before, LUN::CompareLunNumbers(c.a, c.b));
}

IpAddrRecord Portal(uint8_t last, uint32_t port) {
  IpAddrRecord r;
  r.family = 2;
  const uint8_t address[4] = {192, 168, 7, last};
  memcpy(r.address, address, sizeof address);
  r.port = port;
  return r;
}

TEST(TargetFromOutside, PortalsAreAddedUnlessHeldAndTheStateIsKept) {
  iSCSITarget target;
  auto* imp = static_cast<iSCSITargetImp*>(target.GetImp());
  EXPECT_EQ(0u, target.AddPortals({Portal(1, 3260), Portal(2, 3260)}));
  EXPECT_EQ(0u, target.AddPortals({Portal(2, 3260), Portal(2, 3261), Portal(1, 3260)}));
  ASSERT_EQ(3u, imp->HeldPortals().size());
  EXPECT_EQ(2u, imp->HeldPortals()[1].address[3]);
  EXPECT_EQ(3260u, imp->HeldPortals()[1].port);
  EXPECT_EQ(3261u, imp->HeldPortals()[2].port);

  IscsiTargetHostsInfo all;
  EXPECT_EQ(30u, target.GetTargetInfoAll(all)) << "never read";

  EXPECT_EQ(0u, imp->GetTargetState());
  EXPECT_EQ(0u, target.SetTargetState(5));
  EXPECT_EQ(5u, imp->GetTargetState());

  iSCSITarget bare;
  delete bare.GetImp();
  bare.SetImp(nullptr);
  EXPECT_EQ(132u, bare.SetTargetState(1));
  EXPECT_EQ(132u, bare.AddPortals({}));
  EXPECT_EQ(132u, bare.AttachLUN(nullptr));
}

// A LUN below a target below a host joins that host's entry; the target
// owns it from then on.
TEST(TargetFromOutside, AnAttachedLunJoinsItsHostsEntry) {
  CmdSettingsObj profile("hostA", 0, "http", "", "", kConnTypeLocal, false, "basic", nullptr);
  Host host(&profile, TslyString(""), TslyString(""));
  int deleted = 0;
  {
    iSCSITarget target;
    target.SetParent(&host);
    CountedLun* lun = new CountedLun(&deleted);
    LUN_R_INFO info;
    info.SCSIUnitNumber = 9;
    info.Valid = 1;
    lun->SetLunInfo(info);
    lun->SetParent(&target);
    EXPECT_EQ(31u, target.AttachLUN(lun));  // the host has no entry yet
    ASSERT_EQ(0u, target.AddConnectedHost("hostA"));
    EXPECT_EQ(0u, target.AttachLUN(lun));
    EXPECT_EQ(0u, target.AttachLUN(lun));  // once only
    std::vector<uint32_t> numbers;
    EXPECT_EQ(0u, target.GetLunNumbers(numbers));
    EXPECT_EQ(std::vector<uint32_t>{9}, numbers);
    EXPECT_EQ(132u, target.AttachLUN(nullptr));
  }
  EXPECT_EQ(1, deleted);
}

TEST(DeviceParents, ASessionsDeviceAndADevicesPort) {
  iSCSI device;
  iSCSISession session;
  session.SetParent(&device);
  iSCSI* found = nullptr;
  EXPECT_EQ(0u, session.GetIscsi(found));
  EXPECT_EQ(&device, found);
  iSCSISession orphan;
  found = &device;
  EXPECT_EQ(30u, orphan.GetIscsi(found));
  EXPECT_EQ(nullptr, found);

  // Below a function below a port: that port; below a port directly: 44.
  PhysicalPort port;
  Function function;
  function.SetParent(&port);
  device.SetParent(&function);
  PhysicalPort* parent = nullptr;
  EXPECT_EQ(0u, device.GetParentPort(parent));
  EXPECT_EQ(&port, parent);
  device.SetParent(&port);
  EXPECT_EQ(44u, device.GetParentPort(parent));
  EXPECT_EQ(nullptr, parent);
  EXPECT_FALSE(device.IsPortIscsiBootHBAModeOff());
  EXPECT_FALSE(device.IsPortRBXBootProtocol4());

  VNPort vnPort;
  uint32_t state = 9;
  EXPECT_EQ(0u, vnPort.GetVNPortState(state));
  EXPECT_EQ(0u, state);
}

}  // namespace

namespace {

// A device handle without an implementation object answers 132 to its
// session counters and its VN ports' refresh.
TEST(DeviceParents, DevicesWithoutImplementationAnswer132) {
  iSCSI device;
  delete device.GetImp();
  device.SetImp(nullptr);
  IscsiSessionStats current, baseline;
  EXPECT_EQ(132u, device.GetSessionStatistics(7, current, baseline));
  EXPECT_EQ(132u, device.ResetSessionStatistics(7));
  EXPECT_EQ(132u, device.ClearSessionResetCounter(7));
  FCoE fcoe;
  delete fcoe.GetImp();
  fcoe.SetImp(nullptr);
  EXPECT_EQ(132u, fcoe.RefreshVNPorts());
}

}  // namespace
