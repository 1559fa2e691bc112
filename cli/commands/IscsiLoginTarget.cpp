// The iSCSI target context's login, logout and persistency removal: the
// target is the selection, the host is named by "-h" (by default the
// selection's own), the HBA by its MAC address; after a login or logout the
// target list is rebuilt and the same target selected again.
#include "IscsiLogin.h"

#include "CliConsole.h"
#include "CliIds.h"
#include "CliMgmt.h"
#include "CliStatus.h"
#include "DataContainer.h"
#include "Host.h"
#include "Storage.h"

using namespace iscsi_login;

namespace {

constexpr int kLoginTargetNoSelection = 1041;
constexpr int kHostNotFound = 45;
constexpr const char kLoginTargetInvalid[] = "Invalid parameter.\n";
constexpr const char kLoginTargetNoPrivilege[] = "The user does not have sufficient privilege for this operation.\n";

// The first connected host of the name; null for none.
Host* HostNamed(const TslyStringT<char>& name) {
  // An object that is not a Host is skipped, and whether a name fits is left to IsNamed.
  for (DataObject* object : DataContainer::GetInstance()->GetHosts()) {
    Host* host = dynamic_cast<Host*>(object);
    if (host != nullptr && host->IsNamed(name)) return host;
  }
  return nullptr;
}

// Prints the refusal itself, so callers just return the status. host must not be null.
bool Privileged(Host* host) {
  if (host->HasAdminPrivilege()) return true;
  LogPrintf(kColourError, "%s", kLoginTargetNoPrivilege);
  return false;
}

// The host of the name, when the user may change it: 0; 45 "Host is not
// found.", 20 without the privilege.
int PrivilegedHost(const TslyStringT<char>& name, Host*& host) {
  // host is also set when the result is 20, so the caller has to go by the status and not by the
  // pointer.
  host = HostNamed(name);
  if (host == nullptr) {
    LogPrintf(kColourError, "Host is not found.\n");
    return kHostNotFound;
  }
  return Privileged(host) ? 0 : kCliStatusNoPrivilege;
}

iSCSITarget* TargetOf(TargetItem* item) {
  DataObject* object = item == nullptr ? nullptr : item->GetDataObject();
  // The type is tested before the static_cast; a null item, an item without an object and an
  // object of another type give null alike.
  return object != nullptr && object->GetType() == kObjIscsiTarget ? static_cast<iSCSITarget*>(object) : nullptr;
}

}  // namespace

// Items that are no iSCSI target, or whose name cannot be read, are skipped. out is written on a
// match alone.
int IscsiTargetMgmt::FindTargetItemByName(const TslyStringT<char>& name, TargetItem& out) {
  for (TargetItem& item : CliMgmt::GetInstance()->GetTargetList()) {
    iSCSITarget* target = TargetOf(&item);
    TslyStringT<char> known;
    if (target == nullptr || target->GetTargetName(known) != kModelOk) continue;
    if (known.CompareNoCase(name.GetString()) != 0) continue;
    out = item;
    return 0;
  }
  return kCliOperationFailed;
}

void IscsiTargetMgmt::Reselect() {
  CliMgmt* context = CliMgmt::GetInstance();
  const CliTargetType type = context->GetTargetType();
  TargetItem selected = context->GetSelection(type);
  iSCSITarget* target = TargetOf(&selected);
  TslyStringT<char> name;
  // The name is read before the rebuild, as it is what identifies the target in the new list;
  // positions may have shifted. If the name cannot be read, nothing is rebuilt, and if it is not
  // found afterwards, no selection is set.
  if (target == nullptr || target->GetTargetName(name) != kModelOk) return;
  context->BuildTargetList(type, true);
  TargetItem found;
  if (FindTargetItemByName(name, found) == 0) context->SetSelection(type, found);
}

int IscsiTargetMgmt::Login(const CmdArgs& args) {
  if (target == nullptr || target->GetDataObject() == nullptr) return kLoginTargetNoSelection;
  Options options;
  // Filled in before ParseOptions, which overwrites it when "-h" has a value, so the selection's
  // own host is the default.
  options.host = target->GetName();
  ParseOptions(args, Walk::kSkipValue, options);
  if (options.host.IsEmpty() || options.mac.IsEmpty()) {
    LogPrintf(kColourError, "%s", kLoginTargetInvalid);
    return kCliInvalidParameters;
  }
  Host* host = HostNamed(options.host);
  // An unknown host does not stop here: HbaOfMac returns null for it and the HBA message follows.
  // Past that test host is therefore known to be non-null, and the code below uses it without
  // asking again.
  if (host != nullptr && !Privileged(host)) return kCliStatusNoPrivilege;
  iSCSI* hba = HbaOfMac(host, options.mac);
  if (hba == nullptr) {
    LogPrintf(kColourError, "Can not find HBA specified in the host.\n");
    // The target selected belongs to one host; the HBA may be another's.
    if (host != nullptr)
      LogPrintf(kColourError, "Host %s has no iSCSI HBA %s: select a target of the HBA's host, or name it with -h.\n",
                options.host.GetString(), options.mac.GetString());
    return kCliInvalidParameters;
  }
  if (!ManagementSupported(hba)) return kCliNotApplicable;
  iSCSITarget* selected = TargetOf(target);
  if (selected == nullptr) {
    LogPrintf(kColourError, "Not a valid context for executing Host related commands!\r\n");
    return kCliInvalidContext;
  }
  IscsiTargetInfo info;
  // The login uses this name, read from the selected target; a "-t" among the words is parsed but
  // has no effect on it.
  if (selected->GetTargetInfo(info) != kModelOk || info.Name.IsEmpty()) {
    LogPrintf(kColourError, "Can not get target name!\r\n");
    return kCliInvalidContext;
  }
  if (options.address.IsEmpty()) {
    DataObject* known = nullptr;
    // Without "-i" the address is taken from the named host's own record of the target, which need
    // not be the selected object, as "-h" may name another host.
    if (host->GetIscsiTargetByName(info.Name, known) != kModelOk || known == nullptr) {
      LogPrintf(kColourError, "Can not get target by name!\r\n");
      return kCliInvalidContext;
    }
    std::vector<IpAddrRecord> portals;
    static_cast<iSCSITarget*>(known)->GetPortals(host, portals);
    // The first portal is used, and an empty list leaves the address empty for the test below.
    if (!portals.empty()) options.address = IpAddrText(portals.front());
    if (options.address.IsEmpty()) {
      LogPrintf(kColourError, "Can not get valid target address!\r\n");
      return kCliInvalidContext;
    }
  }
  const int status = LoginCall(hba, info.Name, options);
  if (status != 0) return status;
  host->RefreshHostData();
  Reselect();
  return 0;
}

int IscsiTargetMgmt::Logout(const CmdArgs& args) {
  if (target == nullptr || target->GetDataObject() == nullptr) return kLoginTargetNoSelection;
  TslyStringT<char> hostName = target->GetName();
  TslyStringT<char> id;
  // The words but the last: an option there has a word after it.
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    // A value is tested as an option as well: "-h -s 5" makes "-s" the host name and "5" the
    // identifier. The last occurrence of an option wins.
    if (args[i].CompareNoCase("-h") == 0) hostName = args[i + 1];
    if (args[i].CompareNoCase("-s") == 0) id = args[i + 1];
  }
  if (hostName.IsEmpty() || id.IsEmpty()) {
    LogPrintf(kColourError, "%s", kLoginTargetInvalid);
    return kCliInvalidParameters;
  }
  Host* host = nullptr;
  // The message is already printed when this fails, so the status is passed on as it is.
  const int found = PrivilegedHost(hostName, host);
  if (found != 0) return found;
  iSCSI* owner = nullptr;
  IscsiSessionInfo session{};
  const int status = LogoutOfHost(host, id, owner, session);
  if (status != 0) return status;
  Reselect();
  host->RefreshHostData();
  return 0;
}

// The target's persistent logins: the host's record of the target says
// whether it has any.
int IscsiTargetMgmt::RemovePersistentTarget(const CmdArgs& args) {
  TslyStringT<char> hostName;
  // There is no default host here, unlike in Login and Logout: "-h" must be the first word and
  // have a value.
  if (args.size() >= 2 && args[0].CompareNoCase("-h") == 0) hostName = args[1];
  if (hostName.IsEmpty()) {
    LogPrintf(kColourError, "%s", kLoginTargetInvalid);
    return kCliInvalidParameters;
  }
  Host* host = nullptr;
  const int found = PrivilegedHost(hostName, host);
  if (found != 0) return found;
  // TargetOf also covers a null selection, which is why this method has no such test at its start.
  iSCSITarget* selected = TargetOf(target);
  if (selected == nullptr) {
    LogPrintf(kColourError, "Not a valid context for executing target related commands!\r\n");
    return kCliInvalidContext;
  }
  IscsiTargetInfo info;
  if (selected->GetTargetInfo(info) != kModelOk || info.Name.IsEmpty()) {
    LogPrintf(kColourError, "Can not get target name!\r\n");
    return kCliInvalidContext;
  }
  // A target without persistent logins is refused before the model is called.
  if (!info.Persistent) {
    LogPrintf(kColourError, "The target specified is not a persist target.\n");
    return kCliInvalidParameters;
  }
  if (selected->RemovePersistencyTarget(host) != kModelOk) {
    LogPrintf(kColourError, "Failed to Remove target persistency.\n");
    return kCliOperationFailed;
  }
  return 0;
}
