// The check of count and length fields: each rule at and beyond the edges of
// its range, through the per-record function and through the procedure table.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "WireValidate.h"
#include "vtlxremote.h"

namespace {

using namespace vtdm::wire;

// A list of n zero records that the case owns.
template <class T>
struct List {
  // The vector gets its full size before any link is set, because growing it later would move the
  // records and leave the links dangling; copying a List would likewise leave the copy linked into
  // the original. The vector zeroes the records, so the last next stays null. Writing the bound as
  // i + 1 < n keeps n = 0 from wrapping.
  explicit List(size_t n) : records(n) {
    for (size_t i = 0; i + 1 < n; ++i) records[i].next = &records[i + 1];
  }
  // An empty list is a null head, which is how an absent list looks in a decoded record.
  T* head() { return records.empty() ? nullptr : &records[0]; }
  std::vector<T> records;
};

// Validates a request both ways; the two must agree.
template <class T>
Verdict Request(unsigned long procedure, const T& request) {
  const Verdict direct = Validate(request);
  // The table path takes the request as an untyped pointer, so T must be the argument record of
  // the given procedure; the compiler cannot check that. Only the reasons are compared, and the
  // caller gets the direct verdict.
  const Verdict byTable = ValidateRequest(procedure, &request);
  EXPECT_EQ(direct.reason, byTable.reason) << "procedure " << procedure;
  return direct;
}

// Two procedures take the same request record, so the caller chooses the number and the rule is
// checked for both table entries.
Verdict LinkState(unsigned long procedure, int count) {
  GetLinkStateRequest r{};
  r.iHandleCount = count;
  return Request(procedure, r);
}

Verdict IsnsName(int length) {
  ISNSServerRequest r{};
  r.isnsServer.iLength = length;
  return Request(ADDREMOVEREFRESHISNSSERVER, r);
}

// The pieces live in the local list, and the request only points at them, so validation has to
// happen before this function returns. An empty vector gives a request with no image at all, which
// is different from a single piece of size 0.
Verdict FlashPieces(std::vector<int> sizes) {
  List<FlashData> pieces(sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) pieces.records[i].iSize = sizes[i];
  FWUpgRequest r{};
  r.FlashData = pieces.head();
  return Request(FWUPG, r);
}

// Unlike an image, a package may be absent: an empty vector leaves agentData null, and the
// UPDATEAGENT case below expects that to pass.
Verdict AgentPieces(unsigned long procedure, std::vector<int> sizes) {
  List<AgentData> pieces(sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) pieces.records[i].iSize = sizes[i];
  AgentUpdateRequest r{};
  r.agentData = pieces.head();
  return Request(procedure, r);
}

// The declared count and the real length of the list are separate arguments so that they can
// disagree. The count may be anything from 0 to the length: with 3 listed, 2 passes, while 4 and
// -1 are refused. A loop bounded by an accepted count therefore cannot run off the list.
Verdict ParamCount(int count, size_t listed) {
  List<FunctionParameter> params(listed);
  SetParametersRequest r{};
  r.iParamCount = count;
  r.params = params.head();
  return Request(SETFUNCTIONADVANCEDPARAMS, r);
}

Verdict PortalCount(int count, size_t listed) {
  List<IscsiPortalInfo> portals(listed);
  AddIscsiStaticTargetRequest r{};
  r.iPortalCount = count;
  r.portals = portals.head();
  return Request(ADDISCSISTATICTARGET, r);
}

// The count and the list sit in the nested cfg record, so a refusal names the field with its path,
// cfg.iCfgEntryCount.
Verdict CfgEntryCount(int count, size_t listed) {
  List<GeneralConfigEntry> entries(listed);
  SetIscsiGeneralConfigRequest r{};
  r.cfg.iCfgEntryCount = count;
  r.cfg.CfgEntry = entries.head();
  return Request(SETISCSIGENERALCONFIG, r);
}

Verdict IfaceCount(int count, size_t listed) {
  List<IfaceFileInfo> infos(listed);
  // The longer second list proves which one bounds iCount. With a count of 2 and 1 entry listed
  // there are 4 names, and the request is still refused.
  List<IscsiIFaceFileInfo> names(listed + 3);  // not read, not counted
  SetIscsiIFaceFileInfoRequest r{};
  r.iCount = count;
  r.fileInfos = infos.head();
  r.fileNames = names.head();
  return Request(SETISCSIIFACEFILEINFO, r);
}

// This is a reply, so it goes to Validate directly; ValidateRequest covers only the arguments of
// procedures. Two rules meet here, the count against the list and the length in each server, and
// each case breaks one of them at a time.
Verdict IsnsServers(int count, std::vector<int> lengths) {
  List<ISNSServer> servers(lengths.size());
  for (size_t i = 0; i < lengths.size(); ++i) servers.records[i].iLength = lengths[i];
  GetISNSServerResponse r{};
  r.iCount = count;
  r.server = servers.head();
  return Validate(r);
}

Verdict NdisAddresses(int count, size_t listed) {
  List<NDISIPAddresses> addresses(listed);
  GetNDISIPAddressesResponse r{};
  r.iCount = count;
  r.ipAddresses = addresses.head();
  return Validate(r);
}

// Each team has its own handle count, so the walk must check every record: {1, -1} is refused for
// its second team although the first is valid.
Verdict TeamHandles(std::vector<int> counts) {
  List<TeamInfo> teams(counts.size());
  for (size_t i = 0; i < counts.size(); ++i) teams.records[i].iPhyNICHandleCount = counts[i];
  GetTeamInfoResponse r{};
  r.info = teams.head();
  return Validate(r);
}

// The text carries two lengths: acConfig_len, which XDR keeps for the array, and the declared
// iLength, which counts the terminator too. "TeamName:t0\n" has 12 characters, so 13 is the only
// value accepted for it. The text is taken by value because the record needs a pointer to
// non-const characters.
Verdict TeamText(unsigned long procedure, int declared, std::string text) {
  TeamConfigRequest r{};
  r.config.iLength = declared;
  r.config.acConfig.acConfig_len = static_cast<u_int>(text.size());
  // No text is passed as a null pointer with length 0, and the declared length for it is then 0,
  // not 1.
  r.config.acConfig.acConfig_val = text.empty() ? nullptr : &text[0];
  return Request(procedure, r);
}

// Replies the command line utility indexes with.
Verdict SriovNames(int switchName, std::vector<int> vmNames) {
  List<SriovVFInfo> vfs(vmNames.size());
  // The length belongs to a nested name record in each VF, and a refusal reports it as
  // vfInfo.SRIOVName.iLength, separately from the switch's own name.
  for (size_t i = 0; i < vmNames.size(); ++i) vfs.records[i].vfVportNicName.iLength = vmNames[i];
  GetSRIOVResponse r{};
  r.switchInfo.switchFriendlyName.iLength = switchName;
  r.vfInfo = vfs.head();
  return Validate(r);
}

// The lengths cover both ends of the range 0 to 256 and a bad value behind a valid one, so
// checking only the first disk would not pass.
Verdict DiskIds(std::vector<int> sizes) {
  List<PhysicalDiskInfo> disks(sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) disks.records[i].iVpd83IdSize = sizes[i];
  GetPhysicalDisksResponse r{};
  r.physicalDiskInfo = disks.head();
  return Validate(r);
}

Verdict DmiSize(int size) {
  RawDMIReply r{};
  r.dmiData.iSize = size;
  return Validate(r);
}

// The reply holds the same cfg record as the request in CfgEntryCount and follows the same rule,
// but it is validated as a type of its own.
Verdict GeneralConfigReply(int count, size_t listed) {
  List<GeneralConfigEntry> entries(listed);
  GetIscsiGeneralConfigResponse r{};
  r.cfg.iCfgEntryCount = count;
  r.cfg.CfgEntry = entries.head();
  return Validate(r);
}

struct Case {
  const char* name;
  // The check is stored as a function so that it runs inside the loop, under the trace with the
  // case's name. A disagreement reported by Request is then labelled as well.
  std::function<Verdict()> check;
  Malformed expected;
  // Null for an accepted case, where the field is not examined.
  const char* field;  // for a refusal: the field the verdict names
};

// Short names keep the table rows readable. kMissing is used by a single case and is written out
// there.
const Malformed kOk = Malformed::kNone;
const Malformed kRange = Malformed::kOutOfRange;
const Malformed kCount = Malformed::kCountTooLarge;
const Malformed kDisagrees = Malformed::kDisagrees;

TEST(Validate, EveryRuleAtAndBeyondItsEdges) {
  // Ranges are tried at the last accepted value, one beyond it and below zero, for example 512,
  // 513 and -1 handles. The case with a terminator inside the text declares 6 for 5 characters, so
  // the lengths agree and only the embedded zero can cause the refusal; its string is built with
  // an explicit length because a plain literal would end at that zero.
  const Case cases[] = {
      {"no handles", [] { return LinkState(GETLINKSTATE, 0); }, kOk, nullptr},
      {"512 handles", [] { return LinkState(GETLINKSTATE, 512); }, kOk, nullptr},
      {"513 handles", [] { return LinkState(GETLINKSTATE, 513); }, kRange, "iHandleCount"},
      {"negative handle count", [] { return LinkState(GETLINKSTATE, -1); }, kRange, "iHandleCount"},
      {"VN ports: 513 handles", [] { return LinkState(GETVNPORTSTATES, 513); }, kRange, "iHandleCount"},
      {"VN ports: 512 handles", [] { return LinkState(GETVNPORTSTATES, 512); }, kOk, nullptr},

      {"empty iSNS name", [] { return IsnsName(0); }, kOk, nullptr},
      {"iSNS name of 512", [] { return IsnsName(512); }, kOk, nullptr},
      {"iSNS name of 513", [] { return IsnsName(513); }, kRange, "isnsServer.iLength"},
      {"negative iSNS name", [] { return IsnsName(-1); }, kRange, "isnsServer.iLength"},

      {"image pieces", [] { return FlashPieces({65536, 65536, 0}); }, kOk, nullptr},
      {"image piece of 65537", [] { return FlashPieces({65536, 65537}); }, kRange, "FlashData.iSize"},
      {"negative image piece", [] { return FlashPieces({-1}); }, kRange, "FlashData.iSize"},
      {"no image", [] { return FlashPieces({}); }, Malformed::kMissing, "FlashData"},

      {"package pieces", [] { return AgentPieces(GETAGENTVERSION, {65536, 3392}); }, kOk, nullptr},
      {"no package (update)", [] { return AgentPieces(UPDATEAGENT, {}); }, kOk, nullptr},
      {"package piece of 65537", [] { return AgentPieces(GETAGENTVERSION, {65537}); }, kRange, "agentData.iSize"},
      {"negative package piece", [] { return AgentPieces(UPDATEAGENT, {0, -5}); }, kRange, "agentData.iSize"},

      {"parameters: count of the list", [] { return ParamCount(3, 3); }, kOk, nullptr},
      {"parameters: count below the list", [] { return ParamCount(2, 3); }, kOk, nullptr},
      {"parameters: count above the list", [] { return ParamCount(4, 3); }, kCount, "iParamCount"},
      {"parameters: negative count", [] { return ParamCount(-1, 3); }, kCount, "iParamCount"},
      {"parameters: count, no list", [] { return ParamCount(1, 0); }, kCount, "iParamCount"},

      {"portals: count of the list", [] { return PortalCount(2, 2); }, kOk, nullptr},
      {"portals: count above the list", [] { return PortalCount(3, 2); }, kCount, "iPortalCount"},

      {"general config: empty", [] { return CfgEntryCount(0, 0); }, kOk, nullptr},
      {"general config: count above the list", [] { return CfgEntryCount(1, 0); }, kCount, "cfg.iCfgEntryCount"},
      {"general config: huge count", [] { return CfgEntryCount(INT_MAX, 2); }, kCount, "cfg.iCfgEntryCount"},

      {"iface entries: count of the list", [] { return IfaceCount(1, 1); }, kOk, nullptr},
      {"iface entries: negative count", [] { return IfaceCount(-5, 1); }, kCount, "iCount"},
      {"iface entries: names do not count", [] { return IfaceCount(2, 1); }, kCount, "iCount"},

      {"iSNS servers", [] { return IsnsServers(2, {0, 512}); }, kOk, nullptr},
      {"iSNS servers: count above the list", [] { return IsnsServers(3, {0, 0}); }, kCount, "iCount"},
      {"iSNS servers: name of 600", [] { return IsnsServers(2, {0, 600}); }, kRange, "server.iLength"},

      {"NDIS addresses: count of the list", [] { return NdisAddresses(2, 2); }, kOk, nullptr},
      {"NDIS addresses: count above the list", [] { return NdisAddresses(1, 0); }, kCount, "iCount"},

      {"team text: length plus one", [] { return TeamText(VALIDATECONFIGTEAM, 13, "TeamName:t0\n"); }, kOk,
       nullptr},
      {"team text: none", [] { return TeamText(GETTEAMCONFIG, 0, ""); }, kOk, nullptr},
      {"team text: declared longer", [] { return TeamText(COMMITTEAMCONFIG, 1 << 30, "TeamName:t0\n"); },
       kDisagrees, "config.iLength"},
      {"team text: declared shorter", [] { return TeamText(VALIDATECONFIGTEAM, 5, "TeamName:t0\n"); },
       kDisagrees, "config.iLength"},
      {"team text: declared without its terminator", [] { return TeamText(COMMITTEAMCONFIG, 12, "TeamName:t0\n"); },
       kDisagrees, "config.iLength"},
      {"team text: a terminator inside", [] { return TeamText(VALIDATECONFIGTEAM, 6, std::string("ab\0cd", 5)); },
       kDisagrees, "config.iLength"},
      {"team text: negative length", [] { return TeamText(GETTEAMCONFIG, -1, ""); }, kDisagrees, "config.iLength"},
      {"SR-IOV names: 0 and 256", [] { return SriovNames(256, {0, 256}); }, kOk, nullptr},
      {"SR-IOV switch name of 257", [] { return SriovNames(257, {}); }, kRange,
       "switchInfo.switchFriendlyName.iLength"},
      {"SR-IOV VF name of 257", [] { return SriovNames(0, {1, 257}); }, kRange, "vfInfo.SRIOVName.iLength"},
      {"SR-IOV negative VF name", [] { return SriovNames(0, {-1}); }, kRange, "vfInfo.SRIOVName.iLength"},
      {"disk ids: 0 and 256", [] { return DiskIds({0, 256}); }, kOk, nullptr},
      {"disk id of 257", [] { return DiskIds({16, 257}); }, kRange, "physicalDiskInfo.iVpd83IdSize"},
      {"negative disk id", [] { return DiskIds({-1}); }, kRange, "physicalDiskInfo.iVpd83IdSize"},
      {"DMI pages: 512", [] { return DmiSize(512); }, kOk, nullptr},
      {"DMI pages: 513", [] { return DmiSize(513); }, kRange, "dmiData.iSize"},
      {"DMI pages: negative", [] { return DmiSize(-1); }, kRange, "dmiData.iSize"},
      {"general config reply: count of the list", [] { return GeneralConfigReply(2, 2); }, kOk, nullptr},
      {"general config reply: count above the list", [] { return GeneralConfigReply(3, 2); }, kCount,
       "cfg.iCfgEntryCount"},
      {"general config reply: negative count", [] { return GeneralConfigReply(-1, 0); }, kCount,
       "cfg.iCfgEntryCount"},
      {"team members: 64", [] { return TeamHandles({64, 0}); }, kOk, nullptr},
      {"team members: 65", [] { return TeamHandles({65}); }, kRange, "info.iPhyNICHandleCount"},
      {"team members: negative in the second team", [] { return TeamHandles({1, -1}); }, kRange,
       "info.iPhyNICHandleCount"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Verdict v = c.check();
    EXPECT_EQ(v.reason, c.expected);
    // This ties ok() to the reason, so a verdict cannot report success while carrying a reason for
    // refusal.
    EXPECT_EQ(v.ok(), c.expected == kOk);
    if (c.field != nullptr) {
      // An assertion, not an expectation, because building a std::string from a null pointer below
      // is undefined. Its failure ends the whole test.
      ASSERT_NE(v.field, nullptr);
      EXPECT_EQ(std::string(v.field), c.field);
    }
  }
}

TEST(Validate, RequestsWithoutCountFieldsAlwaysPass) {
  GenericRequest generic{};
  // These two are plain values, not counts or lengths, so a negative number in them must not be
  // refused.
  generic.iValue = -1;
  generic.hash = -1;
  EXPECT_TRUE(ValidateRequest(GETNICSTATISTICS, &generic).ok());
  // This procedure takes no argument, so a null request must be accepted.
  EXPECT_TRUE(ValidateRequest(GETHOSTINFO, nullptr).ok());
  // 189 has no entry in the procedure table, and the result is still ok. An accepted verdict
  // therefore does not show that a procedure exists; that takes a lookup with FindProcedure.
  EXPECT_TRUE(ValidateRequest(189, &generic).ok());
}

}  // namespace
