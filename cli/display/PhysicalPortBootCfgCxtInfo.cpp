// The show of a port's boot configurations: the iSCSI, FCoE and option-ROM
// blocks in that order, each with the sections the filter selects.
#include "PhysicalPortBootCfgCxtInfo.h"

#include "PhysicalPort.h"
#include "PortBootCfgCommon.h"
#include "PortBootTexts.h"

#include <cstring>

using namespace boot_cfg;

namespace {

// Prints a port's boot configurations as label and value lines. Display asks ShowBootCfg for
// everything; ShowBootCfg checks the port, reads one configuration at a time and hands it to the
// section printers in the anonymous namespace. Zr4 adapters keep other settings in several of the
// same fields, so the general printers branch on that flag, and their labels have to agree with
// the meanings the file save and restore give those fields. GetLinkSpeedText asks the port before
// it looks at the code, because the port's state can override the code.
const char kBootCfgRule[] = "-----------------------------------\r\n";

void BootCfgHeading(const char* text) {
  Line("%s", text);
  Line("%s", kBootCfgRule);
}

void Text26(const char* label, const char* value) { Line("%-26s %-10s\r\n", label, value); }
void Number26(const char* label, unsigned value) { Line("%-26s %-10u\r\n", label, value); }
void Text25(const char* label, const char* value) { Line("%-25s %-10s\r\n", label, value); }
void Number25(const char* label, unsigned value) { Line("%-25s %-10u\r\n", label, value); }

// The three lines both forms of the general section have.
void BootCfgDhcpAndChap(const ISCSI_BOOT_CFG_INFO& c) {
  Text26("TCP/IP Parameters via DHCP", EnabledWord(c.UseDHCPForInitiator));
  Text26("iSCSI Parameters via DHCP", EnabledWord(c.UseDHCPForTargetInfo));
  Text26("CHAP Authentication", EnabledWord(c.ChapAuthentication));
}

void IscsiGeneral(const ISCSI_BOOT_CFG_INFO& c, bool zr4) {
  BootCfgHeading("\r\niSCSI: General Configuration Parameters\r\n");
  const std::string vendor = Cut(c.DHCPVendorID, 33);
  if (zr4) {
    // The Zr4 form takes exactly 4 as iSCSI and prints None for any other value; a restore of
    // BootProtocol stores 4 or 0 to match.
    Text26("Boot Protocol", c.BootToIscsiTarget == 4 ? "iSCSI" : "None");
    // On Zr4 the TargetAsFirstHDD field holds the offload choice, which is why the other form
    // prints the same field under its own label.
    Text26("Boot Mode", c.TargetAsFirstHDD ? "Offload" : "Non-Offload");
    BootCfgDhcpAndChap(c);
    // Mutual CHAP sits in UseIndependentTargetPortal here, and VLan further down in
    // UseIndependentTargetName; on other adapters these two fields belong to the MPIO section of
    // the file.
    Text26("Mutual CHAP", EnabledWord(c.UseIndependentTargetPortal));
    Text26("DHCP Vendor ID", vendor.c_str());
    Number26("DHCP Request Timeout", c.DHCPRequestTimeout);
    Number26("Target Login Timeout", c.TargetLoginTimeout);
    // 2 means IPv6 and every other value prints as IPv4, so an unset mode shows as IPv4 too.
    Text26("IPVersion", c.IPMode == 2 ? "IPv6" : "IPv4");
    Text26("IPv4 Fallback", EnabledWord(c.HBAMode));
    Text26("VLan", EnabledWord(c.UseIndependentTargetName));
    Number26("VLANID", c.VLANID);
    Text26("Address Redirect", EnabledWord(c.UseTCPTimestamp));
    return;
  }
  BootCfgDhcpAndChap(c);
  Text26("Boot to iSCSI Target", BootToTargetWord(c.BootToIscsiTarget));
  Text26("DHCP Vendor ID", vendor.c_str());
  Number26("Link Up Delay Time", c.LinkUpDelay);
  Text26("Use TCP Timestamp", EnabledWord(c.UseTCPTimestamp));
  Text26("Target as First HDD", EnabledWord(c.TargetAsFirstHDD));
  Number26("LUN Busy Retry Count", c.LUNBusyRetryCount);
  Text26("IPVersion", c.IPMode == 2 ? "IPv6" : "IPv4");
  Text26("Windows HBA Boot Mode", EnabledWord(c.HBAMode));
}

void IscsiInitiator(const ISCSI_BOOT_CFG_INFO& c) {
  BootCfgHeading("\r\niSCSI: Initiator Configuration Parameters\r\n");
  // With DHCP on, the five address lines stay but their values are blank, even if the
  // configuration still holds static ones. The name and CHAP lines do not depend on it.
  const bool dhcp = c.UseDHCPForInitiator;
  Text25("IP Address", dhcp ? "" : c.IPAddress.GetString());
  Text25("Subnet Mask", dhcp ? "" : c.IPSubnetMask.GetString());
  Text25("Default GateWay", dhcp ? "" : c.IPGateway.GetString());
  Text25("Primary DNS", dhcp ? "" : c.IPDNS1.GetString());
  Text25("Secondary DNS", dhcp ? "" : c.IPDNS2.GetString());
  Text25("iSCSI Name", Cut(c.InitiatorName, 129).c_str());
  Text25("CHAP ID", Cut(c.ChapID, 129).c_str());
  Text25("CHAP Secret", SecretShown(c.ChapSecret));
}

// Prints either target; the caller supplies the heading, including its leading blank line and line
// end, because BootCfgHeading adds neither.
void IscsiTarget(const char* heading, const IscsiBootTarget& t) {
  BootCfgHeading(heading);
  Text25("Connect", EnabledWord(t.Enabled));
  Text25("IP Address", t.Address.GetString());
  Number25("TCP Port", t.TCPPort);
  Number25("Boot LUN", t.LUN);
  Text25("iSCSI Name", Cut(t.Name, 129).c_str());
  Text25("CHAP ID", Cut(t.ChapID, 129).c_str());
  Text25("CHAP Secret", SecretShown(t.ChapSecret));
}

void FcoeGeneral(const FCOE_BOOT_CFG_INFO& c, bool zr4) {
  BootCfgHeading("\r\nFCoE: General Configuration Parameters\r\n");
  if (zr4) {
    // Any non-zero value counts as FCoE here, unlike the iSCSI form, which tests for one value.
    Text26("Boot Protocol", c.BootToFCoETarget != 0 ? "FCoE" : "None");
    Number25("FIP VLAN", c.FIPVLAN);
    // On Zr4 LinkUpDelay carries the target login retries and FabricDiscoveryTimeout the fabric
    // login retries. The file's TargetLoginRetryCount and FabricLoginRetryCount use the same two
    // fields, so change them together.
    Number25("Target Login Retry Count", c.LinkUpDelay);
    Number25("Fabric Login Retry Count", c.FabricDiscoveryTimeout);
    return;
  }
  Text25("Boot to FCoE Target", BootToTargetWord(c.BootToFCoETarget));
  Text25("Target as First HDD", EnabledWord(c.TargetAsFirstHDD));
  Number25("Link Up Delay Time", c.LinkUpDelay);
  Number25("LUN Busy Retry Count", c.LUNBusyRetryCount);
  Number25("Fabric Discovery Timeout", c.FabricDiscoveryTimeout);
  Text25("FCoE HBA Boot Mode", EnabledWord(c.HBAMode));
}

void FcoeTargets(const FCOE_BOOT_CFG_INFO& c) {
  BootCfgHeading("\r\nFCoE: Target Configuration Parameters\r\n");
  // No index is printed, so a target is known by its place in the list: the first block is Index 0
  // of a saved file.
  for (const FcoeBootSource& t : c.BootSources) {
    Text25("Connect", EnabledWord(t.Enabled));
    Text25("Port WWN", WwnText(t.WWPN).c_str());
    Number25("Boot Lun", t.LUN);
  }
}

// The port is passed on for the link speed text alone; everything else comes from the record or
// from the first function's flags.
void Rbx(const RbxBootConfig& c, bool zr4, uint32_t functionFlags, PhysicalPort* port) {
  BootCfgHeading("\r\nRBX: General Configuration Parameters\r\n");
  Line("%-25s %-10s\r\n", "Option ROM", EnabledWord(c.OptionROM));
  Line("%-25s %-10s\r\n", "Boot Protocol", BootProtocolWord(c.BootProtocol, zr4));
  if (!zr4) {
    Line("%-25s %s\r\n", "Boot Strap Type", BootStrapWord(c.BootStrapType));
    Line("%-25s %s\r\n", "Hide Setup Prompt", EnabledWord(c.BannerEnabled));
    Line("%-25s %s\r\n", "Setup Key Stroke", c.HotKey == 0 ? "Ctrl-S" : "Ctrl-B");
    // 0 and 1 both print as "1" with the singular word, so a stored 0 shows as 1 second; 5 prints
    // as "5" with "seconds".
    if (c.BannerTimeout <= 1) Line("%-25s %-4u second\r\n", "Banner Message Timeout", 1u);
    else Line("%-25s %-4u seconds\r\n", "Banner Message Timeout", c.BannerTimeout);
  }
  Line("%-25s %s\r\n", "Link Speed", PhysicalPortBootCfgCxtInfo::GetLinkSpeedText(c.LinkSpeed, port).GetString());
  // A set kNoPrebootWol bit drops the line altogether instead of showing it as disabled.
  if ((functionFlags & kNoPrebootWol) == 0) Line("%-25s %s\r\n", "Pre-boot Wake on LAN", EnabledWord(c.PrebootWakeOnLAN));
  Line("%-25s %s\r\n", "VLAN mode", EnabledWord(c.VLANMode));
  Line("%-25s %-10u\r\n", "VLAN ID(1..4094)", c.VLANID);
  if (!zr4) Line("%-25s %-10u\r\n", "Boot Retry Count", c.BootRetryCount);
}

}  // namespace

bool PhysicalPortBootCfgCxtInfo::Display() {
  Line("Boot Configuration\r\n");
  Line("%s", kBootCfgRule);
  // The result is dropped: Display returns true even when ShowBootCfg stops early, for example on
  // NPAR.
  ShowBootCfg(TslyStringT<char>("all"), kAllKinds);
  return true;
}

// Returns false when the show stops early and true when it reaches the end, even if single blocks
// reported a failed read.
bool PhysicalPortBootCfgCxtInfo::ShowBootCfg(const TslyStringT<char>& filter, int kind) {
  PortContext ctx;
  ctx.port = SelectedPort(GetSelectedObject());
  if (ctx.port == nullptr) return false;
  // Option-ROM support is required for every kind, so an iSCSI or FCoE show ends here as well on a
  // port without it.
  if (!ctx.port->IsThisFeatureSupported(kFeatureRbxBoot)) return Say("Unknown command or invalid target identifier!\r\n");
  // The adapter has to be found before the context is asked about OEM mode, NPAR or the port's
  // position below.
  if (!FindAdapter(ctx)) return Say("Failed to get physical adapter.\r\n");
  // Case does not matter in the filter. A word that matches none of the four selects no iSCSI or
  // FCoE section, while the RBX block does not look at the filter.
  const bool all = filter.CompareNoCase("all") == 0;
  const bool general = all || filter.CompareNoCase("general") == 0;
  const bool initiator = all || filter.CompareNoCase("initiator") == 0;
  const bool targets = all || filter.CompareNoCase("target") == 0;
  const bool zr4 = ctx.port->IsZr4Adapter();

  if (kind == kIscsi || kind == kAllKinds) {
    const bool quon = ctx.OemMode() == 4;
    if (quon) Say("iSCSI Boot Config not supported when the Adapter is configured in [Quon] Mode\r\n");
    // This leaves the whole method, so with kAllKinds neither the FCoE nor the RBX block follows.
    // Quon mode instead goes on to the ReadFailed branch and then to the next blocks.
    if (ctx.Npar()) return Say("iSCSI  Boot Config not supported in NPAR Mode\r\n");
    ISCSI_BOOT_CFG_INFO iscsi;
    // The read comes last in the condition, so a port ruled out by the earlier tests is not asked
    // for its configuration.
    if (quon || !ctx.port->IsThisFeatureSupported(kFeatureIscsiBoot) || ctx.port->Is1GOnly() || ctx.UpperPortOf1G() ||
        ctx.port->GetISCSIBootCfg(iscsi) != 0) {
      ReadFailed("iSCSI");
    } else if (iscsi.Valid != 0) {
      if (general) IscsiGeneral(iscsi, zr4);
      if (initiator) IscsiInitiator(iscsi);
      if (targets) {
        IscsiTarget("\r\niSCSI: Target Configuration Parameters\r\n", iscsi.Targets[0]);
        IscsiTarget("\r\niSCSI: Secondary Target Configuration Parameters\r\n", iscsi.Targets[1]);
      }
    }
  }

  if (kind == kFcoe || kind == kAllKinds) {
    FCOE_BOOT_CFG_INFO fcoe;
    // Support is tested before NPAR: an unsupported port gets its message and the RBX block still
    // follows, while a supported port in NPAR mode ends the show.
    if (!ctx.port->IsThisFeatureSupported(kFeatureFcoeBoot) || ctx.UpperPortOf1G()) {
      Say("This device does not support FCoE boot configuration.\r\n");
    } else if (ctx.Npar()) {
      return Say("FCoE  Boot Config not supported in NPAR Mode\r\n");
    } else if (ctx.port->GetFCOEBootCfg(fcoe) != 0) {
      ReadFailed("FCoE");
    } else if (fcoe.Valid != 0) {
      if (general) FcoeGeneral(fcoe, zr4);
      if (targets) FcoeTargets(fcoe);
    }
  }

  if (kind == kRbx || kind == kAllKinds) {
    RbxBootCfgRecord rbx;
    // There is no NPAR or OEM mode test for this block. A record that reads well but has Valid 0
    // prints nothing.
    if (ctx.port->GetRBXBootCfg(rbx) != 0) {
      ReadFailed("RBX");
    } else {
      const uint32_t flags = FirstFunctionFlags(ctx.port);
      if (rbx.Valid != 0) Rbx(rbx.Config, zr4, flags, ctx.port);
    }
  }
  return true;
}

TslyStringT<char> PhysicalPortBootCfgCxtInfo::GetLinkSpeedText(uint32_t code, PhysicalPort* port) {
  // BriskAN wins over any code, but just when the port information reads well and the port is both
  // capable and switched on. A null port skips both port tests and gets the plain word for the
  // code.
  PhysicalPortInfo info;
  if (port != nullptr && port->GetPortInfo(info) == 0 && BriskAnCapable(info) && BriskAnOn(port))
    return TslyStringT<char>("BriskAN(TM)");
  // Media locked to one speed negotiates nothing: it boots at 10G.
  if (code == 0 && port != nullptr && port->IsSpeedLockedMedia() && !port->HasSpeedMediaOverride())
    return TslyStringT<char>("10G");
  // Reached with code 0 too, when the media is not locked or has an override.
  return TslyStringT<char>(LinkSpeedWord(code));
}

TslyStringT<char> PhysicalPortBootCfgCxtInfo::GetExtendedSpeedText(PhysicalPort* port) {
  PhysicalPortInfo info;
  if (port == nullptr || port->GetPortInfo(info) != 0 || !BriskAnCapable(info)) return TslyStringT<char>("UNKNOWN");
  uint32_t value = 0;
  // The value is used after a successful read alone; a failed one gives the same text as a port
  // without BriskAN.
  if (!ExtendedSpeedValue(port, &value)) return TslyStringT<char>("UNKNOWN");
  return TslyStringT<char>(ExtendedSpeedWord(value));
}
