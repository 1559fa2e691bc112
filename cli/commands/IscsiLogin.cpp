/*
 * Turns the words of a login or logout command into an Options record, builds the model's login
 * request from it and makes the call on an iSCSI HBA. The iscsi_login helpers are given their HBA
 * or host, while the two IscsiMgmt methods at the end apply them to the selected device. A login
 * runs from ParseOptions through LoginCall to RefreshTarget, the last on success alone. A logout
 * needs FindSession first, because the model's call takes the session's record and not its
 * identifier.
 */
#include "IscsiLogin.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CliConsole.h"
#include "CliIds.h"
#include "CliMgmt.h"
#include "CliStatus.h"
#include "DataContainer.h"
#include "Function.h"
#include "Host.h"
#include "IscsiMgmt.h"
#include "Storage.h"
#include "Utility.h"

namespace iscsi_login {

namespace {

constexpr uint32_t kIscsiLoginDefaultPort = 3260;
constexpr int kIscsiLoginNoSelection = 1041;
constexpr uint32_t kDistributionNoDataDigest = 2;

// The options that take a value, and where the value goes.
const struct {
  // Pointers to members let one loop in ParseOptions store into whichever field the word names, so
  // a new value option needs a field in Options and a row here, but no new branch.
  const char* word;
  TslyStringT<char> Options::*value;
} kValueOptions[] = {
    {"-h", &Options::host},         {"-m", &Options::mac},         {"-t", &Options::target},
    {"-i", &Options::address},      {"-n", &Options::port},        {"-u", &Options::chapName},
    {"-p", &Options::chapSecret},   {"-iu", &Options::initiatorChapName},
    {"-ip", &Options::initiatorChapSecret},                        {"-if", &Options::iface},
    {"-s", &Options::session},
};

// The switches.
const struct {
  const char* word;
  bool Options::*flag;
} kSwitches[] = {
    {"-b", &Options::persistent}, {"-e", &Options::headerDigest}, {"-d", &Options::dataDigest},
    {"-o", &Options::mpio},       {"-mu", &Options::mutual},      {"-ir", &Options::iser},
};

// The characters are overwritten before Empty, because the memset is sized by the length that
// Empty resets.
void Wipe(TslyStringT<char>& text) {
  if (text.GetLength() > 0) memset(const_cast<char*>(text.GetString()), 0, static_cast<size_t>(text.GetLength()));
  text.Empty();
}

}  // namespace

// Runs whichever way the owning command returns, so its early returns need no wipe of their own.
Options::~Options() {
  Wipe(chapSecret);
  Wipe(initiatorChapSecret);
}

// For the words "-t -b x", kSkipValue stores "-b" as the target and goes on at "x"; kRevisitValue
// stores the same target, then visits "-b" again and sets persistent too. Words in neither table
// are passed over without an error.
void ParseOptions(const CmdArgs& args, Walk walk, Options& out) {
  for (size_t i = 0; i < args.size(); ++i) {
    bool valueOption = false;
    for (const auto& option : kValueOptions) {
      if (args[i].CompareNoCase(option.word) != 0) continue;
      valueOption = true;
      // An option that ends the line leaves its field as it was, so a default put there by the
      // caller survives. When an option is repeated, the last value wins.
      if (i + 1 < args.size()) {
        out.*option.value = args[i + 1];
        if (walk == Walk::kSkipValue) ++i;
      }
      break;
    }
    if (valueOption) continue;
    for (const auto& s : kSwitches)
      if (args[i].CompareNoCase(s.word) == 0) out.*s.flag = true;
  }
}

IpAddrRecord PortalRecord(const Options& options) {
  IpAddrRecord record;
  uint32_t v4 = 0;
  // A null text is replaced by an empty one, so the two validators are handed a string in either
  // case.
  const char* text = options.address.GetString() == nullptr ? "" : options.address.GetString();
  if (gUtil.IsValidIPv4Address(text, &v4)) {
    record.family = kModelFamilyIPv4;
    memcpy(record.address, &v4, sizeof v4);
  } else if (gUtil.IsValidIPv6Address(text, record.address)) {
    record.family = kModelFamilyIPv6;
  }
  record.port = options.port.IsEmpty() ? kIscsiLoginDefaultPort : static_cast<uint32_t>(atoi(options.port.GetString()));
  return record;
}

// A name without a secret gives 0, and so does "-mu" without both of them.
uint8_t AuthKind(const Options& options) {
  if (options.chapName.IsEmpty() || options.chapSecret.IsEmpty()) return 0;
  return options.mutual ? 2 : 1;
}

iSCSI* HbaOfMac(Host* host, const TslyStringT<char>& mac) {
  if (host == nullptr) return nullptr;
  for (DataObject* object : host->GetIscsiHBAs()) {
    iSCSI* hba = dynamic_cast<iSCSI*>(object);
    IscsiDeviceInfo info;
    // An HBA whose information cannot be read is passed over and the search goes on with the next
    // one.
    if (hba != nullptr && hba->GetISCSIInfo(info) == kModelOk && info.MacAddress.CompareNoCase(mac.GetString()) == 0)
      return hba;
  }
  return nullptr;
}

// A null HBA, or one whose parent is not a Function, counts as unsupported, so callers need no
// null test before asking.
bool ManagementSupported(DataObject* hba) {
  Function* function = hba == nullptr ? nullptr : dynamic_cast<Function*>(hba->GetParent());
  return function != nullptr && function->IsThisFeatureSupported(kFeatureIscsiMgmt);
}

bool FindSession(iSCSI* hba, const TslyStringT<char>& id, IscsiSessionInfo& out) {
  std::vector<DataObject*> sessions;
  if (hba == nullptr || hba->GetSessions(sessions) != kModelOk) return false;
  for (DataObject* object : sessions) {
    iSCSISession* session = static_cast<iSCSISession*>(object);
    if (session == nullptr) continue;
    TslyStringT<char> text;
    if (session->GetSessionId(text) != kModelOk || text.CompareNoCase(id.GetString()) != 0) continue;
    // out is handed to the model before success is known, so its content counts just when true is
    // returned. A matching session with an unreadable record does not end the search.
    if (session->GetiSCSISessionInfo(out) != kModelOk) continue;
    return true;
  }
  return false;
}

constexpr uint32_t kLoginRefusedByHost = 107;

int LoginCall(iSCSI* hba, const TslyStringT<char>& target, const Options& options) {
  IscsiLoginRequest request;
  request.TargetName = target;
  request.AuthType = AuthKind(options);
  request.ChapName = options.chapName;
  request.ChapSecret = options.chapSecret;
  request.IfaceFile = options.iface;
  request.Portal = PortalRecord(options);
  request.InitiatorChapName = options.initiatorChapName;
  request.InitiatorChapSecret = options.initiatorChapSecret;
  request.Persistent = options.persistent;
  request.HeaderDigest = options.headerDigest;
  request.DataDigest = options.dataDigest;
  request.Mpio = options.mpio;
  request.Iser = options.iser;
  const uint32_t rc = hba->Login(request);
  // The request's secrets are wiped before the result is looked at, so no return below can skip
  // it.
  Wipe(request.ChapSecret);
  Wipe(request.InitiatorChapSecret);
  if (rc == kModelOk) return 0;
  // 107: the host's login itself failed (not a refusal of the model's own).
  if (!options.iface.IsEmpty() || rc != kLoginRefusedByHost) {
    LogPrintf(kColourError, "Failed to login the Target.\n");
    return kCliOperationFailed;
  }
  // Without an iface file the login goes through the device's DHCP iface
  // alone: the administrator is told what to name.
  std::vector<IscsiIfaceEntry> files;
  hba->GetIfaceFiles(files);
  std::string names;
  for (const IscsiIfaceEntry& file : files) {
    if (file.Name.IsEmpty()) continue;
    // Entries named "a", "" and "b" are joined as "a, b", since nameless ones are skipped and the
    // separator goes in front of later names.
    names += (names.empty() ? "" : ", ") + std::string(file.Name.GetString());
  }
  if (names.empty()) {
    LogPrintf(kColourError, "Failed to login the Target: no iface file was given (-if <iface file>).\n");
  } else {
    LogPrintf(kColourError, "Failed to login the Target: no iface file was given (-if <iface file>); the device's: %s.\n",
              names.c_str());
  }
  return kCliOperationFailed;
}

// host must not be null. owner is set as soon as the session is found, so it can be non-null
// although the status reports a failure.
int LogoutOfHost(Host* host, const TslyStringT<char>& id, iSCSI*& owner, IscsiSessionInfo& session) {
  owner = nullptr;
  for (DataObject* object : host->GetIscsiHBAs()) {
    iSCSI* hba = dynamic_cast<iSCSI*>(object);
    if (hba != nullptr && FindSession(hba, id, session)) {
      owner = hba;
      break;
    }
  }
  if (owner == nullptr) {
    LogPrintf(kColourError, "Cannot find the session.\n");
    return kCliOperationFailed;
  }
  if (!ManagementSupported(owner)) return kCliNotApplicable;
  if (owner->Logout(session) != kModelOk) {
    LogPrintf(kColourError, "Failed to logout.\n");
    return kCliOperationFailed;
  }
  return 0;
}

void RefreshTarget(DataObject* hba, Host* host, const TslyStringT<char>& target) {
  if (host == nullptr && hba != nullptr) hba->GetHost(host);
  if (host == nullptr) return;
  // The list is renewed before the lookup by name, so that a target which the login has just
  // brought in can be found.
  host->EnumerateIscsiTargets(1);
  DataObject* found = nullptr;
  if (host->GetIscsiTargetByName(target, found) == kModelOk && found != nullptr) found->ReInit(0xFFFFFFFFu, false);
}

}  // namespace iscsi_login

// ---- the iSCSI device context

using namespace iscsi_login;

int IscsiMgmt::Login(const CmdArgs& args) {
  iSCSI* hba = dynamic_cast<iSCSI*>(GetSelectedObject());
  if (hba == nullptr) return kIscsiLoginNoSelection;
  if (!ManagementSupported(hba)) return kCliNotApplicable;
  // The host's kind decides what "-d" and "-o" may ask for; a system that
  // cannot be read is neither kind.
  OSVersionInfo system = OSVersionInfo();
  const bool linux = hba->GetSystemInfo(system) == kModelOk && system.OSType == kHostOSLinux;
  Options options;
  ParseOptions(args, Walk::kRevisitValue, options);
  // These corrections must follow ParseOptions, which would set the flags again. The switch is
  // dropped without a message and the login goes on.
  if (linux && system.Version1 == kDistributionNoDataDigest) options.dataDigest = false;
  if (linux) options.mpio = false;
  if (options.target.IsEmpty() || options.address.IsEmpty()) {
    LogPrintf(kColourError, "Invalid parameter.\n");
    return kCliInvalidParameters;
  }
  IscsiDeviceInfo info;
  // "-m" is a cross-check here, as the selection already fixes the HBA; it refuses when the
  // information was read and the address differs.
  if (!options.mac.IsEmpty() && hba->GetISCSIInfo(info) == kModelOk &&
      info.MacAddress.CompareNoCase(options.mac.GetString()) != 0) {
    LogPrintf(kColourError, "Invalid parameter, the MAC address specified is not belong to current iSCSI HBA.\n");
    return kCliInvalidParameters;
  }
  const int status = LoginCall(hba, options.target, options);
  if (status == 0) RefreshTarget(hba, nullptr, options.target);
  return status;
}

int IscsiMgmt::Logout(const CmdArgs& args) {
  iSCSI* hba = dynamic_cast<iSCSI*>(GetSelectedObject());
  if (hba == nullptr) return kIscsiLoginNoSelection;
  if (!ManagementSupported(hba)) return kCliNotApplicable;
  TslyStringT<char> id;
  // "-s" counts as the first word alone, with the identifier right after it.
  if (args.size() >= 2 && args[0].CompareNoCase("-s") == 0) id = args[1];
  if (id.IsEmpty()) {
    LogPrintf(kColourError, "Invalid parameter.\n");
    return kCliInvalidParameters;
  }
  IscsiSessionInfo session{};
  if (!FindSession(hba, id, session)) {
    LogPrintf(kColourError, "The specified session is not found.\n");
    return kCliOperationFailed;
  }
  if (hba->Logout(session) != kModelOk) {
    LogPrintf(kColourError, "Failed to logout.\n");
    return kCliOperationFailed;
  }
  // The target's name comes from the record that FindSession read before the logout, when the
  // session still existed.
  RefreshTarget(hba, nullptr, session.TargetName);
  return 0;
}
