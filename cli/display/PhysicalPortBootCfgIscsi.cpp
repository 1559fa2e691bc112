// The iSCSI boot configuration file: root iSCSIBootConfiguration, the
// version element, then the sections iSCSIGeneral, IscsiInitiator (ports
// with the option ROM's boot configuration), IscsiTarget, IscsiSecTarget and
// IscsiMPIO (not on Zr4 ports). A Zr4 adapter gives several fields a second
// meaning, so its general section has words of its own.
#include "PhysicalPortBootCfgCxtInfo.h"

#include "CliDebugLog.h"
#include "CliStatus.h"
#include "ConfigApplyStatus.h"
#include "Host.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"
#include "PortBootCfgCommon.h"
#include "Utility.h"

#include <cstring>
#include <strings.h>

using namespace boot_cfg;

namespace {

// Saves a port's iSCSI boot configuration to an XML file and restores it. A restore copies the
// current configuration, has IscsiRestore apply the file element by element, and commits the copy
// once if no element was refused. The save writes the same elements from the port's configuration,
// in the words of the port's generation. The secondary MPIO device is a MAC address in the
// configuration but a port name in the file, so both directions walk the host's adapters through
// FindBootPort to translate it. That walk needs the adapter in the context, so FindAdapter must
// have succeeded first.
const char kIscsiBootCfgKind[] = "iSCSI";
// The commit status for which the restore prints a second message, about equal CHAP secrets.
constexpr uint32_t kSameSecrets = 147;

// How long a text of the file may be, by adapter generation.
struct Limits {
  // The two constants below fill these members by position, so a new or moved member changes what
  // their numbers mean.
  size_t vendorId, name, chapId, secret;
};
constexpr Limits kZr4Limits = {256, 223, 256, 16};
constexpr Limits kOtherLimits = {32, 128, 128, 16};

// Accepts a text of exactly the limit: with 16, a secret of 16 bytes passes and one of 17 is
// refused. The size counts bytes, not characters. The message is a format and needs one %d for the
// limit.
bool Within(const std::string& text, size_t limit, const char* message) {
  if (text.size() <= limit) return true;
  return Say(message, static_cast<int>(limit));
}

// A CHAP secret: an empty one keeps the secret in force (a file saved
// through an agent carries none).
void IscsiBootCfgSetSecret(TslyStringT<char>& field, const std::string& text) {
  if (!text.empty()) field = text.c_str();
}

// Declared ahead because IscsiRestore::SecondaryDevice uses it, while its definition needs
// FindBootPort, which stands after the class.
bool FindDeviceMacByName(PortContext& ctx, const std::string& name, std::string* digits);

// The walk of one file over the port's configuration.
class IscsiRestore {
 public:
  // Picks the text limits once, by generation. The context and the configuration are held by
  // reference and must outlive the walk; the configuration is edited in place.
  IscsiRestore(PortContext& ctx, ISCSI_BOOT_CFG_INFO& cfg, bool zr4)
      : ctx_(ctx), c_(cfg), zr4_(zr4), limits_(zr4 ? kZr4Limits : kOtherLimits) {}

  bool Section(const xmlNode* s, bool initiatorAllowed) {
    const char* name = reinterpret_cast<const char*>(s->name);
    for (const xmlNode* e = s->children; e != nullptr; e = e->next) {
      // White space between elements arrives as text nodes and is skipped.
      if (e->type != XML_ELEMENT_NODE) continue;
      bool ok = true;
      // This section name is matched without regard to case, the others exactly. A section that
      // matches nothing, or IscsiInitiator when the port may not have it, is passed over without
      // refusing the file.
      if (strcasecmp(name, "iSCSIGeneral") == 0) ok = General(e);
      else if (strcmp(name, "IscsiInitiator") == 0 && initiatorAllowed) ok = Initiator(e);
      else if (strcmp(name, "IscsiTarget") == 0) ok = Target(e, c_.Targets[0]);
      else if (strcmp(name, "IscsiSecTarget") == 0) ok = Target(e, c_.Targets[1]);
      else if (strcmp(name, "IscsiMPIO") == 0) Mpio(e);
      if (!ok) return false;
    }
    return true;
  }

 private:
  static bool Is(const xmlNode* e, const char* name) { return cfgxml::NameIs(e, name); }

  bool General(const xmlNode* e) {
    // The adapter's entry is needed for BootMode, whose accepted words depend on the device.
    const GAM_AdapterEntry& a = ctx_.entry;
    if (Is(e, "TCPIPviaDHCP")) c_.UseDHCPForInitiator = IsEnabled(ValueOr(e, "Enabled"));
    else if (Is(e, "iSCSIPviaDHCP")) c_.UseDHCPForTargetInfo = IsEnabled(ValueOr(e, "Enabled"));
    else if (Is(e, "CHAPAuthentication")) c_.ChapAuthentication = IsEnabled(ValueOr(e, "Enabled"));
    else if (Is(e, "BoottoiSCSITarget")) c_.BootToIscsiTarget = BootToTargetValue(ValueOr(e, "Enabled"));
    else if (Is(e, "BootProtocol")) {
      const std::string v = ValueOr(e, "None");
      // 4 and 0 are the values the Zr4 show and save translate back to these words.
      // BoottoiSCSITarget writes the same field on other adapters.
      if (cfgxml::WordIs(v, "iSCSI")) c_.BootToIscsiTarget = 4;
      else if (cfgxml::WordIs(v, "None")) c_.BootToIscsiTarget = 0;
      else return Say("Invalid BootProtocol string - Valid values are [iSCSI/None]\r\n");
    } else if (Is(e, "DHCPVendorID")) {
      const std::string v = ValueOr(e, "");
      // The length is checked before the assignment. An empty text passes and clears the vendor
      // ID.
      if (!Within(v, limits_.vendorId, "DHCPVendorID cannot be bigger than :%d characters.\r\n")) return false;
      c_.DHCPVendorID = v.c_str();
    } else if (Is(e, "LinkUpDelayTime")) {
      const long n = cfgxml::Number(ValueOr(e, "0"));
      // One element sets two fields: 30 gives a link delay of 30 and a DHCP request timeout of 30.
      // If the file also has DHCPRequestTimeout, the later of the two elements decides the
      // timeout.
      c_.LinkUpDelay = static_cast<uint8_t>(n);
      c_.DHCPRequestTimeout = static_cast<uint16_t>(n);
    } else if (Is(e, "LUNBusyRetryCount")) {
      const long n = cfgxml::Number(ValueOr(e, "0"));
      // Works like LinkUpDelayTime: the number also becomes the target login timeout, until a
      // later TargetLoginTimeout replaces it.
      c_.LUNBusyRetryCount = static_cast<uint8_t>(n);
      c_.TargetLoginTimeout = static_cast<uint16_t>(n);
    } else if (Is(e, "DHCPRequestTimeout")) {
      // The fallback is 60 here, while a LinkUpDelayTime without a value puts 0 in the same field.
      c_.DHCPRequestTimeout = static_cast<uint16_t>(cfgxml::Number(ValueOr(e, "60")));
    } else if (Is(e, "TargetLoginTimeout")) {
      c_.TargetLoginTimeout = static_cast<uint16_t>(cfgxml::Number(ValueOr(e, "60")));
    } else if (Is(e, "UseTCPTimestamp") || Is(e, "AddressRedirect")) {
      // Two names for one field: UseTCPTimestamp is what a save writes for other adapters,
      // AddressRedirect what it writes for Zr4.
      c_.UseTCPTimestamp = IsEnabled(ValueOr(e, "Enabled"));
    } else if (Is(e, "TargetasFirstHDD")) {
      c_.TargetAsFirstHDD = IsEnabled(ValueOr(e, "Enabled"));
    } else if (Is(e, "BootMode")) {
      // Any word but Offload counts as non-offload, so a misspelt value is not reported as such.
      const bool offload = cfgxml::WordIs(ValueOr(e, "Offload"), "Offload");
      // Some devices support one mode alone: the first test refuses Offload, the second refuses
      // everything else for three Zr4 families. Both must come before the field is set.
      if (offload && gUtil.GAMAPI_Is_ArdentEOpenAdapter(a))
        return Say("BootMode Value [Offload] not supported for this Device\r\n");
      if (!offload && (gUtil.GAMAPI_IsZr4CorrinAdapter(a) || gUtil.GAMAPI_IsZr4STAVROAdapter(a) ||
                       gUtil.GAMAPI_IsZr4ArdentAdapter(a)))
        return Say("BootMode Value other than [Offload] not supported for this Device\r\n");
      // Kept in the TargetAsFirstHDD field, which the TargetasFirstHDD element writes too; a file
      // should carry the one that fits its generation.
      c_.TargetAsFirstHDD = offload;
    } else if (Is(e, "WindowsHBABootMode") || Is(e, "IPv4Fallback")) {
      c_.HBAMode = IsEnabled(ValueOr(e, "Enabled"));
    } else if (Is(e, "IPVersion")) {
      // Stores 2 for IPv6 and 1 for every other word, so IPv4 gives 1. An element without a value
      // counts as IPv6.
      c_.IPMode = cfgxml::WordIs(ValueOr(e, "IPv6"), "IPv6") ? 2 : 1;
    } else if (Is(e, "VLan")) {
      // On Zr4 this field is the VLAN switch. IscsiMPIO's UseIndependentTargetName writes it as
      // well, which is one reason a Zr4 save leaves that section out. Without a value the switch
      // is off, unlike most switches here.
      c_.UseIndependentTargetName = IsEnabled(ValueOr(e, "Disabled"));
    } else if (Is(e, "VLANID")) {
      c_.VLANID = static_cast<uint16_t>(cfgxml::Number(ValueOr(e, "0")));
    } else if (Is(e, "MutualCHAP")) {
      // The same sharing as for VLan, with UseIndependentTargetPortal of the MPIO section.
      c_.UseIndependentTargetPortal = IsEnabled(ValueOr(e, "Disabled"));
    }
    // Elements not known here are ignored, so they do not stop a restore.
    return true;
  }

  // Handles the three texts that the initiator and both targets have in common; the caller passes
  // references to its own fields. An element it does not know counts as accepted.
  bool Names(const xmlNode* e, TslyStringT<char>& name, TslyStringT<char>& chapId, TslyStringT<char>& secret) {
    const std::string v = ValueOr(e, "");
    if (Is(e, "iSCSIName")) {
      if (!Within(v, limits_.name, "iSCSIName cannot be bigger than :%d characters.\r\n")) return false;
      name = v.c_str();
    } else if (Is(e, "CHAPID")) {
      if (!Within(v, limits_.chapId, "CHAPID cannot be bigger than :%d characters.\r\n")) return false;
      chapId = v.c_str();
    } else if (Is(e, "CHAPSecret")) {
      // An empty secret passes the length check and then leaves the stored one alone, whereas an
      // empty name or CHAP ID overwrites.
      if (!Within(v, limits_.secret, "CHAPSecret cannot be bigger than :%d characters.\r\n")) return false;
      IscsiBootCfgSetSecret(secret, v);
    }
    return true;
  }

  bool Initiator(const xmlNode* e) {
    const std::string v = ValueOr(e, "");
    // The addresses are taken as text with no check of their form at this point. Whatever is not
    // an address goes on to Names, the one place where this section can refuse a file.
    if (Is(e, "IPAddress")) c_.IPAddress = v.c_str();
    else if (Is(e, "SubnetMask")) c_.IPSubnetMask = v.c_str();
    else if (Is(e, "DefaultGateWay")) c_.IPGateway = v.c_str();
    else if (Is(e, "PrimaryDNS")) c_.IPDNS1 = v.c_str();
    else if (Is(e, "SecondaryDNS")) c_.IPDNS2 = v.c_str();
    else return Names(e, c_.InitiatorName, c_.ChapID, c_.ChapSecret);
    return true;
  }

  bool Target(const xmlNode* e, IscsiBootTarget& t) {
    // The target is a reference to Targets[0] or Targets[1], so both sections share this code and
    // elements missing from the file keep their current values.
    if (Is(e, "Connect")) t.Enabled = IsEnabled(ValueOr(e, "Enabled"));
    else if (Is(e, "IPAddress")) t.Address = ValueOr(e, "").c_str();
    else if (Is(e, "TCPPort")) t.TCPPort = static_cast<uint16_t>(cfgxml::Number(ValueOr(e, "0")));
    else if (Is(e, "BootLun")) t.LUN = static_cast<uint16_t>(cfgxml::Number(ValueOr(e, "0")));
    else return Names(e, t.Name, t.ChapID, t.ChapSecret);
    return true;
  }

  void Mpio(const xmlNode* e) {
    // The EnableMPIO element of a save is not read back: whether MPIO is on follows from whether a
    // secondary MAC address is set.
    if (Is(e, "SecondaryDevice")) SecondaryDevice(ValueOr(e, ""));
    else if (Is(e, "UseIndependentTargetPortal")) c_.UseIndependentTargetPortal = IsEnabled(ValueOr(e, "Enabled"));
    else if (Is(e, "UseIndependentTargetName")) c_.UseIndependentTargetName = IsEnabled(ValueOr(e, "Enabled"));
  }

  // A save names the secondary device by its port; a file written by hand
  // may give its MAC address as 12 hexadecimal digits. Either is kept as
  // the digits the model reads.
  void SecondaryDevice(const std::string& text) {
    // The text is tried as a port name first, and if no port has that name it is stored as it
    // stands. An empty text matches no port, since each name contains " / ", and so clears the
    // secondary device.
    std::string digits;
    c_.MPIOMACAddress = FindDeviceMacByName(ctx_, text, &digits) ? digits.c_str() : text.c_str();
  }

  PortContext& ctx_;
  ISCSI_BOOT_CFG_INFO& c_;
  bool zr4_;
  Limits limits_;
};

// One port of the host whose iSCSI boot configuration is valid: its MAC
// address as 12 upper-case hexadecimal digits and its name as the files
// give it (the adapter's display text, " / " and the port's name).
struct BootPortName {
  // Empty when the port's address text could not be turned into six bytes.
  std::string digits;
  std::string name;
};

// Walks the host's ports whose iSCSI boot configuration is valid, adapter by
// adapter, until found answers true for one; a port whose MAC address,
// adapter text or name cannot be read ends the walk of its adapter.
template <class Found>
bool FindBootPort(PortContext& ctx, Found found) {
  // The adapter's parent has to be the host; otherwise there are no ports to walk and the answer
  // is that nothing was found.
  auto* host = dynamic_cast<Host*>(ctx.adapter->GetParent());
  if (host == nullptr) return false;
  for (DataObject* a : host->GetAdapters()) {
    auto* adapter = dynamic_cast<PhysicalAdapter*>(a);
    if (adapter == nullptr) continue;
    for (DataObject* p : adapter->GetPorts()) {
      auto* port = dynamic_cast<PhysicalPort*>(p);
      ISCSI_BOOT_CFG_INFO cfg;
      // A port without a readable, valid iSCSI boot configuration is skipped and the walk goes on
      // with the next port, unlike the failures below, which leave the adapter.
      if (port == nullptr || port->GetISCSIBootCfg(cfg) != 0 || cfg.Valid == 0) continue;
      TslyStringT<char> text, display, name;
      if (port->GetMACAddress(text) != 0) break;
      // Brings the address to bare digits: six pairs joined by '-' are 17 characters and become
      // 12. A text of any other length afterwards leaves the digits empty, but the port is still
      // offered under its name.
      text.Trim();
      text.Remove('-');
      uint8_t bytes[6] = {};
      // Twelve digits and the closing zero, which the initializer provides even if nothing is
      // written.
      char digits[13] = {};
      if (text.GetLength() == 12 && gUtil.HexStringToMac(text.GetString(), bytes)) gUtil.MacToHexString(bytes, digits);
      if (adapter->GetDisplayName(display) != 0 || port->GetName(name) != 0) break;
      // The callback decides: true ends the walk of all adapters and becomes the result, false
      // moves on to the next port.
      if (found(BootPortName{digits, std::string(display.GetString()) + " / " + name.GetString()})) return true;
    }
  }
  return false;
}

// The name of the port whose MAC address the text gives as 12 hexadecimal
// digits; empty when there is none.
std::string FindDeviceNameByMac(PortContext& ctx, const TslyStringT<char>& mac) {
  uint8_t bytes[6] = {};
  // The text must already be 12 digits without separators; an unset address gives an empty name
  // without walking the host.
  if (mac.GetLength() != 12 || !gUtil.HexStringToMac(mac.GetString(), bytes)) return std::string();
  char digits[13] = {};
  // Going through bytes gives the wanted address the same spelling as the ports' digits.
  gUtil.MacToHexString(bytes, digits);
  std::string name;
  // The callback copies the name before it stops the walk, because the entry it receives is a
  // temporary. Without a match the name stays empty.
  FindBootPort(ctx, [&](const BootPortName& p) {
    if (strcasecmp(p.digits.c_str(), digits) != 0) return false;
    name = p.name;
    return true;
  });
  return name;
}

// The MAC address, as 12 digits, of the port a save named; false when no
// port has that name.
bool FindDeviceMacByName(PortContext& ctx, const std::string& name, std::string* digits) {
  return FindBootPort(ctx, [&](const BootPortName& p) {
    // The name has to match exactly, case included. A port without usable digits is passed over
    // even if its name fits, so success means that digits holds an address.
    if (p.name != name || p.digits.empty()) return false;
    *digits = p.digits;
    return true;
  });
}

// The three elements both forms of the general section have.
void IscsiBootCfgDhcpAndChap(cfgxml::Writer& out, const ISCSI_BOOT_CFG_INFO& c) {
  out.Element("TCPIPviaDHCP", EnabledWord(c.UseDHCPForInitiator));
  out.Element("iSCSIPviaDHCP", EnabledWord(c.UseDHCPForTargetInfo));
  out.Element("CHAPAuthentication", EnabledWord(c.ChapAuthentication));
}

}  // namespace

bool PhysicalPortBootCfgCxtInfo::RestoreIscsiBootCfg(const TslyStringT<char>& path) {
  // Each return before the commit leaves this failure status, apart from the unsupported port,
  // which sets its own.
  m_restoreStatus = kCliOperationFailed;  // until the commit answers
  PortContext ctx;
  ctx.port = SelectedPort(GetSelectedObject());
  if (ctx.port == nullptr) return Say("invalid context for this command.\r\n");
  if (!ctx.port->IsThisFeatureSupported(kFeatureIscsiBoot) || ctx.port->Is1GOnly()) {
    m_restoreStatus = kCliStatusFeatureNotSupported;
    return Say("This device does not support iSCSI boot configuration.\r\n");
  }
  // Fills in the adapter that the mode tests, the BootMode check and the lookup of the secondary
  // device rely on.
  if (!FindAdapter(ctx)) return Say("Failed to get physical adapter.\r\n");
  if (ctx.UpperPortOf1G()) return Say("This Port does not support iSCSI boot configuration.\r\n");
  const uint32_t oem = ctx.OemMode();
  // Say yields false, so the negation makes the command return true in these two modes although
  // nothing was restored. RestoreStatus still reports the failure set at the start.
  if (oem == 4) return !Say("iSCSI Boot Config not supported when the Adapter is configured in [Quon] Mode\r\n");
  if (oem == 6) return !Say("iSCSI Boot Config not supported when the Adapter is configured in [GX] Mode\r\n");
  if (ctx.Npar()) return Say("iSCSI  Boot Config not supported in NPAR Mode\r\n");

  ISCSI_BOOT_CFG_INFO cfg;
  // A failed read gives a fresh configuration as the base, so elements missing from the file then
  // hold its initial values and not the port's.
  if (ctx.port->GetISCSIBootCfg(cfg) != 0) cfg = ISCSI_BOOT_CFG_INFO();
  TslyDebugPelorCli::Print(kCliLogInfo, "%s", "RestoreRbxBootCfg() before xmlReadFile\r\n");
  cfgxml::Document doc;
  const xmlNode* root = OpenBootFile(path, doc, "iSCSIBootConfiguration", kIscsiBootCfgKind);
  if (root == nullptr) return false;
  // The initiator section counts just on ports with the option ROM's boot configuration, the same
  // test by which the save writes it.
  const bool initiator = ctx.port->IsThisFeatureSupported(kFeatureRbxBoot);
  IscsiRestore walk(ctx, cfg, ctx.AdapterZr4());
  // Passes over text nodes and the version element. A refusal returns before the commit, so
  // changes made to cfg until then are discarded.
  for (const xmlNode* s = root->children; s != nullptr; s = s->next)
    if (s->type == XML_ELEMENT_NODE && !cfgxml::NameIs(s, "PelorCli") && !walk.Section(s, initiator)) return false;

  // Marks the result valid even if the base was not, as the show and the save ignore a
  // configuration with Valid 0.
  cfg.Valid = 1;
  const uint32_t status = ctx.port->SetIscsiBootCfg(cfg);
  // Stored for either outcome, since the method returns true after a refused commit as well.
  m_restoreStatus = ApplyStatusOfCommit(status);
  if (status == 0) {
    Say("Operation successful!! New iSCSI boot configuration will be in effect since next boot.\r\n");
  } else {
    Say("Failed to restore iSCSI boot configuration.\r\n");
    // Follows the general failure line with the reason, for the one status that has a text of its
    // own here.
    if (status == kSameSecrets) Say("CHAP Secret of Initiator and Target Cannot be the Same.\r\n");
  }
  return true;
}

bool PhysicalPortBootCfgCxtInfo::SaveIscsiBootCfg(const TslyStringT<char>& path) {
  PortContext ctx;
  ctx.port = SelectedPort(GetSelectedObject());
  if (ctx.port == nullptr) return Say("invalid context for this command.\r\n");
  if (!FindAdapter(ctx)) return Say("Failed to get physical adapter.\r\n");
  // In Quon mode the save is refused, and the command counts as done.
  if (ctx.OemMode() == 4) return !Say("iSCSI Boot Config not supported when the Adapter is configured in [Quon] Mode\r\n");
  if (ctx.Npar()) return Say("iSCSI  Boot Config not supported in NPAR Mode\r\n");
  ISCSI_BOOT_CFG_INFO c;
  // The read follows the support tests, so an unsupported port is not asked. All four causes end
  // in the same read-failed message.
  if (!ctx.port->IsThisFeatureSupported(kFeatureIscsiBoot) || ctx.port->Is1GOnly() ||
      ctx.port->GetISCSIBootCfg(c) != 0 || ctx.UpperPortOf1G()) {
    ReadFailed(kIscsiBootCfgKind);
    return false;
  }
  // Ends without a message or a file when the port holds no valid configuration.
  if (c.Valid == 0) return false;
  const bool zr4 = ctx.port->IsZr4Adapter();
  cfgxml::Writer out;
  if (!StartBootFile(out, "iSCSIBootConfiguration", kIscsiBootCfgKind)) return false;
  const std::string vendor = Cut(c.DHCPVendorID, 33);
  out.Start("iSCSIGeneral");
  // The element names tell the restore which meaning a field has: HBAMode is written as
  // IPv4Fallback in this form and as WindowsHBABootMode in the other. New elements need a matching
  // branch in IscsiRestore::General.
  if (zr4) {
    out.Element("BootProtocol", c.BootToIscsiTarget == 4 ? "iSCSI" : "None");
    out.Element("BootMode", c.TargetAsFirstHDD ? "Offload" : "Non-Offload");
    IscsiBootCfgDhcpAndChap(out, c);
    out.Element("MutualCHAP", EnabledWord(c.UseIndependentTargetPortal));
    out.Element("DHCPVendorID", vendor.c_str());
    out.Element("DHCPRequestTimeout", static_cast<unsigned long>(c.DHCPRequestTimeout));
    out.Element("TargetLoginTimeout", static_cast<unsigned long>(c.TargetLoginTimeout));
    out.Element("IPVersion", c.IPMode == 2 ? "IPv6" : "IPv4");
    out.Element("IPv4Fallback", EnabledWord(c.HBAMode));
    out.Element("VLan", EnabledWord(c.UseIndependentTargetName));
    out.Element("VLANID", static_cast<unsigned long>(c.VLANID));
    out.Element("AddressRedirect", EnabledWord(c.UseTCPTimestamp));
  } else {
    IscsiBootCfgDhcpAndChap(out, c);
    out.Element("BoottoiSCSITarget", BootToTargetWord(c.BootToIscsiTarget));
    out.Element("DHCPVendorID", vendor.c_str());
    out.Element("LinkUpDelayTime", static_cast<unsigned long>(c.LinkUpDelay));
    out.Element("UseTCPTimestamp", EnabledWord(c.UseTCPTimestamp));
    out.Element("TargetasFirstHDD", EnabledWord(c.TargetAsFirstHDD));
    out.Element("LUNBusyRetryCount", static_cast<unsigned long>(c.LUNBusyRetryCount));
    out.Element("IPVersion", c.IPMode == 2 ? "IPv6" : "IPv4");
    out.Element("WindowsHBABootMode", EnabledWord(c.HBAMode));
  }
  out.End();
  if (ctx.port->IsThisFeatureSupported(kFeatureRbxBoot)) {
    // Stands in for an unset DNS server, in the notation of the IP version in use. The three
    // addresses above the DNS entries are written as they are, empty or not.
    const char* none = c.IPMode == 2 ? "00::00" : "0.0.0.0";
    out.Start("IscsiInitiator");
    out.Element("IPAddress", c.IPAddress.GetString());
    out.Element("SubnetMask", c.IPSubnetMask.GetString());
    out.Element("DefaultGateWay", c.IPGateway.GetString());
    out.Element("PrimaryDNS", c.IPDNS1.IsEmpty() ? none : c.IPDNS1.GetString());
    out.Element("SecondaryDNS", c.IPDNS2.IsEmpty() ? none : c.IPDNS2.GetString());
    out.Element("iSCSIName", Cut(c.InitiatorName, 129).c_str());
    out.Element("CHAPID", Cut(c.ChapID, 129).c_str());
    out.Element("CHAPSecret", Cut(c.ChapSecret, 17).c_str());
    out.End();
  }
  // The order follows the Targets array: position 0 is the primary target and position 1 the
  // secondary, as the restore assigns them.
  const char* const sections[] = {"IscsiTarget", "IscsiSecTarget"};
  for (int i = 0; i < 2; ++i) {
    const IscsiBootTarget& t = c.Targets[i];
    out.Start(sections[i]);
    out.Element("Connect", EnabledWord(t.Enabled));
    out.Element("IPAddress", t.Address.GetString());
    out.Element("TCPPort", static_cast<unsigned long>(t.TCPPort));
    out.Element("BootLun", static_cast<unsigned long>(t.LUN));
    out.Element("iSCSIName", Cut(t.Name, 129).c_str());
    out.Element("CHAPID", Cut(t.ChapID, 129).c_str());
    out.Element("CHAPSecret", Cut(t.ChapSecret, 17).c_str());
    out.End();
  }
  // On Zr4 the two UseIndependent fields have already been written as MutualCHAP and VLan, and a
  // restore would take them from this section a second time.
  if (!zr4) {
    out.Start("IscsiMPIO");
    // Derived from the address, not stored: a set MAC address means enabled.
    out.Element("EnableMPIO", EnabledWord(!c.MPIOMACAddress.IsEmpty()));
    // Written as the adapter's display text and the port's name, which the restore turns back into
    // the address. It is empty when no port with a valid iSCSI boot configuration has that
    // address.
    out.Element("SecondaryDevice", FindDeviceNameByMac(ctx, c.MPIOMACAddress).c_str());
    out.Element("UseIndependentTargetPortal", EnabledWord(c.UseIndependentTargetPortal));
    out.Element("UseIndependentTargetName", EnabledWord(c.UseIndependentTargetName));
    out.End();
  }
  // The sections' own writes are not looked at; closing the root is.
  if (!out.End()) return Say("Failed to close the iSCSI configuration element.\r\n");
  // The target path comes into play here for the first time, so none of the returns above has
  // touched it.
  return CommitBootFile(out, path, kIscsiBootCfgKind);
}
