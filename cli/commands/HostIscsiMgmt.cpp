#include "HostIscsiMgmt.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "CliConsole.h"
#include "CliIds.h"
#include "CliStatus.h"
#include "Host.h"
#include "HostPassword.h"
#include "IscsiLogin.h"
#include "Storage.h"
#include "Utility.h"

using namespace iscsi_login;

// The listings' formats pad their texts with a 0 flag, which has no effect
// on a text: the layout is the tables' own.
#pragma GCC diagnostic ignored "-Wformat"

namespace {

constexpr int kInvalidAddress = 35;
constexpr int kNoSuchMac = 1030;
constexpr int kHostIscsiMgmtReadFailed = 1056;
constexpr int kHostIscsiMgmtSetFailed = 1057;
constexpr int kHostIscsiMgmtNoSelection = 1041;
constexpr uint32_t kHostIscsiMgmtDefaultPort = 3260;
constexpr const char kHostIscsiMgmtInvalid[] = "Invalid parameter.\n";

bool HostIscsiMgmtIs(const TslyStringT<char>& word, const char* text) { return word.CompareNoCase(text) == 0; }

bool IsIpAddress(const TslyStringT<char>& text) {
  const char* t = text.GetString() == nullptr ? "" : text.GetString();
  return gUtil.IsValidIPv4Address(t) || gUtil.IsValidIPv6Address(t);
}

// The words of a discovery-portal command, checked.
struct PortalCommand {
  Options options;
  uint16_t port = kHostIscsiMgmtDefaultPort;
  uint8_t auth = 0;
  TslyStringT<char> hba;  // the instance name of the HBA of the MAC
};

// A TCP port given as "-n": decimal digits naming 1 to 65535. Anything else
// would reach the portal cut to 16 bits (99999 as 34463).
bool ParsePort(const TslyStringT<char>& text, uint16_t& port) {
  const char* digits = text.GetString() == nullptr ? "" : text.GetString();
  const size_t n = strlen(digits);
  if (n == 0 || strspn(digits, "0123456789") != n) return false;
  const long value = strtol(digits, nullptr, 10);
  if (value < 1 || value > 65535) return false;
  port = static_cast<uint16_t>(value);
  return true;
}

// 0, 1042 "-m" or "-i" missing or a port outside 1 to 65535, 35 not an
// address, 1030 no HBA of the MAC.
int ParsePortalOptions(Host* host, const CmdArgs& args, PortalCommand& out) {
  ParseOptions(args, Walk::kSkipValue, out.options);
  if (!out.options.port.IsEmpty() && !ParsePort(out.options.port, out.port)) return kCliInvalidParameters;
  if (out.options.mac.IsEmpty() || out.options.address.IsEmpty()) return kCliInvalidParameters;
  out.auth = AuthKind(out.options);
  if (out.auth == 0) {
    out.options.chapName.Empty();
    out.options.chapSecret.Empty();
  }
  if (!IsIpAddress(out.options.address)) return kInvalidAddress;
  iSCSI* hba = HbaOfMac(host, out.options.mac);
  IscsiDeviceInfo info;
  if (hba == nullptr || hba->GetISCSIInfo(info) != kModelOk) return kNoSuchMac;
  out.hba = info.InstanceId;
  return 0;
}

// The texts of ParsePortalOptions' refusals; the remove command ends the
// first two with "\r\n".
int ReportPortalRefusal(int status, bool crlf) {
  if (status == kCliInvalidParameters) LogPrintf(kColourError, crlf ? "Invalid parameter value.\r\n" : "Invalid parameter value.\n");
  if (status == kInvalidAddress) LogPrintf(kColourError, crlf ? "Invalid IP Address.\r\n" : "Invalid IP Address.\n");
  if (status == kNoSuchMac) LogPrintf(kColourError, "Can not find match MAC address.\n");
  return status;
}

// The HBA a discovery portal was added through: by its instance name, or on
// a Linux host by one of its iface files. 0 with its MAC text, else 30.
uint32_t FindPortalHba(Host* host, const TslyStringT<char>& name, TslyStringT<char>& mac) {
  const bool linux = host->GetHostOSType() == kHostOSLinux;
  for (DataObject* object : host->GetIscsiHBAs()) {
    iSCSI* hba = dynamic_cast<iSCSI*>(object);
    IscsiDeviceInfo info;
    if (hba == nullptr) continue;
    if (hba->GetISCSIInfo(info) == kModelOk && info.InstanceId.CompareNoCase(name.GetString()) == 0) {
      mac = info.MacAddress;
      return kModelOk;
    }
    if (!linux) continue;
    std::vector<IscsiIfaceEntry> files;
    hba->GetIfaceFiles(files);
    for (const IscsiIfaceEntry& file : files)
      if (file.Name.CompareNoCase(name.GetString()) == 0) {
        mac = info.MacAddress;
        return kModelOk;
      }
  }
  return kModelNoAnswer;
}

// An iSNS command: "-i" and an address.
int IsnsCommand(const CmdArgs& args, uint32_t (Host::*call)(const TslyString&), Host* host, const char* failed,
                const char* done) {
  if (args.size() < 2 || !HostIscsiMgmtIs(args[0], "-i")) {
    LogPrintf(kColourError, "%s", kHostIscsiMgmtInvalid);
    return kCliInvalidParameters;
  }
  if (!IsIpAddress(args[1])) {
    LogPrintf(kColourError, "Invalid IP Address.\n");
    return kInvalidAddress;
  }
  if ((host->*call)(args[1]) != kModelOk) {
    LogPrintf(kColourError, "%s", failed);
    return kCliOperationFailed;
  }
  LogPrintf(kColourError, "%s", done);
  return 0;
}

}  // namespace

Host* HostMgmt::SelectedHost() const {
  DataObject* object = GetSelectedObject();
  return object != nullptr && object->GetType() == kObjHost ? static_cast<Host*>(object) : nullptr;
}


// ---- logins

int HostMgmt::Login(const CmdArgs& args) {
  Host* host = SelectedHost();
  if (host == nullptr) return kHostIscsiMgmtNoSelection;
  Options options;
  ParseOptions(args, Walk::kSkipValue, options);
  if (options.mac.IsEmpty() || options.target.IsEmpty() || options.address.IsEmpty()) {
    LogPrintf(kColourError, "%s", kHostIscsiMgmtInvalid);
    return kCliInvalidParameters;
  }
  iSCSI* hba = HbaOfMac(host, options.mac);
  if (hba == nullptr) {
    LogPrintf(kColourError, "Can not find HBA specified.\n");
    return kCliInvalidParameters;
  }
  if (!ManagementSupported(hba)) return kCliNotApplicable;
  const int status = LoginCall(hba, options.target, options);
  if (status == 0) RefreshTarget(hba, host, options.target);
  return status;
}

int HostMgmt::Logout(const CmdArgs& args) {
  Host* host = SelectedHost();
  if (host == nullptr) return kHostIscsiMgmtNoSelection;
  TslyStringT<char> id;
  if (args.size() >= 2 && HostIscsiMgmtIs(args[0], "-s")) id = args[1];
  if (id.IsEmpty()) {
    LogPrintf(kColourError, "%s", kHostIscsiMgmtInvalid);
    return kCliInvalidParameters;
  }
  iSCSI* owner = nullptr;
  IscsiSessionInfo session{};
  const int status = LogoutOfHost(host, id, owner, session);
  if (status != 0) return status;
  RefreshTarget(owner, host, session.TargetName);
  return 0;
}

// ---- static and persistent targets

int HostMgmt::RemovePersistentTarget(const CmdArgs& args) {
  Host* host = SelectedHost();
  if (args.size() < 2 || !HostIscsiMgmtIs(args[0], "-t")) {
    LogPrintf(kColourError, "%s", kHostIscsiMgmtInvalid);
    return kCliInvalidParameters;
  }
  DataObject* found = nullptr;
  if (host == nullptr || host->GetIscsiTargetByName(args[1], found) != kModelOk || found == nullptr) {
    LogPrintf(kColourError, "The target specified is not a persist target.\n");
    return kCliInvalidParameters;
  }
  if (static_cast<iSCSITarget*>(found)->RemovePersistencyTarget(host) != kModelOk) {
    LogPrintf(kColourError, "Failed to remove target persistency.\n");
    return kCliOperationFailed;
  }
  return 0;
}

int HostMgmt::RemoveTarget(const CmdArgs& args) {
  Host* host = SelectedHost();
  if (args.size() < 2 || !HostIscsiMgmtIs(args[0], "-t") || args[1].IsEmpty()) {
    LogPrintf(kColourError, "%s", kHostIscsiMgmtInvalid);
    return kCliInvalidParameters;
  }
  if (host == nullptr || host->RemoveIscsiStaticTarget(args[1]) != kModelOk) {
    LogPrintf(kColourError, "Failed to Remove Static Target.\n");
    return kCliOperationFailed;
  }
  return 0;
}

int HostMgmt::AddTarget(const CmdArgs& args) {
  Host* host = SelectedHost();
  if (args.size() < 6) {
    LogPrintf(kColourError, "Invalid parameter. Number of Parameters is not correct.\n");
    return kCliInvalidParameters;
  }
  TslyStringT<char> name, iface;
  bool persistent = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (HostIscsiMgmtIs(args[i], "-t") && i + 1 < args.size()) name = args[i + 1];
    if (HostIscsiMgmtIs(args[i], "-f") && i + 1 < args.size()) iface = args[i + 1];
    if (HostIscsiMgmtIs(args[i], "-b")) persistent = true;
  }
  if (name.IsEmpty()) {
    LogPrintf(kColourError, "%s", kHostIscsiMgmtInvalid);
    return kCliInvalidParameters;
  }
  // Portal groups "-i address -n port"; an address of neither family is
  // dropped.
  std::vector<IpAddrRecord> portals;
  for (size_t k = 0; k + 4 <= args.size();) {
    if (!HostIscsiMgmtIs(args[k], "-i") || !HostIscsiMgmtIs(args[k + 2], "-n")) {
      ++k;
      continue;
    }
    Options group;
    group.address = args[k + 1];
    group.port = args[k + 3];
    const IpAddrRecord record = PortalRecord(group);
    if (record.family != 0) portals.push_back(record);
    k += 4;
  }
  if (host == nullptr || host->AddIscsiStaticTarget(name, TslyString(), persistent ? 1 : 0, portals, iface) != kModelOk) {
    LogPrintf(kColourError, "Failed to Add Static Target.\n");
    return kCliOperationFailed;
  }
  return 0;
}

// ---- iSNS servers

int HostMgmt::ListIsnsServer(const CmdArgs&) {
  Host* host = SelectedHost();
  LogPrintf(kColourPlain, "\r\n%-03s %-022s\r\n", "C", "iSNS Server Address");
  LogPrintf(kColourPlain, "%-03s %-022s\r\n", "-", "----------------------");
  if (host != nullptr) {
    unsigned number = 0;
    for (const TslyString& server : host->GetIsnsServers())
      LogPrintf(kColourPlain, "%-03u %-022s\r\n", number++, server.GetString());
  }
  LogPrintf(kColourPlain, "\r\n");
  return 0;
}

int HostMgmt::AddIsnsServer(const CmdArgs& args) {
  return IsnsCommand(args, &Host::AddIsnsServer, SelectedHost(), "Failed to add iSNS server.\n",
                     "Successful!  Added iSNS server.\n");
}
int HostMgmt::RemoveIsnsServer(const CmdArgs& args) {
  return IsnsCommand(args, &Host::RemoveIsnsServer, SelectedHost(), "Failed to remove iSNS server.\n",
                     "Successful!  Removed iSNS server.\n");
}
int HostMgmt::RefreshIsnsServer(const CmdArgs& args) {
  return IsnsCommand(args, &Host::RefreshIsnsServer, SelectedHost(), "Failed to refresh iSNS server.\n",
                     "Successful! iSNS server Data refreshed!.\n");
}

// ---- discovery portals

int HostMgmt::ListDiscoveryPortal(const CmdArgs&) {
  Host* host = SelectedHost();
  LogPrintf(kColourPlain, "\r\n%-03s %-012s %-032s %s\r\n", "C", "MAC", "Address", "Port");
  LogPrintf(kColourPlain, "%-03s %-012s %-032s %s\r\n", "-", "------------", "--------------------------------",
            "------");
  if (host != nullptr) {
    const std::vector<DataObject*> portals = host->GetDiscoveryPortals();
    for (size_t i = 0; i < portals.size(); ++i) {
      DiscoveryPortalEntry entry;
      if (portals[i] == nullptr || static_cast<iSCSIDiscoveryPortal*>(portals[i])->GetPortalInfo(entry) != kModelOk)
        continue;
      TslyStringT<char> mac;
      if (FindPortalHba(host, entry.Hba, mac) != kModelOk) continue;
      TslyStringT<char> address;
      if (entry.Address.family == kModelFamilyIPv4) {
        uint32_t v4 = 0;
        memcpy(&v4, entry.Address.address, sizeof v4);
        address = gUtil.IPv4ToString(v4);
      } else if (entry.Address.family == kModelFamilyIPv6) {
        address = gUtil.IPv6ToString(entry.Address.address);
      }
      LogPrintf(kColourPlain, "%-03u %-012s %-032s %04d\r\n", static_cast<unsigned>(i), mac.GetString(),
                address.GetString() == nullptr ? "" : address.GetString(), static_cast<int>(entry.Address.port));
    }
  }
  LogPrintf(kColourPlain, "\r\n");
  return 0;
}

// The causes of a refused portal change that the host's model reports.
constexpr uint32_t kPortalListed = 116, kPortalNotListed = 117, kPortalAddRefused = 78;

const char* PortalText(const TslyStringT<char>& text) { return text.GetString() == nullptr ? "" : text.GetString(); }

// A refused add names its cause where the model knows it: the portal is
// listed already, or the discovery through the iface found no portal there
// (without "-if", no iface of the device was named to discover through).
void ReportPortalAddFailure(uint32_t status, const PortalCommand& c) {
  const char* address = PortalText(c.options.address);
  const unsigned port = c.port;
  if (status == kPortalListed) {
    LogPrintf(kColourError, "Failed to add target discovery portal: %s port %u is listed already.\n", address, port);
  } else if (status == kPortalAddRefused && c.options.iface.IsEmpty()) {
    LogPrintf(kColourError,
              "Failed to add target discovery portal: no discovery at %s port %u answered; name the iface file "
              "of the device to discover through with -if <iface file>.\n",
              address, port);
  } else if (status == kPortalAddRefused) {
    LogPrintf(kColourError, "Failed to add target discovery portal: the discovery at %s port %u through %s failed.\n",
              address, port, PortalText(c.options.iface));
  } else {
    LogPrintf(kColourError, "Failed to add target discovery portal.\n");
  }
}

int HostMgmt::AddDiscoveryPortal(const CmdArgs& args) {
  Host* host = SelectedHost();
  PortalCommand c;
  const int status = ParsePortalOptions(host, args, c);
  if (status != 0) return ReportPortalRefusal(status, false);
  const Options& o = c.options;
  const uint32_t added = host->AddDiscoveryPortal(c.hba, o.address, c.port, c.auth, o.chapName, o.chapSecret,
                                                  o.initiatorChapName, o.initiatorChapSecret, o.iface, o.iser ? 1 : 0);
  if (added != kModelOk) {
    ReportPortalAddFailure(added, c);
    return kCliOperationFailed;
  }
  return 0;
}

int HostMgmt::RemoveDiscoveryPortal(const CmdArgs& args) {
  Host* host = SelectedHost();
  PortalCommand c;
  const int status = ParsePortalOptions(host, args, c);
  if (status != 0) return ReportPortalRefusal(status, true);
  const uint32_t removed = host->RemoveDiscoveryPortal(c.hba, c.options.address, c.port);
  if (removed == kPortalNotListed) {
    LogPrintf(kColourError, "Failed to remove target discovery portal: no portal at %s is listed.\n",
              PortalText(c.options.address));
    return kCliOperationFailed;
  }
  if (removed != kModelOk) {
    LogPrintf(kColourError, "Failed to remove target discovery portal.\n");
    return kCliOperationFailed;
  }
  return 0;
}

int HostMgmt::RefreshDiscoveryPortal(const CmdArgs& args) {
  Host* host = SelectedHost();
  PortalCommand c;
  const int status = ParsePortalOptions(host, args, c);
  if (status != 0) return ReportPortalRefusal(status, false);
  if (host->RefreshDiscoveryPortal(c.hba, c.options.address, c.port) != kModelOk) {
    LogPrintf(kColourError, "Failed to refresh target discovery portal");
    return kCliOperationFailed;
  }
  return 0;
}

// ---- the initiator name and CHAP secret

int HostMgmt::DisplayIscsiInitiatorName(const CmdArgs&) {
  Host* host = SelectedHost();
  if (host == nullptr) {
    LogPrintf(kColourError, "Command is not supported for current context.\r\n");
    return kCliInvalidContext;
  }
  LogPrintf(kColourPlain, "\r\n%-025s\r\n", "iSCSI Initiator Name");
  LogPrintf(kColourPlain, "----------------------\r\n");
  TslyString name;
  if (host->GetIscsiInitiatorName(name) != kModelOk) {
    LogPrintf(kColourError, "Failed to get iSCSI Initiator Name.\r\n");
    return kHostIscsiMgmtReadFailed;
  }
  LogPrintf(kColourPlain, "%-025s : %-10s\r\n\r\n", "iSCSI Initiator Name", name.GetString());
  return 0;
}

int HostMgmt::SetIscsiInitiatorName(const CmdArgs& args) {
  Host* host = SelectedHost();
  if (args.empty() || !HostIscsiMgmtIs(args[0], "iSCSIInitiator")) {
    LogPrintf(kColourError, "Invalid Parameter.\r\n");
    return kCliInvalidParameters;
  }
  if (args.size() < 2 || args[1].IsEmpty()) {
    LogPrintf(kColourError, "%s", kHostIscsiMgmtInvalid);
    return 0;
  }
  if (host == nullptr || host->SetIscsiInitiatorName(args[1]) != kModelOk) {
    LogPrintf(kColourError, "\r\n%-025s\r\n", "Set iSCSI Initiator Name failed");
    return kHostIscsiMgmtSetFailed;
  }
  return 0;
}

int HostMgmt::SetChapSecret(const TslyStringT<char>& secret) {
  Host* host = SelectedHost();
  if (secret.IsEmpty()) return 0;
  if (host == nullptr ||
      host->SetIscsiCHAPSharedSecret(static_cast<uint32_t>(secret.GetLength()), secret) != kModelOk) {
    LogPrintf(kColourError, "\r\n%-025s\r\n", "Set iSCSI CHAP shared Secret failed");
    return kHostIscsiMgmtSetFailed;
  }
  return 0;
}
