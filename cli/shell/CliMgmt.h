// The context of the command line utility: the current target type, the
// current target list (what the last list build found on the connected
// hosts) and one selected target per target type. Beside it the applicability
// test of the command processors and the recogniser of help words.
#ifndef VTDM_CLI_SHELL_CLI_MGMT_H
#define VTDM_CLI_SHELL_CLI_MGMT_H

#include "CliIds.h"
#include "CliSync.h"
#include "TargetItem.h"
#include "TslyString.h"

#include <cstdint>
#include <map>
#include <vector>

class DataObject;
class Host;
class Function;

class CliMgmt {
 public:
  virtual ~CliMgmt() = default;

  // The one context, created on first use; it lives until the process ends.
  static CliMgmt* GetInstance();

  CliTargetType GetTargetType() const { return mTargetType; }
  // A copy of the current target list.
  std::vector<TargetItem> GetTargetList() const { return mTargetList; }

  // Rebuilds the current list for a type from 4 to 19 (true); the refresh
  // flag reaches only the host list. Other types: false, nothing changes.
  bool BuildTargetList(CliTargetType type, bool refresh);
  // The position of the first listed item equal to the given one, or -1.
  int32_t FindTargetItem(const TargetItem& item);

  // The selection of a type; an empty item when there is none.
  TargetItem GetSelection(CliTargetType type);
  // Stores the item as the type's selection when an equal item is listed;
  // otherwise drops the type's selection and answers false.
  bool SetSelection(CliTargetType type, const TargetItem& item);
  bool ClearSelection(CliTargetType type);

  // Whether the current list holds an item whose second text is the given one.
  bool HasItemWithSecondText(const TslyStringT<char>& text);

 private:
  CliMgmt() = default;
  CliMgmt(const CliMgmt&) = delete;
  CliMgmt& operator=(const CliMgmt&) = delete;

  // The list builders (CliTargetLists.cpp): each clears the list, sets the
  // current type and walks the connected hosts.
  bool BuildTeamList();
  bool BuildDevconList();
  bool BuildTeamviewList();
  bool BuildNdisList();
  bool BuildVbdList();
  bool BuildIscsiList();
  bool BuildIscsiPortalList();
  bool BuildFcoeList();
  bool BuildFcPortList();
  bool BuildIscsiTargetList();
  bool BuildFcoeTargetList();
  bool BuildAdapterList();
  bool BuildPortList();
  bool BuildHostList(bool refresh);
  bool BuildLunList();
  bool BuildVnicList();
  // The storage subtrees of one function in the device view.
  void AppendFcoeTree(Host* host, const TslyStringT<char>& name, Function* function);
  void AppendIscsiTree(Host* host, const TslyStringT<char>& name, Function* function);

  // The frame shared by every builder but the host builder: starts the list
  // and calls walk(host, host name) for each host that is reachable after a
  // full re-read; stops at a user break.
  template <class Walk>
  bool BuildFrame(CliTargetType type, Walk walk);
  void StartList(CliTargetType type);
  // Appends the item of an object: the host's name, the given second text.
  void Append(const TslyStringT<char>& hostName, DataObject* object,
              const TslyStringT<char>& label = TslyStringT<char>());

  CliTargetType mTargetType = kCliTargetNone;
  std::map<int32_t, TargetItem> mSelectionMap;
  std::vector<TargetItem> mTargetList;
  CCriticalSectionPelorCli mCS;
  unsigned mBuild = 0;  // counts the builds; stamps the items of each

  static CliMgmt* mpData;
};

// Whether the connected hosts hold at least one object of the target type.
bool ObjectKindExists(CliTargetType type);

// "help", "/h", "/help", "-h", "-help", "/?" or "?", in any letter case.
bool IsHelpWord(const TslyStringT<char>& word);

#endif
