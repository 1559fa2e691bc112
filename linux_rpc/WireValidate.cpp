// The rules of WireValidate.h as one table per record.
#include "WireValidate.h"

#include <cstddef>
#include <cstring>

#include "WireProcedures.h"
#include "vtlxremote.h"

namespace vtdm {
namespace wire {
namespace {

// One line of a record's rule table: a predicate, and what to report when it fails. The predicates
// capture nothing, which is what lets a lambda become a plain function pointer here.
template <class T>
struct Rule {
  const char* field;
  Malformed reason;
  // True means the record is in order; false makes Check report this rule.
  bool (*holds)(const T&);
};

// Table order matters: the first failing rule ends the check, so a later rule may rely on the
// earlier ones. The field in the verdict is the table's own string literal and outlives the
// record.
template <class T, size_t N>
Verdict Check(const T& record, const Rule<T> (&rules)[N]) {
  for (const Rule<T>& rule : rules) {
    if (!rule.holds(record)) return Verdict{rule.reason, rule.field};
  }
  return Verdict{};
}

// The number of elements of a fixed member: the range a count into it may take.
template <class E, size_t N>
constexpr int Width(const E (&)[N]) {
  // Takes an array by reference, so a pointer member does not compile here, and the limits follow
  // the record's definition when an array changes size.
  return static_cast<int>(N);
}

// Both ends are allowed. A length equal to the array's width passes, so a reader can't count on
// room for a terminator after the text.
bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// True when count is neither negative nor larger than the list at head; walks at
// most count + 1 records.
template <class T>
bool CountFits(int count, const T* head) {
  // Without this a negative count would skip the loop and pass.
  if (count < 0) return false;
  // The null test comes before each step. With count 2 and one record, the first round moves head
  // to null and the second returns false. A count below the list's length passes, as does 0 with
  // no list.
  for (int seen = 0; seen < count; ++seen) {
    if (head == nullptr) return false;
    head = head->next;
  }
  return true;
}

// An empty list passes, so a list that must be present needs a rule of its own. The walk follows
// next to the end and pays no heed to any count sent beside the list.
template <class T, class Pred>
bool Every(const T* head, Pred holds) {
  for (; head != nullptr; head = head->next) {
    if (!holds(*head)) return false;
  }
  return true;
}

// One piece with a bad size fails the whole chain. The limit comes from the data member itself, so
// it can't drift from the record.
template <class Piece>
bool PieceSizesFit(const Piece* head) {
  return Every(head, [](const Piece& p) { return InRange(p.iSize, 0, static_cast<int>(sizeof p.data)); });
}

const Rule<GetLinkStateRequest> kLinkStateRequest[] = {
    {"iHandleCount", Malformed::kOutOfRange,
     [](const GetLinkStateRequest& r) { return InRange(r.iHandleCount, 0, Width(r.iHandles)); }},
};

const Rule<ISNSServerRequest> kIsnsServerRequest[] = {
    {"isnsServer.iLength", Malformed::kOutOfRange,
     [](const ISNSServerRequest& r) {
       return InRange(r.isnsServer.iLength, 0, Width(r.isnsServer.acServer));
     }},
};

// The presence rule is needed because PieceSizesFit accepts a null chain; it stands first so that
// an absent image is reported as kMissing.
const Rule<FWUpgRequest> kFWUpgRequest[] = {
    {"FlashData", Malformed::kMissing, [](const FWUpgRequest& r) { return r.FlashData != nullptr; }},
    {"FlashData.iSize", Malformed::kOutOfRange,
     [](const FWUpgRequest& r) { return PieceSizesFit(r.FlashData); }},
};

// No presence rule here: a null agentData passes through PieceSizesFit.
const Rule<AgentUpdateRequest> kAgentUpdateRequest[] = {
    {"agentData.iSize", Malformed::kOutOfRange,
     [](const AgentUpdateRequest& r) { return PieceSizesFit(r.agentData); }},
};

// The count may be smaller than the list, so code that walks params by iParamCount stays inside
// it, but may not reach every record sent.
const Rule<SetParametersRequest> kSetParametersRequest[] = {
    {"iParamCount", Malformed::kCountTooLarge,
     [](const SetParametersRequest& r) { return CountFits(r.iParamCount, r.params); }},
};

const Rule<AddIscsiStaticTargetRequest> kAddIscsiStaticTargetRequest[] = {
    {"iPortalCount", Malformed::kCountTooLarge,
     [](const AddIscsiStaticTargetRequest& r) { return CountFits(r.iPortalCount, r.portals); }},
};

const Rule<SetIscsiGeneralConfigRequest> kSetIscsiGeneralConfigRequest[] = {
    {"cfg.iCfgEntryCount", Malformed::kCountTooLarge,
     [](const SetIscsiGeneralConfigRequest& r) { return CountFits(r.cfg.iCfgEntryCount, r.cfg.CfgEntry); }},
};

const Rule<SetIscsiIFaceFileInfoRequest> kSetIscsiIFaceFileInfoRequest[] = {
    {"iCount", Malformed::kCountTooLarge,
     [](const SetIscsiIFaceFileInfoRequest& r) { return CountFits(r.iCount, r.fileInfos); }},
};

// The two rules are independent: the second checks every server in the list, also those beyond
// iCount. With iCount 1 and two servers, a bad length in the second still fails the reply.
const Rule<GetISNSServerResponse> kGetIsnsServerResponse[] = {
    {"iCount", Malformed::kCountTooLarge,
     [](const GetISNSServerResponse& r) { return CountFits(r.iCount, r.server); }},
    {"server.iLength", Malformed::kOutOfRange,
     [](const GetISNSServerResponse& r) {
       return Every(r.server, [](const ISNSServer& s) { return InRange(s.iLength, 0, Width(s.acServer)); });
     }},
};

const Rule<GetNDISIPAddressesResponse> kGetNdisIpAddressesResponse[] = {
    {"iCount", Malformed::kCountTooLarge,
     [](const GetNDISIPAddressesResponse& r) { return CountFits(r.iCount, r.ipAddresses); }},
};

// A reply without info passes, so a caller still has to test that pointer.
const Rule<GetTeamInfoResponse> kGetTeamInfoResponse[] = {
    {"info.iPhyNICHandleCount", Malformed::kOutOfRange,
     [](const GetTeamInfoResponse& r) {
       return Every(r.info, [](const TeamInfo& t) {
         return InRange(t.iPhyNICHandleCount, 0, Width(t.phyNICHandles));
       });
     }},
};

// A counted text whose declared length, terminator included, is iLength.
bool TextAgrees(const TeamConfig& c) {
  const u_int sent = c.acConfig.acConfig_len;
  // Answered before memchr, as there are no characters to look at. Both 0 and 1 are accepted here,
  // 1 being an empty text counted with its terminator.
  if (sent == 0) return c.iLength == 0 || c.iLength == 1;
  // For "abc" sent is 3 and iLength must be 4. The sign test comes before the cast, which would
  // turn a negative length into a large unsigned one. An embedded terminator is refused because
  // the text would then end before its declared length.
  return c.iLength > 0 && static_cast<u_int>(c.iLength) == sent + 1 &&
         memchr(c.acConfig.acConfig_val, '\0', sent) == nullptr;
}

const Rule<TeamConfigRequest> kTeamConfigRequest[] = {
    {"config.iLength", Malformed::kDisagrees, [](const TeamConfigRequest& r) { return TextAgrees(r.config); }},
};

// Shared by the switch's name and the four names of each VF, so all keep the same limit.
bool NameFits(const SRIOVName& n) { return InRange(n.iLength, 0, Width(n.acName)); }

// The second rule covers four names under one field label, so its verdict doesn't tell which name
// or which VF broke it.
const Rule<GetSRIOVResponse> kGetSriovResponse[] = {
    {"switchInfo.switchFriendlyName.iLength", Malformed::kOutOfRange,
     [](const GetSRIOVResponse& r) { return NameFits(r.switchInfo.switchFriendlyName); }},
    {"vfInfo.SRIOVName.iLength", Malformed::kOutOfRange,
     [](const GetSRIOVResponse& r) {
       return Every(r.vfInfo, [](const SriovVFInfo& v) {
         return NameFits(v.vmName) && NameFits(v.vmFriendlyName) && NameFits(v.vportName) &&
                NameFits(v.vfVportNicName);
       });
     }},
};

const Rule<GetPhysicalDisksResponse> kGetPhysicalDisksResponse[] = {
    {"physicalDiskInfo.iVpd83IdSize", Malformed::kOutOfRange,
     [](const GetPhysicalDisksResponse& r) {
       return Every(r.physicalDiskInfo,
                    [](const PhysicalDiskInfo& d) { return InRange(d.iVpd83IdSize, 0, Width(d.acVpd83Id)); });
     }},
};

// dmiData is embedded in the reply, so its address serves as the head of the list and the first
// record is always checked. iSize counts both arrays together: a value above the width of dataA0
// is valid and runs on into dataA2, so it must not be used to index dataA0 alone.
const Rule<RawDMIReply> kRawDmiReply[] = {
    {"dmiData.iSize", Malformed::kOutOfRange,
     [](const RawDMIReply& r) {
       return Every(&r.dmiData, [](const DMIData& d) {
         return InRange(d.iSize, 0, Width(d.dataA0) + Width(d.dataA2));
       });
     }},
};

const Rule<GetIscsiGeneralConfigResponse> kGetIscsiGeneralConfigResponse[] = {
    {"cfg.iCfgEntryCount", Malformed::kCountTooLarge,
     [](const GetIscsiGeneralConfigResponse& r) { return CountFits(r.cfg.iCfgEntryCount, r.cfg.CfgEntry); }},
};

}  // namespace

// Each overload only pairs a record type with its table. A new rule for a listed record goes into
// the table; a new record needs a table, an overload and its declaration in the header.
Verdict Validate(const GetSRIOVResponse& response) { return Check(response, kGetSriovResponse); }
Verdict Validate(const GetPhysicalDisksResponse& response) { return Check(response, kGetPhysicalDisksResponse); }
Verdict Validate(const RawDMIReply& response) { return Check(response, kRawDmiReply); }
Verdict Validate(const GetIscsiGeneralConfigResponse& response) {
  return Check(response, kGetIscsiGeneralConfigResponse);
}

// For argument records, the procedure table finds the overload by type and stores it as the
// procedure's validate function.
Verdict Validate(const GetLinkStateRequest& request) { return Check(request, kLinkStateRequest); }
Verdict Validate(const ISNSServerRequest& request) { return Check(request, kIsnsServerRequest); }
Verdict Validate(const FWUpgRequest& request) { return Check(request, kFWUpgRequest); }
Verdict Validate(const AgentUpdateRequest& request) { return Check(request, kAgentUpdateRequest); }
Verdict Validate(const SetParametersRequest& request) { return Check(request, kSetParametersRequest); }
Verdict Validate(const AddIscsiStaticTargetRequest& request) {
  return Check(request, kAddIscsiStaticTargetRequest);
}
Verdict Validate(const SetIscsiGeneralConfigRequest& request) {
  return Check(request, kSetIscsiGeneralConfigRequest);
}
Verdict Validate(const SetIscsiIFaceFileInfoRequest& request) {
  return Check(request, kSetIscsiIFaceFileInfoRequest);
}
Verdict Validate(const GetISNSServerResponse& response) { return Check(response, kGetIsnsServerResponse); }
Verdict Validate(const GetNDISIPAddressesResponse& response) {
  return Check(response, kGetNdisIpAddressesResponse);
}
Verdict Validate(const GetTeamInfoResponse& response) { return Check(response, kGetTeamInfoResponse); }
Verdict Validate(const TeamConfigRequest& request) { return Check(request, kTeamConfigRequest); }

// The argument is passed on untyped and cast to the procedure's own argument record, so number and
// record must belong together.
Verdict ValidateRequest(unsigned long procedure, const void* argument) {
  const Procedure* p = FindProcedure(procedure);
  // An unknown number, a procedure without a check and a null argument all give a passing verdict,
  // so ok() alone doesn't prove that a record was examined.
  if (p == nullptr || p->validate == nullptr || argument == nullptr) return Verdict{};
  return p->validate(argument);
}

}  // namespace wire
}  // namespace vtdm
