// The one check of a decoded message's count and length fields before anything
// indexes or sizes with them. A message whose fields break a rule below is
// malformed: the agent's dispatcher refuses such a request before any handler
// sees it (WireDispatch.h); the command line utility checks the replies that
// carry such fields before it walks them.
//
// Rules, per record:
//  - GetLinkStateRequest.iHandleCount: 0 to 512 (the width of iHandles).
//  - ISNSServerRequest.isnsServer.iLength and every ISNSServer.iLength of a
//    GetISNSServerResponse: 0 to 512 (the width of acServer).
//  - FWUpgRequest: the image is present; every FlashData.iSize 0 to 65536.
//  - AgentUpdateRequest: every AgentData.iSize 0 to 65536 (no package at all
//    is the UPDATEAGENT form).
//  - A count that travels beside its list is neither negative nor larger than
//    the list: SetParametersRequest.iParamCount, AddIscsiStaticTargetRequest.
//    iPortalCount, SetIscsiGeneralConfigRequest.cfg.iCfgEntryCount,
//    SetIscsiIFaceFileInfoRequest.iCount, GetISNSServerResponse.iCount,
//    GetNDISIPAddressesResponse.iCount.
//  - Every TeamInfo.iPhyNICHandleCount of a GetTeamInfoResponse: 0 to 64 (the
//    width of phyNICHandles).
//  - TeamConfigRequest.config: the declared length agrees with the text sent,
//    that is iLength is the number of characters plus one and none of them is
//    a terminator (iLength 0 with no characters: no text).
// Replies the command line utility indexes with, checked by its agent client
// (a reply that breaks a rule counts as no reply):
//  - every SRIOVName.iLength of a GetSRIOVResponse (the switch's friendly name
//    and the four names of every VF): 0 to 256 (the width of acName).
//  - every PhysicalDiskInfo.iVpd83IdSize of a GetPhysicalDisksResponse: 0 to
//    256 (the width of acVpd83Id).
//  - every DMIData.iSize of a RawDMIReply: 0 to 512 (the two pages together).
//  - GetIscsiGeneralConfigResponse.cfg.iCfgEntryCount: a count beside its list.
// A SetNicPartConfigRequest or SetNIVConfigRequest without its configuration is
// not refused here: its handler answers it with a failure status.
#ifndef VTDM_WIRE_VALIDATE_H
#define VTDM_WIRE_VALIDATE_H

struct GetLinkStateRequest;
struct ISNSServerRequest;
struct FWUpgRequest;
struct AgentUpdateRequest;
struct SetParametersRequest;
struct AddIscsiStaticTargetRequest;
struct SetIscsiGeneralConfigRequest;
struct SetIscsiIFaceFileInfoRequest;
struct GetISNSServerResponse;
struct GetNDISIPAddressesResponse;
struct GetTeamInfoResponse;
struct TeamConfigRequest;
struct GetSRIOVResponse;
struct GetPhysicalDisksResponse;
struct RawDMIReply;
struct GetIscsiGeneralConfigResponse;

namespace vtdm {
namespace wire {

enum class Malformed {
  kNone = 0,
  kOutOfRange,    // a count or length outside its stated range
  kCountTooLarge,  // a count larger than the list beside it (or negative)
  kMissing,       // a list that the message cannot do without is absent
  kDisagrees,     // a declared length that the data sent beside it contradicts
};

// The outcome of a check: the first rule broken, with the field it concerns.
struct Verdict {
  Malformed reason = Malformed::kNone;
  const char* field = nullptr;  // "iHandleCount", "FlashData.iSize", ...
  bool ok() const { return reason == Malformed::kNone; }
};

Verdict Validate(const GetLinkStateRequest& request);
Verdict Validate(const ISNSServerRequest& request);
Verdict Validate(const FWUpgRequest& request);
Verdict Validate(const AgentUpdateRequest& request);
Verdict Validate(const SetParametersRequest& request);
Verdict Validate(const AddIscsiStaticTargetRequest& request);
Verdict Validate(const SetIscsiGeneralConfigRequest& request);
Verdict Validate(const SetIscsiIFaceFileInfoRequest& request);
Verdict Validate(const GetISNSServerResponse& response);
Verdict Validate(const GetNDISIPAddressesResponse& response);
Verdict Validate(const GetTeamInfoResponse& response);
Verdict Validate(const TeamConfigRequest& request);
Verdict Validate(const GetSRIOVResponse& response);
Verdict Validate(const GetPhysicalDisksResponse& response);
Verdict Validate(const RawDMIReply& response);
Verdict Validate(const GetIscsiGeneralConfigResponse& response);

// The check of the argument record of procedure `procedure` (WireProcedures.h);
// a request type without count or length fields always passes.
Verdict ValidateRequest(unsigned long procedure, const void* argument);

}  // namespace wire
}  // namespace vtdm

#endif
