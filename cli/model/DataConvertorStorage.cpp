// Conversions of the option-ROM boot settings, the FCoE and iSCSI settings and
// sessions, the SR-IOV records and the advanced parameters.
#include <algorithm>
#include <cstring>
#include <string>

#include "AdvancedParamFields.h"
#include "CliDebugLog.h"
#include "DataConvertorCarry.h"
#include "DataConvertorUtil.h"
#include "Utility.h"

namespace {

// A text of a fixed byte field that need not be terminated.
template <class Byte, size_t N>
TslyStringT<char> StorageConvFieldText(const Byte (&field)[N]) {
  // Each element becomes one character of the string, so wider elements would be cut.
  static_assert(sizeof(Byte) == 1, "texts are byte arrays");
  // The search ends at N when there is no zero. A four-byte field holding "abcd" gives all four
  // characters, and one holding 'a', 'b', 0, 'd' gives "ab".
  const Byte* end = std::find(field, field + N, 0);
  return TslyStringT<char>(std::string(field, end));
}

// Fills the binary address and its text from the same portal record. The model record is zeroed
// first, so the address field of the family not chosen reads as zero.
void CopyPortal(const VtDM_PORTAL_R_INFO& host, IscsiPortalAddress& portal, TslyStringT<char>& text) {
  memset(&portal, 0, sizeof portal);
  // The IPv4 word alone decides the family: any non-zero value means IPv4. A portal with neither
  // address set therefore comes out as IPv6 with an all-zero address.
  if (host.IpV4Address != 0) {
    portal.Family = kModelFamilyIPv4;
    portal.IpV4Address = host.IpV4Address;
    text = gUtil.IPv4ToString(host.IpV4Address);
  } else {
    portal.Family = kModelFamilyIPv6;
    memcpy(portal.IpV6Address, host.IpV6Address, sizeof portal.IpV6Address);
    text = gUtil.IPv6ToString(portal.IpV6Address);
  }
}

// Tells LogVFName which field a name came from; it has no influence on the copying.
enum class VFName { NicName, FriendlyName, VportName };

void LogVFName(VFName which, const char* text) {
  // There is no default case, so a new enumerator needs its own case or its name is not logged.
  switch (which) {
    case VFName::NicName:
      TslyDebugPelorCli::Print(kCliLogInfo, "DataConvertorUtil::CopyVFInfo gamInfo.vf_vport_nic_name.name = %s\r\n", text);
      break;
    case VFName::FriendlyName:
      TslyDebugPelorCli::Print(kCliLogInfo, "DataConvertorUtil::CopyVFInfo gamInfo.vm_friendly_name.name = %s\r\n", text);
      break;
    case VFName::VportName:
      TslyDebugPelorCli::Print(kCliLogInfo, "DataConvertorUtil::CopyVFInfo gamInfo.vport_name.name = %s\r\n", text);
      break;
  }
}

// Copies a host SR-IOV name into the model: a name of length 0 leaves the
// model's name as it was. The characters are 16-bit on both sides; a name
// longer than the field keeps its first kSriovNameMax characters. The log
// shows the name with '?' for a character beyond seven bits.
void CopySriovName(const VtDM_SRIOV_NAME& host, SriovName& model, VFName which) {
  // Counts 16-bit units, not bytes.
  size_t length = host.length;
  if (length != 0) {
    length = std::min<size_t>(length, kSriovNameMax);
    // Clears the whole field first, so that a shorter name leaves no tail of a longer earlier one.
    memset(model.name, 0, sizeof model.name);
    std::string narrow;
    for (size_t i = 0; i < length; ++i) {
      const uint16_t unit = host.name[i];
      model.name[i] = static_cast<char16_t>(unit);
      // One character per unit, so the logged text is as long as the name: 0x41 is shown as 'A',
      // 0xE9 as '?'. The model keeps the full unit.
      narrow += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    TslyDebugPelorCli::Print(kCliLogInfo, " len of string = %d\r\n", static_cast<int>(length));
    LogVFName(which, narrow.c_str());
  }
  // Also reached for an empty name, which sets the length to 0 while the old characters stay.
  // Readers must therefore go by the length. For a name that was cut this is the cut length, not
  // the host's.
  model.length = static_cast<uint16_t>(length);
}

// Shared by CopyVFStats and CopyVFInfo. The reserved bytes are copied by the model's size, so the
// host's array must be at least that large.
void CopyVFHeader(const VtDM_SRIOV_VF_HDR& host, SriovVFHeader& model) {
  model.relative_vf_id = host.relative_vf_id;
  model.vf_port_instance = host.vf_port_instance;
  model.num_of_active_vf_chains = host.num_of_active_vf_chains;
  model.features_flag = host.features_flag;
  memcpy(model.reserved, host.reserved, sizeof model.reserved);
}

}  // namespace

// The boot agent settings by their field list's model column: an M row with
// the model's field of the same name, an M_AS row with mname (the host
// record's Version is the model's valid word), a NO_M row (the host record's
// own Valid word among them) not at all.
#define MODEL_BOOT_ROW(a, kind, n, name, om, oname, wire, wname, model, mname) VTDM_CAT(MODEL_BOOT_, model)(name, mname)
// Uses host, model and toModel by name, so it only works inside a function with parameters of
// those names. The semicolon is part of the macro because the rows of the field list follow one
// another without any.
#define MODEL_BOOT_M(name, mname) CARRY_FIELD(host.name, model.name, toModel);
#define MODEL_BOOT_M_AS(name, mname) CARRY_FIELD(host.name, model.mname, toModel);
#define MODEL_BOOT_NO_M(name, mname)

// Works in both directions, with the field list expanding to one copy per row; a row added there
// is carried here without further change. A host record of Version 0 holds nothing, and the model
// is then left untouched. Towards the host there is no such check.
int DataConvertorUtil::CopyRBXBootCfg(GAM_RBX_BOOT_CFG_INFO& host, RbxBootConfig& model,
                                      bool toModel) {
  if (toModel && host.Version == 0) return kNothingToConvert;
  VTDM_BOOT_CFG_FIELDS(MODEL_BOOT_ROW, _)
  return kOk;
}

// With toModel true the host record is the source, otherwise the model is. Neither side is checked
// for validity.
int DataConvertorUtil::CopyFCoEGeneralCfg(VtDM_FCOE_GENERAL_CFG_INFO& host,
                                          FCoEGeneralConfig& model, bool toModel) {
  CARRY_FIELD(host.LinkDownTimeout, model.LinkDownTimeout, toModel);
  CARRY_FIELD(host.PortDownTimeout, model.PortDownTimeout, toModel);
  return kOk;
}

int DataConvertorUtil::CopyISCSIIPv4Address(VtDM_ISCSI_IPV4_RT& host, IscsiIPv4Info& model,
                                            bool toModel) {
  // The host's Version and the model's valid word are the same value under two names. A zero is
  // carried like any other and does not stop the copy, so users of the model must look at valid
  // themselves.
  CARRY_FIELD(host.Version, model.valid, toModel);
  CARRY_FIELD(host.Handle, model.Handle, toModel);
  CARRY_FIELD(host.Flags, model.Flags, toModel);
  CARRY_FIELD(host.IpV4Address, model.IpV4Address, toModel);
  CARRY_FIELD(host.EnableDHCP, model.EnableDHCP, toModel);
  CARRY_FIELD(host.DefaultGateway, model.DefaultGateway, toModel);
  CARRY_FIELD(host.SubnetMask, model.SubnetMask, toModel);
  CARRY_FIELD(host.ReturnCode, model.ReturnCode, toModel);
  return kOk;
}

int DataConvertorUtil::CopyISCSIIPv6Address(VtDM_ISCSI_IPV6_RT& host, IscsiIPv6Info& model,
                                            bool toModel) {
  CARRY_FIELD(host.Version, model.valid, toModel);
  CARRY_FIELD(host.Handle, model.Handle, toModel);
  CARRY_FIELD(host.UseLinkLocalAddress, model.UseLinkLocalAddress, toModel);
  CARRY_FIELD(host.Flags, model.Flags, toModel);
  CARRY_FIELD(host.EnableDHCP, model.EnableDHCP, toModel);
  CARRY_FIELD(host.FlowInfo, model.FlowInfo, toModel);
  CARRY_FIELD(host.ScopeId, model.ScopeId, toModel);
  CARRY_FIELD(host.ReturnCode, model.ReturnCode, toModel);
  // The arrays are carried byte by byte because CARRY_FIELD assigns single values and an array
  // cannot be assigned. The mask is a full 16-byte value here, as the addresses are.
  for (int i = 0; i < 16; ++i) {
    CARRY_FIELD(host.IpV6Address[i], model.IpV6Address[i], toModel);
    CARRY_FIELD(host.DefaultGateway[i], model.DefaultGateway[i], toModel);
    CARRY_FIELD(host.SubnetMask[i], model.SubnetMask[i], toModel);
  }
  return kOk;
}

// Combines two sources: the counters come from the host's record, CallerWord from the record the
// caller passed in.
int DataConvertorUtil::CopyISCSISessionStats(const void* callerRecord,
                                             const VtDM_ISCSI_SESSION_STATS_INFO& host,
                                             IscsiSessionStats& model) {
  model.Version = host.Version;
  model.CallerWord = 0;
  if (callerRecord != nullptr) {
    // Reads the word that starts 8 bytes into the caller's record, so a non-null record must reach
    // at least to the end of that word. memcpy makes no demand on its alignment. A null record
    // leaves 0.
    memcpy(&model.CallerWord, static_cast<const uint8_t*>(callerRecord) + sizeof(uint64_t),
           sizeof model.CallerWord);
  }
  model.SessionId = host.SessionId;
  model.SessionName = StorageConvFieldText(host.SessionName);
  // Taken from the converted text, so it counts the characters before the first zero and not the
  // size of the field.
  model.SessionNameLength = model.SessionName.GetLength();
  model.BytesSent = host.BytesSent;
  model.BytesReceived = host.BytesReceived;
  model.PDUCommandsSent = host.PDUCommandsSent;
  model.PDUResponsesReceived = host.PDUResponsesReceived;
  model.DigestErrors = host.DigestErrors;
  model.ConnectionTimeoutErrors = host.ConnectionTimeoutErrors;
  model.FormatErrors = host.FormatErrors;
  return kOk;
}

// Merges a session record with the record of one connection: names, flags and portals come from
// the session, authentication and digests from the connection.
int DataConvertorUtil::CopyISCSISessionInfo(const VtDM_ISCSI_SESSION_R_INFO& session,
                                            const VtDM_ISCSI_CONNECTION_R_INFO& connection,
                                            IscsiSessionInfo& model) {
  model.SessionID = session.SessionID;
  model.SessionID2 = session.SessionID2;
  model.TargetName = StorageConvFieldText(session.TargetName);
  // Only the exact value 1 counts as true here and in the flags below; a 2 would read as false.
  model.Connected = session.Connected == 1;
  model.InitialR2T = session.InitialR2T == 1;
  model.ImmediateData = session.ImmediateData == 1;
  model.DataSequenceInOrder = session.DataSequenceInOrder == 1;
  model.DataPDUInOrder = session.DataPDUInOrder == 1;
  model.MaxOutstandingR2T = session.MaxOutstandingR2T;
  model.MaxUnsolicitedFirstDataBurstLength = session.MaxUnsolicitedFirstDataBurstLength;
  model.ErrorRecoveryLevel = session.ErrorRecoveryLevel;
  // The host tells neither: every session counts as a normal one of one
  // connection.
  model.SessionType = 1;
  model.MaxConnections = 1;

  CopyPortal(session.InitiatorPortal, model.InitiatorPortal, model.InitiatorAddress);
  CopyPortal(session.TargetPortal, model.TargetPortal, model.TargetAddress);
  // Each port number is stored in two model fields, so a change to one pair must be made to the
  // other as well.
  model.InitiatorPortNumber = session.InitiatorPortal.PortNumber;
  model.TargetPortNumber = session.TargetPortal.PortNumber;
  model.InitiatorPort = session.InitiatorPortal.PortNumber;
  model.TargetPort = session.TargetPortal.PortNumber;

  model.AuthType = connection.AuthType;
  model.HeaderDigest = connection.HeaderDigest;
  model.DataDigest = connection.DataDigest;
  // Set without a test, because both source records are references and so are present on every
  // call.
  model.PortalsValid = 1;
  model.ParametersValid = 1;
  model.ConnectionValid = 1;
  model.DigestValid = 1;
  return kOk;
}

// Goes from host to model only, so there is no direction flag. The fields are copied one by one,
// as the two records are separate types.
int DataConvertorUtil::CopyVFStats(const VtDM_SRIOV_VF_STATS& host, SriovVFStats& model) {
  model.version = host.version;
  CopyVFHeader(host.vf_header, model.vf_header);
  model.total_sent_bytes = host.total_sent_bytes;
  model.total_sent_pkts = host.total_sent_pkts;
  model.total_recv_bytes = host.total_recv_bytes;
  model.total_recv_pkts = host.total_recv_pkts;
  memcpy(model.reserve, host.reserve, sizeof model.reserve);
  return kOk;
}

int DataConvertorUtil::CopySwitchStats(const VtDM_SRIOV_SWITCH_STATS& host, SriovSwitchStats& model) {
  model.version = host.version;
  model.switch_type = host.switch_type;
  model.num_of_active_vfs = host.num_of_active_vfs;
  model.num_of_rejected_vfs = host.num_of_rejected_vfs;
  model.num_of_malicious_vfs = host.num_of_malicious_vfs;
  model.num_of_active_vmqs = host.num_of_active_vmqs;
  model.num_of_rejected_vmqs = host.num_of_rejected_vmqs;
  memcpy(model.reserved, host.reserved, sizeof model.reserved);
  return kOk;
}

// Pass a cleared model when the old names matter: a name that is empty on the host leaves the
// earlier characters in place and only sets its length to 0.
int DataConvertorUtil::CopyVFInfo(const VtDM_SRIOV_VF_INFO& host, SriovVFInfo& model) {
  model.version = host.version;
  CopyVFHeader(host.vf_header, model.vf_header);
  model.bus_no = host.bus_no;
  model.device_no = host.device_no;
  model.function_no = host.function_no;
  model.num_of_QPs_requested_by_VM = host.num_of_QPs_requested_by_VM;
  model.num_of_QPs_requested_by_VF = host.num_of_QPs_requested_by_VF;
  model.num_of_QPs_allocated_to_VF = host.num_of_QPs_allocated_to_VF;
  model.QPs_numbers_validator = host.QPs_numbers_validator;
  // The virtual machine's own name is not carried.
  CopySriovName(host.vf_vport_nic_name, model.vf_vport_nic_name, VFName::NicName);
  CopySriovName(host.vm_friendly_name, model.vm_friendly_name, VFName::FriendlyName);
  CopySriovName(host.vport_name, model.vport_name, VFName::VportName);
  return kOk;
}

// Both sides have the same record type, so the direction is given by the order of the arguments
// alone.
int DataConvertorUtil::CopyAdvancedParamInfo(const GAM_ADVANCED_PARAM_INFO& source,
                                             GAM_ADVANCED_PARAM_INFO& target) {
  CarryAdvParam(source, target);
  return kOk;
}

#undef MODEL_BOOT_ROW
#undef MODEL_BOOT_M
#undef MODEL_BOOT_M_AS
#undef MODEL_BOOT_NO_M
