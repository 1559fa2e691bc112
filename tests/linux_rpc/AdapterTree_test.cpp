// The adapter tree of GETADAPTERS: a two-port adapter with functions and NIC,
// FCoE and iSCSI devices below them travels as one depth-first walk, decodes
// and re-encodes byte for byte, and the release direction frees all of it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "WireTestUtil.h"
#include "vtlxremote.h"

namespace {

using wiretest::Bytes;
using wiretest::Proc;
using wiretest::SetText;

// Owns the records of a tree built by the test (the codecs never free these).
class Arena {
 public:
  template <class T>
  T* New() {
    auto block = std::make_shared<T>();
    memset(block.get(), 0, sizeof(T));
    blocks_.push_back(block);
    return block.get();
  }

 private:
  std::vector<std::shared_ptr<void>> blocks_;
};

// Appends a record to a list whose head is `head`.
template <class T>
T* Append(T*& head, T* record) {
  T** link = &head;
  while (*link != nullptr) link = &(*link)->next;
  *link = record;
  return record;
}

// Each record carries a marker in a member that precedes its own lists, so the
// order of the markers on the wire is the order in which the records travel.
struct Tree {
  Arena arena;
  GetAdaptersResponse response{};
  std::vector<int> expectedOrder;

  Tree() { Build(); }

  template <class T>
  T* Node(int marker, int T::*field) {
    T* t = arena.New<T>();
    t->*field = marker;
    expectedOrder.push_back(marker);
    return t;
  }

  FunctionParameter* Param(int marker) { return Node(marker, &FunctionParameter::iMin); }

  void Build() {
    AdapterEntry* adapter = Append(response.adapters, Node(0x1000, &AdapterEntry::iUniqueId));
    SetText(adapter->acDescription, "Adapter \xC0 one");
    adapter->BackupMACAddress.acbytes[0] = 0x02;

    // Port A, function A1: NIC, FCoE and iSCSI devices and parameters of its own.
    PortInfo* portA = Append(adapter->portInfo, Node(0x2001, &PortInfo::iUniqueId));
    SetText(portA->transceiverInfo.vendor, "Optics");
    Function* a1 = Append(portA->functions, Node(0x3001, &Function::iUniqueId));

    NicFunction* nic = Append(a1->nicFunctions, Node(0x4001, &NicFunction::iUniqueId));
    FunctionParameter* nicParam = Append(nic->params, Param(0x4101));
    nicParam->iType = 1;
    Append(nicParam->valueDescription, Node(0x4111, &ParameterValueDescription::iValue));
    Append(nicParam->valueDescription, Node(0x4112, &ParameterValueDescription::iValue));

    FCoEFunction* fcoe = Append(a1->fcoeFunctions, Node(0x5001, &FCoEFunction::iUniqueId));
    fcoe->bootConfig.bootSourceInfo[7].iLUN = 3;
    VNPort* vn = Append(fcoe->vnPorts, Node(0x6001, &VNPort::iHandle));
    VtTarget* target = Append(vn->targets, Node(0x7001, &VtTarget::iUniqueId));
    VtLUN* lun1 = Append(target->luns, Node(0x8001, &VtLUN::iUniqueId));
    Append(lun1->sessions, Node(0x8101, &LUNSession::iReserved));
    VtLUN* lun2 = Append(target->luns, Node(0x8002, &VtLUN::iUniqueId));
    Append(lun2->volumeInfo, Node(0x8201, &VolumeInfo::iPhysicalDrive));

    IscsiFunction* iscsi = Append(a1->iscsiFunctions, Node(0x9001, &IscsiFunction::iUniqueId));
    Append(iscsi->ipv4Addresses, Node(0x9101, &IscsiIpv4Addresses::iFlags));
    Append(iscsi->ipv6Addresses, Node(0x9201, &IscsiIpAddresses::iFlags));
    IscsiPortalInfo* portal = Append(iscsi->portals, Node(0x9301, &IscsiPortalInfo::iUniqueId));
    Append(portal->devices, Node(0x7002, &VtTarget::iUniqueId));
    Append(iscsi->params, Param(0x9401));
    IscsiSessionInfo* session = Append(iscsi->sessions, Node(0x9501, &IscsiSessionInfo::iHandle));
    SetText(session->acTargetName, "iqn.2001-04.com.example:disk");
    Append(session->connections, Node(0x9601, &IscsiConnection::iHandle));
    Append(session->connections, Node(0x9602, &IscsiConnection::iHandle));

    Append(a1->params, Param(0x3101));
    Append(portA->functions, Node(0x3002, &Function::iUniqueId));

    // Port B, one function with one NIC device.
    PortInfo* portB = Append(adapter->portInfo, Node(0x2002, &PortInfo::iUniqueId));
    Function* b1 = Append(portB->functions, Node(0x3003, &Function::iUniqueId));
    Append(b1->nicFunctions, Node(0x4002, &NicFunction::iUniqueId));

    // The adapter's VPD and firmware lists follow its ports; then the next adapter.
    Append(adapter->vpdInfo, Node(0xA001, &VPDInfo::iReserved));
    Append(adapter->vpdInfo, Node(0xA002, &VPDInfo::iReserved));
    Append(adapter->firmwareInfo, Node(0xB001, &FirmwareInfo::iFirmwareType));
    Append(response.adapters, Node(0x1002, &AdapterEntry::iUniqueId));
  }
};

Bytes EncodeTree(const GetAdaptersResponse& response) {
  Bytes wire;
  EXPECT_TRUE(wiretest::Encode(Proc(&xdr_GetAdaptersResponse), &response, wire, 1 << 21));
  return wire;
}

TEST(AdapterTree, TravelsDepthFirstInMemberOrder) {
  Tree tree;
  const Bytes wire = EncodeTree(tree.response);
  size_t from = 0;
  for (int marker : tree.expectedOrder) {
    const size_t at = wiretest::FindUnit(wire, marker, from);
    ASSERT_NE(at, std::string::npos) << std::hex << "marker 0x" << marker << " missing or out of order";
    from = at + 4;
  }
  // Two adapters with their lists end the message: the second adapter's four
  // absent lists, with its next flag, are the last four units.
  EXPECT_EQ(Bytes(wire.end() - 16, wire.end()), Bytes(16, 0));
}

TEST(AdapterTree, DecodesAndReencodesByteForByte) {
  Tree tree;
  const Bytes wire = EncodeTree(tree.response);

  GetAdaptersResponse back{};
  size_t used = 0;
  ASSERT_TRUE(wiretest::Decode(Proc(&xdr_GetAdaptersResponse), wire, &back, &used));
  EXPECT_EQ(used, wire.size());
  EXPECT_EQ(EncodeTree(back), wire);

  // A few members deep in the tree, read back through the decoded pointers.
  ASSERT_NE(back.adapters, nullptr);
  EXPECT_STREQ(back.adapters->acDescription, "Adapter \xC0 one");
  const PortInfo* portB = back.adapters->portInfo->next;
  ASSERT_NE(portB, nullptr);
  EXPECT_EQ(portB->functions->nicFunctions->iUniqueId, 0x4002);
  const Function* a1 = back.adapters->portInfo->functions;
  EXPECT_EQ(a1->fcoeFunctions->vnPorts->targets->luns->next->volumeInfo->iPhysicalDrive, 0x8201);
  EXPECT_EQ(a1->fcoeFunctions->bootConfig.bootSourceInfo[7].iLUN, 3);
  EXPECT_STREQ(a1->iscsiFunctions->sessions->acTargetName, "iqn.2001-04.com.example:disk");
  EXPECT_EQ(a1->iscsiFunctions->sessions->connections->next->iHandle, 0x9602);
  EXPECT_EQ(back.adapters->next->iUniqueId, 0x1002);

  // The release direction frees the whole tree (AddressSanitizer reports any leak).
  xdr_free(Proc(&xdr_GetAdaptersResponse), &back);
  EXPECT_EQ(back.adapters, nullptr);
}

TEST(AdapterTree, ThroughTheResultWrapperTheTopRecordIsFreedToo) {
  Tree tree;
  GetAdaptersResponse* top = &tree.response;
  Bytes wire;
  ASSERT_TRUE(wiretest::Encode(Proc(&xdr_PGetAdaptersResponse), &top, wire, 1 << 21));
  PGetAdaptersResponse back = nullptr;
  ASSERT_TRUE(wiretest::Decode(Proc(&xdr_PGetAdaptersResponse), wire, &back));
  ASSERT_NE(back, nullptr);
  xdr_free(Proc(&xdr_PGetAdaptersResponse), &back);
  EXPECT_EQ(back, nullptr);
}

TEST(AdapterTree, ATruncatedTreeFailsAndWhatWasDecodedIsReleased) {
  Tree tree;
  const Bytes wire = EncodeTree(tree.response);
  for (size_t cut = 4; cut < wire.size(); cut += 1999) {
    SCOPED_TRACE(cut);
    GetAdaptersResponse back{};
    EXPECT_FALSE(wiretest::Decode(Proc(&xdr_GetAdaptersResponse), Bytes(wire.begin(), wire.begin() + cut), &back));
    xdr_free(Proc(&xdr_GetAdaptersResponse), &back);
  }
}

}  // namespace
