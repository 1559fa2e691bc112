// The team configuration text: reading a text into team records line by line
// (a key table decides what each line is and after which lines it may
// stand) and writing team records back into a text.
#include "TeamConfigText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CliDebugLog.h"

typedef TslyStringT<char> Text;

// Reserved team name, compared without regard to case: NameLine ends the parse on it and stores no
// team for it, and WriteTeamConfig writes it when the list is empty.
const char kDeleteAllTeams[] = "DeleteAllTeams123";

namespace {

constexpr unsigned kTrace = 4;  // the debug level of the parser's traces
// A longer line is cut to this length by Lines::Next and its tail dropped, whereas WordValue
// refuses a word longer than kValueMax outright.
constexpr size_t kLineMax = 255;
constexpr size_t kValueMax = 127;

// Team statuses of the text.
enum : uint32_t {
  kMissingVlanId = 45,
  kBadName = 201,
  kDuplicateTeam = 212,
  kBadType = 213,
  kBadHyperV = 214,
  kBadTarget = 238,
  kTeamConfigTextBadAddress = 241,
  kBadRetry = 242,
  kBadFreq = 243,
  kTeamConfigTextBadVlanId = 244,
  kDuplicateVlan = 250,
  kTeamConfigTextTooManyVlans = 260,
  kTeamConfigTextTooManyTagged = 261,
  kTooManyMembers = 277,
  kTooManyTeams = 284,
  kWrongOption = 289,
  kDuplicateOption = 290,
  kProbeNeedsKvo = 291,
  kStandbyNotAllowed = 293,
};

// Line kinds.
enum Kind : uint32_t {
  // Each kind is one bit, so a set of allowed predecessors is a plain OR of kinds and After tests
  // it with one AND. kNone matches no mask, which makes every After check fail until a name: line
  // has been accepted.
  kNone = 0,
  kName = 1u << 0,
  kType = 1u << 1,
  kHyperV = 1u << 2,
  kTarget = 1u << 3,
  kFreq = 1u << 4,
  kRetry = 1u << 5,
  kRetryFreq = 1u << 6,
  kTvid = 1u << 7,
  kPnic = 1u << 8,
  kSnic = 1u << 9,
  kVlan = 1u << 10,
  kIp = 1u << 11,
  kGw = 1u << 12,
  kDns = 1u << 13,
  kWsp = 1u << 14,
  kWss = 1u << 15,
  kIp6 = 1u << 16,
  kGw6 = 1u << 17,
  kDns6 = 1u << 18,
};

// Kinds that may stand directly before the first pnic: line, and before an ip: or ipv6: line of a
// team without VLANs. kSnic is left out on purpose of the member check: once the standby line is
// accepted, no further pnic: line passes.
constexpr uint32_t kBeforeMembers = kName | kType | kHyperV | kTarget | kFreq | kRetry | kRetryFreq | kTvid;
constexpr uint32_t kIPv4Lines = kIp | kGw | kDns | kWsp | kWss;

// Bits for m_targetFamilies: a team may have targets of both families, and a member's probe
// address needs a target of its own family.
enum : uint32_t { kFamilyV4 = 1, kFamilyV6 = 2 };

// One shared instance, constructed on first use, serves the parser and the writer.
const Utility& TeamConfigTextUtil() {
  static const Utility u;
  return u;
}

bool TeamConfigTextIsBlank(char c) { return c == ' ' || c == '\t'; }

// A line shorter than the key compares unequal, so no length check is needed first.
bool TeamConfigTextStartsWith(const std::string& line, const char* key) { return line.compare(0, std::strlen(key), key) == 0; }

// The first blank-delimited word after the key at the start of the line.
bool WordValue(const std::string& line, const char* key, std::string& value) {
  // The key has to open the line, although Handle picks the line's kind by finding the key
  // anywhere in it. A line with something before its key therefore reaches the right handler and
  // fails here.
  if (!TeamConfigTextStartsWith(line, key)) return false;
  size_t i = std::strlen(key);
  while (i < line.size() && TeamConfigTextIsBlank(line[i])) ++i;
  size_t end = i;
  while (end < line.size() && !TeamConfigTextIsBlank(line[end])) ++end;
  if (end == i || end - i > kValueMax) return false;
  value = line.substr(i, end - i);
  return true;
}

// Everything after the key at the start of the line, blanks around it cut.
bool RestValue(const std::string& line, const char* key, std::string& value) {
  if (!TeamConfigTextStartsWith(line, key)) return false;
  std::string rest = line.substr(std::strlen(key));
  if (rest.empty()) return false;
  // Only spaces are trimmed here, and blanks inside the value survive, so team and VLAN names may
  // contain them. A value of nothing but spaces returns true with an empty string, which
  // IsValidTeamName then refuses with 201; a bare "name:" returns false and ends in 289.
  size_t b = rest.find_first_not_of(' ');
  size_t e = rest.find_last_not_of(' ');
  value = b == std::string::npos ? std::string() : rest.substr(b, e - b + 1);
  return true;
}

// 1 to 32 decimal digits whose value lies in [low, high].
bool Number(const std::string& text, uint32_t low, uint32_t high, uint32_t& out) {
  // Leading zeros are accepted, so "0100" reads as 100, while a sign, a blank or any other
  // non-digit fails.
  if (text.empty() || text.size() > 32) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
    // Checked after each digit, so v is at most 0xFFFFFFFF before the next multiplication and the
    // 64-bit sum cannot wrap. "4294967296" fails at its last digit.
    if (v > 0xFFFFFFFFull) return false;
  }
  if (v < low || v > high) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

// The interval has to be one of the listed steps, not just lie between the ends: 3000 is within
// 500 to 60000 but is refused.
bool IsProbeInterval(uint32_t v) {
  static const uint32_t kAllowed[] = {500, 1000, 2000, 5000, 10000, 20000, 30000, 60000};
  return std::find(std::begin(kAllowed), std::end(kAllowed), v) != std::end(kAllowed);
}

// Clears the whole entry first, so the bytes behind the four of the address are zero. The word is
// copied as the utility delivered it, with no byte swap; IPv4Word reads it back the same way.
void SetIPv4(TeamAddressEntry& e, uint32_t address) {
  std::memset(&e, 0, sizeof e);
  e.Family = kModelFamilyIPv4;
  std::memcpy(e.Address, &address, 4);
}

void SetIPv6(TeamAddressEntry& e, const uint8_t* address16) {
  std::memset(&e, 0, sizeof e);
  e.Family = kModelFamilyIPv6;
  std::memcpy(e.Address, address16, 16);
}

// Copies the bytes instead of casting the pointer, which avoids any alignment or aliasing
// question. Zero means that no IPv4 address is set.
uint32_t IPv4Word(const TeamAddressEntry& e) {
  uint32_t v = 0;
  std::memcpy(&v, e.Address, 4);
  return v;
}

// Splits the text at CR or LF. Handle and the handlers that need a second line draw from the same
// object, so a follow-up line taken by a handler is not seen again by Run.
class Lines {
 public:
  // The added CR gives the last line a terminator, so find_first_of in Next finds one whenever a
  // line has started and end is never npos.
  explicit Lines(const Text& text) : m_text(std::string(text.GetString()) + "\r") {}
  // Runs of CR and LF are skipped, so empty lines are neither returned nor counted: in
  // "a\r\n\r\nb" the line b is number 2. A line holding only blanks is returned and counted, and
  // Handle refuses it.
  bool Next(std::string& line, uint32_t& count) {
    while (m_pos < m_text.size() && (m_text[m_pos] == '\r' || m_text[m_pos] == '\n')) ++m_pos;
    if (m_pos >= m_text.size()) return false;
    size_t end = m_text.find_first_of("\r\n", m_pos);
    line = m_text.substr(m_pos, std::min(end - m_pos, kLineMax));
    // Moves to the real end of the line, not to the end of the cut copy, so the tail of an
    // overlong line does not come back as a line of its own.
    m_pos = end;
    ++count;
    return true;
  }

 private:
  std::string m_text;
  size_t m_pos = 0;
};

// State machine over the lines of the text. A name: line opens a block, the following lines fill
// m_work, and the next name: line or the end of the text stores it in the edited list. Each
// handler checks the preceding kind with After, then the value, and calls Accept last, so a
// refused line never changes m_last. The first non-zero status ends the run.
class Parser {
 public:
  // Keeps a reference to the caller's line counter, so after a failure the caller finds the count
  // of lines read up to and including the one that failed.
  Parser(const Text& text, bool replace, uint32_t& lines, TeamList& edited, TeamMemberSource& source)
      : m_lines(text), m_adding(!replace), m_count(lines), m_edited(edited), m_source(source) {
    m_work.ResetTeamInfo();
  }

  uint32_t Run() {
    std::string line;
    while (!m_done && m_lines.Next(line, m_count)) {
      const uint32_t status = Handle(line);
      if (status != 0) return status;
    }
    // The last block has no name: line behind it to store it. After the reserved name there is
    // nothing left to store, since NameLine has already stored the block before it.
    if (!m_done) StorePending();
    return 0;
  }

 private:
  // Traces when a format is given and hands the code back, so a handler can report and return in
  // one statement. The messages go to the debug log; the caller gets just the status.
  uint32_t Fail(uint32_t code, const char* format = nullptr, const char* a = nullptr, const char* b = nullptr) {
    if (format != nullptr) TslyDebugPelorCli::Print(kTrace, format, a, b);
    return code;
  }
  uint32_t NotSpecified(const char* key) { return Fail(kWrongOption, "%s not specified.\n", key); }
  // Looks at the directly preceding accepted line, not at the whole block; m_seen answers the
  // latter.
  bool After(uint32_t kinds) const { return (m_last & kinds) != 0; }
  void Accept(Kind k) {
    m_seen |= k;
    m_last = k;
  }

  // An empty m_pending means that no block is open, as at the first name: line. Teams of earlier
  // blocks are already in the edited list when a later line fails; ParseTeamConfig undoes that.
  void StorePending() {
    if (m_pending.IsEmpty()) return;
    m_work.Valid = 1;
    m_work.TeamName = m_pending;
    m_edited[m_pending] = m_work;
  }
  // Everything that belongs to one team has to be reset here. A field left out would carry over,
  // for example target families that let the next team's probe addresses pass.
  void ResetBlock() {
    m_work.ResetTeamInfo();
    m_pending.Empty();
    m_seen = 0;
    m_last = kNone;
    m_targets = 0;
    m_targetFamilies = 0;
    m_untaggedIPv4 = false;
    m_vlanForm = false;
  }

  // Keys are searched anywhere in the line, so the order of the tests matters where one key
  // contains another: vname: before name:, retry_freq: before freq:, target_ip: and tervane_ip:
  // before ip:, tervane_ipv6: before ipv6:. vid: and ipv6_snetmask: have no entry because VlanLine
  // and IPv6Line fetch those lines themselves.
  uint32_t Handle(const std::string& line) {
    auto has = [&](const char* key) { return line.find(key) != std::string::npos; };
    if (has("vname:")) return VlanLine(line);
    if (has("name:")) return NameLine(line);
    if (has("type:")) return TypeLine(line);
    if (has("hyperV_mode:")) return HyperVLine(line);
    if (has("target_ip:")) return TargetLine(line);
    if (has("retry_freq:")) return ProbeNumber(line, "retry_freq:", kTarget | kRetry | kFreq, kRetryFreq);
    if (has("freq:")) return ProbeNumber(line, "freq:", kTarget | kRetry, kFreq);
    if (has("retry:")) return ProbeNumber(line, "retry:", kTarget | kFreq, kRetry);
    if (has("tervane_vid:")) return ProbeNumber(line, "tervane_vid:", kTarget | kFreq | kRetry | kRetryFreq, kTvid);
    if (has("tervane_ip:") || has("tervane_ipv6:")) return TervaneLine(line);
    if (has("pnic:")) return MemberLine(line, false);
    if (has("snic:")) return MemberLine(line, true);
    if (has("ip:")) return IPv4Line(line);
    if (has("smask:")) return Fail(kWrongOption, "smask option not expected.\n");
    if (has("gw:")) return AddressLine(line, "gw:", kIp | kGw, kGw);
    if (has("dns:")) return AddressLine(line, "dns:", kIp | kGw | kDns, kDns);
    if (has("wss:")) return AddressLine(line, "wss:", kWsp, kWss);
    if (has("wsp:")) return AddressLine(line, "wsp:", kIp | kGw | kDns, kWsp);
    if (has("ipv6:")) return IPv6Line(line);
    if (has("ipv6_gateway:")) return AddressLine(line, "ipv6_gateway:", kIp6 | kGw6, kGw6);
    if (has("ipv6_dnsaddr:")) return AddressLine(line, "ipv6_dnsaddr:", kIp6 | kGw6 | kDns6, kDns6);
    return Fail(kWrongOption, "Invalid team configuration file.\n");
  }

  uint32_t NameLine(const std::string& line) {
    // The previous block is stored before the new name is checked, so the duplicate test below
    // also sees the team just finished.
    StorePending();
    ResetBlock();
    std::string value;
    if (!RestValue(line, "name:", value)) return Fail(kWrongOption, "Error: can not find team name.(%s)\n", line.c_str());
    // Teams stored so far stay in the list. With replace set and this as the first name, the
    // edited list ends up empty, which stands for deleting all teams; lines after it are not read.
    if (Text(value).CompareNoCase(kDeleteAllTeams) == 0) {
      m_done = true;
      return 0;
    }
    if (!IsValidTeamName(value.c_str())) return kBadName;
    // When teams are added to an existing list, this also refuses a name the list held before the
    // text was read.
    if (m_edited.count(Text(value)) != 0) return kDuplicateTeam;
    m_pending = value;
    Accept(kName);
    return 0;
  }

  uint32_t TypeLine(const std::string& line) {
    // type: has to follow name: directly, and hyperV_mode: has to follow type: directly; both
    // lines may be left out.
    if (!After(kName)) return Fail(kWrongOption, "Name option not specified.\n");
    if (m_seen & kType) return kDuplicateOption;
    std::string value;
    if (!WordValue(line, "type:", value)) return Fail(kWrongOption, "Error: can not find team type.(%s)\n", line.c_str());
    uint32_t type = 0;
    if (!Number(value, VtDM_kTeamLBFO, VtDM_kTeamSLBAFD, type)) return kBadType;
    m_work.TeamType = static_cast<int32_t>(type);
    Accept(kType);
    return 0;
  }

  uint32_t HyperVLine(const std::string& line) {
    if (!After(kType)) return Fail(kWrongOption, "Name option not specified.\n");
    if (m_seen & kHyperV) return kDuplicateOption;
    std::string value;
    if (!WordValue(line, "hyperV_mode:", value))
      return Fail(kWrongOption, "Error: can not find hyperV mode.(%s)\n", line.c_str());
    uint32_t mode = 0;
    if (!Number(value, 0, 1, mode)) return kBadHyperV;
    m_work.HyperVMode = mode;
    Accept(kHyperV);
    return 0;
  }

  uint32_t TargetLine(const std::string& line) {
    // The first target may follow name:, type: or hyperV_mode:, and each further one has to follow
    // another target_ip: line. All targets are thus known before the members whose probe addresses
    // are checked against them.
    if (m_targets == 0 && !After(kName | kType | kHyperV))
      return Fail(kWrongOption, "Invalid option was specified before target_ip:.\n");
    if (m_targets > 0 && !After(kTarget)) return Fail(kWrongOption, "Invalid options before target_ip:.\n");
    if (m_work.TeamType != VtDM_kTeamLBFO && m_work.TeamType != VtDM_kTeamSLBAFD)
      return Fail(kProbeNeedsKvo, "Tervane support only applied to KVO team type.\n");
    std::string value;
    if (!WordValue(line, "target_ip:", value)) return Fail(kWrongOption, "can not find target ip.(%s)\n", line.c_str());
    TeamAddressEntry& slot = m_work.ProbeTargets[std::min(m_targets, kTeamMaxTargets - 1)];
    uint32_t v4 = 0;
    uint8_t v6[16];
    // IPv4 is tried first and IPv6 only if that fails; the family found is recorded for the check
    // at the end of ProbeAddress.
    if (TeamConfigTextUtil().IsValidIPv4Address(value.c_str(), &v4)) {
      SetIPv4(slot, v4);
      m_targetFamilies |= kFamilyV4;
    } else if (TeamConfigTextUtil().IsValidIPv6Address(value.c_str(), v6)) {
      SetIPv6(slot, v6);
      m_targetFamilies |= kFamilyV6;
    } else {
      return kBadTarget;
    }
    ++m_targets;
    m_work.ProbeEnabled = 1;
    Accept(kTarget);
    return 0;
  }

  // retry_freq:, freq:, retry: and tervane_vid:.
  uint32_t ProbeNumber(const std::string& line, const char* key, uint32_t after, Kind kind) {
    if (m_targets == 0) return Fail(kWrongOption, "%s option not specified.\n", "target_ip:");
    if (!After(after)) return Fail(kWrongOption, "%s option is not expected.\n", key);
    if (kind != kTvid && (m_seen & kind)) return kDuplicateOption;
    std::string value;
    if (!WordValue(line, key, value)) {
      const char* format = kind == kRetryFreq ? "can not find retry freq.(%s)\n"
                           : kind == kFreq    ? "Can not find frequency.(%s)\n"
                           : kind == kRetry   ? "Error: can not find retry.(%s)\n"
                                              : "Can not find TV vlan ID.(%s)\n";
      return Fail(kWrongOption, format, line.c_str());
    }
    uint32_t v = 0;
    switch (kind) {
      case kRetryFreq:
        // A wrong retry interval shares status 242 with a wrong retry count; a wrong freq: value
        // has its own, 243.
        if (!Number(value, 500, 60000, v) || !IsProbeInterval(v)) return kBadRetry;
        m_work.ProbeRetryInterval = v;
        break;
      case kFreq:
        if (!Number(value, 500, 60000, v) || !IsProbeInterval(v)) return kBadFreq;
        m_work.ProbeInterval = v;
        break;
      case kRetry:
        if (!Number(value, 1, 10, v)) return kBadRetry;
        m_work.ProbeRetries = v;
        break;
      default:
        // 0 to 4094 is the range used for vid: as well; 4095 is refused.
        if (!Number(value, 0, 4094, v)) return kTeamConfigTextBadVlanId;
        m_work.ProbeVlanId = v;
        break;
    }
    Accept(kind);
    return 0;
  }

  // The probe address rule for member `member`; 0 or 241.
  uint32_t ProbeAddress(const std::string& line, uint32_t member) {
    // Family doubles as the "already set" mark: it is 0 until SetIPv4 or SetIPv6 fills the entry,
    // which limits a member to one address per family.
    TeamAddressEntry& v4 = m_work.ProbeIPv4[member];
    TeamAddressEntry& v6 = m_work.ProbeIPv6[member];
    bool ipv4 = false;
    if (line.find("tervane_ip:") != std::string::npos) {
      if (v4.Family != 0) return Fail(kTeamConfigTextBadAddress, "Only one IPv4 Tervane IP per NIC is allowed.\n");
      ipv4 = true;
    } else if (line.find("tervane_ipv6:") != std::string::npos) {
      if (v6.Family != 0) return Fail(kTeamConfigTextBadAddress, "Only one IPv6 Tervane IP per NIC is allowed.\n");
    } else {
      return Fail(kTeamConfigTextBadAddress, "Neither %s nor %s is specified.\n", "tervane_ip:", "tervane_ipv6:");
    }
    std::string value;
    if (!WordValue(line, "tervane_ip:", value) && !WordValue(line, "tervane_ipv6:", value))
      return Fail(kTeamConfigTextBadAddress, "Missing Tervane IP.\n");
    if (ipv4) {
      uint32_t a = 0;
      if (!TeamConfigTextUtil().IsValidIPv4Address(value.c_str(), &a)) return Fail(kTeamConfigTextBadAddress, "Invalid IPv4 Address.\n");
      SetIPv4(v4, a);
    } else {
      uint8_t a[16];
      if (!TeamConfigTextUtil().IsValidIPv6Address(value.c_str(), a)) return Fail(kTeamConfigTextBadAddress, "Invalid IPv6 Address.\n");
      SetIPv6(v6, a);
    }
    // Runs after the address is stored, which does no harm: the status ends the parse and m_work
    // is dropped. With IPv4 targets alone, a tervane_ipv6: line gives 241.
    if ((m_targetFamilies & (ipv4 ? kFamilyV4 : kFamilyV6)) == 0)
      return Fail(kTeamConfigTextBadAddress, "Tervane_IP type has to match Target_IP type\n");
    return 0;
  }

  // Handles a member's second probe address only, since MemberLine reads the first one itself.
  // After pnic:, tervane_ip:, tervane_ipv6: the last line arrives here, and m_last is still kPnic
  // because probe address lines are not passed to Accept.
  uint32_t TervaneLine(const std::string& line) {
    if (!After(kPnic | kSnic) || m_targets == 0)
      return Fail(kWrongOption, "%s or %s option is not expected.\n", "tervane_ip:", "tervane_ipv6:");
    if (m_work.MemberCount == 0) return Fail(kTeamConfigTextBadAddress, "TerVane IP specified without NIC.\n");
    // The address belongs to the member read last; the check above keeps the subtraction from
    // wrapping at zero members.
    const uint32_t member = m_work.MemberCount - 1;
    if (m_work.ProbeIPv4[member].Family == 0 && m_work.ProbeIPv6[member].Family == 0)
      return Fail(kWrongOption, "First Tervane IP address is missing.\n");
    return ProbeAddress(line, member);
  }

  uint32_t MemberLine(const std::string& line, bool standby) {
    const char* key = standby ? "snic:" : "pnic:";
    if (standby) {
      // A standby member needs a pnic: line directly before it, so it cannot be the first member,
      // and it closes the member list.
      if (!After(kPnic)) return Fail(kWrongOption, "-pnic option not specified.\n");
      if (m_seen & kSnic) return Fail(kDuplicateOption, "Only one Standby adapter is allowed.\n");
    } else if (!After(kBeforeMembers | kPnic)) {
      return Fail(kWrongOption, "%s option is not expected.\n", "pnic:");
    }
    if (m_work.MemberCount >= kTeamMaxMembers)
      return Fail(kTooManyMembers, "A team can have only up to a maximum of 8 load balance members.\n");
    // These two team types take no standby member; the check stands before the source is asked
    // about the adapter.
    if (standby && (m_work.TeamType == VtDM_kTeamFECGEC || m_work.TeamType == VtDM_kTeam802))
      return Fail(kStandbyNotAllowed, "Cannot create FECGEC or 802.3ad team with a standby adapter.\n");
    std::string value;
    if (!WordValue(line, key, value))
      return Fail(kWrongOption, standby ? "Error: can not find standby NIC.(%s)\n" : "can not find physical NIC.(%s)\n",
                  line.c_str());
    const uint32_t slot = m_work.MemberCount;
    // The source judges the adapter against the members already in m_work. MemberCount grows only
    // after it agrees, so during the call slot equals the number of members accepted so far.
    const uint32_t status = m_source.ValidateTeamMember(m_work, Text(value), slot, m_adding);
    if (status != 0) return status;
    m_work.Members[slot].Info.TeamMemberType = standby ? 1 : 0;
    ++m_work.MemberCount;
    // With targets set, the line right after a member has to be its probe address. It is read
    // here, and any failure in it is reported as 241.
    if (m_targets > 0) {
      std::string next;
      if (!m_lines.Next(next, m_count)) return Fail(kWrongOption, "Missing TerVane IP.\n");
      if (ProbeAddress(next, slot) != 0) return kTeamConfigTextBadAddress;
    }
    Accept(standby ? kSnic : kPnic);
    return 0;
  }

  // The VLAN the addressing lines go to; the untagged form uses the first.
  uint32_t CurrentVlan() {
    if (m_vlanForm) return m_work.VirNicCount - 1;
    m_work.VirNicCount = 1;
    return 0;
  }

  uint32_t VlanLine(const std::string& line) {
    // A VLAN may follow any line of an open block, except that a team that has taken an ip: line
    // without a VLAN cannot switch to the VLAN form.
    if (!(m_seen & kName) || m_untaggedIPv4) return Fail(kWrongOption);
    if (m_work.VirNicCount >= kTeamMaxVlans)
      return Fail(kTeamConfigTextTooManyVlans, "Exceeding maximum number of VLAN (64) in a team.\n");
    std::string name;
    if (!RestValue(line, "vname:", name)) return NotSpecified("vname:");
    if (!IsValidTeamName(name.c_str())) return kBadName;
    std::string next, value;
    if (!m_lines.Next(next, m_count)) return Fail(kMissingVlanId, "Missing VLAN ID.\n");
    if (!WordValue(next, "vid:", value)) return NotSpecified("vid:");
    uint32_t id = 0;
    if (!Number(value, 0, 4094, id)) return kTeamConfigTextBadVlanId;
    // VLAN ID 0 means untagged. The duplicate test in the loop compares IDs too, so a team has at
    // most one untagged VLAN.
    bool untagged = id == 0;
    for (uint32_t i = 0; i < m_work.VirNicCount; ++i) {
      const TeamAdapterInfo& v = m_work.VirNics[i].Info;
      if (Text(v.VlanName).CompareNoCase(name.c_str()) == 0 || v.VlanId == id) return kDuplicateVlan;
      if (v.VlanId == 0) untagged = true;
    }
    // The last free slot is kept for an untagged VLAN. With 63 tagged ones present, a 64th with ID
    // 5 gives 261, while one with ID 0 is accepted.
    if (m_work.VirNicCount + 1 == kTeamMaxVlans && !untagged)
      return Fail(kTeamConfigTextTooManyTagged, "Exceeding maximum number of tagged VLAN (63) in a team.\n");
    TeamAdapterInfo& slot = m_work.VirNics[m_work.VirNicCount].Info;
    CopyTeamText(slot.VlanName, sizeof slot.VlanName, name.c_str());
    slot.VlanId = id;
    ++m_work.VirNicCount;
    m_vlanForm = true;
    Accept(kVlan);
    return 0;
  }

  uint32_t IPv4Line(const std::string& line) {
    // Another ip: line may follow an ip: line, which is how several addresses are given, but not a
    // gw: or dns: line.
    const uint32_t after = m_vlanForm ? (kVlan | kIp) : (kBeforeMembers | kPnic | kSnic | kIp);
    if (!After(after))
      return Fail(kWrongOption, m_vlanForm ? "Invalid option was specified before -ip in VLAN_CFG mode.\n"
                                           : "Invalid option was specified before -ip in IP_CFG mode.\n");
    std::string address, mask, next;
    if (!WordValue(line, "ip:", address)) return Fail(kWrongOption, "Error: can not find IP.(%s)\n", line.c_str());
    if (address.size() >= 20 || !TeamConfigTextUtil().IsValidIPv4Address(address.c_str())) return kTeamConfigTextBadAddress;
    // The mask has to be on the very next line, which is taken here; this is why Handle refuses an
    // smask: line that reaches it.
    if (!m_lines.Next(next, m_count)) return Fail(kWrongOption, "Missing Subnet Mask.\n");
    if (!WordValue(next, "smask:", mask)) return NotSpecified("smask:");
    uint32_t unused = 0;
    if (mask.size() >= 20 || !TeamConfigTextUtil().ParseIPv4Address(mask.c_str(), &unused))
      return Fail(kTeamConfigTextBadAddress, "Invalid Subnet Mask:  %s\n", mask.c_str());
    // Set before CurrentVlan creates the unnamed virtual NIC, and from then on VlanLine refuses
    // vname: lines in this block.
    if (!m_vlanForm) m_untaggedIPv4 = true;
    const uint32_t vlan = CurrentVlan();
    VlanIpConfig& cfg = m_work.VlanIp[vlan];
    cfg.Configured = 1;
    AdapterIpConfiguration::IPv4WithMask pair = {};
    CopyTeamText(pair.Address, sizeof pair.Address, address.c_str());
    CopyTeamText(pair.Mask, sizeof pair.Mask, mask.c_str());
    cfg.IPv4Addresses.push_back(pair);
    // The list in cfg collects every address, while the adapter record has room for one pair.
    // After two ip: lines cfg holds both and the record holds the second.
    TeamAdapterInfo& rec = m_work.VirNics[vlan].Info;
    CopyTeamText(rec.IPAddress, sizeof rec.IPAddress, address.c_str());
    CopyTeamText(rec.SubnetMask, sizeof rec.SubnetMask, mask.c_str());
    Accept(kIp);
    return 0;
  }

  uint32_t IPv6Line(const std::string& line) {
    // IPv6 addressing comes behind all IPv4 lines of the same VLAN; no IPv4 addressing line lists
    // an IPv6 kind among its predecessors.
    const uint32_t after =
        m_vlanForm ? (kVlan | kIPv4Lines) : (kBeforeMembers | kPnic | kSnic | kIPv4Lines);
    if (!After(after))
      return Fail(kWrongOption, m_vlanForm ? "Invalid option was specified before -ip in VLAN_CFG mode.\n"
                                           : "Invalid option was specified before -ipv6 in IP_CFG mode.\n");
    std::string address, prefix, next;
    if (!WordValue(line, "ipv6:", address)) return Fail(kWrongOption, "Error: can not find IP.(%s)\n", line.c_str());
    if (address.size() >= 40 || !TeamConfigTextUtil().IsValidIPv6Address(address.c_str())) return kTeamConfigTextBadAddress;
    if (!m_lines.Next(next, m_count)) return Fail(kWrongOption, "Missing Subnet Mask.\n");
    // The prefix length is kept as text, such as "64", of at most four characters.
    if (!WordValue(next, "ipv6_snetmask:", prefix) || prefix.size() > 4) return NotSpecified("ipv6_snetmask:");
    VlanIpConfig& cfg = m_work.VlanIp[CurrentVlan()];
    cfg.Configured = 1;
    AdapterIpConfiguration::IPv6WithPrefix entry = {};
    CopyTeamText(entry.Address, sizeof entry.Address, address.c_str());
    CopyTeamText(entry.Prefix, sizeof entry.Prefix, prefix.c_str());
    cfg.IPv6Addresses.push_back(entry);
    Accept(kIp6);
    return 0;
  }

  // gw:, dns:, wsp:, wss:, ipv6_gateway: and ipv6_dnsaddr:.
  uint32_t AddressLine(const std::string& line, const char* key, uint32_t after, Kind kind) {
    if (!After(after)) {
      const char* format = kind == kGw || kind == kDns ? "gw option not expected.\n"
                           : kind == kWss              ? "wsp option not expected.\n"
                           : kind == kWsp              ? "gsp option not expected.\n"
                           : kind == kGw6              ? "gw_ipv6 option not expected.\n"
                                                       : "dns_ipv6 option not expected.\n";
      return Fail(kWrongOption, format);
    }
    std::string value;
    if (!WordValue(line, key, value)) return NotSpecified(key);
    const bool v6 = kind == kGw6 || kind == kDns6;
    uint32_t unused = 0;
    const bool good = v6 ? value.size() < 40 && TeamConfigTextUtil().IsValidIPv6Address(value.c_str())
                         : value.size() < 20 && TeamConfigTextUtil().ParseIPv4Address(value.c_str(), &unused);
    if (!good) {
      const char* format = kind == kGw    ? "Invalid gateway IP Address:  %s\n"
                           : kind == kGw6 ? "Invalid gateway IPv6 Address:  %s\n"
                           : kind == kDns || kind == kDns6 ? "Invalid dns IP Address:  %s\n"
                                                           : "Invalid wsp IP Address:  %s\n";
      return Fail(kTeamConfigTextBadAddress, format, value.c_str());
    }
    // CurrentVlan is not needed here: each chain of allowed predecessors leads back to an ip: or
    // ipv6: line, which has already set VirNicCount.
    const uint32_t vlan = m_vlanForm ? m_work.VirNicCount - 1 : 0;
    VlanIpConfig& cfg = m_work.VlanIp[vlan];
    // Both text forms are prepared and the switch uses the one for its kind. The 20 and 40
    // character limits above were checked before the copies.
    AdapterIpConfiguration::IPv4Text t4 = {};
    AdapterIpConfiguration::IPv6Text t6 = {};
    CopyTeamText(t4.Address, sizeof t4.Address, value.c_str());
    CopyTeamText(t6.Address, sizeof t6.Address, value.c_str());
    switch (kind) {
      case kGw: {
        cfg.IPv4Gateways.push_back(t4);
        TeamAdapterInfo& rec = m_work.VirNics[vlan].Info;
        // As with addresses, the list keeps every gateway and the adapter record the last one
        // read.
        CopyTeamText(rec.DefaultGateway, sizeof rec.DefaultGateway, value.c_str());
        break;
      }
      case kDns: cfg.IPv4DnsServers.push_back(t4); break;
      case kWsp: CopyTeamText(cfg.WinsPrimary, sizeof cfg.WinsPrimary, value.c_str()); break;
      case kWss: CopyTeamText(cfg.WinsSecondary, sizeof cfg.WinsSecondary, value.c_str()); break;
      case kGw6: cfg.IPv6Gateways.push_back(t6); break;
      default: cfg.IPv6DnsServers.push_back(t6); break;
    }
    Accept(kind);
    return 0;
  }

  Lines m_lines;
  bool m_adding;
  uint32_t& m_count;
  TeamList& m_edited;
  TeamMemberSource& m_source;
  // The team being built; it reaches the edited list only through StorePending, so a block that
  // fails is never stored.
  TeamInfoData m_work;
  Text m_pending;
  // All kinds accepted in this block, used to find duplicates; m_last holds just the latest kind
  // and governs the order.
  uint32_t m_seen = 0;
  uint32_t m_last = kNone;
  // Also the switch for probing: while it is 0, the probe settings are refused and members are
  // read without a probe address.
  uint32_t m_targets = 0;
  uint32_t m_targetFamilies = 0;
  bool m_untaggedIPv4 = false;
  bool m_vlanForm = false;
  bool m_done = false;
};

// ---- writing
void Line(Text& out, const char* key, const char* value) { out.AppendFormat("%-12s  %s\r\n", key, value); }
// The key is padded to 12 characters but never cut, so a longer one such as ipv6_snetmask: is
// written whole. The parser skips any number of blanks before the value.
void Line(Text& out, const char* key, long value) { out.AppendFormat("%-12s  %ld\r\n", key, value); }

Text AddressText(const TeamAddressEntry& e) {
  if (e.Family == kModelFamilyIPv4) return TeamConfigTextUtil().IPv4ToString(IPv4Word(e));
  if (e.Family == kModelFamilyIPv6) return TeamConfigTextUtil().IPv6ToString(e.Address);
  // An entry without a known family gives an empty text, which the callers take as "write no
  // line".
  return Text();
}

// The order of the lines matches what the parser's After masks accept: gateways and DNS servers
// behind the addresses, wss: behind wsp:, and the IPv6 lines last.
void WriteIpLines(Text& out, const VlanIpConfig& cfg) {
  if (cfg.Configured == 0) return;
  for (const auto& p : cfg.IPv4Addresses) {
    if (p.Address[0] != '\0') Line(out, "ip:", p.Address);
    if (p.Mask[0] != '\0') Line(out, "smask:", p.Mask);
  }
  for (const auto& g : cfg.IPv4Gateways) Line(out, "gw:", g.Address);
  for (const auto& d : cfg.IPv4DnsServers) Line(out, "dns:", d.Address);
  if (cfg.WinsPrimary[0] != '\0') Line(out, "wsp:", cfg.WinsPrimary);
  if (cfg.WinsSecondary[0] != '\0') Line(out, "wss:", cfg.WinsSecondary);
  for (const auto& a : cfg.IPv6Addresses) {
    Line(out, "ipv6:", a.Address);
    Line(out, "ipv6_snetmask:", a.Prefix);
  }
  for (const auto& g : cfg.IPv6Gateways) Line(out, "ipv6_gateway:", g.Address);
  for (const auto& d : cfg.IPv6DnsServers) Line(out, "ipv6_dnsaddr:", d.Address);
}

void WriteMembers(Text& out, const TeamInfoData& t, bool pciLocation, TeamMemberSource& source) {
  // The standby member is collected apart and appended at the end, because the parser takes no
  // pnic: line after snic:. Its probe address lines go to the same text, so they stay directly
  // behind it.
  Text standby;
  for (uint32_t i = 0; i < t.MemberCount && i < kTeamMaxMembers; ++i) {
    const bool isStandby = t.Members[i].Info.TeamMemberType == 1;
    Text& to = isStandby ? standby : out;
    const char* key = isStandby ? "snic:" : "pnic:";
    if (pciLocation) {
      uint32_t bus = 0, device = 0, function = 0;
      const TeamMemberSource::BdfLookup found = source.FindMemberBdf(t.MemberHandles[i], bus, device, function);
      // Without an adapter object the member is left out together with its probe address lines;
      // any other lookup result still writes the line. The numbers are hexadecimal: bus 10, device
      // 0, function 1 gives 0a:00.1.
      if (found == TeamMemberSource::kBdfNoObject) continue;
      to.AppendFormat(isStandby ? "%-12s  %02x:%02x.%02x\r\n" : "%-12s  %02x:%02x.%01x\r\n", key, bus, device,
                      function);
    } else {
      // Room for the 12 hex digits of a MAC address and the terminator.
      char mac[13];
      CopyTeamText(mac, sizeof mac, t.Members[i].Info.CurrentMac);
      Line(to, key, mac);
    }
    if (t.ProbeEnabled != 0) {
      const Text v4 = AddressText(t.ProbeIPv4[i]);
      if (IPv4Word(t.ProbeIPv4[i]) != 0 && !v4.IsEmpty()) Line(to, "tervane_ip:", v4.GetString());
      const Text v6 = TeamConfigTextUtil().IPv6ToString(t.ProbeIPv6[i].Address);
      if (!v6.IsEmpty()) Line(to, "tervane_ipv6:", v6.GetString());
    }
  }
  out += standby;
}

void WriteTeam(Text& out, const TeamInfoData& t, bool pciLocation, bool exportForm, TeamMemberSource& source) {
  Line(out, "name:", t.TeamName.GetString());
  // The parser knows no teamid: key and refuses such a line, so a text meant to be read back has
  // to be written with exportForm set.
  if (!exportForm) Line(out, "teamid:", static_cast<long>(t.TeamId));
  Line(out, "type:", static_cast<long>(t.TeamType));
  Line(out, "hyperV_mode:", static_cast<long>(t.HyperVMode));
  if (t.ProbeEnabled != 0) {
    for (uint32_t i = 0; i < kTeamMaxTargets; ++i) {
      const TeamAddressEntry& e = t.ProbeTargets[i];
      if (e.Family != kModelFamilyIPv4 && e.Family != kModelFamilyIPv6) continue;
      if (i > 0 && IPv4Word(e) == 0) continue;
      const Text text = AddressText(e);
      if (!text.IsEmpty()) Line(out, "target_ip:", text.GetString());
    }
    Line(out, "retry:", static_cast<long>(t.ProbeRetries));
    Line(out, "freq:", static_cast<long>(t.ProbeInterval));
    Line(out, "retry_freq:", 1000L);
    out.AppendFormat("%-12s %d\r\n", "tervane_vid:", static_cast<int>(t.ProbeVlanId));
  }
  WriteMembers(out, t, pciLocation, source);
  // Bounds the loops below by the size of the arrays, whatever count the record carries.
  const uint32_t vlans = std::min(t.VirNicCount, kTeamMaxVlans);
  // One virtual NIC without a name is the form CurrentVlan creates; it is written as bare
  // addressing lines, which the parser puts back into slot 0.
  if (vlans == 1 && t.VirNics[0].Info.VlanName[0] == '\0') {
    WriteIpLines(out, t.VlanIp[0]);
  } else {
    // Sorts indexes, not records, because VirNics[i] and VlanIp[i] belong together and have to be
    // read with the same index. The order is by name, byte by byte, so "B" comes before "a"; with
    // no virtual NICs nothing is written.
    std::vector<uint32_t> order;
    for (uint32_t i = 0; i < vlans; ++i) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      return std::strncmp(t.VirNics[a].Info.VlanName, t.VirNics[b].Info.VlanName, sizeof t.VirNics[a].Info.VlanName) < 0;
    });
    for (uint32_t i : order) {
      // One byte more than the field, so a name that fills it completely still gets its
      // terminator.
      char name[sizeof t.VirNics[i].Info.VlanName + 1];
      CopyTeamText(name, sizeof name, t.VirNics[i].Info.VlanName);
      Line(out, "vname:", name);
      Line(out, "vid:", static_cast<long>(t.VirNics[i].Info.VlanId));
      WriteIpLines(out, t.VlanIp[i]);
    }
  }
  // The empty line separates the teams for the reader of the text; Lines::Next skips it.
  out += "\r\n";
}

}  // namespace

// Used for team names and VLAN names; name must not be null. Refusing the colon matters to the
// format itself: Handle looks for keys anywhere in a line, so a name containing "vname:" would
// send its name: line to VlanLine.
bool IsValidTeamName(const char* name) {
  const size_t n = std::strlen(name);
  return n >= 1 && n <= kTeamNameMax && std::strpbrk(name, "*&\\/:?<>|\"") == nullptr;
}

uint32_t ParseTeamConfig(const Text& text, bool replace, uint32_t& lines, TeamList& edited, const TeamList& hostList,
                         TeamMemberSource& source) {
  lines = 0;
  // Without replace, the teams already in the list stay and those of the text are added to them.
  if (replace) edited.clear();
  uint32_t status = Parser(text, replace, lines, edited, source).Run();
  // Checked on the finished list, so when adding, the teams that were there before count towards
  // the limit too.
  if (status == 0 && edited.size() > kTeamMaxTeams) {
    TslyDebugPelorCli::Print(kTrace, "You can only have up to a maximum of %d teams per system.\n",
                             static_cast<int>(kTeamMaxTeams));
    status = kTooManyTeams;
  }
  // Any failure discards the whole text, including blocks that were read correctly. The list
  // becomes hostList, not what edited held on entry, so earlier unsaved edits go as well; `lines`
  // keeps its count for the error message.
  if (status != 0) edited = hostList;
  return status;
}

void WriteTeamConfig(const TeamList& edited, bool pciLocation, bool exportForm, TeamMemberSource& source, Text& out) {
  out.Empty();
  // An empty list still produces a name: line, with the reserved name, which NameLine reads back
  // as the end of the text with no team stored.
  if (edited.empty()) {
    Line(out, "name:", kDeleteAllTeams);
    return;
  }
  for (const auto& entry : edited) WriteTeam(out, entry.second, pciLocation, exportForm, source);
}
