// Adapter, port and function records and the advanced parameters of ports
// and NIC devices through the facade, on the demo host; the record
// conversions they share, on fixtures.
#include "ApiTestUtil.h"
#include "VtMacText.h"
#include "VtParamOps.h"
#include "VtSharedMem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using vtdm_test::Children;

// Packed record fields are compared through a copy: the checks bind their
// arguments to references, which a packed field cannot give.
template <class T>
T V(T value) {
  return value;
}

template <class Rec>
std::vector<Rec> Records(size_t n, VtDM_UINT64 version = 1) {
  // Each record starts as 0xA5 bytes, so a field the API did not write reads 0xA5A5A5A5 as a
  // 32-bit word and the same pattern twice as a 64-bit one. The version is set after the fill
  // because the calls read it.
  std::vector<Rec> v(n);
  for (auto& r : v) {
    memset(&r, 0xA5, sizeof(r));
    r.Version = version;
  }
  return v;
}
template <class Rec>
std::vector<Rec*> Pointers(std::vector<Rec>& v) {
  // The API takes an array of pointers to records. These point into the vector, so they dangle
  // once it is resized or destroyed.
  std::vector<Rec*> p;
  for (auto& r : v) p.push_back(&r);
  return p;
}

// Collects the handles of the demo host once per test, level by level, so that a test can pick a
// valid handle of the kind it needs or, for the refusals, a valid handle of another kind.
class HwRecords : public ::testing::Test {
 protected:
  // The start-up status is asserted first, since the walk needs a started API. The minimum of four
  // adapters keeps the loops over them from passing on a nearly empty host.
  void SetUp() override {
    ASSERT_EQ(VtDM_eOk, api.status);
    adapters = Children(VtDM_GetAdapterHandles, 0);
    ASSERT_GE(adapters.size(), 4u);
    for (VtDM_UINT32 a : adapters)
      for (VtDM_UINT32 p : Children(VtDM_GetPhyPortHandles, a)) {
        ports.push_back(p);
        for (VtDM_UINT32 f : Children(VtDM_GetFunctionHandles, p)) {
          functions.push_back(f);
          for (VtDM_UINT32 n : Children(VtDM_GetNdisHandles, f)) ndis.push_back(n);
        }
      }
  }
  // The first port (or adapter) whose link settings are served, and one that
  // is of an older generation.
  VtDM_UINT32 PortWithParams(bool zr4) {
    for (VtDM_UINT32 p : ports) {
      VtDM_UINT32 n = 0;
      VtDM_Status s = VtDM_GetAdvancedParams(p, &n, nullptr);
      // Asks for the count alone. A port that answers with success but no settings matches neither
      // case and is passed over, and so is one with some other error.
      if (zr4 ? (s == VtDM_eOk && n > 0) : s == VtDM_eFeatureNotSupported) return p;
    }
    return 0;
  }
  vtdm_test::ApiOnHost api;
  std::vector<VtDM_UINT32> adapters, ports, functions, ndis;
};

// Reads each adapter twice, by handle and as a list of one, into records with the same fill. Four
// values that the first form puts into named fields arrive in Reserved[0] to Reserved[3] in the
// second.
TEST_F(HwRecords, AdapterEntryByHandleAndInAListDifferOnlyInTheFourMovedWords) {
  for (VtDM_UINT32 a : adapters) {
    auto single = Records<VtDM_AdapterEntry>(1);
    ASSERT_EQ(VtDM_eOk, VtDM_GetPhyAdapterInfoByHandle(a, &single[0])) << a;
    auto listed = Records<VtDM_AdapterEntry>(1);
    auto ptrs = Pointers(listed);
    ASSERT_EQ(VtDM_eOk, VtDM_GetAdapterInfo(1, &a, ptrs.data()));
    EXPECT_NE('\0', V(single[0].Description[0]));
    EXPECT_NE(0u, V(single[0].VendorID));
    EXPECT_EQ(V(single[0].Flags), V(listed[0].Reserved[0]));
    EXPECT_EQ(V(single[0].MaxSpeed), V(listed[0].Reserved[1]));
    EXPECT_EQ(V(single[0].LinkSetting), V(listed[0].Reserved[2]));
    EXPECT_EQ(V(single[0].OEMMode), V(listed[0].Reserved[3]));
    EXPECT_EQ(0xA5A5A5A5u, V(listed[0].Flags)) << "the list form leaves the named words";
    EXPECT_EQ(0xA5A5A5A5u, V(single[0].Handle)) << "Handle is never written";
    // Apart from those eight words the two records are equal.
    VtDM_AdapterEntry a1 = single[0], a2 = listed[0];
    // Clears both places of the moved values in copies of the records. The memcmp then covers the
    // remaining bytes, including those neither form wrote, which agree because both records began
    // with the same fill.
    a1.Flags = a1.MaxSpeed = a1.LinkSetting = a1.OEMMode = 0;
    a2.Flags = a2.MaxSpeed = a2.LinkSetting = a2.OEMMode = 0;
    for (int i = 0; i < 4; ++i) a1.Reserved[i] = a2.Reserved[i] = 0;
    EXPECT_EQ(0, memcmp(&a1, &a2, sizeof(a1)));
  }
}

TEST_F(HwRecords, AdapterEntryRefusals) {
  auto recs = Records<VtDM_AdapterEntry>(1);
  auto ptrs = Pointers(recs);
  // One entry more than there are adapters. The entries are valid handles, so the count is what
  // gets refused.
  std::vector<VtDM_UINT32> many(adapters.size() + 1, adapters[0]);
  EXPECT_EQ(VtDM_eBadFirstParams,
            VtDM_GetAdapterInfo(static_cast<VtDM_UINT32>(many.size()), many.data(), ptrs.data()));
  // A count of zero is a request for nothing and succeeds.
  EXPECT_EQ(VtDM_eOk, VtDM_GetAdapterInfo(0, many.data(), ptrs.data()));
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetAdapterInfo(1, many.data(), nullptr));
  VtDM_UINT32 unknown = 0x1234567;
  EXPECT_EQ(VtDM_eAdapterHashNotFound, VtDM_GetAdapterInfo(1, &unknown, ptrs.data()));
  // A port's handle is valid elsewhere, but the lookup is by kind, so it gets the same answer as
  // an unknown handle.
  EXPECT_EQ(VtDM_eAdapterHashNotFound, VtDM_GetPhyAdapterInfoByHandle(ports[0], &recs[0]));
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetPhyAdapterInfoByHandle(adapters[0], nullptr));
  // By position: the count itself names no adapter, one beyond it is refused.
  const VtDM_UINT32 n = static_cast<VtDM_UINT32>(adapters.size());
  // With four adapters, positions 0 to 3 are valid, 4 passes the argument check and then finds no
  // adapter, and 5 fails the argument check.
  EXPECT_EQ(VtDM_eInvalidTmPhyAdapter, Vt_getPhysicalAdapterInfo(n, &recs[0]));
  EXPECT_EQ(VtDM_eBadFirstParams, Vt_getPhysicalAdapterInfo(n + 1, &recs[0]));
  EXPECT_EQ(VtDM_eOk, Vt_getPhysicalAdapterInfo(0, &recs[0]));
}

TEST_F(HwRecords, VpdAndFirmwareListsInKeyOrder) {
  // An adapter may lack either list, so the loop skips empty ones. The two flags make sure that
  // the order checks ran at least once.
  bool sawVpd = false, sawFirmware = false;
  for (VtDM_UINT32 a : adapters) {
    VtDM_UINT32 count = 0;
    if (VtDM_GetVPDInfo(a, &count, nullptr) == VtDM_eOk && count > 0) {
      sawVpd = true;
      auto recs = Records<VtDM_VPD_INFO>(count);
      auto ptrs = Pointers(recs);
      // A copy goes to the call, so that count keeps the number from the query and the two can be
      // compared.
      VtDM_UINT32 n = count;
      ASSERT_EQ(VtDM_eOk, VtDM_GetVPDInfo(a, &n, ptrs.data()));
      EXPECT_EQ(count, n);
      // Compares neighbours. The strict comparison also rules out a keyword that is listed twice.
      for (size_t i = 1; i < recs.size(); ++i)
        EXPECT_LT(strncmp(recs[i - 1].VPDTag, recs[i].VPDTag, 64), 0) << "byte order of keywords";
      // Zero means a mere query when there is no array. Together with an array it is refused.
      n = 0;
      EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetVPDInfo(a, &n, ptrs.data()));
    }
    count = 0;
    ASSERT_EQ(VtDM_eOk, VtDM_GetFirmwareInfo(a, &count, nullptr));
    if (count == 0) continue;
    sawFirmware = true;
    auto recs = Records<VtDM_FIRMWARE_INFO>(count);
    auto ptrs = Pointers(recs);
    ASSERT_EQ(VtDM_eOk, VtDM_GetFirmwareInfo(a, &count, ptrs.data()));
    for (size_t i = 1; i < recs.size(); ++i)
      EXPECT_LT(V(recs[i - 1].FirmwareType), V(recs[i].FirmwareType));
    // The version text has to end inside its field, or reading it as a string would run into the
    // next one.
    EXPECT_NE(nullptr, memchr(recs[0].FirmwareVersion, 0, sizeof(recs[0].FirmwareVersion)));
  }
  EXPECT_TRUE(sawVpd) << "the demo adapters carry VPD";
  EXPECT_TRUE(sawFirmware) << "the demo adapters carry firmware versions";
  VtDM_UINT32 count = 0;
  EXPECT_EQ(VtDM_eAdapterHashNotFound, VtDM_GetFirmwareInfo(ports[0], &count, nullptr));
}

// Reads the same port as version 1, as version 2 and as part of a list. The fill pattern shows
// which fields each form leaves out.
TEST_F(HwRecords, PortInformationSingleAndListForms) {
  auto v2 = Records<VtDM_PORTINFO>(1, 2);
  auto v1 = Records<VtDM_PORTINFO>(1, 1);
  ASSERT_EQ(VtDM_eOk, VtDM_GetPhyPortInfosByHandle(ports[0], &v2[0]));
  ASSERT_EQ(VtDM_eOk, VtDM_GetPhyPortInfosByHandle(ports[0], &v1[0]));
  EXPECT_NE(0xA5A5A5A5A5A5A5A5ull, V(v2[0].port_speed_caps));
  EXPECT_EQ(0xA5A5A5A5A5A5A5A5ull, V(v1[0].port_speed_caps)) << "version 1 has no speed caps";
  EXPECT_EQ(0xA5A5A5A5u, V(v1[0].Handle));
  EXPECT_EQ(0xA5A5A5A5u, V(v1[0].NoOfFunctions));
  EXPECT_NE(0xA5A5A5A5u, V(v1[0].DuplexSetting));
  EXPECT_EQ(0u, V(v1[0].iReserved2) >> 16) << "the auto-negotiation word's upper half is 0";

  // The list form stops at the unknown second handle and never writes the
  // duplex word.
  auto list = Records<VtDM_PORTINFO>(3);
  auto ptrs = Pointers(list);
  // The third handle is valid again, so its untouched record proves that the list ended at the
  // error and did not just skip the bad entry.
  VtDM_UINT32 handles[3] = {ports[0], 0x1234567, ports[0]};
  EXPECT_EQ(VtDM_ePhyPortHashNotFound, VtDM_GetPhyPortInfos(3, handles, ptrs.data()));
  EXPECT_EQ(0, memcmp(v1[0].Description, list[0].Description, 256));
  EXPECT_EQ(0xA5A5A5A5u, V(list[0].DuplexSetting));
  EXPECT_EQ(0xA5A5A5A5u, V(list[1].BusNumber));
  EXPECT_EQ(0xA5A5A5A5u, V(list[2].BusNumber));

  auto bad = Records<VtDM_PORTINFO>(1, 3);
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_GetPhyPortInfosByHandle(ports[0], &bad[0]));
  EXPECT_EQ(VtDM_ePhyPortHashNotFound, VtDM_GetPhyPortInfosByHandle(adapters[0], &v1[0]));
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetPhyPortInfosByHandle(ports[0], nullptr));
}

// Version 2 is tried only on a port that has just been read with version 1, so the refusal must
// come from the version and not from a missing module.
TEST_F(HwRecords, TransceiverPagesCheckTheirVersionAfterTheRead) {
  int read = 0;
  for (VtDM_UINT32 p : ports) {
    VtDM_DMIDATA dmi;
    memset(&dmi, 0, sizeof(dmi));
    dmi.version = 1;
    // A port without a readable module is no failure here. It is left out of the count, which is
    // checked against the description below.
    if (VtDM_GetDMIData(p, &dmi) != VtDM_eOk) continue;
    ++read;
    dmi.version = 2;
    EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_GetDMIData(p, &dmi));
  }
  // Pages are read from the ports the description fits a module image to.
  int fitted = 0;
  for (const auto& a : vtdm_test::DemoDesc().adapters)
    for (const auto& p : a.ports) fitted += p.moduleFixture.empty() ? 0 : 1;
  EXPECT_EQ(fitted, read);
  // Without this, a description with no modules would let the equality above pass as 0 == 0 and
  // the version check would never have run.
  EXPECT_GT(read, 0);
}

// One list call reads all functions, and each record is then compared with what the demo
// description says about that function.
TEST_F(HwRecords, FunctionInformationForEveryFunction) {
  auto recs = Records<VtDM_FUNCTION_R_INFO>(functions.size());
  auto ptrs = Pointers(recs);
  ASSERT_EQ(VtDM_eOk, VtDM_GetFunctionInfos(static_cast<VtDM_UINT32>(functions.size()),
                                            functions.data(), ptrs.data()));
  const std::vector<vtdm_test::DemoFunction> demo = vtdm_test::DemoFunctions();
  EXPECT_EQ(demo.size(), recs.size());
  for (const auto& r : recs) {
    // Looks the function up by its instance id and not by its place in the list, so the test does
    // not depend on both sides using the same order.
    const vtdm_test::DemoFunction* d = vtdm_test::DemoFunctionOf(demo, r.InstanceId);
    ASSERT_NE(nullptr, d) << r.InstanceId;
    EXPECT_NE(0u, V(r.VendorID));
    // A negative value in the description stands for no expected device id, so the comparison is
    // left out.
    if (d->device >= 0) {
      EXPECT_EQ(d->device, V(r.DeviceID)) << d->key;
    }
    EXPECT_EQ(0xA5A5A5A5u, V(r.Handle));
    EXPECT_EQ(0xA5, V(r.IsResourceReadOnly));
    // Link and driver as the description has the port; a storage function
    // and an adapter the suite does not manage report neither.
    EXPECT_EQ(d->driver ? 1 : 0, V(r.DriverLoaded)) << d->key;
    EXPECT_EQ(d->link ? VtDM_kLinkUp : VtDM_kLinkDown, V(r.LinkState)) << d->key;
  }
  auto one = Records<VtDM_FUNCTION_R_INFO>(1);
  ASSERT_EQ(VtDM_eOk, VtDM_GetFunctionInfosByHandle(functions[0], &one[0]));
  // Both records began with the same fill, so the whole records can be compared, unwritten bytes
  // included.
  EXPECT_EQ(0, memcmp(&one[0], &recs[0], sizeof(one[0])));
  EXPECT_EQ(VtDM_eFunctionHashNotFound, VtDM_GetFunctionInfosByHandle(ports[0], &one[0]));
  one[0].Version = 2;
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_GetFunctionInfosByHandle(functions[0], &one[0]));
}

// Ties the parameter list of a port to its value list, then checks the limits of both reads and
// the refusal of a port without such settings.
TEST_F(HwRecords, LinkSettingsOfAZr4PortAndRefusalOnAnOlderOne) {
  const VtDM_UINT32 zr4 = PortWithParams(true);
  ASSERT_NE(0u, zr4) << "the demo host has a Zr4 port";
  const VtDM_UINT32 old = PortWithParams(false);
  ASSERT_NE(0u, old);
  VtDM_UINT32 count = 0;
  ASSERT_EQ(VtDM_eOk, VtDM_GetAdvancedParams(zr4, &count, nullptr));
  auto recs = Records<VtDM_ADVANCED_PARAM_INFO>(count);
  auto ptrs = Pointers(recs);
  ASSERT_EQ(VtDM_eOk, VtDM_GetAdvancedParams(zr4, &count, ptrs.data()));
  VtDM_UINT32 values = 0;
  for (const auto& r : recs) {
    EXPECT_NE('\0', V(r.Name[0]));
    // Reserved[0] of an enumerated setting adds to the sum that the pair count must match. Two
    // settings with 3 and 2 values make 5 pairs. Settings of other types must have 0 there.
    if (r.Type == VtDM_kEnumParam) values += r.Reserved[0];
    else EXPECT_EQ(0u, V(r.Reserved[0]));
  }
  VtDM_UINT32 pairs = 0;
  ASSERT_EQ(VtDM_eOk, VtDM_GetEnumParamValuesDesc_V2(zr4, &pairs, nullptr));
  EXPECT_EQ(values, pairs);
  if (pairs > 1) {
    // One pair fewer than there are: the last one is skipped, nothing else.
    auto desc = Records<VtDM_ENUM_VALUE_DESC_PAIR_V2>(pairs);
    auto dptrs = Pointers(desc);
    // With 5 pairs the call gets 4: record 3 is the last one written and record 4 keeps its fill.
    // The call succeeds all the same.
    VtDM_UINT32 fewer = pairs - 1;
    ASSERT_EQ(VtDM_eOk, VtDM_GetEnumParamValuesDesc_V2(zr4, &fewer, dptrs.data()));
    EXPECT_NE(0xA5A5A5A5u, V(desc[pairs - 2].TotalPossibleParamValues));
    EXPECT_EQ(0xA5A5A5A5u, V(desc[pairs - 1].TotalPossibleParamValues));
  }
  VtDM_UINT32 zero = 0;
  // The two reads name different arguments for the same mistake, a zero count with an array: the
  // second here and the third for the value pairs.
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetAdvancedParams(zr4, &zero, ptrs.data()));
  auto one = Records<VtDM_ENUM_VALUE_DESC_PAIR_V2>(1);
  auto onePtr = Pointers(one);
  EXPECT_EQ(VtDM_eBadThirdParams, VtDM_GetEnumParamValuesDesc_V2(zr4, &zero, onePtr.data()));
  EXPECT_EQ(VtDM_eFeatureNotSupported, VtDM_GetAdvancedParams(old, &count, nullptr));
  // The pointers refer to complete records read from the Zr4 port, so the refusal is due to the
  // port and not to the entries.
  EXPECT_EQ(VtDM_eFeatureNotSupported, VtDM_SetAdvancedParams(old, 1, ptrs.data(), 0, 0));
}

// The whole value list in one call: as many records as the count call
// gives, each with version 1 and the pair the entry point gives at its
// place; an unknown handle gives no list and its status.
TEST_F(HwRecords, EveryEnumeratedValueInOneAllocatedList) {
  const VtDM_UINT32 zr4 = PortWithParams(true);
  ASSERT_NE(0u, zr4);
  VtDM_UINT32 pairs = 0;
  ASSERT_EQ(VtDM_eOk, VtDM_GetEnumParamValuesDesc_V2(zr4, &pairs, nullptr));
  ASSERT_GT(pairs, 0u);
  auto desc = Records<VtDM_ENUM_VALUE_DESC_PAIR_V2>(pairs);
  auto dptrs = Pointers(desc);
  ASSERT_EQ(VtDM_eOk, VtDM_GetEnumParamValuesDesc_V2(zr4, &pairs, dptrs.data()));
  // Both start with values that a successful call has to replace, so a call that leaves them alone
  // is noticed.
  VtDM_UINT32 count = 12345;
  VtDM_Status status = VtDM_eDeviceBusy;
  VtDM_ENUM_VALUE_DESC_PAIR_V2** list = GetEnumParamValuesDescV2(zr4, &count, &status);
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(VtDM_eOk, status);
  ASSERT_EQ(pairs, count);
  for (VtDM_UINT32 i = 0; i < count; ++i) {
    EXPECT_EQ(1u, V(list[i]->Version)) << i;
    EXPECT_EQ(0, strncmp(desc[i].ParamName, list[i]->ParamName, 256)) << i;
    EXPECT_EQ(V(desc[i].Value), V(list[i]->Value)) << i;
    // The caller owns the result. Each record is its own allocation and is freed first, then the
    // array of pointers that leads to them.
    free(list[i]);
  }
  free(list);
  // Set again to see what a failure does: it returns no list and changes the status, but leaves
  // the count as it was.
  count = 12345;
  status = VtDM_eOk;
  EXPECT_EQ(nullptr, GetEnumParamValuesDescV2(0x7FFF1234, &count, &status));
  EXPECT_NE(VtDM_eOk, status);
  EXPECT_EQ(12345u, count);
}

// Goes through one change from start to end: find another permitted value, write it, read it back
// and find the event. Two refused writes follow, one for its content and one for an outdated view
// of the port.
TEST_F(HwRecords, LinkSettingWrittenReadsBackAndPostsAnEvent) {
  const VtDM_UINT32 zr4 = PortWithParams(true);
  ASSERT_NE(0u, zr4);
  VtDM_UINT32 count = 0;
  ASSERT_EQ(VtDM_eOk, VtDM_GetAdvancedParams(zr4, &count, nullptr));
  auto recs = Records<VtDM_ADVANCED_PARAM_INFO>(count);
  auto ptrs = Pointers(recs);
  ASSERT_EQ(VtDM_eOk, VtDM_GetAdvancedParams(zr4, &count, ptrs.data()));
  // An enumerated setting with a second value to move to.
  VtDM_UINT32 pairs = 0;
  ASSERT_EQ(VtDM_eOk, VtDM_GetEnumParamValuesDesc_V2(zr4, &pairs, nullptr));
  auto desc = Records<VtDM_ENUM_VALUE_DESC_PAIR_V2>(pairs);
  auto dptrs = Pointers(desc);
  ASSERT_EQ(VtDM_eOk, VtDM_GetEnumParamValuesDesc_V2(zr4, &pairs, dptrs.data()));
  VtDM_ADVANCED_PARAM_INFO* target = nullptr;
  VtDM_UINT32 newValue = 0;
  for (auto& r : recs) {
    if (r.Type != VtDM_kEnumParam) continue;
    // The loop runs on after a match, so the last differing value wins. With values 1, 2, 3 and a
    // current value of 2, the new value is 3.
    for (const auto& d : desc)
      if (strncmp(d.ParamName, r.Name, 256) == 0 && d.Value != r.EnumCurrentValue) {
        target = &r;
        newValue = d.Value;
      }
    // Stops at the first setting that offers an alternative. Going on would replace the target
    // with a later setting.
    if (target != nullptr) break;
  }
  ASSERT_NE(nullptr, target) << "an enumerated link setting with two values";
  // Clears older events, so that the one found after the write belongs to the write.
  vtdm_test::DrainEvents();
  // The change is made in a copy, and the record read from the port keeps its old value.
  VtDM_ADVANCED_PARAM_INFO change = *target;
  change.EnumCurrentValue = newValue;
  VtDM_ADVANCED_PARAM_INFO* one[1] = {&change};
  VtDM_Status st = VtDM_SetAdvancedParams(zr4, 1, one, 0, 0);
  ASSERT_TRUE(st == VtDM_eOk) << st;
  // Reads into new records, so the new value cannot be left over from the request.
  auto after = Records<VtDM_ADVANCED_PARAM_INFO>(count);
  auto aptrs = Pointers(after);
  ASSERT_EQ(VtDM_eOk, VtDM_GetAdvancedParams(zr4, &count, aptrs.data()));
  bool found = false;
  for (const auto& r : after)
    if (strncmp(r.Name, change.Name, 256) == 0) {
      found = true;
      EXPECT_EQ(newValue, V(r.EnumCurrentValue)) << r.Name;
    }
  EXPECT_TRUE(found);
  bool event = false;
  for (auto& e : vtdm_test::DrainEvents())
    if (e.first == zr4 && e.second == SET_ADVANCED_PARAMS) event = true;
  EXPECT_TRUE(event) << "the change is posted for the port";

  // An entry without a name is refused before anything reaches the port.
  VtDM_ADVANCED_PARAM_INFO nameless = change;
  memset(nameless.Name, 0, sizeof(nameless.Name));
  // The valid entry comes first on purpose. If entries were applied one by one, it would already
  // be written by the time the nameless one is found.
  VtDM_ADVANCED_PARAM_INFO* two[2] = {&change, &nameless};
  EXPECT_EQ(VtDM_eInvalidParameter, VtDM_SetAdvancedParams(zr4, 2, two, 0, 0));
  EXPECT_TRUE(vtdm_test::DrainEvents().empty()) << "a refused write posts nothing";

  // Another process changed the port meanwhile: this view is stale.
  ASSERT_EQ(VtDM_eOk, Vt_IncrementSequenceNumber(zr4, VtDM_SET_ADVANCED_PARAMS_MASK_1, 0));
  // This is the same call that succeeded above with the same entry. Only the sequence number has
  // moved in between.
  EXPECT_EQ(VtDM_eInvalidSequenceNumber, VtDM_SetAdvancedParams(zr4, 1, one, 0, 0));
}

TEST_F(HwRecords, NicDeviceDriverParametersSetAndReadBack) {
  VtDM_UINT32 device = 0, count = 0;
  for (VtDM_UINT32 n : ndis)
    if (VtDM_GetAdvancedParams(n, &count, nullptr) == VtDM_eOk && count > 0) {
      device = n;
      break;
    }
  ASSERT_NE(0u, device) << "a NIC device of the demo host has driver parameters";
  auto recs = Records<VtDM_ADVANCED_PARAM_INFO>(count);
  auto ptrs = Pointers(recs);
  ASSERT_EQ(VtDM_eOk, VtDM_GetAdvancedParams(device, &count, ptrs.data()));
  VtDM_ADVANCED_PARAM_INFO* intParam = nullptr;
  for (auto& r : recs)
    if (r.Type == VtDM_kIntParam && r.IntMax > r.IntMin && r.IntCurrentValue != r.IntMin &&
        r.IntStep <= 1) {
      intParam = &r;
      break;
    }
  ASSERT_NE(nullptr, intParam) << "an integer parameter with room to move";
  VtDM_ADVANCED_PARAM_INFO change = *intParam;
  change.IntCurrentValue = intParam->IntMin;
  VtDM_ADVANCED_PARAM_INFO* one[1] = {&change};
  VtDM_Status st = VtDM_SetAdvancedParams(device, 1, one, 0, 0);
  ASSERT_EQ(VtDM_eOk, st);
  // Reads into the same records again, so intParam, which points into them, now shows the device's
  // new state. Its limits are still used below.
  ASSERT_EQ(VtDM_eOk, VtDM_GetAdvancedParams(device, &count, ptrs.data()));
  int found = 0;
  for (const auto& r : recs) {
    if (strncmp(r.Name, change.Name, 256) == 0) {
      ++found;
      EXPECT_EQ(V(change.IntMin), V(r.IntCurrentValue));
    }
  }
  // Exactly one record may bear the name. None would mean that the comparison in the loop never
  // ran.
  EXPECT_EQ(1, found) << change.Name;

  // Out of range: the device's refusal, nothing written.
  change.IntCurrentValue = intParam->IntMax + 1;
  EXPECT_EQ(VtDM_eInvalidParameter, VtDM_SetAdvancedParams(device, 1, one, 0, 0));
  // A nameless entry is refused instead of repeating the entry before it.
  VtDM_ADVANCED_PARAM_INFO nameless = change;
  // At this point change still holds the value that was out of range. Both entries get a valid
  // one, so the missing name is the only reason left for a refusal.
  nameless.IntCurrentValue = intParam->IntMin;
  memset(nameless.Name, 0, sizeof(nameless.Name));
  change.IntCurrentValue = intParam->IntMin;
  VtDM_ADVANCED_PARAM_INFO* two[2] = {&change, &nameless};
  EXPECT_EQ(VtDM_eInvalidParameter, VtDM_SetAdvancedParams(device, 2, two, 0, 0));
  // Handles of other kinds.
  EXPECT_EQ(VtDM_eHashNotFound, VtDM_GetAdvancedParams(0x1234567, &count, nullptr));
}

// ---- Conversions on fixtures ---------------------------------------------------

TEST(HwRecordConversions, MacTextsBecomeAtMostSixBytes) {
  struct Case {
    const char* text;
    unsigned char bytes[6];
    bool written;
  } cases[] = {
      {"00:0e:1E:12:34:56", {0x00, 0x0E, 0x1E, 0x12, 0x34, 0x56}, true},
      {"021A2C3D4E5F", {0x02, 0x1A, 0x2C, 0x3D, 0x4E, 0x5F}, true},
      {"021A2C3D4E5F6677889900", {0x02, 0x1A, 0x2C, 0x3D, 0x4E, 0x5F}, true},
      {"", {}, false},
  };
  for (const Case& c : cases) {
    VtDM_MAC mac;
    // The fill makes a byte that was not written recognisable, both in the address and in the
    // padding.
    memset(&mac, 0xEE, sizeof(mac));
    VtMacFromText(c.text, mac);
    if (c.written) {
      EXPECT_EQ(0, memcmp(c.bytes, mac.MAC_Address, 6)) << c.text;
    } else {
      EXPECT_EQ(0xEE, V(mac.MAC_Address[0])) << "an empty text writes nothing";
    }
    for (unsigned char b : mac.Padding) EXPECT_EQ(0xEE, b) << c.text << ": Padding untouched";
  }
  VtDM_MAC untouched;
  memset(&untouched, 0xEE, sizeof(untouched));
  // A null text is accepted and, like an empty one, leaves the address as it was.
  VtMacFromText(nullptr, untouched);
  EXPECT_EQ(0xEE, V(untouched.MAC_Address[0]));
}

TEST(HwRecordConversions, ValuePairsRunOneIndexAcrossParameters) {
  std::vector<Vt_ENUM_ADVANCED_PARAM_INFO> enums(2);
  strcpy(enums[0].Name, "First");
  strcpy(enums[1].Name, "Second");
  // The values and their descriptions are two parallel lists, so both are extended in the same
  // step to keep each value beside its text.
  for (U32 v : {1u, 2u, 3u}) {
    enums[0].EnumPossibleValues.push_back(v);
    Vt_String_256 s = {};
    snprintf(s.String, sizeof(s.String), "one-%u", v);
    enums[0].EnumValueDescriptions.push_back(s);
  }
  for (U32 v : {7u, 8u}) {
    enums[1].EnumPossibleValues.push_back(v);
    Vt_String_256 s = {};
    snprintf(s.String, sizeof(s.String), "two-%u", v);
    enums[1].EnumValueDescriptions.push_back(s);
  }
  EXPECT_EQ(5u, vtdm_params::CountValues(enums));
  auto recs = Records<VtDM_ENUM_VALUE_DESC_PAIR_V2>(5);
  auto ptrs = Pointers(recs);
  // The index runs on from one parameter to the next: 0 to 2 are the values of the first, 3 is the
  // 7 of the second, and 4 is its 8. A count of 4 admits indexes 0 to 3, so the 8 is left out.
  vtdm_params::FillValues(enums, 4, ptrs.data());
  // The total is per parameter and not for the whole list: 3 for the first parameter and 2 for the
  // second, although only one of the latter's pairs is written.
  EXPECT_EQ(3u, V(recs[0].TotalPossibleParamValues));
  EXPECT_STREQ("one-3", recs[2].ValueDescription);
  EXPECT_STREQ("Second", recs[3].ParamName);
  EXPECT_EQ(7u, V(recs[3].Value));
  EXPECT_EQ(2u, V(recs[3].TotalPossibleParamValues));
  EXPECT_EQ(0xA5A5A5A5u, V(recs[4].Value)) << "a pair at the count is skipped";
}

TEST(HwRecordConversions, SetterEntriesKeepThePreviousDescriptionButNeedAName) {
  auto recs = Records<VtDM_ADVANCED_PARAM_INFO>(2);
  for (auto& r : recs) memset(r.Name, 0, sizeof(r.Name) * 4);
  // The first entry is complete and the second has just a name, so any text found in the second
  // result must come from the first.
  strcpy(recs[0].Name, "Jumbo");
  strcpy(recs[0].Description, "Jumbo frames");
  strcpy(recs[0].StrCurrentValue, "abc");
  strcpy(recs[1].Name, "Other");
  auto ptrs = Pointers(recs);
  std::vector<ADVANCED_PARAM_INFO> params;
  ASSERT_EQ(VtDM_eOk, vtdm_params::ReadParams(2, ptrs.data(), params, vtdm_params::Members::kAll));
  ASSERT_EQ(2u, params.size());
  EXPECT_STREQ("Jumbo frames", params[1].Description.GetString());
  EXPECT_STREQ("abc", params[1].StrCurrentValue.GetString()) << "an empty text keeps the previous";
  std::vector<ADVANCED_PARAM_INFO> noText;
  // Without the last argument the text values are not taken over, even though the first entry has
  // one.
  ASSERT_EQ(VtDM_eOk, vtdm_params::ReadParams(2, ptrs.data(), noText));
  EXPECT_STREQ("", noText[0].StrCurrentValue.GetString()) << "link settings carry no text values";

  // A name is not carried over from the entry before, unlike a description. Otherwise the first
  // setting would be changed twice.
  memset(recs[1].Name, 0, sizeof(recs[1].Name));
  params.clear();
  EXPECT_EQ(VtDM_eInvalidParameter, vtdm_params::ReadParams(2, ptrs.data(), params));
  recs[1].Version = 2;
  // The name is put back so that the version is the only thing wrong with the entry.
  strcpy(recs[1].Name, "Other");
  EXPECT_EQ(VtDM_eVersionNotSupported, vtdm_params::ReadParams(2, ptrs.data(), params));
  // An empty place in the pointer array is reported as a bad third argument, whatever the entries
  // before it contain.
  ptrs[1] = nullptr;
  EXPECT_EQ(VtDM_eBadThirdParams, vtdm_params::ReadParams(2, ptrs.data(), params));
}

}  // namespace

namespace {

// The fixed answers hold before start-up, while started and after shut-down,
// and write nothing.
TEST(FixedAnswers, SameStatusInEveryStateAndNothingWritten) {
  // Runs the same calls in each state of the API. The label tells in which of the three states a
  // check failed.
  auto check = [](const char* when) {
    unsigned char area[1024];
    memset(area, 0x5A, sizeof area);
    VtDM_UINT32 len = 0x5A5A5A5A;
    EXPECT_EQ(VtDM_eFeatureNotSupported, VtDM_GetCustomDiagnosticData(1, area, sizeof area)) << when;
    EXPECT_EQ(VtDM_eFeatureNotSupported, Vt_getCustomDiagnosticData(1, area, sizeof area)) << when;
    EXPECT_EQ(VtDM_eFeatureNotSupported,
              VtDM_GetQoSDCBXParams(1, reinterpret_cast<VtDM_QOS_DCBX_PARAMS*>(area)))
        << when;
    EXPECT_EQ(VtDM_eFeatureNotSupported, VtDM_GetQoSDCBXParamsBuffer(1, area, &len)) << when;
    // The two halves of the area serve as separate outputs, so the scan below covers both.
    EXPECT_EQ(VtDM_eNotImplemented, VtDM_IsNdisBoundTo(1, area, area + 512)) << when;
    EXPECT_EQ(0x5A5A5A5Au, len);
    // The assertion leaves only the lambda, which is possible because the lambda returns nothing.
    // It stops after the first changed byte and avoids up to 1024 reports.
    for (unsigned char c : area) ASSERT_EQ(0x5A, c) << when;
  };
  check("before start-up");
  VtDM_UINT64 diags = 1;
  // The FCoE diagnostic is refused as not started outside start-up, as not
  // implemented within it.
  EXPECT_EQ(VtDM_eNotYetInit, VtDM_RunFCoEDiagnostic(1, &diags, nullptr));
  {
    // The inner block limits the life of the API object. Its end shuts the API down before the
    // last round of checks.
    vtdm_test::ApiOnHost api;
    ASSERT_EQ(VtDM_eOk, api.status);
    check("started");
    EXPECT_EQ(VtDM_eNotImplemented, VtDM_RunFCoEDiagnostic(1, &diags, nullptr));
  }
  check("after shut-down");
  EXPECT_EQ(VtDM_eNotYetInit, VtDM_RunFCoEDiagnostic(1, &diags, nullptr));
  // None of the three diagnostic calls, refused for two different reasons, changed the value
  // passed in.
  EXPECT_EQ(1u, diags);
}

}  // namespace
