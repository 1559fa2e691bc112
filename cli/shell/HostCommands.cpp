// The host commands of the main processor: addhost, removehost,
// removeallhosts and discoverhost.
#include <strings.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CliConsole.h"
#include "CliMgmt.h"
#include "CmdSettingsObj.h"
#include "DataContainer.h"
#include "Host.h"
#include "HostCommands.h"
#include "MainCmdsProcessor.h"
#include "ShellThread.h"
#include "Utility.h"

namespace {

typedef TslyStringT<char> HostCommandsString;

bool Is(const HostCommandsString& word, const char* text) { return word.CompareNoCase(text) == 0; }

// The decimal number at the start of a text (0 when there is none), held to
// 32 bits.
uint32_t DecimalValue(const HostCommandsString& text) {
  unsigned long long value = strtoull(text.GetString(), nullptr, 10);
  return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}

// The password typed at the hidden prompt; the prompt's buffer is wiped.
HostCommandsString PromptPassword() {
  char buffer[kPasswordBufferSize];
  ReadHiddenPassword(buffer, sizeof buffer);
  HostCommandsString password(buffer);
  explicit_bzero(buffer, sizeof buffer);
  return password;
}

// The connection options that addhost and discoverhost share, and the words
// seen so far.
struct ProfileOptions {
  HostCommandsString user, password, auth{"basic"}, caPath;
  uint32_t port = 0;
  uint32_t connType = kConnTypeRemote;
  bool persist = false;
  std::set<std::string> seen;               // lower-cased option words
  std::map<std::string, HostCommandsString*> extra;       // a command's own value options
  bool Has(const char* key) const { return seen.count(key) != 0; }
};

enum OptionRead { kNotAnOption, kOptionTaken, kOptionFault, kBadProtocol };

// Reads args[i] as an option (ignoring case) with its value; i moves to the
// value. A repeated option or one whose value is missing is a fault; a
// "-protocol" value other than "rpc" or "local" is kBadProtocol (i at it).
OptionRead ReadProfileOption(const CmdArgs& args, size_t& i, ProfileOptions& o) {
  HostCommandsString lower(args[i]);
  lower.MakeLower();
  const std::string key = lower.GetString();
  HostCommandsString* target = nullptr;
  if (key == "-u")
    target = &o.user;
  else if (key == "-p")
    target = &o.password;
  else if (key == "-a")
    target = &o.auth;
  else if (key == "-capath")
    target = &o.caPath;
  else if (o.extra.count(key) != 0)
    target = o.extra[key];
  const bool takesValue = target != nullptr || key == "-n" || key == "-protocol";
  if (!takesValue && key != "-persist") return kNotAnOption;
  if (!o.seen.insert(key).second) return kOptionFault;
  if (!takesValue) {
    o.persist = true;
    return kOptionTaken;
  }
  if (i + 1 >= args.size()) return kOptionFault;
  const HostCommandsString& value = args[++i];
  if (target != nullptr)
    *target = value;
  else if (key == "-n")
    o.port = DecimalValue(value);
  else if (value == "rpc")
    o.connType = kConnTypeRemote;
  else if (value == "local")
    o.connType = kConnTypeLocal;
  else
    return kBadProtocol;
  return kOptionTaken;
}

Host* AsHost(DataObject* object) { return static_cast<Host*>(object); }

CmdSettingsObj* ProfileOf(DataObject* host) {
  CmdSettingsObj* profile = nullptr;
  if (host == nullptr || host->GetCmdSettingsObj(profile, false) != 0) return nullptr;
  return profile;
}

int AddHostParamFault() {
  LogPrintf(12, "addhost command parameters are incorrect\r\n");
  return 2;
}

int DiscoverParamFault() {
  LogPrintf(12, "discoverhost command parameters are incorrect\r\n");
  return 2;
}

// The host row shown after a host was added.
void ShowAddedHost(const HostCommandsString& hostWord, const CmdSettingsObj& profile) {
  const std::vector<DataObject*> hosts = DataContainer::GetInstance()->GetHosts();
  const char* reported = profile.GetReportedHostName();
  for (size_t m = 0; m < hosts.size(); ++m) {
    HostCommandsString name;
    hosts[m]->GetHostName(name);
    const bool match = name.CompareNoCase(hostWord) == 0 ||
                       (reported != nullptr && *reported != '\0' && name.CompareNoCase(reported) == 0);
    if (!match) continue;
    HostCommandsString shownName, osText, platform;
    AsHost(hosts[m])->GetOSInfo(shownName, osText, platform);
    LogPrintf(0, "\r%-3s %-12s %-20s %-26s %s\r\n", "C", "Status", "Name", "OS", "Platform");
    LogPrintf(0, "%-3s %-12s %-20s %-26s %s\r\n", "-", "------------", "--------------------",
              "--------------------------", "--------------");
    LogPrintf(0, "%-3u %-12s %-20s %-26s %s\r\n", static_cast<unsigned>(m),
              hosts[m]->IsConnected() ? "connected" : "disconnected", shownName.GetString(),
              osText.GetString(), platform.GetString());
    return;
  }
}

}  // namespace

std::vector<TargetItem> RefreshHostList(bool refresh) {
  CliMgmt* mgmt = CliMgmt::GetInstance();
  mgmt->BuildTargetList(kCliTargetHost, refresh);
  std::vector<TargetItem> targets = mgmt->GetTargetList();
  if (targets.empty() && !DataContainer::GetInstance()->GetHosts().empty()) {
    mgmt->BuildTargetList(kCliTargetHost, refresh);
    targets = mgmt->GetTargetList();
  }
  if (!targets.empty() && mgmt->FindTargetItem(mgmt->GetSelection(kCliTargetHost)) == -1)
    mgmt->SetSelection(kCliTargetHost, targets[0]);
  return targets;
}

int MainCmdsProcessor::CmdAddHost(MultipleCmdsProcessor*, CmdArgs& args) {
  const size_t n = args.size();
  if (n == 0) return AddHostParamFault();
  bool optionForm = false;
  for (const HostCommandsString& word : args) optionForm = optionForm || Is(word, "-u") || Is(word, "-p");

  HostCommandsString host, user, password, auth("basic"), caPath;
  uint32_t port = 0;
  uint32_t connType = kConnTypeRemote;
  bool persist = false;
  bool hostSeen = false;

  if (!optionForm) {
    if (n != 1 && n != 3) return AddHostParamFault();
    bool protocolSeen = false;
    for (size_t i = 0; i < n; ++i) {
      const HostCommandsString& word = args[i];
      if (Is(word, "-protocol")) {
        if (protocolSeen || i + 1 >= n) return AddHostParamFault();
        protocolSeen = true;
        const HostCommandsString& value = args[++i];
        if (value == "wmi" || value == "cimxml" || value == "WSMan" || value == "rpc")
          connType = kConnTypeRemote;
        else if (value == "local")
          connType = kConnTypeLocal;
        else
          return AddHostParamFault();
        continue;
      }
      if (hostSeen) continue;  // later words are ignored
      hostSeen = true;
      if (!IsLocalHostName(word)) {
        LogPrintf(12, "To add %s requires additional paramters since it is not a localhost.\r\n",
                  word.GetString());
        return 2;
      }
      host = "localhost";
      connType = kConnTypeLocal;
    }
    if (!hostSeen) return AddHostParamFault();
  } else {
    if (n < 3 || n > 16 || n == 4) return AddHostParamFault();
    ProfileOptions o;
    bool localName = false;
    for (size_t i = 0; i < n; ++i) {
      const OptionRead read = ReadProfileOption(args, i, o);
      if (read == kOptionFault) return AddHostParamFault();
      if (read == kBadProtocol) {
        LogPrintf(12, "addhost command parameter is incorrect: %s\r\n", args[i].GetString());
        return 2;
      }
      if (read == kOptionTaken) continue;
      const HostCommandsString& word = args[i];
      if (hostSeen) {
        LogPrintf(14, "addhost command parameter is incorrect: %s\r\n", word.GetString());
        return 2;
      }
      hostSeen = true;
      host = word;
      if (IsLocalHostName(word)) {
        host = "localhost";
        localName = true;
      }
      if (word.GetString()[0] != '.' && !Is(host, "localhost")) {
        HostCommandsString dotted;
        if (gUtil.ResolveHostName(host.GetString(), dotted) == 0) host = dotted;
      }
    }
    user = o.user;
    password = o.password;
    auth = o.auth;
    caPath = o.caPath;
    port = o.port;
    connType = localName ? static_cast<uint32_t>(kConnTypeLocal) : o.connType;
    persist = o.persist;
    if (!o.Has("-p")) password = PromptPassword();
    if (!hostSeen) return AddHostParamFault();
  }

  for (DataObject* existing : DataContainer::GetInstance()->GetHosts()) {
    CmdSettingsObj* own = ProfileOf(existing);
    if (AsHost(existing)->IsNamed(host) ||
        (connType == kConnTypeLocal && own != nullptr && own->GetConnType() == kConnTypeLocal)) {
      // The refusal names the host that is listed, so the administrator
      // knows which entry it already is.
      LogPrintf(12, "The host %s is already added.\r\n", ListedHostName(existing).c_str());
      return 121;
    }
  }

  CmdSettingsObj* profile =
      new CmdSettingsObj(host.GetString(), port, "", user.GetString(), password.GetString(),
                         connType, persist, auth.GetString(), caPath.GetString());
  const int rc = ConnectHostWithProgress(profile);
  LogPrintf(0, "\r\n");
  if (rc != 0) {
    const char* name = profile->GetHostName() != nullptr ? profile->GetHostName() : "";
    switch (rc) {
      case 19:
        LogPrintf(12, "Unable to get hostname from %s.\r\n", name);
        break;
      case 121:
        LogPrintf(12, "The host %s is already added.\r\n", name);
        break;
      case kContainerSameHost:
        ReportSameHost(profile);
        break;
      case 129:
        LogPrintf(12, "Unable to connect to the specified host,\r\nplease check user name and password are correct.\r\n");
        break;
      case 2:
        LogPrintf(12, "Unable to establish communication to host %s. Please check network communication.\r\n", name);
        break;
      case kContainerReplyRefused:
        ReportRefusedReply(profile);
        break;
      default:
        LogPrintf(12, "addhost command failed.\r\n");
        break;
    }
    delete profile;
    return rc;
  }
  if (!RefreshHostList(true).empty()) ShowAddedHost(host, *profile);
  // The host keeps its own copy of the profile.
  delete profile;
  return 0;
}

int MainCmdsProcessor::CmdRemoveHost(MultipleCmdsProcessor*, CmdArgs& args) {
  // Its row gives it exactly one word.
  HostCommandsString name = args[0];
  if (Is(name, "localhost")) {
    char own[260] = {};
    if (gethostname(own, sizeof own - 1) == 0) name = own;
  }
  bool removed = false;
  DataContainer* container = DataContainer::GetInstance();
  for (DataObject* host : container->GetHosts()) {
    if (!AsHost(host)->IsNamed(name)) continue;
    CmdSettingsObj* profile = ProfileOf(host);
    container->DisconnectHost(profile);
    if (container->RemoveHost(profile) == 0) {
      removed = true;
      CliMgmt* mgmt = CliMgmt::GetInstance();
      mgmt->BuildTargetList(kCliTargetHost, true);
      const std::vector<TargetItem> targets = mgmt->GetTargetList();
      if (targets.empty())
        mgmt->ClearSelection(kCliTargetHost);
      else if (mgmt->FindTargetItem(mgmt->GetSelection(kCliTargetHost)) == -1)
        mgmt->SetSelection(kCliTargetHost, targets[0]);
    }
    break;
  }
  if (!removed) {
    LogPrintf(12, "host name was not found.\r\n");
    return 1070;
  }
  return 0;
}

int MainCmdsProcessor::CmdRemoveAllHosts(MultipleCmdsProcessor*, CmdArgs&) {
  DataContainer* container = DataContainer::GetInstance();
  for (DataObject* host : container->GetHosts()) {
    CmdSettingsObj* profile = ProfileOf(host);
    container->DisconnectHost(profile);
    container->RemoveHost(profile);
  }
  CliMgmt::GetInstance()->BuildTargetList(kCliTargetHost, true);
  return 0;
}

int MainCmdsProcessor::CmdDiscoverHost(MultipleCmdsProcessor*, CmdArgs& args) {
  const size_t n = args.size();
  if (n < 6 || n > 19) return DiscoverParamFault();
  HostCommandsString start, end;
  ProfileOptions o;
  o.port = 5985;
  o.extra["-s"] = &start;
  o.extra["-e"] = &end;
  for (size_t i = 0; i < n; ++i) {
    const OptionRead read = ReadProfileOption(args, i, o);
    if (read == kOptionFault || read == kBadProtocol) return DiscoverParamFault();
    // Other words are ignored.
  }
  if (!o.Has("-p")) o.password = PromptPassword();
  if (!o.Has("-s") || !o.Has("-u")) return DiscoverParamFault();
  if (CheckDiscoveryRange(start.GetString(), end.GetString()) != 0) return 2;

  CmdSettingsObj* profile =
      new CmdSettingsObj(start.GetString(), o.port, "", o.user.GetString(), o.password.GetString(),
                         o.connType, o.persist, o.auth.GetString(), o.caPath.GetString());
  DiscoverThreadArg arg;
  arg.Profile = profile;
  arg.EndAddress = end;
  int result;
  {
    CliThread worker(DiscoverHostThreadProc, &arg);
    result = worker.Wait(true);
  }
  // A break ended this discovery; it must not also stop the host list below.
  g_uFlags &= ~static_cast<uint32_t>(kCliFlagBreak);
  if (result != 0) {
    if (result == static_cast<int>(kModelNoAnswer))
      LogPrintf(12, "Invalid IP address.\r\n");
    else if (result == static_cast<int>(kModelCancelled))
      LogPrintf(12, "discoverhost command cancelled.\r\n");
    else
      LogPrintf(12, "discoverhost command failed.\r\n");
  }
  // Every host found keeps a profile of its own.
  delete profile;
  if (result == 0 || result == static_cast<int>(kModelCancelled)) RefreshHostList(true);
  return result;
}
