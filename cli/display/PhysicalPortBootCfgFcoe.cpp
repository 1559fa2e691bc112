// The FCoE boot configuration file: root FCoEBootConfiguration, the version
// element, then FCoEGeneral and FCoETarget with its eight targets. A restore
// also reads FCoEInitiator, FCoESecurityTarget and FCoEMPIO, which a save
// never writes. Numbers are checked as written, before they are cut to
// their field.
#include "PhysicalPortBootCfgCxtInfo.h"

#include "CliDebugLog.h"
#include "CliStatus.h"
#include "ConfigApplyStatus.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"
#include "PortBootCfgCommon.h"
#include "PortBootTexts.h"

#include <cstring>
#include <strings.h>

using namespace boot_cfg;

namespace {

// Saves a port's FCoE boot configuration to an XML file and restores it. A restore reads the
// current configuration into a local copy, lets FcoeRestore overwrite the fields the file names,
// and commits the copy once after the last section, so a refusal midway leaves the port as it was.
// A save runs the other way, from the port's configuration through an XML writer to
// CommitBootFile. Both sides share the element names and the double use of fields on Zr4 adapters,
// so a change to one needs its counterpart in the other.
const char kFcoeBootCfgKind[] = "FCoE";
// Bounds both the index a file may give and the loop of the save, so it must not exceed the number
// of elements in BootSources.
constexpr int kTargets = 8;

bool FcoeBootCfgIs(const xmlNode* e, const char* name) { return cfgxml::NameIs(e, name); }

// A number within 0..max, else the message.
bool InRange(long n, long max, const char* message) { return (n >= 0 && n <= max) || Say("%s", message); }

// An empty secret keeps the one in force (a file saved through an agent
// carries none).
void FcoeBootCfgSetSecret(TslyStringT<char>& field, const std::string& text) {
  if (!text.empty()) field = text.c_str();
}

class FcoeRestore {
 public:
  // Holds a reference to the caller's configuration and edits it in place, so that object must
  // outlive the walk. The two generation flags decide ranges and whether TargetLoginRetryCount
  // counts.
  FcoeRestore(FCOE_BOOT_CFG_INFO& cfg, bool zr4, bool zr3) : c_(cfg), zr4_(zr4), zr3_(zr3) {}

  // False after a refusal; *abort tells a bad target index.
  bool Section(const xmlNode* s) {
    const char* name = reinterpret_cast<const char*>(s->name);
    for (const xmlNode* e = s->children; e != nullptr; e = e->next) {
      // The children also include the white space between elements as text nodes, which have to be
      // skipped.
      if (e->type != XML_ELEMENT_NODE) continue;
      bool ok = true;
      // Section names are matched with their case, and an unknown section passes without effect.
      // General and Target can refuse the file; the other three sections cannot.
      if (strcmp(name, "FCoEGeneral") == 0) ok = General(e);
      else if (strcmp(name, "FCoEInitiator") == 0) Initiator(e);
      else if (strcmp(name, "FCoESecurityTarget") == 0) Security(e);
      else if (strcmp(name, "FCoETarget") == 0 && FcoeBootCfgIs(e, "Target")) ok = Target(e);
      else if (strcmp(name, "FCoEMPIO") == 0 && FcoeBootCfgIs(e, "SecondaryDevice")) c_.MPIOMACAddress = ValueOr(e, "").c_str();
      if (!ok) return false;
    }
    return true;
  }

 private:
  bool General(const xmlNode* e) {
    // Parsed up front for the numeric elements below; branches that hold a word ignore it. The two
    // login retry counts parse again because their fallback is 1, not 0.
    const long n = cfgxml::Number(ValueOr(e, "0"));
    if (FcoeBootCfgIs(e, "FIPVLANDiscovery")) {
      c_.FIPVLANDiscovery = IsEnabled(ValueOr(e, "Enabled"));
    } else if (FcoeBootCfgIs(e, "BoottoFCoETarget")) {
      c_.BootToFCoETarget = BootToTargetValue(ValueOr(e, "Enabled"));
    } else if (FcoeBootCfgIs(e, "TargetasFirstHDD")) {
      c_.TargetAsFirstHDD = IsEnabled(ValueOr(e, "Enabled"));
    } else if (FcoeBootCfgIs(e, "LinkUpDelayTime")) {
      // The range depends on the generation: 200 is accepted on Zr3 and refused on Zr4.
      if (zr4_ && !InRange(n, 60, "Invalid LinkUpDelay value. Valid Range (0-60)\r\n")) return false;
      if (zr3_ && !InRange(n, 255, "Invalid LinkUpDelay value. Valid Range (0-255)\r\n")) return false;
      c_.LinkUpDelay = static_cast<uint8_t>(n);
    } else if (FcoeBootCfgIs(e, "LUNBusyRetryCount")) {
      // The test has to run on the long. Cut to eight bits first, 300 would become 44 and pass as
      // a value within 0..60.
      if (!InRange(n, 60, "Invalid LUNBusyRetryCount value. Valid Range (0- 60)\r\n")) return false;
      c_.LUNBusyRetryCount = static_cast<uint8_t>(n);
    } else if (FcoeBootCfgIs(e, "FabricDiscoveryTimeout")) {
      if (!InRange(n, 60, "Invalid FabricDiscoveryTimeout value. Valid Range (0-60)\r\n")) return false;
      c_.FabricDiscoveryTimeout = static_cast<uint8_t>(n);
    } else if (FcoeBootCfgIs(e, "FCoEHBABootMode")) {
      c_.HBAMode = IsEnabled(ValueOr(e, "Enabled"));
    } else if (FcoeBootCfgIs(e, "BootProtocol")) {
      const std::string v = ValueOr(e, "None");
      // Stores 5 for FCoE; the show and the save take any non-zero value as FCoE on Zr4, so the
      // word survives a round trip.
      if (cfgxml::WordIs(v, "FCoE")) c_.BootToFCoETarget = 5;
      else if (cfgxml::WordIs(v, "None")) c_.BootToFCoETarget = 0;
      else return Say("Invalid BootProtocol string- Valid are (FCoE/None)\r\n");
    } else if (FcoeBootCfgIs(e, "FIPVLAN")) {
      // FCoEInitiator's FIPVLANID writes this same field, so whichever element comes later in the
      // file decides.
      c_.FIPVLAN = static_cast<uint16_t>(n);
    } else if (FcoeBootCfgIs(e, "FabricLoginRetryCount")) {
      const long m = cfgxml::Number(ValueOr(e, "1"));
      if (!InRange(m, 60, "Invalid FabricLoginRetryCount value. Valid Range (0-60)\r\n")) return false;
      // Same field as FabricDiscoveryTimeout. A file with both elements ends with the value of the
      // later one.
      c_.FabricDiscoveryTimeout = static_cast<uint8_t>(m);
    } else if (FcoeBootCfgIs(e, "TargetLoginRetryCount")) {
      const long m = cfgxml::Number(ValueOr(e, "1"));
      if (zr4_ && !InRange(m, 60, "Invalid TargetLoginRetryCount value. Valid Range (0-60)\r\n")) return false;
      if (zr3_ && !InRange(m, 255, "Invalid TargetLoginRetryCount value. Valid Range (0-255)\r\n")) return false;
      // Shares the field with LinkUpDelayTime. On an adapter of neither generation the element is
      // ignored and the delay in force stays.
      if (zr4_ || zr3_) c_.LinkUpDelay = static_cast<uint8_t>(m);
    }
    return true;
  }

  void Initiator(const xmlNode* e) {
    // The elements of this section are optional, and one that is absent keeps the port's current
    // value.
    if (FcoeBootCfgIs(e, "FIPPriority")) c_.FIPPriority = static_cast<uint8_t>(cfgxml::Number(ValueOr(e, "0")));
    else if (FcoeBootCfgIs(e, "FIPVLANID")) c_.FIPVLAN = static_cast<uint16_t>(cfgxml::Number(ValueOr(e, "0")));
    else if (FcoeBootCfgIs(e, "NodeWWN")) ReadWwn(ValueOr(e, ""), c_.WWNN);
    else if (FcoeBootCfgIs(e, "PortWWN")) ReadWwn(ValueOr(e, ""), c_.WWPN);
    else if (FcoeBootCfgIs(e, "SymbolicPortName")) c_.SymbolicPortName = ValueOr(e, "").c_str();
  }

  void Security(const xmlNode* e) {
    const std::string v = ValueOr(e, "");
    if (FcoeBootCfgIs(e, "AuthenticationMode")) {
      // The position in this table is the stored mode, so the order must not change: the
      // bidirectional text, at position 2, stores 2.
      static const char* const kModes[] = {"None", "Unidirectional Diffie-Hellman CHAP",
                                           "Bidirectional Diffie-Hellman CHAP"};
      // An element without content means mode 0, while a word that matches no entry leaves the
      // mode in force.
      if (!cfgxml::HasChildren(e)) c_.AuthenticationMode = 0;
      for (uint8_t m = 0; m < 3; ++m)
        if (cfgxml::WordIs(v, kModes[m])) c_.AuthenticationMode = m;
    } else if (FcoeBootCfgIs(e, "CHAPID")) {
      // An empty CHAP ID replaces the one in force, unlike an empty secret, which
      // FcoeBootCfgSetSecret ignores.
      c_.ChapID = v.c_str();
    } else if (FcoeBootCfgIs(e, "CHAPSecret")) {
      FcoeBootCfgSetSecret(c_.ChapSecret, v);
    } else if (FcoeBootCfgIs(e, "ReversedCHAPID")) {
      c_.ReversedChapID = v.c_str();
    } else if (FcoeBootCfgIs(e, "ReversedCHAPSecret")) {
      FcoeBootCfgSetSecret(c_.ReversedChapSecret, v);
    }
  }

  // Each child acts on the target number in force, so Index comes first.
  bool Target(const xmlNode* target) {
    // A Target without an Index element therefore changes target 0.
    long index = 0;
    for (const xmlNode* e = target->children; e != nullptr; e = e->next) {
      if (e->type != XML_ELEMENT_NODE) continue;
      if (FcoeBootCfgIs(e, "Index")) {
        index = cfgxml::Number(ValueOr(e, "0"));
        // Guards the array access below: 7 is the last index accepted and 8 refuses the whole
        // file. Targets already changed in the copy are lost with it, as nothing has been
        // committed.
        if (index < 0 || index >= kTargets)
          return Say("Failed to restore FCoE boot configuration as the target index is invalid.\r\n");
        continue;
      }
      FcoeBootSource& t = c_.BootSources[index];
      if (FcoeBootCfgIs(e, "Connect")) t.Enabled = IsEnabled(ValueOr(e, "Enabled"));
      else if (FcoeBootCfgIs(e, "PortWWN")) ReadWwn(ValueOr(e, ""), t.WWPN);
      else if (FcoeBootCfgIs(e, "BootLun")) t.LUN = static_cast<uint16_t>(cfgxml::Number(ValueOr(e, "0")));
    }
    return true;
  }

  FCOE_BOOT_CFG_INFO& c_;
  bool zr4_;
  bool zr3_;
};

}  // namespace

bool PhysicalPortBootCfgCxtInfo::RestoreFcoeBootCfg(const TslyStringT<char>& path) {
  // Set first so that each early return below leaves a failure status without setting it itself;
  // just the unsupported port and the commit replace it.
  m_restoreStatus = kCliOperationFailed;  // until the commit answers
  PortContext ctx;
  if (target == nullptr || GetSelectedObject() == nullptr) return false;
  ctx.port = SelectedPort(GetSelectedObject());
  if (ctx.port == nullptr) return Say("invalid context for this command.\r\n");
  if (!ctx.port->IsThisFeatureSupported(kFeatureFcoeBoot)) {
    m_restoreStatus = kCliStatusFeatureNotSupported;
    return Say("This device does not support FCoE boot configuration.\r\n");
  }
  // Must come before the context is asked for the port's position, OEM mode or NPAR.
  if (!FindAdapter(ctx)) return Say("Failed to get physical adapter.\r\n");
  if (ctx.UpperPortOf1G()) return Say("This Port does not support FCoE boot configuration.\r\n");
  if (ctx.OemMode() == 6)
    return Say("FCoE Boot Config not supported when the Adapter is configured in [GX] Mode\r\n");
  if (ctx.Npar()) return Say("FCoE  Boot Config not supported in NPAR Mode\r\n");

  FCOE_BOOT_CFG_INFO cfg;
  // If the current configuration cannot be read, the restore starts from a fresh one, dropping
  // whatever the failed read may have left in cfg.
  if (ctx.port->GetFCOEBootCfg(cfg) != 0) cfg = FCOE_BOOT_CFG_INFO();
  TslyDebugPelorCli::Print(kCliLogInfo, "%s", "RestoreRbxBootCfg() before xmlReadFile\r\n");
  // Declared in this scope because root and the nodes under it are used until the walk is over.
  cfgxml::Document doc;
  const xmlNode* root = OpenBootFile(path, doc, "FCoEBootConfiguration", kFcoeBootCfgKind);
  if (root == nullptr) return false;
  FcoeRestore walk(cfg, ctx.AdapterZr4(), ctx.AdapterZr3());
  // Skips text nodes and the PelorCli version element, which is not a section. The first section
  // that refuses ends the restore before the commit.
  for (const xmlNode* s = root->children; s != nullptr; s = s->next)
    if (s->type == XML_ELEMENT_NODE && !cfgxml::NameIs(s, "PelorCli") && !walk.Section(s)) return false;

  // The show and the save pass over a configuration with Valid 0, so a restored one is marked
  // valid whatever it was before.
  cfg.Valid = 1;
  const uint32_t status = ctx.port->SetFCOEBootCfg(cfg);
  m_restoreStatus = ApplyStatusOfCommit(status);
  if (status != 0) Say("Failed to restore FCoE boot configuration.\r\n");
  else Say("Operation successful!! New FCoE boot configuration will be in effect since next boot.\r\n");
  // True even when the port refused the commit; the caller learns that from RestoreStatus.
  return true;
}

bool PhysicalPortBootCfgCxtInfo::SaveFcoeBootCfg(const TslyStringT<char>& path) {
  PortContext ctx;
  ctx.port = SelectedPort(GetSelectedObject());
  if (GetSelectedObject() == nullptr || GetSelectedObject()->GetType() != kObjPhysicalPort)
    return Say("invalid context for this command.\r\n");
  if (ctx.port == nullptr || !ctx.port->IsThisFeatureSupported(kFeatureFcoeBoot))
    return Say("This device does not support FCoE boot configuration.\r\n");
  if (!FindAdapter(ctx)) return Say("Failed to get physical adapter.\r\n");
  if (ctx.Npar()) return Say("FCoE  Boot Config not supported in NPAR Mode\r\n");
  FCOE_BOOT_CFG_INFO c;
  // An upper port of a 1G adapter is reported like a failed read, not as an unsupported port.
  if (ctx.port->GetFCOEBootCfg(c) != 0 || ctx.UpperPortOf1G()) {
    ReadFailed(kFcoeBootCfgKind);
    return false;
  }
  // Nothing is printed and no file is written for a configuration that is not valid.
  if (c.Valid == 0) return false;
  cfgxml::Writer out;
  if (!StartBootFile(out, "FCoEBootConfiguration", kFcoeBootCfgKind)) return false;
  out.Start("FCoEGeneral");
  // Each form writes just the elements that have a meaning on its generation. The Zr4 names lead
  // the restore back to the same fields: FabricLoginRetryCount to FabricDiscoveryTimeout and
  // TargetLoginRetryCount to LinkUpDelay.
  if (ctx.port->IsZr4Adapter()) {
    out.Element("BootProtocol", c.BootToFCoETarget != 0 ? "FCoE" : "None");
    out.Element("FIPVLAN", static_cast<unsigned long>(c.FIPVLAN));
    out.Element("FabricLoginRetryCount", static_cast<unsigned long>(c.FabricDiscoveryTimeout));
    out.Element("TargetLoginRetryCount", static_cast<unsigned long>(c.LinkUpDelay));
  } else {
    out.Element("BoottoFCoETarget", BootToTargetWord(c.BootToFCoETarget));
    out.Element("TargetasFirstHDD", EnabledWord(c.TargetAsFirstHDD));
    out.Element("LinkUpDelayTime", static_cast<unsigned long>(c.LinkUpDelay));
    out.Element("LUNBusyRetryCount", static_cast<unsigned long>(c.LUNBusyRetryCount));
    out.Element("FabricDiscoveryTimeout", static_cast<unsigned long>(c.FabricDiscoveryTimeout));
    out.Element("FCoEHBABootMode", EnabledWord(c.HBAMode));
  }
  out.End();
  out.Start("FCoETarget");
  // All eight targets are written, disabled ones included, so a restore of the file sets each of
  // them.
  for (int i = 0; i < kTargets; ++i) {
    const FcoeBootSource& t = c.BootSources[i];
    out.Start("Target");
    // Has to be the first child, since the restore applies the elements that follow to the index
    // read last.
    out.Element("Index", static_cast<unsigned long>(i));
    out.Element("Connect", EnabledWord(t.Enabled));
    out.Element("PortWWN", WwnText(t.WWPN).c_str());
    out.Element("BootLun", static_cast<unsigned long>(t.LUN));
    out.End();
  }
  out.End();
  // Closes the root, which StartBootFile opened; the End above it closed FCoETarget.
  out.End();
  // The path is first used here, so an earlier return leaves a file already at that path
  // untouched.
  return CommitBootFile(out, path, kFcoeBootCfgKind);
}
