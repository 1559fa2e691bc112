// The one-shot command line's options: the host they name, the target type
// and one target of that type.
#include "CmdLineParser.h"

#include "CliConsole.h"
#include "CliMgmt.h"
#include "CliModelWalk.h"
#include "CliStatus.h"
#include "CmdSettingsObj.h"
#include "DataContainer.h"
#include "DataObject.h"
#include "Function.h"
#include "Host.h"
#include "Ndis.h"
#include "PhysicalAdapter.h"
#include "PasswordSource.h"
#include "PhysicalPort.h"
#include "Storage.h"
#include "Utility.h"
#include "Team.h"
#include "VirNic.h"

#include <algorithm>
#include <cstdlib>

namespace {

typedef TslyStringT<char> CmdLineParserString;

bool Same(const CmdLineParserString& a, const char* b) { return a.CompareNoCase(b) == 0; }

// The finders' walk: the connected hosts in order, their adapters, ports,
// functions and each function's NIC, FCoE (with its VN ports) and iSCSI
// devices, every list a copy. The first object of class T whose text (its
// getter answers 0) equals the value, ignoring case, wins.
template <class T, class Get>
T* Matching(DataObject* object, const CmdLineParserString& value, Get get) {
  T* typed = dynamic_cast<T*>(object);
  CmdLineParserString text;
  if (typed == nullptr || get(*typed, text) != 0 || !Same(text, value)) return nullptr;
  return typed;
}

template <class T, class Get>
DataObject* FindFirst(const CmdLineParserString& value, Get get) {
  for (Host* host : cliwalk::Hosts()) {
    for (PhysicalAdapter* adapter : cliwalk::Adapters(host)) {
      if (T* hit = Matching<T>(adapter, value, get)) return hit;
      for (PhysicalPort* port : cliwalk::Ports(adapter)) {
        if (T* hit = Matching<T>(port, value, get)) return hit;
        for (Function* function : cliwalk::Functions(port)) {
          if (T* hit = Matching<T>(function, value, get)) return hit;
          if (T* hit = Matching<T>(cliwalk::NdisOf(function), value, get)) return hit;
          if (FCoE* fcoe = cliwalk::FcoeOf(function)) {
            if (T* hit = Matching<T>(fcoe, value, get)) return hit;
            for (DataObject* vnPort : fcoe->GetVNPorts())
              if (T* hit = Matching<T>(vnPort, value, get)) return hit;
          }
          if (T* hit = Matching<T>(cliwalk::IscsiOf(function), value, get)) return hit;
        }
      }
    }
  }
  return nullptr;
}

// A member getter of a text as a finder's getter.
template <class T>
auto Member(uint32_t (T::*get)(CmdLineParserString&)) {
  return [get](T& object, CmdLineParserString& text) { return (object.*get)(text); };
}

uint32_t IscsiMac(iSCSI& device, CmdLineParserString& text) {
  IscsiDeviceInfo info;
  const uint32_t rc = device.GetISCSIInfo(info);
  if (rc == 0) text = info.MacAddress;
  return rc;
}

uint32_t FcoeMac(FCoE& device, CmdLineParserString& text) {
  FCoERInfo info;
  const uint32_t rc = device.GetFCoEInfo(info);
  if (rc == 0) text = info.MacAddress;
  return rc;
}

uint32_t FpmaMac(VNPort& port, CmdLineParserString& text) {
  VNPortRInfo info;
  const uint32_t rc = port.GetVNPortInfo(info);
  if (rc != 0) return rc;
  char digits[13] = {};
  gUtil.MacToHexString(info.FpmaMac, digits);
  text = digits;
  return 0;
}

DataObject* FindAdapterByBdf(const CmdLineParserString& v) { return FindFirst<PhysicalAdapter>(v, Member(&PhysicalAdapter::GetBusDevice)); }
DataObject* FindPortByBdf(const CmdLineParserString& v) { return FindFirst<PhysicalPort>(v, Member(&PhysicalPort::GetBDF)); }
DataObject* FindFunctionByBdf(const CmdLineParserString& v) { return FindFirst<Function>(v, Member(&Function::GetBDF)); }
DataObject* FindNdisByBdf(const CmdLineParserString& v) { return FindFirst<Ndis>(v, Member(&Ndis::GetBDF)); }
DataObject* FindFcoeByBdf(const CmdLineParserString& v) { return FindFirst<FCoE>(v, Member(&FCoE::GetBDF)); }
DataObject* FindIscsiByBdf(const CmdLineParserString& v) { return FindFirst<iSCSI>(v, Member(&iSCSI::GetBDF)); }
DataObject* FindFunctionByMac(const CmdLineParserString& v) { return FindFirst<Function>(v, Member(&Function::GetMACAddress)); }
DataObject* FindNdisByMac(const CmdLineParserString& v) { return FindFirst<Ndis>(v, Member(&Ndis::GetMACAddress)); }
DataObject* FindIscsiByMac(const CmdLineParserString& v) { return FindFirst<iSCSI>(v, IscsiMac); }
DataObject* FindFcoeByMac(const CmdLineParserString& v) { return FindFirst<FCoE>(v, FcoeMac); }
DataObject* FindVnPortByMac(const CmdLineParserString& v) { return FindFirst<VNPort>(v, FpmaMac); }

// Any kind that devcon lists, in the order of its listing: the first kind
// with a match wins.
DataObject* FindAnyByMac(const CmdLineParserString& v) {
  for (auto finder : {FindNdisByMac, FindFcoeByMac, FindIscsiByMac, FindFunctionByMac})
    if (DataObject* found = finder(v)) return found;
  return nullptr;
}
DataObject* FindAnyByBdf(const CmdLineParserString& v) {
  for (auto finder : {FindAdapterByBdf, FindPortByBdf, FindFunctionByBdf, FindNdisByBdf, FindFcoeByBdf, FindIscsiByBdf})
    if (DataObject* found = finder(v)) return found;
  return nullptr;
}

typedef DataObject* (*Finder)(const CmdLineParserString& value);

// The kinds searched for a target type, in order; the first kind with a
// match wins.
struct TypeFinders {
  int32_t type;
  Finder finders[6];
};

constexpr TypeFinders kMacFinders[] = {
    {kCliTargetDevcon, {FindAnyByMac}},
    {kCliTargetNdis, {FindNdisByMac}},
    {kCliTargetVbd, {FindFunctionByMac}},
    {kCliTargetIscsi, {FindIscsiByMac}},
    {kCliTargetFcoe, {FindFcoeByMac}},
    {kCliTargetFcPort, {FindVnPortByMac}},
};

constexpr TypeFinders kBdfFinders[] = {
    {kCliTargetDevcon, {FindAnyByBdf}},
    {kCliTargetNdis, {FindNdisByBdf}},
    {kCliTargetVbd, {FindFunctionByBdf}},
    {kCliTargetIscsi, {FindIscsiByBdf}},
    {kCliTargetFcoe, {FindFcoeByBdf}},
    {kCliTargetAdapter, {FindAdapterByBdf}},
    {kCliTargetPort, {FindPortByBdf}},
};

template <size_t N>
const TypeFinders* FindersOf(const TypeFinders (&table)[N], int32_t type) {
  for (const TypeFinders& row : table)
    if (row.type == type) return &row;
  return nullptr;
}

DataObject* Search(const TypeFinders& row, const CmdLineParserString& value) {
  for (Finder finder : row.finders) {
    if (finder == nullptr) break;
    if (DataObject* found = finder(value)) return found;
  }
  return nullptr;
}

// The -t keywords in the order they are looked for; "system" is looked for
// on its own afterwards.
struct TypeKeyword {
  const char* word;
  int32_t type;
};

constexpr TypeKeyword kTypeKeywords[] = {
    {"devcon", kCliTargetDevcon},       {"ndis", kCliTargetNdis},
    {"l2nic", kCliTargetNdis},          {"vbd", kCliTargetVbd},
    {"iscsi", kCliTargetIscsi},         {"iscsiportal", kCliTargetIscsiPortal},
    {"fcoe", kCliTargetFcoe},           {"fcport", kCliTargetFcPort},
    {"iscsitargets", kCliTargetIscsiTarget}, {"fcoetargets", kCliTargetFcoeTarget},
    {"phyadapters", kCliTargetAdapter}, {"phyports", kCliTargetPort},
    {"hosts", kCliTargetHost},          {"luns", kCliTargetLun},
    {"team", kCliTargetTeam},           {"vnic", kCliTargetVnic},
};

// The name SelectByName compares for the listed object of a type; false
// for a type whose objects have no name to select by.
bool NameOfListed(int32_t type, DataObject* object, CmdLineParserString& name) {
  if (type == kCliTargetHost) {
    Host* host = dynamic_cast<Host*>(object);
    return host != nullptr && host->GetHostName(name) == 0;
  }
  if (type == kCliTargetTeam || type == kCliTargetTeamview) {
    Team* team = dynamic_cast<Team*>(object);
    return team != nullptr && team->GetTeamName(name) == 0;
  }
  if (type == kCliTargetVnic) {
    VirNic* vnic = dynamic_cast<VirNic*>(object);
    return vnic != nullptr && vnic->GetName(name) == 0;
  }
  if (type == kCliTargetIscsiTarget) {
    iSCSITarget* target = dynamic_cast<iSCSITarget*>(object);
    return target != nullptr && target->GetTargetName(name) == 0;
  }
  // Every other type finds nothing.
  return false;
}

}  // namespace

CmdLineParser::CmdLineParser(const CmdArgs& args) : mArgs(args) {}

CmdLineParser::~CmdLineParser() = default;

int CmdLineParser::FindOptionPair(const char* option, const char* value) const {
  if (option != nullptr && option[0] != '\0') return ::FindOptionPair(mArgs, option, value);
  for (size_t i = 0; i < mArgs.size(); ++i)
    if (Same(mArgs[i], value)) return static_cast<int>(i);
  return -1;
}

bool CmdLineParser::FindOptionValues(const char* option, std::vector<CmdLineParserString>& values,
                                     std::vector<int>& indexes) const {
  values.clear();
  indexes.clear();
  for (size_t i = 0; i + 1 < mArgs.size(); ++i) {
    if (!Same(mArgs[i], option)) continue;
    values.push_back(mArgs[i + 1]);
    indexes.push_back(static_cast<int>(i));
  }
  return !values.empty();
}

void CmdLineParser::Consume(int index, int count) {
  if (index < 0 || static_cast<size_t>(index) >= mArgs.size()) return;
  const size_t end = std::min(mArgs.size(), static_cast<size_t>(index) + static_cast<size_t>(count));
  mArgs.erase(mArgs.begin() + index, mArgs.begin() + static_cast<long>(end));
}

bool CmdLineParser::TakeOptionValue(const char* option, const char* missing, CmdLineParserString& value,
                                    bool& failed) {
  failed = false;
  const int at = FindOptionPair("", option);
  if (at < 0) return false;
  if (static_cast<size_t>(at) + 1 >= mArgs.size()) {
    if (missing != nullptr) LogPrintf(kColourError, "%s", missing);
    failed = true;
    return false;
  }
  value = mArgs[static_cast<size_t>(at) + 1];
  Consume(at, 2);
  return true;
}

int32_t CmdLineParser::Parse() {
  mTargetType = kCliTargetHost;
  int32_t status = 0;
  if (!ParseHostOptions(status)) return status;
  ParseTargetType();
  int at = FindOptionPair("-f", "mac");
  if (at >= 0) return SelectByMac(at);
  at = FindOptionPair("-f", "bdf");
  if (at >= 0) return SelectByBdf(at);
  at = FindOptionPair("-f", "name");
  if (at >= 0) return SelectByName(at);
  return 0;
}

bool CmdLineParser::ParseHostOptions(int32_t& status) {
  status = 0;
  CmdLineParserString hostName("localhost"), userName, password, authMethod("basic"), caPath, word;
  uint32_t port = 5985, connType = kConnTypeLocal;
  bool persist = false, failed = false, namedHost = false, connected = false;

  if (TakeOptionValue("-r", "IP parameter is missing!\r\n", hostName, failed)) {
    namedHost = true;
    for (Host* host : cliwalk::Hosts())
      if (host->IsNamed(hostName)) connected = true;
  }
  if (failed) return false;
  const bool newHost = namedHost && !connected;

  if (!TakeOptionValue("-u", "User name parameter is missing!\r\n", userName, failed)) {
    if (failed) return false;
    if (newHost) {
      LogPrintf(kColourError, "User name option is missing!\r\n");
      return false;
    }
  }
  const bool givenPassword = TakeOptionValue("-p", "Password parameter is missing!\r\n", password, failed);
  if (failed) return false;
  // The password can come from a file of this user's own or from standard
  // input instead, where other users cannot see it.
  CmdLineParserString passwordSource;
  const bool fromSource =
      TakeOptionValue("-pfile", "Password file parameter is missing!\r\n", passwordSource, failed);
  if (failed) return false;
  if (givenPassword && fromSource) {
    LogPrintf(kColourError, "Only one of -p and -pfile may be given!\r\n");
    return false;
  }
  if (fromSource && !ReadPasswordSource(passwordSource, password)) return false;
  if (!givenPassword && !fromSource && newHost) {
    LogPrintf(kColourError, "Password option is missing!\r\n");
    return false;
  }
  if (TakeOptionValue("-n", "Port parameter is missing!\r\n", word, failed))
    port = static_cast<uint32_t>(std::strtoul(word.GetString(), nullptr, 10));
  if (failed) return false;
  if (TakeOptionValue("-a", "Authentication parameter is missing!\r\n", authMethod, failed) &&
      !Same(authMethod, "basic") && !Same(authMethod, "digest")) {
    LogPrintf(kColourError, "Authentication parameter is invalid!\r\n");
    return false;
  }
  if (failed) return false;
  // "local" is the local road; "wmi", "cimxml", "WSMan", "rpc" and any
  // other word name the remote agent.
  if (TakeOptionValue("-protocol", "Protocol parameter is missing!\r\n", word, failed))
    connType = Same(word, "local") ? kConnTypeLocal : kConnTypeRemote;
  if (failed) return false;
  const int persistAt = FindOptionPair("", "-persist");
  if (persistAt >= 0) {
    persist = true;
    Consume(persistAt, 1);
  }
  TakeOptionValue("-capath", "Capath parameter is missing!\r\n", caPath, failed);
  if (failed) return false;

  if ((Same(hostName, "localhost") && userName.IsEmpty() && password.IsEmpty()) || hostName.IsEmpty() ||
      connected)
    return SelectFirstOfType(kCliTargetHost);

  std::unique_ptr<CmdSettingsObj> profile(new CmdSettingsObj(hostName, port, "", userName, password, connType,
                                                             persist, authMethod, caPath));
  const uint32_t rc = DataContainer::GetInstance()->ConnectHost(profile.get(), true, false, nullptr);
  switch (rc) {
    case 0:
      mpProfile = std::move(profile);
      return SelectFirstOfType(kCliTargetHost);
    case 121:
      LogPrintf(kColourError, "The host %s is already added.\r\n", profile->GetHostName());
      return SelectFirstOfType(kCliTargetHost);
    case kContainerSameHost:
      ReportSameHost(profile.get());
      break;
    case 19:
      LogPrintf(kColourError, "Unable to get hostname from %s.\r\n", profile->GetHostName());
      break;
    case 2:
      LogPrintf(kColourError,
                "Unable to establish communication to host %s. Please check network communication.\r\n",
                profile->GetHostName());
      break;
    case kContainerReplyRefused:
      ReportRefusedReply(profile.get());
      break;
    default:
      LogPrintf(kColourError, "addhost command failed.\r\n");
      break;
  }
  // The command must not run: it would apply to a host other than the one
  // the options name. The connection's own status ends the run.
  status = static_cast<int32_t>(rc);
  return false;
}

void CmdLineParser::ParseTargetType() {
  for (const TypeKeyword& keyword : kTypeKeywords) {
    const int at = FindOptionPair("-t", keyword.word);
    if (at < 0) continue;
    Consume(at, 2);
    mTargetType = keyword.type;
    break;
  }
  const int system = FindOptionPair("-t", "system");
  if (system >= 0) {
    Consume(system, 2);
    mTargetType = kCliTargetSystem;
  }
  if (mTargetType == kCliTargetHost) return;
  SelectFirstOfType(mTargetType);
}

bool CmdLineParser::SelectFirstOfType(int32_t type) {
  CliMgmt* ctx = CliMgmt::GetInstance();
  ctx->BuildTargetList(type, true);
  const std::vector<TargetItem> list = ctx->GetTargetList();
  if (list.empty()) return false;
  if (ctx->FindTargetItem(ctx->GetSelection(type)) >= 0) return false;
  ctx->SetSelection(type, list.front());
  return true;
}

void CmdLineParser::SelectFoundObject(DataObject* object) {
  Host* host = nullptr;
  CmdLineParserString hostName;
  if (object->GetHost(host) == 0 && host != nullptr) host->GetHostName(hostName);
  TargetItem item(hostName, CmdLineParserString());
  item.SetDataObject(object);
  CliMgmt* ctx = CliMgmt::GetInstance();
  // The listed item itself is stored: it carries its list build, so it never
  // stands for an object made by a later build.
  const int32_t at = ctx->FindTargetItem(item);
  const std::vector<TargetItem> list = ctx->GetTargetList();
  if (at >= 0 && static_cast<size_t>(at) < list.size()) item = list[static_cast<size_t>(at)];
  ctx->SetSelection(mTargetType, item);
}

int32_t CmdLineParser::SelectByMac(int at) {
  const TypeFinders* row = FindersOf(kMacFinders, mTargetType);
  if (row == nullptr) {
    LogPrintf(kColourError, "Specified device cannot be selected by mac address!\r\n");
    return kCliInvalidContext;
  }
  Consume(at, 2);
  std::vector<CmdLineParserString> values;
  std::vector<int> indexes;
  if (!FindOptionValues("-i", values, indexes) || values.size() != 1) return 0;
  Consume(indexes[0], 2);
  DataObject* found = Search(*row, values[0]);
  if (found == nullptr) {
    LogPrintf(kColourError, "Specified device not found!\r\n");
    return kCliInvalidContext;
  }
  SelectFoundObject(found);
  return 0;
}

int32_t CmdLineParser::SelectByBdf(int at) {
  Consume(at, 2);
  std::vector<CmdLineParserString> values;
  std::vector<int> indexes;
  if (!FindOptionValues("-i", values, indexes) || values.size() != 1) return 0;
  Consume(indexes[0], 2);
  const TypeFinders* row = FindersOf(kBdfFinders, mTargetType);
  if (row == nullptr) {
    LogPrintf(kColourError, "Specified target cannot be selected by BDF!\r\n");
    return kCliInvalidContext;
  }
  DataObject* found = Search(*row, values[0]);
  if (found != nullptr) {
    SelectFoundObject(found);
    return 0;
  }
  LogPrintf(kColourError, "Specified target not found!\r\n");
  LogPrintf(kColourError, "Invalid target selection!\r\n");
  return kCliInvalidContext;
}

int32_t CmdLineParser::SelectByName(int at) {
  Consume(at, 2);
  std::vector<CmdLineParserString> values;
  std::vector<int> indexes;
  if (!FindOptionValues("-i", values, indexes)) {
    LogPrintf(kColourError, "Target name is not specified!\r\n");
    return 0;
  }
  Consume(indexes[0], 2);
  if (values.size() != 1) return 0;
  if (SelectByNameOfType(values[0])) return 0;
  LogPrintf(kColourError, "Specified device not found!\r\n");
  return kCliDeviceNotFound;
}

bool CmdLineParser::SelectByNameOfType(const CmdLineParserString& name) {
  // Only the kinds whose objects carry a name of their own can be named.
  switch (mTargetType) {
    case kCliTargetHost:
    case kCliTargetTeam:
    case kCliTargetTeamview:
    case kCliTargetVnic:
    case kCliTargetIscsiTarget:
      return SelectItemByName(name);
    default:
      return false;
  }
}

bool CmdLineParser::SelectItemByName(const CmdLineParserString& name) {
  CliMgmt* ctx = CliMgmt::GetInstance();
  const std::vector<TargetItem> items = ctx->GetTargetList();
  for (const TargetItem& item : items) {
    CmdLineParserString listed;
    if (!NameOfListed(mTargetType, item.GetDataObject(), listed) || !Same(listed, name)) continue;
    ctx->SetSelection(ctx->GetTargetType(), item);
    return true;
  }
  return false;
}
