// The context: the current target type and list, the selections, and the
// recogniser of help words.
#include "CliMgmt.h"

#include <cstring>
#include <strings.h>

CliMgmt* CliMgmt::mpData = nullptr;

CliMgmt* CliMgmt::GetInstance() {
  // Created once on the main thread at start-up, before any other thread runs.
  if (mpData == nullptr) mpData = new CliMgmt();
  return mpData;
}

bool CliMgmt::BuildTargetList(CliTargetType type, bool refresh) {
  ScopedLock lock(&mCS);
  switch (type) {
    case kCliTargetTeam: return BuildTeamList();
    case kCliTargetDevcon: return BuildDevconList();
    case kCliTargetTeamview: return BuildTeamviewList();
    case kCliTargetNdis: return BuildNdisList();
    case kCliTargetVbd: return BuildVbdList();
    case kCliTargetIscsi: return BuildIscsiList();
    case kCliTargetIscsiPortal: return BuildIscsiPortalList();
    case kCliTargetFcoe: return BuildFcoeList();
    case kCliTargetFcPort: return BuildFcPortList();
    case kCliTargetIscsiTarget: return BuildIscsiTargetList();
    case kCliTargetFcoeTarget: return BuildFcoeTargetList();
    case kCliTargetAdapter: return BuildAdapterList();
    case kCliTargetPort: return BuildPortList();
    case kCliTargetHost: return BuildHostList(refresh);
    case kCliTargetLun: return BuildLunList();
    case kCliTargetVnic: return BuildVnicList();
    default: return false;
  }
}

int32_t CliMgmt::FindTargetItem(const TargetItem& item) {
  std::vector<TargetItem> list;
  {
    ScopedLock lock(&mCS);
    list = mTargetList;
  }
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == item) return static_cast<int32_t>(i);
  return -1;
}

TargetItem CliMgmt::GetSelection(CliTargetType type) {
  ScopedLock lock(&mCS);
  if (type == kCliTargetNone) return TargetItem();
  const auto found = mSelectionMap.find(type);
  return found != mSelectionMap.end() ? found->second : TargetItem();
}

bool CliMgmt::SetSelection(CliTargetType type, const TargetItem& item) {
  ScopedLock lock(&mCS);
  if (type == kCliTargetNone) return false;
  for (const TargetItem& listed : mTargetList)
    if (listed == item) {
      mSelectionMap[type] = item;
      return true;
    }
  mSelectionMap.erase(type);
  return false;
}

bool CliMgmt::ClearSelection(CliTargetType type) {
  ScopedLock lock(&mCS);
  if (type == kCliTargetNone) return false;
  mSelectionMap.erase(type);
  return true;
}

bool CliMgmt::HasItemWithSecondText(const TslyStringT<char>& text) {
  ScopedLock lock(&mCS);
  for (const TargetItem& listed : mTargetList)
    if (listed.GetLabel() == text) return true;
  return false;
}

void CliMgmt::StartList(CliTargetType type) {
  mTargetList.clear();
  mTargetType = type;
  ++mBuild;
}

void CliMgmt::Append(const TslyStringT<char>& hostName, DataObject* object, const TslyStringT<char>& label) {
  TargetItem item(hostName, label);
  item.SetDataObject(object);
  item.SetBuild(mBuild);
  mTargetList.push_back(item);
}

bool IsHelpWord(const TslyStringT<char>& word) {
  static const char* const kWords[] = {"help", "/h", "/help", "-h", "-help", "/?", "?"};
  for (const char* help : kWords)
    if (word.GetLength() == static_cast<int>(strlen(help)) && strncasecmp(word.GetString(), help, strlen(help)) == 0)
      return true;
  return false;
}
