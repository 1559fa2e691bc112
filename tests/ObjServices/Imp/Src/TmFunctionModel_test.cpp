// The PCI function and its NIC device on records set by hand (no library
// started, so every device-access read fails): the function information
// record, the chip predicates, the child getters, the extended link status
// conversion and the MAC texts.
#include "TmFCoEDevice.h"
#include "TmFunction.h"
#include "TmISCSIDevice.h"
#include "TmFunctionImp.h"
#include "TmNdisDevice.h"
#include "TmNdisDeviceImp.h"
#include "TmNicStats.h"
#include "TmObjTestPeer.h"
#include "TraceCapture.h"
#include "AdapterInfo.h"
#include "SimHost.h"
#include "SysRoot.h"
#include "Vtmapi.h"
#include "VtmapiApi.h"
#include "VtmapiLock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

using namespace vtdm_test;

// Writes the cached records of bare function and NIC device objects by hand, then checks what the
// public methods and predicates derive from them. LoneFunction and LoneNic own one object each,
// and the access structs hand out references into its private implementation, so a test sets a
// field, calls a method and compares. With no library behind them, the link reads fail and the
// answers show which values come from the records and which are failure defaults. The last test
// does start the library, on a simulated host, and uninitializes it until its count is zero,
// because an earlier test asserts that it is not running.
struct TmFunctionModelTestAccess {
  static TmFunctionImp* Imp(TmFunction* f) { return static_cast<TmFunctionImp*>(f->impObj()); }
  static Vt_ADAPTER_INFO_EX& Adapt(TmFunction* f) { return Imp(f)->m_AdaptEx; }
  static Vt_TSLY_ADAPTER_INFO_EX& Tsly(TmFunction* f) { return Imp(f)->mTslyAdapt; }
  static U32& Hdl(TmFunction* f) { return Imp(f)->m_uHdl; }
  static bool& Stale(TmFunction* f) { return Imp(f)->mbRefreshCache; }
};

struct TmNdisDeviceImpTestAccess {
  static TmNdisDeviceImp* Imp(TmNdisDevice* d) { return static_cast<TmNdisDeviceImp*>(d->impObj()); }
  static Vt_ADAPTER_INFO_EX& Adapt(TmNdisDevice* d) { return Imp(d)->m_AdaptEx; }
  // Returned by reference so that a test can clear the mark first and then prove that a call
  // raised it.
  static bool& Stale(TmNdisDevice* d) { return Imp(d)->mbRefreshCache; }
  // The NIC device keeps this record behind a pointer that starts null, unlike the function, which
  // holds it by value. The old record is deleted before the copy is stored, so repeated calls do
  // not leak, and deleting the initial null is harmless.
  static void SetTsly(TmNdisDevice* d, const Vt_TSLY_ADAPTER_INFO_EX& t) {
    delete Imp(d)->mpTslyAdapt;
    Imp(d)->mpTslyAdapt = new Vt_TSLY_ADAPTER_INFO_EX(t);
  }
};

namespace {

using FA = TmFunctionModelTestAccess;
using NA = TmNdisDeviceImpTestAccess;

// A function object outside any tree, with a zeroed record of one NIC type.
class LoneFunction {
 public:
  // Only the NIC type is set, because the methods under test branch on it first; a test adds the
  // other fields its case needs.
  explicit LoneFunction(U32 nicType) : f_(TmObjTestPeer::Make<TmFunction>()) {
    FA::Adapt(f_).adap_info.nic_type = nicType;
  }
  ~LoneFunction() { TmObjTestPeer::Destroy(f_); }
  // Calls through -> go to the public interface, while adapt() and tsly() reach the private
  // records behind it.
  TmFunction* operator->() { return f_; }
  TmFunction* get() { return f_; }
  Vt_ADAPTER_INFO_EX& adapt() { return FA::Adapt(f_); }
  Vt_TSLY_ADAPTER_INFO_EX& tsly() { return FA::Tsly(f_); }

 private:
  TmFunction* f_;
};

// The NIC device counterpart of LoneFunction. It has no tsly() accessor because there is no maker
// record to refer to until NA::SetTsly() installs one.
class LoneNic {
 public:
  explicit LoneNic(U32 nicType) : d_(TmObjTestPeer::Make<TmNdisDevice>()) {
    NA::Adapt(d_).adap_info.nic_type = nicType;
  }
  ~LoneNic() { TmObjTestPeer::Destroy(d_); }
  TmNdisDevice* operator->() { return d_; }
  TmNdisDevice* get() { return d_; }
  Vt_ADAPTER_INFO_EX& adapt() { return NA::Adapt(d_); }

 private:
  TmNdisDevice* d_;
};

}  // namespace

// The text is written only for bus type 2 with a non-zero low half. Low 0x1000 and high 0 give the
// low half alone, high 1 appends the second half after two spaces, and low 0 with high 5 writes
// nothing. Prefilling "kept" tells an untouched text from an emptied one, and the record is marked
// valid in each case.
TEST(FunctionInfo, MemoryAddressForms) {
  struct Case {
    U32 busType, low, high;
    const char* expected;
  } cases[] = {
      {2, 0x1000, 0, "0x00001000"},
      {2, 0x1000, 1, "0x00001000  - 0x00000001"},
      {2, 0, 5, "kept"},
      {1, 0x1000, 0, "kept"},
  };
  for (const Case& c : cases) {
    LoneFunction f(2);
    f.adapt().bus_type = c.busType;
    f.adapt().mem_base_low = c.low;
    f.adapt().mem_base_high = c.high;
    FUNCTION_R_INFO info;
    info.MemoryAddress = "kept";
    EXPECT_EQ(eOk, f->GetFunctionInfo(info));
    EXPECT_STREQ(c.expected, info.MemoryAddress) << c.low << " " << c.high;
    EXPECT_EQ(1u, info.valid);
  }
}

TEST(FunctionInfo, InterruptAndPartitioningWordsPerType) {
  // With this bit of SupportedFlags set, types 4 to 6 take their interrupt data from the maker's
  // record; without it the adapter record's irq is used.
  constexpr U32 kValid = 0x80000000u;
  struct Case {
    U32 nicType, supported, intType, irq, busType;
    U32 expectIrq, expectMsi, expectMf;
  } cases[] = {
      {4, kValid, 0, 11, 2, 11, 0, 0},            // line-based
      {5, kValid, 1, 11, 2, 0, 2, 3},             // MSI, partitioning word of type 5
      {6, kValid, 7, 11, 2, 11, 0, 3},            // other type: as without the valid bit
      {4, 0, 1, 12, 2, 12, 0, 0},                 // no interrupt data: the record's irq
      {4, 0, 1, 0xFFFFFFFF, 2, 77, 88, 0},        // no irq: the caller's values stay
      {4, 0, 1, 12, 1, 77, 88, 0},                // not the maker's bus: the caller's values
      {2, kValid, 0, 11, 2, 0, 0, 0},             // other families: both 0
  };
  for (const Case& c : cases) {
    LoneFunction f(c.nicType);
    f.adapt().irq = c.irq;
    f.adapt().bus_type = c.busType;
    f.tsly().SupportedFlags = c.supported;
    f.tsly().intr_info.IntType = c.intType;
    // Set in every row but expected only in the MSI row, so the other rows prove that the version
    // is not copied blindly.
    f.tsly().intr_info.Charactristic.Msi.MsiVersion = 2;
    f.tsly().mf_mode = 3;
    FUNCTION_R_INFO info;
    // These three values differ from every computed result, so a field left alone cannot be
    // mistaken for one set to 0. The partitioning word never stays 99: it becomes the record's 3
    // for types 5 and 6 and 0 for types 4 and 2.
    info.InterruptRequest = 77;
    info.MsiVersion = 88;
    info.mf_mode = 99;
    f->GetFunctionInfo(info);
    EXPECT_EQ(c.expectIrq, info.InterruptRequest) << c.nicType << "/" << c.intType;
    EXPECT_EQ(c.expectMsi, info.MsiVersion) << c.nicType << "/" << c.intType;
    EXPECT_EQ(c.expectMf, info.mf_mode) << c.nicType;
    EXPECT_EQ(c.supported, info.SupportedFlags);
  }
}

TEST(FunctionInfo, TextsMacsAndAFailedLinkRead) {
  LoneFunction f(6);
  strcpy(f.adapt().adap_info.description, "Zr4 25G");
  strcpy(f.adapt().adap_info.permanent_mac_addr, "0010180A0B0C");
  memcpy(f.adapt().driver_name, "ozdeozdeozdeozdeozdeozdeozdeozde", 32);  // not terminated
  f.adapt().function_no = 3;
  const U8 iscsi[6] = {0x00, 0x10, 0x18, 0xAB, 0xCD, 0xEF};
  memcpy(f.tsly().iscsi_mac_addr, iscsi, 6);
  f.tsly().fcoe_wwn_port_name[7] = 0x42;
  FUNCTION_R_INFO info;
  // A failed link read does not fail the call: it is reported in the trace only, and the record
  // comes back valid with the driver not loaded and the link down.
  std::string trace = CaptureTrace(4, [&] { EXPECT_EQ(eOk, f->GetFunctionInfo(info)); });
  EXPECT_NE(std::string::npos,
            trace.find("VtmapiRetrieveLinkStatusEx() call in TmFunctionImp::GetFunctionInfo()failed "
                       "return code = "));
  EXPECT_FALSE(info.DriverLoaded);
  EXPECT_EQ(kLinkDown, info.LinkState);
  EXPECT_EQ(1u, info.valid);
  EXPECT_EQ(3u, info.FunctionNumber);
  EXPECT_STREQ("Zr4 25G", info.Description);
  EXPECT_STREQ("0010180A0B0C", info.PermanentMacAddress);
  // The name fills its 32-byte field with no terminator, so the copy has to stop at the field's
  // size; running on to the next zero byte would give a longer text.
  EXPECT_EQ(32, info.DriverName.GetLength());
  // Binary addresses become upper-case hex without separators, and an all-zero address gives
  // twelve zeros rather than an empty text.
  EXPECT_STREQ("001018ABCDEF", info.iSCSIMACAddr);
  EXPECT_STREQ("000000000000", info.FCoEMACAddr);
  EXPECT_EQ(0x42, info.FCoEPortWWN[7]);
}

// The ids are 32-bit words in the record but 16-bit in the answer, so only the low half survives:
// 0x11E6B is returned as 0x1E6B and 0x10001 as 0x0001.
TEST(FunctionReaders, RecordCopiesIdsAndFixedAnswers) {
  LoneFunction f(4);
  f.adapt().vendor_id = 0x11E6B;
  f.adapt().device_id = 0x1639;
  f.adapt().subsystem_vendor_id = 0x1E6C;
  f.adapt().subsystem_id = 0x10001;
  f.adapt().bus_no = 3;
  f.adapt().device_no = 4;
  U16 v, d, sv, s;
  EXPECT_TRUE(f->GetDeviceIds(&v, &d, &sv, &s));
  EXPECT_EQ(0x1E6B, v);
  EXPECT_EQ(0x1639, d);
  EXPECT_EQ(0x1E6C, sv);
  EXPECT_EQ(0x0001, s);
  U32 bus = 0, dev = 0;
  f->GetMoreFunctionInfo(&bus, &dev);
  EXPECT_EQ(3u, bus);
  EXPECT_EQ(4u, dev);
  Vt_ADAPTER_INFO_EX copy;
  memset(&copy, 0, sizeof copy);
  EXPECT_EQ(eOk, f->GetVtAdapterInfo(copy));
  EXPECT_EQ(0, memcmp(&copy, &f.adapt(), sizeof copy));
  EXPECT_EQ(kNIC_TSLYK373, f->NicType());
  U8 buf[4] = {1, 2, 3, 4};
  // The refusal must also leave the caller's buffer as it was, which the first byte shows.
  EXPECT_EQ(eNotSupported, f->GetCustomDiagnosticData(buf, 4));
  EXPECT_EQ(1, buf[0]);
}

TEST(FunctionReaders, FailedReadsAnswerTheirOwnWays) {
  LoneFunction f(4);
  LINK_STATUS_EX ls;
  ls.mtu = 1234;
  // The library is not started: the raw device code comes back, info untouched.
  ASSERT_NE(VTMAPI_OK, VtmapiIsInitialized()) << "a test before left the library started";
  EXPECT_EQ(VTMAPI_VTMAPI_NOT_INITIALIZED, f->GetLinkStatusExInfo(ls));
  EXPECT_EQ(1234u, ls.mtu);
  // Unlike the link status call, the statistics reader is held only to a result other than eOk and
  // a record left marked invalid.
  NDIS_TSLY_STATS_INFO stats;
  EXPECT_NE(eOk, f->GetNICVltnStatsInfo(stats));
  EXPECT_EQ(0u, stats.valid);
  // Type 2 has no such statistics and gets the fixed eFailed.
  LoneFunction other(2);
  EXPECT_EQ(eFailed, other->GetNICVltnStatsInfo(stats));
}

// A missing child is an answer, not an error in the object: the getters return eObjectNotThere and
// the NIC pointer stays null. The name lookup must also accept a null name and answer false.
TEST(FunctionChildren, GettersWithoutChildren) {
  LoneFunction f(4);
  TmNdisDevicePtr nic;
  TmISCSIDevicePtr iscsi;
  TmFCoEDevicePtr fcoe;
  EXPECT_EQ(eObjectNotThere, f->GetNdisDevice(nic));
  EXPECT_EQ(eObjectNotThere, f->GetISCSIDevice(iscsi));
  EXPECT_EQ(eObjectNotThere, f->GetFCoEDevice(fcoe));
  EXPECT_TRUE(!nic);
  EXPECT_FALSE(f->IsChildDevice("anything"));
  EXPECT_FALSE(f->IsChildDevice(nullptr));
}

// Each row names a public predicate by member pointer and needs a fresh object, so no field
// carries over. The K274 rows show that type and device id count together: 0x4401 matches on type
// 4 but not on type 2.
TEST(FunctionPredicates, ChipTable) {
  struct Case {
    const char* what;
    U32 nicType, archType, deviceId, chipRev, phyId;
    bool (TmFunction::*pred)();
    bool expected;
  } cases[] = {
      {"K274 type 4 0x4401", 4, 0, 0x4401, 0, 0, &TmFunction::IsK274, true},
      {"K274 type 6 0x170C", 6, 0, 0x170C, 0, 0, &TmFunction::IsK274, true},
      {"K274 type 2", 2, 0, 0x4401, 0, 0, &TmFunction::IsK274, false},
      {"Zr4", 6, 0, 0x1656, 0, 0, &TmFunction::IsZr4, true},
      {"Zr4 type 5", 5, 0, 0x1656, 0, 0, &TmFunction::IsZr4, false},
      {"Ardent on a non-Zr4", 5, 1, 0x168E, 0, 0, &TmFunction::IsZr4ArdentAdapter, false},
  };
  for (const Case& c : cases) {
    LoneFunction f(c.nicType);
    f.adapt().arch_type = c.archType;
    f.adapt().device_id = c.deviceId;
    f.adapt().chip_rev_id = c.chipRev;
    f.adapt().phy_id = c.phyId;
    // The call needs get(), because ->* is a separate operator that LoneFunction does not define.
    EXPECT_EQ(c.expected, (f.get()->*c.pred)()) << c.what;
  }
}

// These predicates exist on the implementation class only, hence the calls through FA::Imp(). Rows
// written as 0x5785u << 12 put the chip number where the predicates look for it, above the low 12
// bits of chip_rev_id. The PHY comparison ignores the low four bits: 0xBC050C7F still belongs to
// 0xBC050C70, while the next value, 0xBC050C80, does not.
TEST(FunctionPredicates, ImplementationOnlyPredicates) {
  struct Case {
    const char* what;
    U32 nicType, archType, deviceId, chipRev, phyId;
    bool (TmFunctionImp::*pred)();
    bool expected;
  } cases[] = {
      {"K8V47", 5, 1, 0x168E, 0, 0, &TmFunctionImp::IsK8V47, true},
      {"K8V47 arch 2", 5, 2, 0x168E, 0, 0, &TmFunctionImp::IsK8V47, false},
      {"K8V44", 5, 1, 0x164F, 0, 0, &TmFunctionImp::IsK8V44, true},
      {"K8V44 arch 2", 5, 2, 0x1650, 0, 0, &TmFunctionImp::IsK8V44, false},
      {"K8V49", 5, 1, 0x16AF, 0, 0, &TmFunctionImp::IsK8V49, true},
      {"K8V49 other id", 5, 1, 0x16E4, 0, 0, &TmFunctionImp::IsK8V49, false},
      {"Zr3", 5, 2, 0, 0x1234u << 12, 0, &TmFunctionImp::IsZr3, true},
      {"Zr3 chip 0x168E", 5, 2, 0, 0x168Eu << 12, 0, &TmFunctionImp::IsZr3, false},
      {"Pollet", 2, 0, 0, 0x5785u << 12, 0, &TmFunctionImp::IsPollet, true},
      {"Pollet phy low bits ignored", 2, 0, 0, 0x5785u << 12, 0xBC050C7F,
       &TmFunctionImp::IsPolletWithTslyPhy, true},
      {"Pollet other phy", 2, 0, 0, 0x5785u << 12, 0xBC050C80, &TmFunctionImp::IsPolletWithTslyPhy,
       false},
  };
  for (const Case& c : cases) {
    LoneFunction f(c.nicType);
    f.adapt().arch_type = c.archType;
    f.adapt().device_id = c.deviceId;
    f.adapt().chip_rev_id = c.chipRev;
    f.adapt().phy_id = c.phyId;
    EXPECT_EQ(c.expected, (FA::Imp(f.get())->*c.pred)()) << c.what;
  }
}

// A zeroed record means single function mode, and any test of partitioning has to set mf_mode
// itself. Flag 0x400 reports an iSCSI boot on type 4, but the same flag on type 2 is ignored.
TEST(FunctionPredicates, MakerRecordFlagsAndTheParentPort) {
  LoneFunction f(4);
  EXPECT_TRUE(f->IsSingleFunctionMode());
  f.tsly().mf_mode = 1;
  EXPECT_FALSE(f->IsSingleFunctionMode());
  EXPECT_FALSE(FA::Imp(f.get())->IsiSCSIBooted());
  f.tsly().SupportedFlags = 0x400;
  EXPECT_TRUE(FA::Imp(f.get())->IsiSCSIBooted());
  LoneFunction wexa(2);
  FA::Tsly(wexa.get()).SupportedFlags = 0x400;
  EXPECT_FALSE(FA::Imp(wexa.get())->IsiSCSIBooted());

  std::string trace = CaptureTrace(8, [&] { EXPECT_FALSE(f->IsBootDev()); });
  EXPECT_NE(std::string::npos, trace.find("TmFunctionImp::IsBootDev: Parent not set yet.\n"));
  // Type 2 is also answered false, but without the parent message, so the trace tells the two
  // paths apart where the return value cannot.
  trace = CaptureTrace(8, [&] { EXPECT_FALSE(wexa->IsBootDev()); });
  EXPECT_EQ(std::string::npos, trace.find("Parent not set yet"));
}

TEST(FunctionWithoutImplementation, FixedAnswers) {
  LoneFunction f(4);
  // Must follow the constructor, which writes the NIC type into the implementation. From here on
  // the FA accessors may not be used on this object; only the public methods, which have to cope
  // without an implementation, are called.
  TmObjTestPeer::DropImp(f.get());
  FUNCTION_R_INFO info;
  EXPECT_EQ(eObjectNotThere, f->GetFunctionInfo(info));
  EXPECT_EQ(kNIC_UNKNOWN_NIC, f->NicType());
  EXPECT_EQ(0u, f->GetHandle());
  EXPECT_EQ(6u, f->GetObjHash());
  EXPECT_FALSE(f->IsZr4());
}

// The two flags are normalised by different rules: the link counts as up only for the exact value
// 1, so 4 becomes 0, while any non-zero driver_loaded, here 7, becomes 1. A sub-record whose valid
// word is 0 comes out zeroed, and one marked valid is copied. The 0x5A filling makes a leak from
// an invalid sub-record visible, since its Flags would then not be 0.
TEST(LinkStatusConversion, FlagsNormalisedSubRecordsByValidWord) {
  Vt_LINK_STATUS_EX in;
  memset(&in, 0x5A, sizeof in);  // garbage everywhere a valid word does not allow
  in.version = 4;
  in.link_status.link_status = 4;  // a link-status code, not the flag 1
  in.driver_loaded = 7;
  in.line_speed_Kbps = 25000000;
  strcpy(in.ip_addr, "192.168.50.11");
  memset(in.current_mac_addr, 'A', sizeof in.current_mac_addr);  // no terminator
  in.ipv6.valid = 0;
  in.gateway_v6.valid = 1;
  in.ol_conn.valid = 0;
  in.ol_task.valid = 0;
  in.ol_802_3_lso.valid = 1;
  in.ol_802_3_tcp_conn.valid = 0;
  in.ol_802_3_tcpip_chksum.valid = 1;
  in.ol_802_3_tcpip_chksum.V4Transmit_flags = 0xFF;
  in.ol_802_3_tcpip_chksum.V6Receive_flags = 0xFF;
  in.temperature_in_half_celsius = 97;
  in.return_code = 5;

  LINK_STATUS_EX out;
  ConvertLinkStatusEx(in, out);
  EXPECT_EQ(0u, out.link_status.link_status);
  EXPECT_EQ(1u, out.driver_loaded);
  EXPECT_EQ(25000000u, out.line_speed_Kbps);
  EXPECT_STREQ("192.168.50.11", out.ip_addr);
  // The source has no terminator, so the copy must be bounded; it ends at 20 characters.
  EXPECT_EQ(20, out.current_mac_addr.GetLength());
  EXPECT_EQ(97u, out.return_code);
  EXPECT_EQ(0u, out.ipv6.valid);
  EXPECT_EQ(0u, out.ipv6.Flags);
  EXPECT_EQ(0u, out.ipv6.reserved1[0]);
  EXPECT_EQ(1u, out.gateway_v6.valid);
  EXPECT_EQ(in.gateway_v6.Address.sa_family, out.gateway_v6.Address.sa_family);
  EXPECT_EQ(0u, out.ol_conn.Flags);
  EXPECT_EQ(0u, out.ol_task.Flags);
  EXPECT_EQ(in.ol_802_3_lso.MaxOffLoadSize, out.ol_802_3_lso.MaxOffLoadSize);
  EXPECT_EQ(0u, out.ol_802_3_tcp_conn.SupportSack);
  // Bits outside the known ones are masked off even in a valid sub-record: 0xFF becomes 0x1F for
  // V4 transmit and 0x0F for V6 receive.
  EXPECT_EQ(0x1Fu, out.ol_802_3_tcpip_chksum.V4Transmit_flags);
  EXPECT_EQ(0x0Fu, out.ol_802_3_tcpip_chksum.V6Receive_flags);

  in.link_status.link_status = 1;
  in.driver_loaded = 0;
  // Converting into the same record again must overwrite both flags, so nothing of the first
  // result may stick.
  ConvertLinkStatusEx(in, out);
  EXPECT_EQ(1u, out.link_status.link_status);
  EXPECT_EQ(0u, out.driver_loaded);
}

// A colon goes between each two characters, which turns 12 characters into 17, and the letters
// keep their case. Null is treated like an empty text.
TEST(MacText, PairsInTheRecordsCase) {
  EXPECT_STREQ("02:A1:C3:D4:E5:F6", MacText("02A1C3D4E5F6"));
  EXPECT_STREQ("02:a1:c3:d4:e5:f6", MacText("02a1c3d4e5f6"));
  EXPECT_STREQ("", MacText(""));
  EXPECT_STREQ("", MacText(nullptr));
}

// Neither value decides alone: device 0x1656 is accepted on type 6 and refused on type 5, and type
// 6 with 0x1634 is refused too.
TEST(Is25or100GAdapter, TypeAndDevice) {
  struct Case {
    U32 nicType, deviceId;
    bool expected;
  } cases[] = {{5, 0x1656, false}, {6, 0x1644, true}, {6, 0x1656, true}, {6, 0x1634, false}};
  for (const Case& c : cases) {
    Vt_ADAPTER_INFO_EX a;
    memset(&a, 0, sizeof a);
    a.adap_info.nic_type = c.nicType;
    a.device_id = c.deviceId;
    EXPECT_EQ(c.expected, Is25or100GAdapter(a)) << c.nicType << " " << c.deviceId;
  }
}

TEST(NdisInfo, FailedLinkReadStillCompletesTheRecord) {
  LoneNic nic(4);
  strcpy(nic.adapt().adap_info.current_mac_addr, "02A1C3D4E5F6");
  strcpy(nic.adapt().adap_info.permanent_mac_addr, "02a1c3d4e5f7");
  strcpy(nic.adapt().adap_info.product_name, "Second generation 1G");
  nic.adapt().adap_info.dhcp_enabled = 1;
  nic.adapt().mtu = 9000;
  NDIS_R_INFO info;
  // The three prefilled members follow different rules. The address lists are emptied even when
  // the link read fails, so old addresses cannot pass for current ones; the team name is left
  // alone, and MaxSpeed is left alone until a maker record exists.
  info.IPV4Addrs.push_back("old");
  info.TeamName = "kept";
  info.MaxSpeed = 42;
  std::string trace = CaptureTrace(4, [&] { EXPECT_EQ(eOk, nic->GetNdisInfo(info)); });
  EXPECT_NE(std::string::npos,
            trace.find("VtmapiRetrieveLinkStatusEx() call in TmNdisDeviceImp::GetNdisInfo()failed "));
  EXPECT_EQ(1u, info.valid);
  EXPECT_FALSE(info.DriverLoaded);
  EXPECT_EQ(kLinkDown, info.LinkState);
  EXPECT_TRUE(info.IPV4Addrs.empty());
  EXPECT_TRUE(info.IPV6Addrs.empty());
  EXPECT_STREQ("02:A1:C3:D4:E5:F6", info.MACAddress);
  EXPECT_STREQ("02:a1:c3:d4:e5:f7", info.PermanentMacAddr);
  EXPECT_STREQ("Second generation 1G", info.ProductName);
  EXPECT_EQ(1u, info.dhcp_enabled);
  EXPECT_EQ(9000u, info.MTU);
  EXPECT_STREQ("kept", info.TeamName);
  EXPECT_EQ(42u, info.MaxSpeed);  // no maker record: not filled
  EXPECT_EQ(0u, info.DuplexMode);

  Vt_TSLY_ADAPTER_INFO_EX tsly;
  memset(&tsly, 0, sizeof tsly);
  tsly.MaxSpeed = 5;
  tsly.tsly_info.duplex_mode = 2;
  // With a maker record in place the same call now replaces the 42 by the record's 5 and fills the
  // duplex mode as well.
  NA::SetTsly(nic.get(), tsly);
  EXPECT_EQ(eOk, nic->GetNdisInfo(info));
  EXPECT_EQ(5u, info.MaxSpeed);
  EXPECT_EQ(2u, info.DuplexMode);
}

TEST(NdisParams, FamiliesWithoutParametersAndTheStaleMark) {
  LoneNic wexa(2);
  std::vector<ADVANCED_PARAM_INFO> params;
  std::vector<Vt_ENUM_ADVANCED_PARAM_INFO> enums;
  // Reading and writing refuse the family with different codes, so callers cannot test for one
  // code in both directions.
  EXPECT_EQ(eInvalidAdapterType, wexa->GetTslyNicParams(params, enums, false));
  EXPECT_EQ(eFailed, wexa->SetTslyNicParams(params, false, false));

  LoneNic k373(4);
  // Cleared first, because a mark that was already up would make the check after refresh() pass
  // without proving anything.
  NA::Stale(k373.get()) = false;
  // A refresh of types 4 to 6 reads nothing; it only marks the cache stale.
  EXPECT_EQ(eOk, k373->refresh(0));
  EXPECT_TRUE(NA::Stale(k373.get()));
  EXPECT_TRUE(k373->IsZr4() == false);
}

// Each name in the dump is the caller's prefix followed by the class path, so nested parts and
// members can be told apart in one trace.
TEST(MemoryDump, FunctionAndNicDeviceNameTheirMembers) {
  LoneFunction f(4);
  std::string trace = CaptureTrace(1, [&] { f->PrintMemory("Dump"); });
  EXPECT_NE(std::string::npos, trace.find("Dump::TmTslyObj::TmFunctionImp at address["));
  EXPECT_NE(std::string::npos, trace.find("Dump::TmTslyObj::TmFunctionImp::TmTslyObjImp at address["));
  EXPECT_NE(std::string::npos, trace.find("Dump::TmTslyObj::TmFunctionImp.m_CS at address["));
  LoneNic nic(4);
  trace = CaptureTrace(1, [&] { nic->PrintMemory("Dump"); });
  EXPECT_NE(std::string::npos, trace.find("Dump::TmTslyObj::TmNdisDeviceImp at address["));
  // The record pointer gives two entries, one with its value and one for what it refers to. No
  // record has been set here, and "(nil)" is how glibc prints a null pointer.
  EXPECT_NE(std::string::npos, trace.find("Dump::TmTslyObj::TmNdisDeviceImp.mpTslyAdapt((nil)) at address["));
  EXPECT_NE(std::string::npos, trace.find("Dump::TmTslyObj::TmNdisDeviceImp.mpTslyAdapt referencing address["));
}

TEST(MakerStatistics, MembersFilledPerFamily) {
  Vt_TSLY_STATISTICS_EX ex;
  memset(&ex, 0, sizeof ex);
  // A reference into ex, so the assignments below fill the record that is passed on.
  Vt_TSLY_STATISTICS& s = ex.tsly_statistics;
  s.dot3StatsFCSErrors = 0x100000005ull;  // 32-bit member: the low word
  s.ifInOctets = 11;
  s.TotalPacketsReceived = 12;
  s.ifOutDiscards = 13;
  s.etherStatsPkts64Octets = 14;
  s.dot3Collided2Times = 15;
  s.ifInDiscards = 16;
  s.nicRingStatusUpdate = 17;
  ex.TxLargeSendFrames = 18;
  ex.FecMode = 19;
  ex.ChipMode = 20;
  // Type 4 fills neither optional group, type 5 only the output counters, and types 6 and 101
  // both. A skipped member keeps the caller's 99, so with type 5 ifOutDiscards becomes 13 while
  // ifInDiscards stays 99.
  struct Case {
    U32 nicType;
    bool outputCounters, histograms;
  } cases[] = {{4, false, false}, {5, true, false}, {6, true, true}, {101, true, true}};
  for (const Case& c : cases) {
    NDIS_TSLY_STATS_INFO info;
    info.ifOutDiscards = info.etherStatsPkts64Octets = info.dot3Collided2Times = info.ifInDiscards = 99;
    FillTslyStatsInfo(ex, c.nicType, info);
    // The source is 0x100000005; the 32-bit member keeps its low word, 5.
    EXPECT_EQ(5u, info.FCSErrors);
    EXPECT_EQ(11u, info.OctetsReceived);
    EXPECT_EQ(12u, info.PacketsReceived);
    EXPECT_EQ(17u, info.nicRingStatusUpdate);
    EXPECT_EQ(18u, info.TxLargeSendFrames);
    EXPECT_EQ(c.outputCounters ? 13u : 99u, info.ifOutDiscards) << c.nicType;
    EXPECT_EQ(c.histograms ? 14u : 99u, info.etherStatsPkts64Octets) << c.nicType;
    EXPECT_EQ(c.histograms ? 15u : 99u, info.dot3Collided2Times) << c.nicType;
    EXPECT_EQ(c.histograms ? 16u : 99u, info.ifInDiscards) << c.nicType;
    // FEC and link-diagnostic counters are the callers' to copy.
    EXPECT_EQ(0u, info.FecMode);
    EXPECT_EQ(0u, info.ChipMode);
    CopyFecCounters(ex, info);
    CopyLinkDiagCounters(ex, info);
    EXPECT_EQ(19u, info.FecMode);
    EXPECT_EQ(20u, info.ChipMode);
  }
}

// ---- Partitioning writes ------------------------------------------------------------

TEST(FunctionPartitioning, Zr4WriteRefusesAFunctionWithoutPorts) {
  Vt_K8YXX_NIC_PART_CFG cfg;
  memset(&cfg, 0, sizeof cfg);
  cfg.version = 8;
  cfg.flags = 1;
  cfg.func_cfg[3].func_cap = 0x4;
  LoneFunction none(6);
  // The port count is used as a divisor, so zero has to be refused before the configuration is
  // worked on.
  none.tsly().uMaxPhyPorts = 0;
  EXPECT_EQ(eInvalidParameter, none->SetK8YXXNicPartCfg(cfg)) << "refused before any write, never divided by";
  // With ports the write goes on to the device access (not started here).
  LoneFunction two(6);
  two.tsly().uMaxPhyPorts = 2;
  ErrorStatus rc = two->SetK8YXXNicPartCfg(cfg);
  // The exact code is left open. Anything but eInvalidParameter shows that the port check was
  // passed, and anything but eOk that the write could not finish without the library.
  EXPECT_NE(eInvalidParameter, rc);
  EXPECT_NE(eOk, rc);
}

TEST(FunctionPartitioning, Zr4FormOnlyOnZr4Functions) {
  Vt_K8YXX_NIC_PART_CFG cfg;
  memset(&cfg, 0, sizeof cfg);
  cfg.version = 8;
  LoneFunction morvik(5);
  // A usable port count makes sure that the refusal comes from the adapter type and not from the
  // check for zero ports.
  morvik.tsly().uMaxPhyPorts = 2;
  EXPECT_EQ(eInvalidAdapterType, morvik->SetK8YXXNicPartCfg(cfg));
  EXPECT_EQ(eInvalidAdapterType, morvik->GetK8YXXNicPartCfg(cfg));
}

// ---- The function's driver parameters -----------------------------------------------

TEST(FunctionParams, AFailedWriteStillMarksTheCacheStale) {
  // Has to exist before the library is initialized, so that the library starts on the simulated
  // system.
  vtdm_test::ScopedHost host("demo");
  ASSERT_EQ(0u, VtmapiInitializeEx(1));
  uint32_t eth3 = 0;
  ASSERT_EQ(0u, VtmapiGetHandleByServiceName("eth3", &eth3));
  LoneFunction f(5);
  // The bare object has no handle of its own; with eth3's handle its parameter calls reach a real
  // entry in the library.
  FA::Hdl(f.get()) = eth3;
  std::vector<ADVANCED_PARAM_INFO> params;
  std::vector<Vt_ENUM_ADVANCED_PARAM_INFO> enums;
  // This successful read clears the stale mark, which gives the check after the failed write its
  // starting point. It must come before the parameter file is blocked.
  ASSERT_EQ(eOk, f->GetTslyNicParams(params, enums, false));
  EXPECT_FALSE(FA::Stale(f.get()));
  std::vector<ADVANCED_PARAM_INFO> one;
  for (const ADVANCED_PARAM_INFO& p : params)
    if (strcmp(p.Name.GetString(), "JumboPacket") == 0) one.push_back(p);
  ASSERT_EQ(1u, one.size()) << "the demo Morvik port has the jumbo packet parameter";
  one[0].IntCurrentValue = 9000;
  // The file the library records eth3's parameters in cannot be written (a
  // folder stands in its place): the write is refused.
  std::string mac;
  // The global adapter list is walked under its lock, and the address is copied out so that it can
  // be used after the lock is released.
  LockEnter(tmapi.lock_id);
  for (ADAPTER_INFO* a = tmapi.phy_list; a != nullptr; a = a->next)
    if (strcmp(a->service_name, "eth3") == 0) mac = a->adapter.permanent_mac_addr;
  LockLeave(tmapi.lock_id);
  ASSERT_FALSE(mac.empty());
  const std::string file = vtdm::RootPath("/opt/Veltrin_Corporation/vtmapilnx/" + mac + "/advParam");
  // The file has to go first, since a folder cannot be made where a file stands. The result is
  // ignored because the file need not exist yet.
  unlink(file.c_str());
  ASSERT_TRUE(vtdm::MakeDirs(file + "/x"));
  EXPECT_NE(eOk, f->SetTslyNicParams(one, true, true));
  EXPECT_TRUE(FA::Stale(f.get())) << "the cached list may no longer be the adapter's";
  while (tmapi.refcnt > 0) VtmapiUninitialize();
}
