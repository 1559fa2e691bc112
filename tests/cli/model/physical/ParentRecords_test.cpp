// The records an object of the demo host's tree reads of the objects above
// it: the adapter's entry, the PCI function's record and the port's record,
// each as the host API reports it for that object.
#include "PhysicalTreeView.h"

#include "Function.h"
#include "Ndis.h"
#include "SimHost.h"

#include <gtest/gtest.h>

namespace {

using tree_test::ModelHost;

class ParentRecords : public tree_test::LocalDemoTree {};

TEST_F(ParentRecords, ANicDeviceReadsTheRecordsOfItsFunctionPortAndAdapter) {
  ModelHost m(hostId);
  ASSERT_EQ(0u, m.status);
  size_t devices = 0;
  for (PhysicalAdapter* a : m.Adapters())
    for (DataObject* p : a->GetPorts())
      for (DataObject* f : static_cast<PhysicalPort*>(p)->GetFunctions()) {
        Ndis* nic = nullptr;
        if (static_cast<Function*>(f)->GetNDIS(nic) != 0 || nic == nullptr) continue;
        ++devices;
        DataObjectImp* imp = nic->GetImp();

        GAM_FunctionInfo want, got;
        memset(&want, 0, sizeof want);
        memset(&got, 0xEE, sizeof got);
        want.Version = 1;
        ASSERT_EQ(0, GAM_GetFunctionInfosByHandle(f->GetHandle(), &want));
        ASSERT_EQ(0u, imp->GetParentFunctionInfo(got));
        EXPECT_EQ(0, memcmp(&want, &got, sizeof want)) << want.InstanceId;

        GAM_PortInfo port, gotPort;
        memset(&port, 0, sizeof port);
        memset(&gotPort, 0xEE, sizeof gotPort);
        ASSERT_EQ(0, GAM_GetPhyPortInfosByHandle(p->GetHandle(), &port));
        ASSERT_EQ(0u, imp->GetParentPortInfo(gotPort));
        EXPECT_EQ(port.Handle, gotPort.Handle) << want.InstanceId;
        EXPECT_EQ(port.PortNumber, gotPort.PortNumber) << want.InstanceId;
        EXPECT_EQ(0, memcmp(port.Description, gotPort.Description, sizeof port.Description)) << want.InstanceId;
        // The function reads the same port record.
        GAM_PortInfo fromFunction;
        memset(&fromFunction, 0, sizeof fromFunction);
        ASSERT_EQ(0u, f->GetImp()->GetParentPortInfo(fromFunction));
        EXPECT_EQ(0, memcmp(&gotPort, &fromFunction, sizeof gotPort));

        GAM_AdapterEntry entry, gotEntry;
        memset(&entry, 0, sizeof entry);
        memset(&gotEntry, 0, sizeof gotEntry);
        ASSERT_EQ(0, GAM_GetPhyAdapterInfoByHandle(a->GetHandle(), &entry));
        ASSERT_EQ(0u, imp->GetAdapterEntry(gotEntry));
        gotEntry.Version = entry.Version;  // each road's own request word
        EXPECT_EQ(0, memcmp(&entry, &gotEntry, sizeof entry)) << want.InstanceId;
      }
  EXPECT_EQ(8u, devices) << "eth0 to eth7 of the description";
}

// Above a port there is no function and no port; above an object hanging
// below nothing there is nothing at all: 34, the record untouched.
TEST_F(ParentRecords, WithoutSuchAnObjectAboveTheAnswerIs34) {
  ModelHost m(hostId);
  ASSERT_EQ(0u, m.status);
  ASSERT_FALSE(m.Ports().empty());
  Ndis orphan;
  struct Case {
    const char* what;
    DataObjectImp* object;
    bool function;  // asks for the function record, else the port record
  };
  const Case cases[] = {
      {"a port's function", m.Ports().front()->GetImp(), true},
      {"a port's port", m.Ports().front()->GetImp(), false},
      {"an adapter's port", m.Adapters().front()->GetImp(), false},
      {"an orphan's function", orphan.GetImp(), true},
      {"an orphan's port", orphan.GetImp(), false},
  };
  for (const Case& c : cases) {
    GAM_FunctionInfo info;
    GAM_PortInfo port;
    memset(&info, 0x5A, sizeof info);
    memset(&port, 0x5A, sizeof port);
    const uint32_t status = c.function ? c.object->GetParentFunctionInfo(info) : c.object->GetParentPortInfo(port);
    EXPECT_EQ(34u, status) << c.what;
    const uint8_t* bytes = c.function ? reinterpret_cast<const uint8_t*>(&info) : reinterpret_cast<const uint8_t*>(&port);
    const size_t size = c.function ? sizeof info : sizeof port;
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(0x5A, bytes[i]) << c.what << " byte " << i;
  }
}

// A function reads the chip family of its adapter (96 for the Zr4 adapter of
// the description, which holds eth5 and eth6); its NIC device tells whether
// that family is one of the managed ones (not 0).
TEST_F(ParentRecords, FunctionsAndNicDevicesAnswerTheirAdaptersChipFamily) {
  ModelHost m(hostId);
  ASSERT_EQ(0u, m.status);
  size_t zr4Functions = 0, zr4Devices = 0;
  for (PhysicalAdapter* a : m.Adapters())
    for (DataObject* p : a->GetPorts())
      for (DataObject* d : static_cast<PhysicalPort*>(p)->GetFunctions()) {
        Function* f = static_cast<Function*>(d);
        EXPECT_EQ(a->GetChipFamily(), f->GetChipFamily());
        if (a->IsZr4Adapter()) {
          ++zr4Functions;
          EXPECT_EQ(96u, f->GetChipFamily());
        }
        Ndis* nic = nullptr;
        if (f->GetNDIS(nic) != 0 || nic == nullptr) continue;
        EXPECT_EQ(a->GetChipFamily() != 0, nic->IsTessalyAdapter());
        if (a->IsZr4Adapter()) {
          ++zr4Devices;
          EXPECT_TRUE(nic->IsTessalyAdapter());
        }
      }
  EXPECT_EQ(4u, zr4Functions);
  EXPECT_EQ(2u, zr4Devices);
}

// Objects hanging below nothing have no adapter: family 0, not managed.
TEST(ChipFamilyWithoutAdapter, IsZeroAndNotManaged) {
  Function function;
  EXPECT_EQ(0u, function.GetChipFamily());
  Ndis device;
  EXPECT_FALSE(device.IsTessalyAdapter());
  DataObjectImp* imp = function.GetImp();
  function.SetImp(nullptr);
  delete imp;
  EXPECT_EQ(0u, function.GetChipFamily()) << "without an implementation";
}

}  // namespace
