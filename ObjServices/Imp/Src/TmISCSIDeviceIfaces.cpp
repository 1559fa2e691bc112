// The device's open-iscsi iface files: the per-key readers, the two listings,
// the DHCP-assigned subnet and gateway of the iSCSI host, and the creation,
// update and deletion of iface files, each change one iscsiadm command. An
// iface name is checked before it names a file or reaches a command.
#include "TmISCSIDeviceImp.h"

#include "TmRecordFields.h"

#include "SysRoot.h"
#include "TslyDebug.h"
#include "TslyUtils.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

using namespace tmstorage;

namespace {

// Reads, lists and changes the iface files that belong to this device. Reading goes through
// ReadIfaceKey straight to the files, while changes run iscsiadm with the arguments IfaceCmd
// builds. The listings keep files whose transport and owner match the device, and
// ClassifyIfaceAddress turns their address text into a record. Creation makes the file and its
// identifying keys first, then shares the update path, which writes numbers and names before the
// address.
constexpr U32 kIfacesCmdBufLen = 1024;

bool IsEmptyValue(const TslyString& v) { return v.IsEmpty() || v.CompareNoCase("<empty>") == 0; }

// A number in C notation; all ones when empty, "<empty>" or followed by other characters.
U32 NumberOf(const TslyString& v) {
  if (IsEmptyValue(v)) return kIscsiValueNotSet;
  char* end = nullptr;
  // strtoul reports overflow through errno but does not clear it on success, so an old error would
  // otherwise reject a good number.
  errno = 0;
  // Base 0 accepts prefixes: "0x10" is 16 and "010" is 8. Text such as "1500x" fails the end test
  // below.
  unsigned long n = strtoul(v.GetString(), &end, 0);
  if (end == v.GetString() || *end != '\0' || errno != 0) return kIscsiValueNotSet;
  return static_cast<U32>(n);
}

bool IfacesIsOffloadTransport(const char* t) {
  for (const char* o : {"kzx2i", "ozdi", "ozdr", "iser"})
    if (strcasecmp(t, o) == 0) return true;
  return false;
}

// The arguments stay separate strings, so a value containing spaces remains one argument.
std::vector<std::string> IfaceCmd(const TslyString& iface, std::initializer_list<std::string> more) {
  std::vector<std::string> argv = {"iscsiadm", "-m", "iface", "-I", iface.GetString()};
  argv.insert(argv.end(), more.begin(), more.end());
  return argv;
}

// "iscsiadm -m iface -I <iface> -o update -n <key> -v <value>".
bool UpdateKey(const TslyString& iface, const char* key, const std::string& value, std::string& out) {
  return RunIscsiadm(IfaceCmd(iface, {"-o", "update", "-n", key, "-v", value}), out, kIfacesCmdBufLen);
}

// The value passes through a signed int, so 0xFFFFFFFF is written as "-1" and not as 4294967295.
std::string Decimal(U32 v) { return std::to_string(static_cast<int>(v)); }

}  // namespace

// ---- Readers --------------------------------------------------------------------------

bool TmISCSIDeviceImp::ReadIfaceKey(const TslyString& iface, const char* key, TslyString& value) {
  // Emptied before any check, so callers may ignore the result and treat a missing key like an
  // empty one. It also lets them reuse one string for several keys.
  value.Empty();
  if (!TmUtility::IsIfaceName(iface.GetString())) return false;
  std::string file = std::string(m_PlatformInfo.IFaceDir.GetString()) + "/" + iface.GetString();
  char buf[512] = {};
  if (TmUtility::read_key_value(file.c_str(), key, buf, sizeof buf - 1, '=') != 1) {
    LINENO_LOG.Print(kLogDetail, "no %s in %s\n", key, file.c_str());
    return false;
  }
  value = buf;
  return true;
}

ErrorStatus TmISCSIDeviceImp::GetMTU(const TslyString& ifaceFileName, IFACE_FILE_INFO& info) {
  TslyString v;
  ReadIfaceKey(ifaceFileName, "iface.mtu", v);
  // An absent key leaves v empty, which NumberOf turns into kIscsiValueNotSet.
  info.MTU = NumberOf(v);
  return eOk;
}

ErrorStatus TmISCSIDeviceImp::GetIfaceVLANInfo(const TslyString& ifaceFileName, IFACE_FILE_INFO& info) {
  TslyString v;
  ReadIfaceKey(ifaceFileName, "iface.vlan_id", v);
  info.VLAN_ID = NumberOf(v);
  ReadIfaceKey(ifaceFileName, "iface.iface_num", v);
  info.IFACE_NUM = NumberOf(v);
  return eOk;
}

ErrorStatus TmISCSIDeviceImp::GetInitiatorName(const TslyString& ifaceFileName, IFACE_FILE_INFO& info) {
  TslyString v;
  ReadIfaceKey(ifaceFileName, "iface.initiatorname", v);
  info.InitiatorName = IsEmptyValue(v) ? TslyString() : v;
  return eOk;
}

ErrorStatus TmISCSIDeviceImp::GetIFaceGateWay(const TslyString& ifaceFileName, IFACE_FILE_INFO& info) {
  TslyString v;
  ReadIfaceKey(ifaceFileName, "iface.gateway", v);
  info.IPv4DefaultGateway = IsEmptyValue(v) ? TslyString() : v;
  return eOk;
}

int TmISCSIDeviceImp::GetPrefixLenFromIface(const TslyString& ifaceFileName) {
  TslyString address;
  if (!ReadIfaceKey(ifaceFileName, "iface.ipaddress", address)) return -1;
  int slash = address.Find('/');
  if (slash != -1) return atoi(address.GetString() + slash + 1);
  TslyString mask;
  int len = 0;
  if (IsSupportedLinuxDistro() && ReadIfaceKey(ifaceFileName, "iface.subnet_mask", mask) &&
      SubnetMaskToPrefixlen(mask.GetString(), len))
    return len;
  return 0;
}

ErrorStatus TmISCSIDeviceImp::GetDHCPGatewaySubnet(IFACE_FILE_INFO& info) {
  SHELL_COMMAND cmd = Iscsiadm({"-m", "host", "-H", m_MACAddr.GetString(), "-P", "1"});
  cmd.readsOnly = true;
  cmd.Grep("Host Number", false);
  CmdOutput out(512);
  if (!RunsWithOutput(cmd, out) || strncmp(out.text(), "iscsiadm:", 9) == 0) return eFailed;
  // The number is taken after the last colon, so "Host Number: 5" gives 5.
  const char* colon = strrchr(out.text(), ':');
  if (colon == nullptr) return eFailed;
  const int host = atoi(colon + 1);
  // The iSCSI host's attribute files, read as they are.
  TslyString* fields[] = {&info.IPv4SubnetMask, &info.IPv4DefaultGateway};
  const char* files[] = {"subnet", "gateway"};
  for (int i = 0; i < 2; ++i) {
    TslyString path;
    path.Format("/sys/class/iscsi_host/host%d/device/%s", host, files[i]);
    std::string text;
    // The subnet comes first, so a failure on the gateway file leaves the subnet mask already
    // filled in.
    if (!vtdm::ReadFile(vtdm::RootPath(path.GetString()), text)) return eFailedToOpenObjectInThePath;
    // The last character is dropped without being looked at, as sysfs text normally ends with a
    // line feed.
    if (!text.empty()) text.pop_back();
    *fields[i] = text.c_str();
  }
  return eOk;
}

// ---- Listings -------------------------------------------------------------------------

void TmISCSIDeviceImp::ClassifyIfaceAddress(const TslyString& iface, const TslyString& value, bool cidr,
                                            IFACE_FILE_INFO& info) {
  TslyString a = value;
  int slash = a.Find('/', 1);
  if (slash > 0) a = a.Left(slash);
  info.IPCategory = kUNSPECIFIED;
  // An all-zero address stands for DHCP, the same form WriteIfaceAddress writes. The dotted form
  // marks IPv4 and the others IPv6.
  if (a == "0.0.0.0" || a == "::" || a == "0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0") {
    info.IPCategory = kDHCP;
    info.isIPv4 = a == "0.0.0.0";
    info.IPv6Address.prefixlen = kIscsiValueNotSet;
    return;
  }
  const int p = cidr ? GetPrefixLenFromIface(iface) : -1;
  U32 v4 = 0;
  U8 v6[16];
  if (IPv4StrToNum(a.GetString(), v4)) {
    info.IPv4Address = a;
    info.IPv4SubnetMask = p == -1 ? TslyString("255.255.255.255") : PrefixlenToSubnetMask(p, true);
    info.isIPv4 = true;
    info.IPCategory = kSTATIC;
  } else if (IPv6StrToNum(a.GetString(), v6)) {
    info.IPv6Address.address = a;
    info.IPv6Address.prefixlen = static_cast<U32>(p);
    info.isIPv4 = false;
    info.IPCategory = kSTATIC;
  }
}

bool TmISCSIDeviceImp::IsDeviceIface(const TslyString& iface, const TslyString& suffix) {
  TslyString transport, owner;
  if (!ReadIfaceKey(iface, "iface.transport_name", transport)) {
    LINENO_LOG.Print(kLogProgress, "iface %s has no iface.transport_name\n", iface.GetString());
    return false;
  }
  if (!IfacesIsOffloadTransport(transport.GetString())) return false;
  // Ownership is tried by MAC address first and then by network interface name, both without
  // regard to case. Either match is enough, but the offload transport is required in both cases.
  if (ReadIfaceKey(iface, "iface.hwaddress", owner) && owner.CompareNoCase(m_MACAddr.GetString()) == 0) return true;
  return ReadIfaceKey(iface, "iface.net_ifacename", owner) && owner.CompareNoCase(suffix.GetString()) == 0;
}

ErrorStatus TmISCSIDeviceImp::ListDeviceIfaces(std::list<TslyString>& ifaces) {
  TslyString suffix;
  if (!DeviceInterfaceSuffix(suffix)) return eFailed;
  std::list<TslyString> files;
  if (TmUtility::EnumerateDirectories(m_PlatformInfo.IFaceDir.GetString(), kRegularFile, files) != 0) return eFailed;
  for (const TslyString& f : files) {
    TslyString address;
    // A file without a readable address key is left out even when it belongs to the device.
    if (IsDeviceIface(f, suffix) && ReadIfaceKey(f, "iface.ipaddress", address)) ifaces.push_back(f);
  }
  return eOk;
}

ErrorStatus TmISCSIDeviceImp::GetiFaceFileInfo(std::vector<_Vt_ISCSI_IFACE_INFO>& vecIfaceInfo) {
  std::list<TslyString> ifaces;
  if (ListDeviceIfaces(ifaces) != eOk) return eFailed;
  for (const TslyString& f : ifaces) {
    _Vt_ISCSI_IFACE_INFO i;
    i.ifaceFileName = f;
    // Entries are appended; what the caller's vector already holds stays in front of them. The
    // same goes for the extended listing.
    vecIfaceInfo.push_back(i);
  }
  return eOk;
}

ErrorStatus TmISCSIDeviceImp::GetiFaceFileInfoEx(std::vector<IFACE_FILE_INFO_EX>& vecIfaceInfoEx) {
  std::list<TslyString> ifaces;
  if (ListDeviceIfaces(ifaces) != eOk) return eFailed;
  const bool cidr = IsSupportedCidr();
  for (const TslyString& f : ifaces) {
    IFACE_FILE_INFO_EX e;
    e.IFaceFileName = f;
    TslyString address;
    // The listing has already read this key once, but it returns names only, so the value is read
    // again.
    ReadIfaceKey(f, "iface.ipaddress", address);
    ClassifyIfaceAddress(f, address, cidr, e.IFaceFileInfo);
    if (IsSupportedLinuxDistro()) {
      GetIfaceVLANInfo(f, e.IFaceFileInfo);
      GetInitiatorName(f, e.IFaceFileInfo);
      GetMTU(f, e.IFaceFileInfo);
    }
    vecIfaceInfoEx.push_back(e);
  }
  return eOk;
}

// ---- Writers --------------------------------------------------------------------------

ErrorStatus TmISCSIDeviceImp::IScsiAdmUpdateIpAddr(const TslyString& ifaceFileName, const TslyString& ip,
                                                   int prefixLen) {
  if (!TmUtility::IsIfaceName(ifaceFileName.GetString())) return eFailed;
  std::string value = ip.GetString();
  // Lengths of 0 and -1 add nothing. "fe80::1" with 64 becomes "fe80::1/64".
  if (prefixLen > 0) value += "/" + std::to_string(prefixLen);
  std::string out;
  if (UpdateKey(ifaceFileName, "iface.ipaddress", value, out)) return eOk;
  return GetErrFromIscsiadmMsg(out.c_str(), false);
}

ErrorStatus TmISCSIDeviceImp::DeleteIFaceFile(const TslyString& iFaceFile) {
  if (!TmUtility::IsIfaceName(iFaceFile.GetString())) return eFailed;
  std::string out;
  if (RunIscsiadm(IfaceCmd(iFaceFile, {"-o", "delete"}), out, kIfacesCmdBufLen)) return eOk;
  return GetErrFromIscsiadmMsg(out.c_str(), false);
}

// The address step of a record: its address and prefix length as they are to be written.
ErrorStatus TmISCSIDeviceImp::WriteIfaceAddress(const TslyString& iface, const IFACE_FILE_INFO& info, bool cidr) {
  if (info.IPCategory == kDHCP) return IScsiAdmUpdateIpAddr(iface, info.isIPv4 ? "0.0.0.0" : "::", 0);
  // A record with no address category, or a static one with an empty address, leaves the stored
  // address alone and counts as success.
  if (info.IPCategory != kSTATIC) return eOk;
  const TslyString& address = info.isIPv4 ? info.IPv4Address : info.IPv6Address.address;
  if (address.IsEmpty()) return eOk;
  int prefix = 0;
  if (cidr && info.isIPv4) SubnetMaskToPrefixlen(info.IPv4SubnetMask.GetString(), prefix);
  // A length of all ones becomes -1 here, so an unset length adds no suffix.
  if (cidr && !info.isIPv4) prefix = static_cast<int>(info.IPv6Address.prefixlen);
  return IScsiAdmUpdateIpAddr(iface, address, prefix);
}

ErrorStatus TmISCSIDeviceImp::CreateIFaceFile(const TslyString& iFaceFile, const IFACE_FILE_INFO& info) {
  if (!TmUtility::IsIfaceName(iFaceFile.GetString())) return eFailed;
  const bool cidr = IsSupportedCidr();
  std::string out;
  // The file must exist before its keys can be updated, so this command comes first.
  if (!RunIscsiadm(IfaceCmd(iFaceFile, {"-o", "new"}), out, kIfacesCmdBufLen)) return eFailed;
  TslyString mac = m_MACAddr;
  // The lower-case form still matches in IsDeviceIface, which ignores case when it compares the
  // MAC address.
  mac.MakeLower();
  if (!UpdateKey(iFaceFile, "iface.transport_name",
                 FieldText(m_AdaptEx.driver_name, sizeof m_AdaptEx.driver_name).GetString(), out) ||
      !UpdateKey(iFaceFile, "iface.hwaddress", mac.GetString(), out))
    return eFailed;
  // A record without an address category ends here, so its MTU, VLAN id and initiator name are not
  // written either.
  if (info.IPCategory == kUNSPECIFIED) return eOk;
  // The address is written here and once more by the update.
  ErrorStatus rc = WriteIfaceAddress(iFaceFile, info, cidr);
  if (rc != eOk) return rc;
  // The update writes those values only when the record's state is kCreated or kUpdated;
  // SetGeneralCfgInfo comes here with kCreated.
  return UpdateIFaceFile(iFaceFile, info);
}

ErrorStatus TmISCSIDeviceImp::ApplyMtu(const TslyString& iFaceFile, U32 mtu, bool toPort) {
  std::string out;
  ErrorStatus status = eOk;
  if (!UpdateKey(iFaceFile, "iface.mtu", Decimal(mtu), out)) {
    status = GetErrFromIscsiadmMsg(out.c_str(), true);
    // Only a plain failure stops here. Another status, such as a needed logout, is kept while the
    // port is still handled, and is returned at the end.
    if (status == eFailed) return status;
  }
  if (!toPort) return status;
  // The network interface the device's id names takes the MTU at once and in
  // the distribution's interface files.
  int at = -1;
  // Finds the last "iscsi_" in the id, because the interface name follows it; the 6 below is the
  // length of that mark. An id ending in "iscsi_eth0" gives "eth0".
  for (int i = msId.Find("iscsi_"); i != -1; i = msId.Find("iscsi_", i + 1)) at = i;
  if (at != -1) {
    TslyString name = msId.Mid(static_cast<size_t>(at + 6), std::string::npos);
    name.Trim();
    // The name goes into a command and two file paths, so it has to pass the name check first.
    if (TmUtility::IsIfaceName(name.GetString())) {
      SHELL_COMMAND ifconfig;
      ifconfig.argv = {"ifconfig", name.GetString(), "mtu", Decimal(mtu)};
      ifconfig.mergeStderr = true;
      CmdOutput o(kIfacesCmdBufLen);
      Run(ifconfig, o);
      // A failure here is logged but does not change the status, which reflects the iface file
      // alone.
      if (!o.ok) LINENO_LOG.Print(kLogFailure, "%s failed: %s\n", ifconfig.Text().GetString(), o.text());
      for (const char* form : {"/etc/sysconfig/network-scripts/ifcfg-%s", "/etc/sysconfig/network-scripts/ifcfg-Auto_%s"}) {
        TslyString file;
        file.Format(form, name.GetString());
        KEY_PAIR_INFO pair;
        pair.Key = "MTU";
        pair.Value = Decimal(mtu).c_str();
        // A configuration file that does not exist is not created.
        if (FileExists(vtdm::RootPath(file.GetString()).c_str()))
          TmUtility::write_key_value(file, pair, '=', false, true);
      }
    }
  }
  return status;
}

ErrorStatus TmISCSIDeviceImp::UpdateIFaceFile(const TslyString& iFaceFile, const IFACE_FILE_INFO& info) {
  if (!TmUtility::IsIfaceName(iFaceFile.GetString())) return eFailed;
  const bool cidr = IsSupportedCidr();
  const eISCSI_IFACE_FILE_STATE s = info.ModifiedState;
  if (IsSupportedLinuxDistro() && (s == kUpdated || s == kCreated)) {
    IFACE_FILE_INFO now;
    // For a new file there is nothing to compare with, so the current values are not read and
    // differs ignores them.
    if (s == kUpdated) {
      GetIfaceVLANInfo(iFaceFile, now);
      GetInitiatorName(iFaceFile, now);
      GetMTU(iFaceFile, now);
    }
    // A value of kIscsiValueNotSet means no request and is not written. For an existing file 9000
    // against 1500 is a change and 1500 against 1500 is not; a new file takes the value either
    // way.
    auto differs = [s](U32 wanted, U32 current) {
      return wanted != kIscsiValueNotSet && (s == kCreated || wanted != current);
    };
    std::string out;
    // A new iface file gets its record's MTU (1500 unless one was asked
    // for) while the port's network interface keeps the MTU its
    // administrator gave it; only a changed MTU of an existing iface file
    // reaches the port.
    if (differs(info.MTU, now.MTU)) {
      ErrorStatus rc = ApplyMtu(iFaceFile, info.MTU, s == kUpdated);
      // A status such as a needed logout also ends the update here, before the VLAN id, the name
      // and the address are written.
      if (rc != eOk) return rc;
    }
    const struct {
      const char* key;
      U32 wanted, current;
    } numbers[] = {{"iface.vlan_id", info.VLAN_ID, now.VLAN_ID}, {"iface.iface_num", info.IFACE_NUM, now.IFACE_NUM}};
    // The first key that cannot be written ends the update; those written before it stay.
    for (const auto& n : numbers)
      if (differs(n.wanted, n.current) && !UpdateKey(iFaceFile, n.key, Decimal(n.wanted), out))
        return GetErrFromIscsiadmMsg(out.c_str(), true);
    // An empty name means no change, so a stored initiator name cannot be cleared this way.
    if (!info.InitiatorName.IsEmpty() && (s == kCreated || !(info.InitiatorName == now.InitiatorName)) &&
        !UpdateKey(iFaceFile, "iface.initiatorname", info.InitiatorName.GetString(), out))
      return GetErrFromIscsiadmMsg(out.c_str(), true);
    TslyString mask;
    int len = 0;
    // GetPrefixLenFromIface falls back to this key when the address has no "/". A mask that
    // converts to a length above 0 is blanked here, and the address step below writes the new
    // length when CIDR is supported. The result of the blanking is not checked.
    if (s == kUpdated && ReadIfaceKey(iFaceFile, "iface.subnet_mask", mask) &&
        SubnetMaskToPrefixlen(mask.GetString(), len) && len > 0)
      UpdateKey(iFaceFile, "iface.subnet_mask", "", out);
  }
  // The address comes last and runs for every state, also where the block above was skipped; its
  // status becomes the method's result.
  ErrorStatus rc = WriteIfaceAddress(iFaceFile, info, cidr);
  if (rc != eOk)
    LINENO_LOG.Print(kLogFailure, "UpdateIFaceFile: the address of %s was not written (%d)\n", iFaceFile.GetString(),
                     static_cast<int>(rc));
  return rc;
}
