// The host's iSCSI settings through the C API: the initiator name and the
// CHAP secret written to the root's iSCSI files, iSNS servers and static
// targets through the iscsiadm stand-in, each change announced for the
// host; the size protocols of the text reads and the statuses of bad
// arguments.
#include "ApiTestUtil.h"
#include "../ObjServices/TraceCapture.h"
#include "VtCallFrame.h"

#include <arpa/inet.h>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using vtdm_test::Children;
using vtdm_test::DrainEvents;
using vtdm_test::ReadText;

// Each test in this file runs on a host built from this description, one adapter with one port and
// iSCSI present, so a result here does not depend on the contents of the demo host.
const char kHost[] =
    "host plain\nos redhat 7.6\nadapter morvik device=0x168E bus=0x04 slot=1\nport eth0 ipv4=10.1.1.1/24\niscsi\n";

// The API takes mutable byte pointers even where it reads a text. Pass only arguments that the
// call reads, since writing through a pointer to a string literal is undefined.
VtDM_UINT8* U8(const char* s) { return reinterpret_cast<VtDM_UINT8*>(const_cast<char*>(s)); }

// Looks for one change among the events queued since the last drain and empties the queue while
// doing so. Two calls in a row therefore cannot both find the same event, and an EXPECT_FALSE
// covers just the steps since the previous call.
bool Posted(VtDM_UINT32 handle, eVtDM_CONFIG_TYPES kind) {
  for (const auto& e : DrainEvents())
    if (e.first == handle && e.second == static_cast<VtDM_UINT32>(kind)) return true;
  return false;
}

// gtest builds a new fixture for each test, so a renamed initiator or an added target does not
// leak into the next one. The tests change settings through host_ and then look under root_ for
// the effect on the files.
class HostIscsiApi : public ::testing::Test {
 protected:
  HostIscsiApi() : api_(kHost) {}
  void SetUp() override {
    ASSERT_EQ(VtDM_eOk, api_.status);
    root_ = api_.root();
    VtDM_HostInfo info;
    memset(&info, 0, sizeof info);
    // The version is set after the memset, which would otherwise clear it, and before the call,
    // which takes it as input.
    info.Version = 1;
    ASSERT_EQ(VtDM_eOk, VtDM_GetHostInfo(&info));
    host_ = info.Handle;
    // Start-up may have queued events already. Dropping them here means that the first Posted() of
    // a test sees just that test's own changes.
    DrainEvents();
  }
  // The file is read again on each call, so a text kept from before a step can be compared with
  // the state after it.
  std::string NameFile() { return ReadText(root_ + "/etc/iscsi/initiatorname.iscsi"); }
  // Returns the whole log. A test that cares about one command notes the size first and searches
  // the part after it.
  std::string Log() { return ReadText(root_ + "/sim/log/iscsiadm.log"); }

  vtdm_test::ApiOnHost api_;
  std::string root_;
  VtDM_UINT32 host_ = 0;
};

TEST_F(HostIscsiApi, InitiatorNameIsWrittenReadBackAndValidated) {
  const char name[] = "iqn.2024-01.com.example:renamed";
  ASSERT_EQ(VtDM_eOk, VtDM_SetISCSIInitiatorName(host_, U8(name)));
  // The line feed belongs to the searched text, so a name with anything appended to it does not
  // match.
  EXPECT_NE(std::string::npos, NameFile().find(std::string("InitiatorName=") + name + "\n")) << NameFile();
  EXPECT_TRUE(Posted(host_, SET_ISCSI_INIATOR_NAME_FLAG));

  // The size protocol: the query reports the bare length, a buffer of that
  // length is too small by the terminating zero and is told so.
  const VtDM_UINT32 len = static_cast<VtDM_UINT32>(strlen(name));
  // The name has 31 characters. The query sets size to 31, the call with 31 is refused and raises
  // it to 32, and the call with 32 succeeds.
  VtDM_UINT32 size = 0;
  EXPECT_EQ(VtDM_eBufferTooSmall, VtDM_GetISCSIInitiatorName(host_, &size, nullptr));
  EXPECT_EQ(len, size);
  std::vector<VtDM_UINT8> buf(64, 0x5A);
  // A separate variable for the zero size keeps the 31 in size for the next call.
  VtDM_UINT32 zero = 0;
  EXPECT_EQ(VtDM_eBadThirdParams, VtDM_GetISCSIInitiatorName(host_, &zero, buf.data()));
  EXPECT_EQ(VtDM_eBufferTooSmall, VtDM_GetISCSIInitiatorName(host_, &size, buf.data()));
  EXPECT_EQ(len + 1, size);
  EXPECT_EQ(0x5A, buf[0]) << "a too small buffer is left alone";
  ASSERT_EQ(VtDM_eOk, VtDM_GetISCSIInitiatorName(host_, &size, buf.data()));
  EXPECT_STREQ(name, reinterpret_cast<char*>(buf.data()));

  // Only iqn., eui. and naa. names are written; nothing else reaches the file.
  const std::string before = NameFile();
  // In turn: a line feed that would start a second line in the file, no known prefix, five digits
  // where eui. takes 16, a space, 18 digits where naa. takes 16 or 32, and an empty name.
  for (const char* bad : {"iqn.2024-01.com.example:x\nDiscovery=evil", "not-an-iscsi-name", "eui.12345",
                          "iqn.2024-01.com.example:a b", "naa.52004567BA64678DAB", ""}) {
    EXPECT_EQ(VtDM_eInvalidParameter, VtDM_SetISCSIInitiatorName(host_, U8(bad))) << bad;
    EXPECT_EQ(before, NameFile()) << bad;
  }
  // The Posted() after the successful rename emptied the queue, so this one check covers the whole
  // loop of refused names.
  EXPECT_FALSE(Posted(host_, SET_ISCSI_INIATOR_NAME_FLAG));
  for (const char* good : {"eui.02004567A425678D", "naa.62004567BA64678D0123456789ABCDEF"}) {
    EXPECT_EQ(VtDM_eOk, VtDM_SetISCSIInitiatorName(host_, U8(good))) << good;
    EXPECT_NE(std::string::npos, NameFile().find(std::string("InitiatorName=") + good + "\n")) << good;
  }
}

// The refusals come in a fixed order, which the first calls pin down: the length is judged first,
// then the pointer. Lengths 11 and 17 fail, while 12 and 16 pass the length check.
TEST_F(HostIscsiApi, ChapSecretIsCheckedAndNotSupported) {
  const std::string conf = root_ + "/etc/iscsi/iscsid.conf";
  const std::string kept = ReadText(conf);
  // Sixteen characters and the terminating zero, so the array holds a secret of exactly the
  // greatest accepted length.
  VtDM_UINT8 secret[17] = "s3cret-Secret-16";
  EXPECT_EQ(VtDM_eInvalidChapSecretLength, VtDM_SetISCSICHAPSharedSecret(host_, 11, secret));
  // The pointer is null as well, yet the answer is about the length. With an acceptable length, as
  // in the next call, the null pointer decides.
  EXPECT_EQ(VtDM_eInvalidChapSecretLength, VtDM_SetISCSICHAPSharedSecret(host_, 17, nullptr));
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_SetISCSICHAPSharedSecret(host_, 12, nullptr));
  EXPECT_EQ(VtDM_eInvalidTmHostHash, VtDM_SetISCSICHAPSharedSecret(host_ + 1, 12, secret));
  // A well-formed secret reaches the host, which does not support it: the
  // answer is the host's, nothing is written and no change is counted.
  std::string trace = vtdm_test::CaptureTrace(0xFFFFFFFF, [&] {
    EXPECT_EQ(VtDM_eNotSupported, VtDM_SetISCSICHAPSharedSecret(host_, 16, secret));
  });
  EXPECT_EQ(kept, ReadText(conf));
  EXPECT_FALSE(Posted(host_, SET_ISCSI_CHAP_SHARED_SECRET_MASK_FLAG));
  // Searching for the first six characters also catches a secret that was cut short in the trace.
  EXPECT_EQ(std::string::npos, trace.find("s3cret")) << "a secret is never traced";
}

TEST_F(HostIscsiApi, IsnsServersAndTheirSizeProtocol) {
  vtdm_test::WriteText(root_ + "/sim/iscsi/isns-server/10.0.0.5", "10.0.0.7:3260,1 iqn.2024-01.com.example:isns\n");
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_ISNSServerAdd(host_, nullptr));
  EXPECT_EQ(VtDM_eInvalidTmHostHash, VtDM_ISNSServerAdd(host_ + 1, U8("10.0.0.5")));
  // Marks the end of the log, so that the search below sees only what the add has run.
  size_t mark = Log().size();
  ASSERT_EQ(VtDM_eOk, VtDM_ISNSServerAdd(host_, U8("10.0.0.5")));
  EXPECT_NE(std::string::npos, Log().substr(mark).find("-t isns -p 10.0.0.5")) << Log().substr(mark);
  EXPECT_TRUE(Posted(host_, ISNS_SERVER_ADD_FLAG));
  VtDM_INT32 count = 0;
  ASSERT_EQ(VtDM_eOk, VtDM_GetISNSServerCount(host_, &count));
  ASSERT_EQ(1, count);

  // This read differs from the initiator name's. The refused call with 8 leaves size at 8 instead
  // of raising it to 9, so the caller has to add the byte for the terminating zero itself, as the
  // assignment of 9 below does.
  VtDM_UINT32 size = 0;
  EXPECT_EQ(VtDM_eBufferTooSmall, VtDM_GetISNSServer(host_, 0, &size, nullptr));
  EXPECT_EQ(8u, size) << "\"10.0.0.5\" without its terminating zero";
  std::vector<VtDM_UINT8> buf(16, 0x5A);
  EXPECT_EQ(VtDM_eBufferTooSmall, VtDM_GetISNSServer(host_, 0, &size, buf.data()));
  EXPECT_EQ(8u, size);
  EXPECT_EQ(0, buf[0]) << "a too small buffer comes back zeroed";
  size = 9;
  ASSERT_EQ(VtDM_eOk, VtDM_GetISNSServer(host_, 0, &size, buf.data()));
  EXPECT_STREQ("10.0.0.5", reinterpret_cast<char*>(buf.data()));
  VtDM_UINT32 zero = 0;
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetISNSServer(host_, 0, &zero, buf.data()));
  // The index is signed. A negative one is a bad argument, while index 1, equal to the count, is
  // well formed but names no server and fails.
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetISNSServer(host_, -1, &size, buf.data()));
  EXPECT_EQ(VtDM_eFailed, VtDM_GetISNSServer(host_, 1, &size, buf.data()));

  ASSERT_EQ(VtDM_eOk, VtDM_ISNSServerRemove(host_, U8("10.0.0.5")));
  EXPECT_TRUE(Posted(host_, ISNS_SERVER_REMOVE));
  ASSERT_EQ(VtDM_eOk, VtDM_GetISNSServerCount(host_, &count));
  EXPECT_EQ(0, count);
}

TEST_F(HostIscsiApi, StaticTargetAddedReadAndRemoved) {
  VtDM_PORTAL_R_INFO portal;
  memset(&portal, 0, sizeof portal);
  portal.IpV4Address = htonl(0x0A000009u);  // 10.0.0.9
  portal.PortNumber = 3260;
  const char target[] = "iqn.2024-01.com.example:static";
  // Stays 0 through all the refusals below, and the check after them relies on that.
  VtDM_UINT32 made = 0;
  // Each of these calls spoils one argument of an otherwise usable request, so the status can be
  // traced to it: no portals by count, no portal array, no third text.
  EXPECT_EQ(VtDM_eBadFifthParams, VtDM_AddISCSIStaticTarget(host_, U8(target), U8(""), &portal, 0, &made, U8("")));
  EXPECT_EQ(VtDM_eBadFourthParams, VtDM_AddISCSIStaticTarget(host_, U8(target), U8(""), nullptr, 1, &made, U8("")));
  EXPECT_EQ(VtDM_eBadThirdParams, VtDM_AddISCSIStaticTarget(host_, U8(target), nullptr, &portal, 1, &made, U8("")));
  // A name with leading dashes would read as an option on a command line. The test requires a
  // refusal but leaves the status open.
  EXPECT_NE(VtDM_eOk, VtDM_AddISCSIStaticTarget(host_, U8("--op=delete"), U8(""), &portal, 1, &made, U8("")));
  // A portal without an address (IPv4 0, IPv6 ::) is refused as a bad
  // portal array, whichever of the portals it is; an IPv6 portal is one.
  VtDM_PORTAL_R_INFO none;
  memset(&none, 0, sizeof none);
  none.PortNumber = 3260;
  VtDM_PORTAL_R_INFO v6 = none;
  // Gives the address 2001::9, so this portal is valid without any IPv4 address.
  v6.IpV6Address[0] = 0x20, v6.IpV6Address[1] = 0x01, v6.IpV6Address[15] = 0x09;
  for (const std::vector<VtDM_PORTAL_R_INFO>& list :
       {std::vector<VtDM_PORTAL_R_INFO>{none}, std::vector<VtDM_PORTAL_R_INFO>{portal, none},
        std::vector<VtDM_PORTAL_R_INFO>{v6, none}}) {
    // The elements of an initializer list are const, while the API wants a mutable array.
    std::vector<VtDM_PORTAL_R_INFO> copy = list;
    EXPECT_EQ(VtDM_eBadFourthParams, VtDM_AddISCSIStaticTarget(host_, U8(target), U8(""), copy.data(),
                                                               static_cast<VtDM_UINT32>(copy.size()), &made, U8("")))
        << list.size();
  }
  // Together these three checks show that the refusals left no trace: no handle, no event and no
  // target.
  EXPECT_EQ(0u, made);
  EXPECT_FALSE(Posted(host_, ADD_ISCSI_STATIC_TARGET));
  EXPECT_TRUE(Children(VtDM_GetHostiSCSITargetHandles, host_).empty());
  ASSERT_EQ(VtDM_eOk, VtDM_AddISCSIStaticTarget(host_, U8(target), U8(""), &portal, 1, &made, U8("")));
  EXPECT_NE(0u, made);
  EXPECT_TRUE(Posted(host_, ADD_ISCSI_STATIC_TARGET));
  EXPECT_EQ(std::vector<VtDM_UINT32>{made}, Children(VtDM_GetHostiSCSITargetHandles, host_));

  VtDM_TARGET_R_INFO rec;
  // The fill pattern marks fields that the call leaves alone. The version has to be set after it.
  memset(&rec, 0x5A, sizeof rec);
  rec.Version = 1;
  VtDM_TARGET_R_INFO* recp = &rec;
  ASSERT_EQ(VtDM_eOk, VtDM_GetHostiSCSITargetInfos(host_, 1, &made, &recp));
  EXPECT_STREQ(target, reinterpret_cast<char*>(rec.TargetIQNName));
  // The unary plus yields a copy of the packed field, because the checks bind their arguments to
  // references.
  EXPECT_EQ(VtDM_kStaticTarget, static_cast<eVtDM_TargetType>(+rec.Type));
  EXPECT_EQ(0u, +rec.NumberLUNs);
  EXPECT_EQ(0x5A, +rec.VendorId[0]) << "a target without LUNs leaves the LUN fields alone";
  // The record does not carry its own handle, so a caller has to keep the handle it asked with.
  EXPECT_EQ(0x5A5A5A5Au, +rec.Handle) << "not written";
  rec.Version = 2;
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_GetHostiSCSITargetInfos(host_, 1, &made, &recp));
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetHostiSCSITargetInfos(host_, 0, &made, &recp));
  EXPECT_EQ(VtDM_eBadFourthParams, VtDM_GetHostiSCSITargetInfos(host_, 1, &made, nullptr));
  EXPECT_EQ(VtDM_eBadThirdParams, VtDM_GetHostiSCSITargetInfos(host_, 1, nullptr, &recp));
  EXPECT_EQ(VtDM_eInvalidTmHostHash, VtDM_GetHostiSCSITargetInfos(made, 1, &made, &recp));

  // The host's own handle is known to the API but is no target, so the removal is refused and, as
  // the next check shows, nothing is announced.
  EXPECT_EQ(VtDM_eInvalidTmISCSITargetHash, VtDM_RemoveHostTarget(host_, host_));
  EXPECT_FALSE(Posted(host_, REMOVE_HOST_TARGET));
  ASSERT_EQ(VtDM_eOk, VtDM_RemoveHostTarget(host_, made));
  EXPECT_TRUE(Posted(host_, REMOVE_HOST_TARGET));
  EXPECT_TRUE(Children(VtDM_GetHostiSCSITargetHandles, host_).empty());
}

}  // namespace
