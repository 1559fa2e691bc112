// The option ROM's boot configuration file: root RBXConfiguration, the
// version element, then the settings flat. Element names are compared with
// their case; values without.
#include "PhysicalPortBootCfgCxtInfo.h"

#include "AdvancedParam.h"
#include "CliDebugLog.h"
#include "CliStatus.h"
#include "ConfigApplyStatus.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"
#include "PortBootCfgCommon.h"
#include "PortBootTexts.h"
#include "Utility.h"
#include "VendorIds.h"

#include <cstring>
#include <strings.h>
#include <vector>

using namespace boot_cfg;

namespace {

const char kRbxBootCfgKind[] = "RBX";
const char kSpeedRefused[] = "This device does not support the requested link speed boot configuration.\r\n";

void Trace(const char* text) { TslyDebugPelorCli::Print(kCliLogInfo, "%s", text); }

// The board that boots at its fixed speed alone.
bool FixedSpeedOem(PhysicalAdapter* adapter) {
  PhysicalAdapterInfo info;
  if (adapter->GetAdapterInfo(info) != 0) return false;
  const uint32_t d = info.deviceId;
  return info.vendorId == vtdm::kVendorVeltrin && (d == 0x1656 || d == 0x165C || d == 0x165E || d == 0x1664) &&
         info.subVendorId == vtdm::kVendorPartnerC && info.subDeviceId == 0x0245;
}

// The walk of one file over the port's settings.
class RbxRestore {
 public:
  RbxRestore(PortContext& ctx, RbxBootConfig& cfg, bool brisk, uint32_t flags)
      : ctx_(ctx), c_(cfg), briskCapable_(brisk), functionFlags_(flags) {}

  // False after the refusal's message.
  bool Element(const xmlNode* e) {
    const char* name = reinterpret_cast<const char*>(e->name);
    if (strcmp(name, "OptionROM") == 0) {
      c_.OptionROM = IsEnabled(ValueOr(e, "Enabled"));
    } else if (strcmp(name, "BootProtocol") == 0) {
      return Protocol(ValueOr(e, "None"));
    } else if (strcmp(name, "BootStrapType") == 0) {
      const std::string v = ValueOr(e, "Auto");
      for (uint32_t code = 0; code < 4; ++code)
        if (cfgxml::WordIs(v, BootStrapWord(code))) c_.BootStrapType = code;
    } else if (strcmp(name, "HideSetupPrompt") == 0) {
      c_.BannerEnabled = IsEnabled(ValueOr(e, "Enabled"));
    } else if (strcmp(name, "SetupKeyStroke") == 0) {
      c_.HotKey = cfgxml::WordIs(ValueOr(e, "Ctrl-S"), "Ctrl-S") ? 0 : 1;
    } else if (strcmp(name, "BannerMessageTimeout") == 0) {
      c_.BannerTimeout = static_cast<uint32_t>(cfgxml::Number(ValueOr(e, "0")));
    } else if (strcmp(name, "LinkSpeed") == 0) {
      return Speed(ValueOr(e, "AutoNeg"));
    } else if (strcmp(name, "Pre-bootWakeonLAN") == 0) {
      if ((functionFlags_ & kNoPrebootWol) != 0) Say("This device does not support WOL Feature.\r\n");
      else c_.PrebootWakeOnLAN = IsEnabled(ValueOr(e, "Enabled"));
    } else if (strcmp(name, "VLANmode") == 0) {
      c_.VLANMode = IsEnabled(ValueOr(e, "Enabled"));
    } else if (strcmp(name, "VLANID") == 0) {
      c_.VLANID = static_cast<uint32_t>(cfgxml::Number(ValueOr(e, "0")));
    } else if (strcmp(name, "BootRetryCount") == 0) {
      c_.BootRetryCount = static_cast<uint32_t>(cfgxml::Number(ValueOr(e, "0")));
    }
    return true;
  }

  bool BriskRequested() const { return brisk_; }
  bool FixedSpeed() const { return fixedSpeed_; }

 private:
  bool Protocol(const std::string& v) {
    const GAM_AdapterEntry& a = ctx_.entry;
    PhysicalPort* port = ctx_.port;
    if (cfgxml::WordIs(v, "None")) {
      c_.BootProtocol = 0;
    } else if (cfgxml::WordIs(v, "RPL")) {
      if (!port->IsThisFeatureSupported(kFeatureBootAgentVendor))
        return Say("This device does not support RPL boot configuration.\r\n");
      c_.BootProtocol = 2;
    } else if (cfgxml::WordIs(v, "iSCSI Boot")) {
      if (ctx_.Npar()) return Say("iSCSI Boot Config not supported in NPAR Mode\r\n");
      if (!port->IsThisFeatureSupported(kFeatureIscsiBoot) || gUtil.GAMAPI_Is_ArdentEOpenAdapter(a))
        return Say("This device does not support iSCSI boot configuration.\r\n");
      c_.BootProtocol = 4;
    } else if (cfgxml::WordIs(v, "FCoE Boot")) {
      if (ctx_.Npar()) return Say("FCoE Boot Config not supported in NPAR Mode\r\n");
      if (!port->IsThisFeatureSupported(kFeatureFcoeBoot))
        return Say("This device does not support FCoE boot configuration.\r\n");
      c_.BootProtocol = 5;
    } else if (cfgxml::WordIs(v, "PXE")) {
      if (gUtil.GAMAPI_IsCorrinKLPAdapter(a)) return Say("BootProtocol- iBFT not supported for this device.\r\n");
      c_.BootProtocol = 1;
    } else if (cfgxml::WordIs(v, "iBFT")) {
      if (ctx_.Npar()) return Say("iSCSI Boot Config not supported in NPAR Mode\r\n");
      if ((gUtil.GAMAPI_IsZr4CorrinAdapter(a) && gUtil.GAMAPI_IsKLAdapter(a)) || gUtil.GAMAPI_IsZr4STAVROAdapter(a) ||
          gUtil.IsArdentAdapter(a) || gUtil.GAMAPI_IsKLPAdapter(a))
        return Say("BootProtocol- iBFT not supported for this device.\r\n");
      c_.BootProtocol = 4;
    } else {
      return Say("Invalid BootProtocol string- Valid Strings are (None/PXE/FCoE Boot/iSCSI Boot/iBFT)\r\n");
    }
    return true;
  }

  bool Speed(const std::string& v) {
    fixedSpeed_ = FixedSpeedOem(ctx_.adapter);
    uint32_t code = c_.LinkSpeed;
    if (cfgxml::WordIs(v, "BriskAN(TM)")) {
      brisk_ = true;
      if (!briskCapable_ || fixedSpeed_) return Say(kSpeedRefused);
    } else if (!LinkSpeedCode(v, &code)) {
      return Say(kSpeedRefused);
    }
    if (!ctx_.port->IsBootLinkSpeedSupported(code) || (fixedSpeed_ && code != 0)) return Say(kSpeedRefused);
    c_.LinkSpeed = code;
    return true;
  }

  PortContext& ctx_;
  RbxBootConfig& c_;
  bool briskCapable_;
  uint32_t functionFlags_;
  bool brisk_ = false;
  bool fixedSpeed_ = false;
};

// After the commit: a capable Zr4 port's BriskAN, NVM and FEC parameters
// follow the link speed asked for.
void ApplyBriskAn(PortContext& ctx, const RbxBootConfig& c, bool capable, bool fixedSpeed, bool requested) {
  const bool zr4 = ctx.AdapterZr4();
  const bool klp = gUtil.GAMAPI_IsKLPAdapter(ctx.entry);
  uint32_t current = 0;
  std::vector<AdvancedParamInfo> params;
  if (!fixedSpeed && zr4 && capable && !ctx.port->Is1GOnly()) {
    ctx.port->GetAdvConfig(params);
    for (const AdvancedParamInfo& p : params)
      if (strcasecmp(p.Name, "BriskAN(TM)") == 0) {
        current = p.IntCurrentValue;
        break;
      }
  }
  const uint32_t request = requested ? 1 : 0;
  if (!(klp || (zr4 && !fixedSpeed && capable && request != current))) return;
  for (AdvancedParamInfo& p : params) {
    if (strcasecmp(p.Name, "BriskAN(TM)") == 0) {
      p.IntCurrentValue = request;
    } else if (strcasecmp(p.Name, "NVM") == 0) {
      static const struct {
        uint32_t speed, nvm;
      } kNvm[] = {{8, 2}, {10, 4}, {11, 5}, {12, 6}, {13, 7}};
      if (requested) p.EnumCurrentValue = 0;
      for (const auto& row : kNvm)
        if (!requested && c.LinkSpeed == row.speed) p.EnumCurrentValue = row.nvm;
    } else if (strcasecmp(p.Name, "FECForceMode") == 0) {
      if (c.LinkSpeed == 8 || ctx.port->GetPhysicalType() == 3) p.EnumCurrentValue = 0;
    }
  }
  uint32_t count = static_cast<uint32_t>(params.size());
  const uint32_t status = ctx.port->SaveAdvConfig(params, &count, false);
  if (status != 0 && status != kModelRestartNeeded) Say("NOTE: Failed to set BriskAN(TM) value: error %d\r\n", status);
}

}  // namespace

bool PhysicalPortBootCfgCxtInfo::RestoreRbxBootCfg(const TslyStringT<char>& path) {
  m_restoreStatus = kCliOperationFailed;  // until the commit answers
  Trace("RestoreRbxBootCfg() Entered\r\n");
  PortContext ctx;
  ctx.port = SelectedPort(GetSelectedObject());
  if (ctx.port == nullptr) return Say("invalid context for this command.\r\n");
  if (!FindAdapter(ctx)) return Say("Command not applicable in the current context.\r\n");
  const uint32_t oem = ctx.OemMode();
  if ((gUtil.IsArdentAdapter(ctx.entry) && oem == 6) || oem == 7)
    return Say("RBX Boot config cannot be changed when Adapter is in [GX/MF_Allowed] Mode\r\n");
  PhysicalPortInfo info;
  const bool capable = ctx.port->GetPortInfo(info) == 0 && BriskAnCapable(info);
  const uint32_t flags = FirstFunctionFlags(ctx.port);
  Trace("RestoreRbxBootCfg() before GetRBXBootCfg\r\n");
  RbxBootCfgRecord cfg;
  if (ctx.port->GetRBXBootCfg(cfg) != 0) return false;
  Trace("RestoreRbxBootCfg() after GetRBXBootCfg\r\n");

  Trace("RestoreRbxBootCfg() before xmlReadFile\r\n");
  cfgxml::Document doc;
  const xmlNode* root = OpenBootFile(path, doc, "RBXConfiguration", kRbxBootCfgKind);
  Trace("RestoreRbxBootCfg() after xmlReadFile\r\n");
  Trace("RestoreRbxBootCfg() before xmlDocGetRootElement\r\n");
  if (root == nullptr) return false;
  Trace("RestoreRbxBootCfg() after xmlDocGetRootElement\r\n");
  RbxRestore walk(ctx, cfg.Config, capable, flags);
  for (const xmlNode* e = root->children; e != nullptr; e = e->next)
    if (e->type == XML_ELEMENT_NODE && !walk.Element(e)) return false;

  cfg.Valid = 1;
  const uint32_t status = ctx.port->SetRBXBootCfg(cfg);
  m_restoreStatus = ApplyStatusOfCommit(status);
  if (status != 0) Say("Failed to restore RBX boot configuration.\r\n");
  else Say("Operation successful!! New RBX boot configuration will be in effect since next boot.\r\n");
  ApplyBriskAn(ctx, cfg.Config, capable, walk.FixedSpeed(), walk.BriskRequested());
  return true;
}

bool PhysicalPortBootCfgCxtInfo::SaveRbxBootCfg(const TslyStringT<char>& path) {
  PortContext ctx;
  ctx.port = SelectedPort(GetSelectedObject());
  if (ctx.port == nullptr) return Say("invalid context for this command.\r\n");
  if (!FindAdapter(ctx)) return Say("Failed to get physical adapter.\r\n");
  RbxBootCfgRecord rbx;
  if (ctx.port->GetRBXBootCfg(rbx) != 0) {
    ReadFailed(kRbxBootCfgKind);
    return false;
  }
  const uint32_t flags = FirstFunctionFlags(ctx.port);
  if (rbx.Valid == 0) return false;
  const RbxBootConfig& c = rbx.Config;
  const bool zr4 = ctx.port->IsZr4Adapter();
  cfgxml::Writer out;
  if (!StartBootFile(out, "RBXConfiguration", kRbxBootCfgKind)) return false;
  out.Element("OptionROM", EnabledWord(c.OptionROM));
  out.Element("BootProtocol", BootProtocolWord(c.BootProtocol, zr4));
  if (!zr4) {
    out.Element("BootStrapType", BootStrapWord(c.BootStrapType));
    out.Element("HideSetupPrompt", EnabledWord(c.BannerEnabled));
    out.Element("SetupKeyStroke", c.HotKey == 0 ? "Ctrl-S" : "Ctrl-B");
    out.Element("BannerMessageTimeout", static_cast<unsigned long>(c.BannerTimeout));
  }
  out.Element("LinkSpeed", GetLinkSpeedText(c.LinkSpeed, ctx.port).GetString());
  if ((flags & kNoPrebootWol) == 0) out.Element("Pre-bootWakeonLAN", EnabledWord(c.PrebootWakeOnLAN));
  out.Element("VLANmode", EnabledWord(c.VLANMode));
  out.Element("VLANID", static_cast<unsigned long>(c.VLANID));
  if (!zr4) out.Element("BootRetryCount", static_cast<unsigned long>(c.BootRetryCount));
  if (out.Failed()) return Say("Failed to create the RBX configuration element.\r\n");
  if (!out.End()) return Say("Failed to close the RBX configuration element.\r\n");
  return CommitBootFile(out, path, kRbxBootCfgKind);
}
