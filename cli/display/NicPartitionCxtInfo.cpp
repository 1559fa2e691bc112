// NIC partitioning of the second and third generation: the show, the save
// to an XML file and the apply of one. The apply walks the file over the
// adapter's active configuration; a refusal anywhere stops it and nothing
// is written.
#include "NicPartitionCxtInfo.h"

#include "CliConsole.h"
#include "CliStatus.h"
#include "ConfigXmlFile.h"
#include "DataContainer.h"
#include "Function.h"
#include "NicPartitionCommon.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"

#include <cstdio>
#include <cstring>

using namespace npar_common;

namespace {

// The configuration one apply works on: the model's record with what the
// file format carries beside it.
struct MfWork {
  MultiFunctionCfg cfg;
  uint8_t isNpar;
  char vifName[8][80];
  uint32_t eee[4];
};

const char* const kFlowWordsSaved[] = {"Auto", "Tx Enabled", "Rx Enabled", "Rx & Tx Enabled"};

void ParseFlowControl(const std::string& v, uint8_t& out) {
  if (cfgxml::WordIs(v, "Auto")) out = 0;
  else if (cfgxml::WordIs(v, "Rx Enabled") || cfgxml::WordIs(v, "Tx On")) out = 1;
  else if (cfgxml::WordIs(v, "Tx Enabled") || cfgxml::WordIs(v, "Rx On")) out = 2;
  else if (cfgxml::WordIs(v, "Rx & Tx Enabled")) out = 3;
  else if (cfgxml::WordIs(v, "Disabled")) out = 4;
}

// Ardent editions with the maker's vendor id and these subsystem ids check
// their management firmware before a mode change.
bool IsArdentMfwChecked(const PhysicalAdapterInfo& info) {
  return info.vendorId == kMakerVendorId && info.subVendorId == kArdentSubVendorId &&
         (info.subDeviceId == 0x00EC || info.subDeviceId == 0x22ED);
}

class NicPartitionApply {
 public:
  NicPartitionApply(PhysicalAdapter* adapter, uint32_t portCount, MfWork& work) : a_(adapter), ports_(portCount), w_(work) {
    a_->GetAdapterEntry(entry_);
    ardent_ = gUtil.IsArdentAdapter(entry_);
    halden_ = gUtil.IsHaldenAdapter(entry_);
    if (a_->GetAdapterInfo(info_) != 0) info_ = PhysicalAdapterInfo();
  }

  bool ParseMultiFunctionMode(const std::string& v) {
    if (ardent_ && IsArdentMfwChecked(info_) && !ArdentMfwNewEnough(info_.mgmtFirmwareVersion.GetString())) {
      Error("NPAR configuration not supported for this adapter with MFW version :%s\n",
            info_.mgmtFirmwareVersion.GetString());
      return false;
    }
    const uint32_t modeFlags = gUtil.GetArdentModeSupport(entry_);
    if (cfgxml::WordIs(v, "Multi-Function")) {
      if (ardent_) {
        if ((modeFlags & 0x08) == 0) return Error(" NPAR Mode not supported for this Adapter.\r\n");
        w_.cfg.flags = 2;
      } else {
        w_.cfg.flags = 1;
      }
      w_.isNpar = 1;
    } else if (cfgxml::WordIs(v, "Quon")) {
      if (!halden_) return Error(" Quon Mode not supported for this Adapter.\r\n");
      w_.cfg.flags = 4;
      w_.isNpar = 1;
    } else if (cfgxml::WordIs(v, "TRELMO")) {
      w_.cfg.flags = 1;
      w_.isNpar = 0;
    } else if (cfgxml::WordIs(v, "Single-Function")) {
      if (ardent_ && (modeFlags & 0x02) == 0) return Error(" SF Mode not supported for this Adapter.\r\n");
      w_.cfg.flags = 0;
    } else {
      return Error(" Invalid String used in MultiFunctionMode \r\n");
    }
    return true;
  }

  bool ParsePortConfig(const xmlNode* element) {
    const uint32_t port = static_cast<uint32_t>(cfgxml::Number(cfgxml::ValueOf(cfgxml::FirstChild(element, "Port"))));
    if (port > 3) return false;
    for (const xmlNode* c = element->children; c != nullptr; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || !cfgxml::HasChildren(c)) continue;
      if (cfgxml::NameIs(c, "FlowControl")) ParseFlowControl(cfgxml::ValueOf(c), w_.cfg.port[port].flow_control);
      else if (cfgxml::NameIs(c, "EEE")) ParseEEEMode(cfgxml::ValueOf(c), w_.eee[port]);
      else if (cfgxml::NameIs(c, "FunctionConfig") && !ParseFunctionConfig(c, port)) return false;
    }
    return true;
  }

 private:
  bool ParseFunctionConfig(const xmlNode* element, uint32_t port) {
    const uint32_t f = static_cast<uint32_t>(cfgxml::Number(cfgxml::ValueOf(cfgxml::FirstChild(element, "Function"))));
    if (f > 7 || f % ports_ != port) return Error("Invalid function index for port %d.\r\n", static_cast<int>(port));
    MultiFunctionFuncCfg& fn = w_.cfg.func[f];
    const bool ardentPinned = ardent_ && IsArdentMfwChecked(info_) && port > 1;
    for (const xmlNode* c = element->children; c != nullptr; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || !cfgxml::HasChildren(c)) continue;
      const std::string v = cfgxml::ValueOf(c);
      if (cfgxml::NameIs(c, "EthernetNdis")) {
        if (f < ports_ && cfgxml::WordIs(v, "Disable"))
          return Error("Ethernet protocol cannot be Disabled on the Base PFs. Please check config on Function Index [%u].\r\n", f);
        SetEthernetProtocol(fn, v);
      } else if (cfgxml::NameIs(c, "iSCSI")) {
        if (ardent_ && cfgxml::WordIs(v, "Enable") && (f != ports_ + port || ardentPinned))
          return Note("Note: iSCSI cannot be enabled on Function:%d.\r\n", static_cast<int>(f));
        SetIscsiProtocol(fn, v);
      } else if (cfgxml::NameIs(c, "FCoE")) {
        if (halden_ && w_.cfg.flags == 4) {
          if (f <= 1) SetFcoeProtocol(fn, v);
          else LogPrintf(kColourWarning, "Note: FCoE function %u cannot be enabled/disabled on this adapter.\r\n", f);
          continue;
        }
        if (ardent_ && cfgxml::WordIs(v, "Enable") && (f != ports_ + port || ardentPinned))
          return Note("Note: FCoE cannot be enabled on Function:%d.\r\n", static_cast<int>(f));
        SetFcoeProtocol(fn, v);
      } else if (cfgxml::NameIs(c, "MaxBandwidth")) {
        if (!SetMaxBandwidth(fn.min_bw, fn.max_bw, v)) return false;
      } else if (cfgxml::NameIs(c, "RelativeBandwidth")) {
        if (!SetRelativeBandwidth(fn.min_bw, v)) return false;
      } else if (cfgxml::NameIs(c, "TRELMOVIFProfile")) {
        SetTrelmoVifProfile(f, v);
      }
    }
    return true;
  }

  // The protocol flags of a function: "Enable" or "Disable", another word
  // refused with the protocol's text.
  static bool SetEthernetProtocol(MultiFunctionFuncCfg& fn, const std::string& v) {
    return SetProtocol(fn.flags, kFnEth, v, "Invalid Ethernet/Ndis parameter. Value should be Enable or Disable.\r\n");
  }
  static bool SetIscsiProtocol(MultiFunctionFuncCfg& fn, const std::string& v) {
    return SetProtocol(fn.flags, kFnIscsi, v, "Invalid iSCSI parameter. Value should be Enable or Disable.\r\n");
  }
  static bool SetFcoeProtocol(MultiFunctionFuncCfg& fn, const std::string& v) {
    return SetProtocol(fn.flags, kFnFcoe, v, "Invalid FCoE parameter. Value should be Enable or Disable.\r\n");
  }

  // The function's TRELMO VIF profile name; empty or "none" for none.
  void SetTrelmoVifProfile(uint32_t f, const std::string& v) {
    char* name = w_.vifName[f];
    memset(name, 0, sizeof w_.vifName[f]);
    if (!v.empty() && !cfgxml::WordIs(v, "none")) snprintf(name, sizeof w_.vifName[f], "%s", v.c_str());
  }

  PhysicalAdapter* a_;
  uint32_t ports_;
  MfWork& w_;
  GAM_AdapterEntry entry_{};
  PhysicalAdapterInfo info_;
  bool ardent_ = false, halden_ = false;
};

void PrintCommitStatus(uint32_t status) {
  switch (status) {
    case 143: Error("Total Relative Bandwidth Weight on each port should be 0 or 100.\r\n"); break;
    case 156: Error("More than 1 Storage cannot be configured Per Function. \r\n"); break;
    case 158: Error("More than 2 Storage cannot be configured Per Port. \r\n"); break;
    case 160: Error("More than 1 FCoE cannot be configured Per Port.\r\n"); break;
    case 190: Error("%s", kVfsPerPfText); break;
    default: Error("Failed to commit NIC partitioning.\r\n"); break;
  }
}

}  // namespace

bool PhysicalAdapterNicPartitionCxtInfo::ApplyNicPartitionFile(const TslyStringT<char>& path, bool overwriteSriov) {
  m_applyStatus = kCliOperationFailed;  // until the commit answers
  PhysicalAdapter* adapter = SelectedAdapter(GetSelectedObject());
  if (adapter == nullptr) return Error("Failed to get the apater object.\r\n");
  if (!adapter->IsThisFeatureSupported(kFeatureNpar)) {
    m_applyStatus = kCliStatusFeatureNotSupported;
    return Error("Feature not supported for the NIC.\r\n");
  }
  const uint32_t oem = adapter->GetOEMMode();
  if (oem == 6 || oem == 7) return Error("NPAR cannot be configured when Adapter is in [GX/MF_Allowed] Mode\r\n");
  m_portCount = adapter->GetMaxPhyPorts();
  if (m_portCount == 0) return Error("Failed to configure NIC partition, device is DOWN and needs to be UP.\r\n");
  MfWork work;
  memset(&work, 0, sizeof work);
  uint32_t partStatus = 0, nivStatus = 0;
  if (!adapter->GetActiveMFCfg(work.cfg, partStatus, nivStatus)) return Error("Failed to get the active multi-function.\r\n");
  work.isNpar = 1;  // the NIV configuration is never in force (no host road)

  cfgxml::Document doc;
  const cfgxml::ReadResult read = ReadConfigFile(path.GetString(), doc);
  if (read == cfgxml::ReadResult::kUnreadable) return false;
  if (read == cfgxml::ReadResult::kUnparsable) return true;  // reported, nothing committed
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (root != nullptr && cfgxml::NameIs(root, "MultiFunctionConfiguration")) {
    NicPartitionApply apply(adapter, m_portCount, work);
    for (const xmlNode* c = root->children; c != nullptr; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || !cfgxml::HasChildren(c)) continue;
      if (cfgxml::NameIs(c, "Version")) {
        work.cfg.version = static_cast<uint32_t>(cfgxml::Number(cfgxml::ValueOf(c)));
      } else if (cfgxml::NameIs(c, "MultiFunctionMode")) {
        if (!apply.ParseMultiFunctionMode(cfgxml::ValueOf(c))) return false;
      } else if (cfgxml::NameIs(c, "MF_PortConfig")) {
        if (!apply.ParsePortConfig(c)) return false;
      }
    }
  }
  doc.reset(nullptr);

  const uint32_t status = work.isNpar == 1 ? adapter->SetNicPartitionCfg(work.cfg, overwriteSriov)
                                           : adapter->SetVNTAGCfg(work.cfg);
  m_applyStatus = ApplyStatusOfCommit(status);
  if (status == 0 || status == kModelRestartNeeded) ReportCommitted(status);
  else PrintCommitStatus(status);

  if (adapter->IsThisFeatureSupported(kFeaturePortEee) && work.cfg.flags != 0 && work.isNpar == 1)
    ApplyEee(adapter, m_portCount, work.eee, status);
  return true;
}

namespace {

void WriteFlowControl(cfgxml::Writer& out, uint8_t flow) { out.Element("FlowControl", flow < 4 ? kFlowWordsSaved[flow] : "Disabled"); }

void WriteEEEMode(cfgxml::Writer& out, uint32_t value) { out.Element("EEE", EeeWord(value)); }

// The FunctionConfig elements of the port at list position p.
void WriteFunctionConfigs(cfgxml::Writer& out, PhysicalAdapter* adapter, const MultiFunctionCfg& cfg, uint8_t isNpar,
                          uint32_t portCount, uint32_t p) {
  GAM_AdapterEntry entry{};
  adapter->GetAdapterEntry(entry);
  const bool oneG = gUtil.GAMAPI_Is_1GPortAdapter(entry);
  const bool fcoe = adapter->IsThisFeatureSupported(kFeatureFcoe);
  for (uint32_t f = 0; f < 8; ++f) {
    if (f % portCount != p) continue;
    const MultiFunctionFuncCfg& fn = cfg.func[f];
    out.Start("FunctionConfig");
    out.Element("Function", f);
    out.Element("EthernetNdis", EnableWord(fn.flags, kFnEth));
    if (!(oneG && p > 1)) {
      if (isNpar != 0) out.Element("iSCSI", EnableWord(fn.flags, kFnIscsi));
      if (fcoe) out.Element("FCoE", EnableWord(fn.flags, kFnFcoe));
      out.Element("RelativeBandwidth", fn.min_bw);
      out.Element("MaxBandwidth", fn.max_bw);
    }
    out.End();
  }
}

// An MF_PortConfig element for each port of the list that takes
// partitioning, by list position; nothing for a device that is down.
void WritePortConfigs(cfgxml::Writer& out, PhysicalAdapter* adapter, const MultiFunctionCfg& cfg, uint8_t isNpar,
                      uint32_t& portCount) {
  std::list<DataObject*>& ports = adapter->GetPorts();
  if (ports.empty()) return;
  portCount = adapter->GetMaxPhyPorts();
  if (portCount == 0) {
    Error("Failed to save Multi-Function configuration, device is DOWN and needs to be UP.\r\n");
    return;
  }
  const bool eee = adapter->IsThisFeatureSupported(kFeaturePortEee) &&
                   (adapter->GetMFMode() == 1 || adapter->GetMFMode() == 3);
  // One reading serves the next port when that port's read fails.
  uint32_t eeeValue = 0;
  uint32_t p = 0;
  for (DataObject* object : ports) {
    auto* port = static_cast<PhysicalPort*>(object);
    if (port == nullptr || !port->IsNparSupported()) {
      ++p;
      continue;
    }
    out.Start("MF_PortConfig");
    out.Element("Port", p);
    WriteFlowControl(out, p < 4 ? cfg.port[p].flow_control : 4);
    if (eee) {
      port->GetEEEMode(&eeeValue);
      WriteEEEMode(out, eeeValue);
    }
    WriteFunctionConfigs(out, adapter, cfg, isNpar, portCount, p);
    out.End();
    ++p;
  }
}

}  // namespace

bool PhysicalAdapterNicPartitionCxtInfo::SaveNicPartitionFile(const TslyStringT<char>& path) {
  PhysicalAdapter* adapter = SelectedAdapter(GetSelectedObject());
  if (adapter == nullptr) return Error("Failed to get the apater object.\r\n");
  if (!adapter->IsThisFeatureSupported(kFeatureNpar)) {
    PhysicalAdapterInfo info;
    if (adapter->GetAdapterInfo(info) == 0 && IsArdentMfwChecked(info) &&
        !ArdentMfwNewEnough(info.mgmtFirmwareVersion.GetString()))
      return Error("NPAR configuration not supported for this adapter with MFW version :%s\n",
                   info.mgmtFirmwareVersion.GetString());
    return Error("Feature not supported for the NIC.\r\n");
  }
  const uint32_t oem = adapter->GetOEMMode();
  if (oem == 6 || oem == 7) return Error("NPAR-Config cannot be Saved when Adapter is configured in [GX/MF_Allowed] Mode\r\n");
  MultiFunctionCfg cfg;
  memset(&cfg, 0, sizeof cfg);
  uint32_t partStatus = 0, nivStatus = 0;
  if (!adapter->GetActiveMFCfg(cfg, partStatus, nivStatus)) return Error("Failed to get the active multi-function.\r\n");
  const uint8_t isNpar = 1;

  cfgxml::Writer out;
  if (!StartPartitionFile(out, cfg.version)) return true;
  const char* mode = !adapter->IsMFMode() ? "Single-Function" : cfg.flags == 4 ? "Quon" : isNpar != 0 ? "Multi-Function" : "TRELMO";
  out.Element("MultiFunctionMode", mode);

  WritePortConfigs(out, adapter, cfg, isNpar, m_portCount);
  out.End();
  if (!out.Commit(path.GetString())) Error("Failed to create the adapter Multi-Function configuration XML file.\r\n");
  return true;
}

namespace {

// The TRELMO VIF profiles a port offers: one line per profile whose bit is
// set in the mask; nothing when the port cannot tell them.
void ShowTrelmoVifProfileList(PhysicalPort* port) {
  if (port == nullptr) return;
  struct {
    uint64_t mask;
    char names[64][80];
  } profiles;
  memset(&profiles, 0, sizeof profiles);
  if (port->GetTrelmoVifProfiles(&profiles) != 0) return;
  for (uint32_t i = 0; i < 64; ++i) {
    if ((profiles.mask >> i & 1u) == 0) continue;
    profiles.names[i][sizeof profiles.names[i] - 1] = '\0';
    LogPrintf(kColourPlain, "    %-35s\r\n", profiles.names[i]);
  }
}

}  // namespace

bool PhysicalAdapterNicPartitionCxtInfo::ShowNicPartition(const TslyStringT<char>& item, int port, int function) {
  PhysicalAdapter* adapter = SelectedAdapter(GetSelectedObject());
  if (adapter == nullptr) return Error("Failed to get the apater object.\r\n");
  if (!adapter->IsThisFeatureSupported(kFeatureNpar)) return Error("Feature not supported for the NIC.\r\n");
  const uint32_t oem = adapter->GetOEMMode();
  if (oem == 6 || oem == 7)
    return Error("NPAR-Config cannot be Displayed  when Adapter is configured in GX/MF_Allowed Mode\r\n");
  MultiFunctionCfg cfg;
  memset(&cfg, 0, sizeof cfg);
  uint32_t partStatus = 0, nivStatus = 0;
  if (!adapter->GetActiveMFCfg(cfg, partStatus, nivStatus)) return Error("Failed to get the active multi-function.\r\n");
  const uint8_t isNpar = 1;
  const bool all = item.CompareNoCase("all") == 0;
  m_portCount = adapter->GetMaxPhyPorts();
  if (m_portCount == 0) return Error("Failed to get Multi-Function, device is DOWN and needs to be UP.\r\n");
  if (port < 0 || static_cast<uint32_t>(port) > m_portCount || function < 0 || function > 7)
    return Error("Invalid parameters.\r\n");
  if (static_cast<uint32_t>(port) != static_cast<uint32_t>(function) % m_portCount)
    return Error("Invalid function index for port %d.\r\n", port);
  if (!adapter->IsMFMode()) {
    LogPrintf(kColourPlain, "Adapter is in Single-Function mode.\r\n");
    return false;
  }
  std::list<DataObject*>& ports = adapter->GetPorts();
  if (ports.empty()) return false;
  PrintHeader(isNpar == 0 ? "TRELMO" : cfg.flags == 4 ? "Quon" : "Multi-Function");
  if (item.CompareNoCase("Multi-Function mode") == 0) return true;

  auto is = [&item](const char* key) { return item.CompareNoCase(key) == 0; };
  const bool windows = adapter->GetHostOSType() == 0;
  GAM_AdapterEntry entry{};
  adapter->GetAdapterEntry(entry);
  const bool oneG = gUtil.GAMAPI_Is_1GPortAdapter(entry);
  const bool eee = adapter->IsThisFeatureSupported(kFeaturePortEee) &&
                   (adapter->GetMFMode() == 1 || adapter->GetMFMode() == 3);
  const bool iscsiShown = adapter->IsThisFeatureSupported(kFeatureIscsi) && isNpar == 1;
  const bool fcoeShown = adapter->IsThisFeatureSupported(kFeatureFcoe);
  int pos = 0;
  for (DataObject* object : ports) {
    auto* p = static_cast<PhysicalPort*>(object);
    const bool here = pos++ == port;
    if (p == nullptr || !p->IsNparSupported()) continue;
    const uint32_t n = p->GetPortInfoNumber();
    if (n >= m_portCount) continue;
    if (all || here) LogPrintf(kColourPlain, "%-5s%-5u\r\n", "Port", n);
    if (is("TRELMO VIF Profile List") && here) LogPrintf(kColourPlain, "  %s\r\n", "TRELMO VIF Profile List");
    const uint32_t entryIndex = static_cast<uint32_t>(pos - 1) & 3;
    if (all || (here && is("FlowControl")))
      LogPrintf(kColourPlain, "  %-35s%-10s\r\n", "Flow Control", FlowWordShown(cfg.port[entryIndex].flow_control, windows));
    if (eee && (all || (here && is("EEE")))) {
      uint32_t value = 0;
      p->GetEEEMode(&value);
      LogPrintf(kColourPlain, "  %-35s%-10s\r\n\n", "EEE", EeeWord(value));
    }
    for (DataObject* fo : p->GetFunctions()) {
      if (fo == nullptr) continue;
      const int32_t f = static_cast<Function*>(fo)->GetFunctionNumber();
      if (f < 0 || f >= 8 || !(all || (here && f == function))) continue;
      const MultiFunctionFuncCfg& fn = cfg.func[f];
      if (all || is("Ethernet/Ndis") || is("iSCSI") || is("FCoE") || is("TRELMO VIF Profile"))
        LogPrintf(kColourPlain, "  %-35s%-5u\r\n", "Function", static_cast<unsigned>(f));
      if (all || is("Ethernet/Ndis")) LogPrintf(kColourPlain, "  %-35s%s\r\n", "Ethernet/Ndis", EnableWord(fn.flags, kFnEth));
      if (oneG && n > 1) continue;
      if (iscsiShown && (all || is("iSCSI"))) LogPrintf(kColourPlain, "  %-35s%s\r\n", "iSCSI", EnableWord(fn.flags, kFnIscsi));
      if (fcoeShown && (all || is("FCoE"))) LogPrintf(kColourPlain, "  %-35s%s\r\n", "FCoE", EnableWord(fn.flags, kFnFcoe));
      if (all || is("RelativeBandwidth"))
        LogPrintf(kColourPlain, "  %-35s%-5u\r\n", "Relative Bandwidth Weight (%)", static_cast<unsigned>(fn.min_bw));
      if (all || is("MaxBandwidth"))
        LogPrintf(kColourPlain, "  %-35s%-5u\r\n", "Maximum Bandwidth (%)", static_cast<unsigned>(fn.max_bw));
      // A TRELMO configuration names its VIF profiles.
      if (isNpar != 1 && here && is("TRELMO VIF Profile List")) ShowTrelmoVifProfileList(p);
    }
  }
  return true;
}

bool PhysicalAdapterNicPartitionCxtInfo::Display() {
  ShowNicPartition(TslyStringT<char>("all"), 0, 0);
  return true;
}
