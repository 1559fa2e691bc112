// "cfg iSCSIMgmt" of the iSCSI device context: the device's parameter table
// (VLAN, MTU and the addresses of a Windows host; the iface files of a
// Linux host), shown whole or one parameter with its valid settings,
// changed one parameter at a time or one iface file at a time
// (IscsiIfaceEdit.cpp), each change written through the model as a changed
// copy of the configuration as loaded.
#ifndef VTDM_CLI_COMMANDS_ISCSI_MGMT_H
#define VTDM_CLI_COMMANDS_ISCSI_MGMT_H

#include <map>
#include <string>
#include <vector>

#include "BaseCategoryItem.h"
#include "DataObject.h"
#include "StorageRecords.h"
#include "TslyString.h"

class Host;
class iSCSI;

// Parameter ids; 3, 7 and 13 are not used.
enum IscsiMgmtParamId {
  kIscsiVlanId = 1,
  kIscsiIpv4Dhcp = 2,
  kIscsiIpv4Addr = 4,
  kIscsiIpv4Mask = 5,
  kIscsiIpv4Gateway = 6,
  kIscsiIpv6Dhcp = 8,
  kIscsiIpv6Pra = 9,
  kIscsiIpv6Addr = 10,
  kIscsiIpv6Pl = 11,
  kIscsiIpv6Dg = 12,
  kIscsiMtu = 14,
  kIscsiIfIpv4Dhcp = 15,
  kIscsiIfIpv4Addr = 16,
  kIscsiIfIpv6Dhcp = 17,
  kIscsiIfIpv6Addr = 18,
};

struct IscsiMgmtParamEntry {
  std::string label;
  std::string separator;
  std::string current;
  std::string validSetting;
  bool shown = false;
  bool readOnly = false;
};

class IscsiMgmt : public BaseCategoryItem {
 public:
  explicit IscsiMgmt(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override { return true; }

  // The selected HBA's login to a target and logout of one of its sessions
  // (IscsiLogin.cpp); the members below are not used.
  int Login(const std::vector<TslyStringT<char>>& args);
  int Logout(const std::vector<TslyStringT<char>>& args);

  // 0, or 6 when the host, the configuration or the host's system
  // information cannot be read.
  int LoadParams();
  int DisplayAllParams();
  // 0, or 2 for a name that is not shown.
  int DisplayParam(const TslyStringT<char>& name);
  // An indexed iface key of the Linux table shown in the same form
  // (IscsiMgmtIfaceParam.cpp): 0, or -1 for a name that is no listed key.
  int DisplayIfaceParam(const TslyStringT<char>& name);
  // A command line utility status: 0, 20, 23, 24, 29, 35, 36, 40, 1041 or
  // one of CommitConfig.
  int setIscsiParamInfo(const TslyStringT<char>& name, const TslyStringT<char>& value);
  // Adds (-a), edits (-e) or deletes (-d) an iface file; the offending
  // option or value goes to badOption or badValue.
  int editIFaceFile(const std::vector<TslyStringT<char>>& args, TslyStringT<char>& badOption,
                    TslyStringT<char>& badValue);
  // Writes the changed configuration: 0, 10, 1066 or 1067.
  int CommitConfig(const IscsiGeneralSettings& changed);
  void ShowParamLine(int id);
  void ShowParamDetail(int id);

 private:
  // A dotted mask whose leading run of ones is 8 to 32 bits long with only
  // zeros after it.
  static bool IsSubnetMask(const char* text);
  iSCSI* Device();
  Host* HostOfDevice();
  bool Windows() const { return sysInfo.OSType == kHostOSWindows; }
  bool Linux() const { return sysInfo.OSType == kHostOSLinux; }
  void FillEntries();
  void FillIfaceBlock(int id, const std::vector<std::string>& names);
  // Address tests against the host and the host's other iSCSI devices.
  bool IPv4InUse(uint32_t address);
  bool IPv6InUse(const uint8_t* address);
  // The iface file at position k of a name list in the copy, or null.
  IFaceFileSettings* IfaceAt(IscsiGeneralSettings& copy, const std::vector<std::string>& names, size_t k);

  std::map<int, IscsiMgmtParamEntry> params;
  std::map<unsigned, IscsiIPv6Address> ipv6Addresses;
  std::map<unsigned, IscsiIPv6Address> ipv6Gateways;
  std::vector<std::string> dhcp4Ifaces;
  std::vector<std::string> static4Ifaces;
  std::vector<std::string> dhcp6Ifaces;
  std::vector<std::string> static6Ifaces;
  bool privileged = false;
  bool bootDevice = false;
  bool supportedRelease = false;
  IscsiGeneralSettings config;
  bool flaggedIPv4 = false;
  bool flaggedIPv6 = false;
  OSVersionInfo sysInfo = {};
};

#endif
