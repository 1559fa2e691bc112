// NIC partitioning of the Zr4 generation: sixteen functions (functions 8-15
// on the second PCI device of EP editions), RDMA personalities and the
// ports' default-mode protocols. The show, the save and the apply; a
// refusal anywhere in the apply stops it and nothing is written.
#include "NicPartitionCxtInfo.h"

#include "CliConsole.h"
#include "CliStatus.h"
#include "ConfigXmlFile.h"
#include "Function.h"
#include "FunctionImp.h"
#include "Host.h"
#include "NicPartitionCommon.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace npar_common;

namespace {

// Set when a file asks for Quon on an adapter already in Quon mode; kept
// while the program runs.
bool isQuonFlag = false;

struct Editions {
  bool corrin = false, corrinKlp = false, zr4 = false, kl = false, klp = false, ardent = false, ardentEOpen = false,
       stavro = false;
  bool Ep() const { return corrinKlp || corrin; }
};

Editions EditionsOf(PhysicalAdapter* adapter) {
  GAM_AdapterEntry e{};
  adapter->GetAdapterEntry(e);
  Editions ed;
  ed.corrin = gUtil.GAMAPI_IsZr4CorrinAdapter(e);
  ed.corrinKlp = gUtil.GAMAPI_IsCorrinKLPAdapter(e);
  ed.zr4 = adapter->IsZr4Adapter();
  ed.kl = gUtil.GAMAPI_IsKLAdapter(e);
  ed.klp = gUtil.GAMAPI_IsKLPAdapter(e);
  ed.ardent = gUtil.IsArdentAdapter(e);
  ed.ardentEOpen = gUtil.GAMAPI_Is_ArdentEOpenAdapter(e);
  ed.stavro = gUtil.GAMAPI_IsZr4STAVROAdapter(e);
  return ed;
}

bool IsNparCapable(const PhysicalAdapterInfo& info) {
  return !(info.vendorId == kMakerVendorId && info.deviceId == 0x1666 && info.subVendorId == kMakerVendorId &&
           (info.subDeviceId == 0xE4F3 || info.subDeviceId == 0xE4F4));
}

OSVersionInfo SystemOf(PhysicalAdapter* adapter) {
  OSVersionInfo info = OSVersionInfo();
  Host* host = nullptr;
  if (adapter->GetHost(host) != 0 || host == nullptr || host->GetSystemInfo(info) != 0) info = OSVersionInfo();
  return info;
}

bool WindowsNoNpar(const OSVersionInfo& system, const PhysicalAdapterInfo& info) {
  return system.OSType == 0 && info.vendorId == kMakerVendorId && info.deviceId == 0x1644 && info.subDeviceId == 0xE4F8;
}

// Whether the driver version text is at least 8.10.<L>.x (L 4 on Windows,
// 2 elsewhere).
bool IsDriverVersionAtLeast(uint32_t osKind, const char* text) {
  std::vector<long> n;
  const char* p = text;
  while (*p != '\0') {
    if (strchr(".- DBG", *p) != nullptr) {
      ++p;
      continue;
    }
    char* end = nullptr;
    const long v = strtol(p, &end, 10);
    if (end == p) {
      ++p;
      continue;
    }
    n.push_back(v);
    p = end;
  }
  const long limit = osKind == 0 ? 4 : 2;
  auto at = [&n](size_t i) { return i < n.size() ? n[i] : -1; };
  if (at(0) > 8) return true;
  if (at(0) != 8) return false;
  if (at(1) > 10) return true;
  if (at(1) != 10) return false;
  if (at(2) > limit) return true;
  return at(2) == limit && n.size() > 3 && at(3) >= 0;
}

bool AnyEpFunctionActive(const MultiFunctionCfgForZr4& cfg) {
  for (uint32_t f = 8; f < 16; ++f)
    if (cfg.func[f].flags != 0) return true;
  return false;
}

class Zr4Apply {
 public:
  Zr4Apply(PhysicalAdapter* adapter, uint32_t ports, MultiFunctionCfgForZr4& cfg, uint8_t& isNpar, const Editions& ed)
      : a_(adapter), ports_(ports), cfg_(cfg), active_(cfg), isNpar_(isNpar), ed_(ed) {
    multi_ = (cfg.flags & 1) != 0;
    if (a_->GetAdapterInfo(info_) != 0) info_ = PhysicalAdapterInfo();
    system_ = SystemOf(a_);
    std::list<DataObject*>& list = a_->GetPorts();
    portList_.assign(list.begin(), list.end());
    driverAllows_ = DriverAllows();
  }

  bool ParseMultiFunctionMode(const std::string& v) {
    const bool mf = cfgxml::WordIs(v, "Multi-Function");
    if (mf && (!IsNparCapable(info_) || ed_.ardentEOpen)) return Error("FAIL:This Adapter does not support NPAR.\r\n");
    if (WindowsNoNpar(system_, info_)) return Error("FAIL:This Adapter does not support NPAR for Windows OS.\r\n");
    if (system_.OSType == 1 && system_.Architecture == 5 && mf)
      return Error("Multi-Function cannot be configured for ARM64 Architecture.\r\n");
    if (mf && ed_.ardent) return Error("NPAR configuration not supported for this adapter \n");
    const bool quon = cfgxml::WordIs(v, "Quon");
    if (quon && !ed_.stavro) return Error("Quon mode not supported for this adapter.\n");
    if (mf) {
      cfg_.flags = 1;
      isNpar_ = 1;
      multi_ = true;
    } else if (quon) {
      if (cfg_.flags == 4) isQuonFlag = true;
      cfg_.flags = 4;
      isNpar_ = 1;
    } else if (cfgxml::WordIs(v, "TRELMO")) {
      cfg_.flags = 1;
      isNpar_ = 0;
    } else if (cfgxml::WordIs(v, "Single-Function")) {
      cfg_.flags = 0;
    } else {
      cfg_.flags = 0;
      return Error("Invalid String used in MultiFunctionMode \n");
    }
    return true;
  }

  bool SetEPModeFlags(const std::string& v) {
    if (!ed_.Ep()) {
      LogPrintf(kColourWarning, "EPMode is not supported on this adapter\r\n");
      return true;
    }
    if (cfg_.flags == 0 && cfgxml::WordIs(v, "Enabled"))
      return Note("EPMode cannot be eanbled for <Single-Function> mode\r\n");
    if (multi_) {
      epActive_ = AnyEpFunctionActive(cfg_);
      epRequested_ = cfgxml::WordIs(v, "Enabled");
    }
    return true;
  }

  bool ParsePortConfig(const xmlNode* element, bool defaultMode) {
    const uint32_t port = static_cast<uint32_t>(cfgxml::Number(cfgxml::ValueOf(cfgxml::FirstChild(element, "Port"))));
    if (port >= ports_ || port > 3)
      return Error("Failed. Mismatch in Number of Ports/Index. Check if the Correct NPAR-XML file used\r\n");
    for (const xmlNode* c = element->children; c != nullptr; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || !cfgxml::HasChildren(c)) continue;
      const std::string v = cfgxml::ValueOf(c);
      if (!defaultMode) {
        if (cfgxml::NameIs(c, "EEE") && cfg_.flags != 4) ParseEEEMode(v, eee[port]);
        else if (cfgxml::NameIs(c, "FunctionConfig") && !ParseFunctionConfig(c, port)) return false;
        continue;
      }
      uint32_t& protocol = cfg_.port[port].default_mode_protocol;
      const uint32_t caps = cfg_.default_mode_dev_caps;
      auto flip = [&protocol, &v](uint32_t bit) {
        protocol = cfgxml::WordIs(v, "Enable") ? (protocol | bit) : (protocol & ~bit);
      };
      if (cfgxml::NameIs(c, "EthernetNdis")) {
        if ((caps & kDefEth) == 0) continue;
        if (!cfgxml::WordIs(v, "Enable")) return Note("ETH Protocol cannot be disabled in Default_Mode \r\n");
        protocol |= kDefEth;
      } else if (!ed_.klp && cfgxml::NameIs(c, "RoCE") && (caps & kDefRoce) != 0) {
        flip(kDefRoce);
      } else if (!ed_.klp && cfgxml::NameIs(c, "iWARP") && (caps & kDefIwarp) != 0) {
        flip(kDefIwarp);
      } else if (cfgxml::NameIs(c, "iSCSI") && (caps & kDefIscsi) != 0 && !OneGOnly(port)) {
        flip(kDefIscsi);
      } else if (cfgxml::NameIs(c, "FCoE") && (caps & kDefFcoe) != 0 && !OneGOnly(port)) {
        flip(kDefFcoe);
      }
    }
    return true;
  }

  // After the walk: EP functions switched on, the default-mode rule.
  bool Finish() {
    if (ed_.Ep() && epRequested_ && !epActive_) {
      for (uint32_t f = 8; f < 16; ++f) {
        const uint32_t p = f % ports_;
        if (p < portList_.size() && !OneGOnly(p)) cfg_.func[f].flags |= kFnEnabled | kFnEth;
      }
    }
    if (!multi_) {
      for (uint32_t p = 0; p < ports_ && p < 4; ++p)
        if (cfg_.port[p].default_mode_protocol == 0) return Error("One protocol per port needs to be enabled.\r\n");
    }
    return true;
  }

  uint32_t eee[4] = {};

 private:
  bool OneGOnly(uint32_t position) {
    if (position >= portList_.size() || portList_[position] == nullptr) return true;
    return static_cast<PhysicalPort*>(portList_[position])->Is1GOnly();
  }

  bool DriverAllows() {
    if (portList_.empty() || portList_.front() == nullptr) return false;
    std::list<DataObject*>& functions = static_cast<PhysicalPort*>(portList_.front())->GetFunctions();
    if (functions.empty() || functions.front() == nullptr) return false;
    FUNCTION_INFO info;
    if (static_cast<Function*>(functions.front())->GetFunctionInfo(info) != 0) return false;
    if (ed_.kl || ed_.klp) return IsDriverVersionAtLeast(a_->GetHostOSType(), info.DriverVersion.GetString());
    return true;
  }

  bool EpChange() const { return ed_.Ep() && epActive_ != epRequested_; }
  bool EpLocked(uint32_t f) const { return ed_.Ep() && !epRequested_ && f > 7; }

  bool QuonIscsiRule(uint32_t f, const std::string& v) {
    if (cfg_.flags == 4 && cfgxml::WordIs(v, "Enable"))
      return Note("Error: Quon Mode does not support iSCSI Storage Personality-->Function: %d\r\n", static_cast<int>(f));
    return true;
  }

  bool ParseFunctionConfig(const xmlNode* element, uint32_t port) {
    uint32_t f = static_cast<uint32_t>(cfgxml::Number(cfgxml::ValueOf(cfgxml::FirstChild(element, "Function"))));
    if (f > 15 || f % ports_ != port) return Error("Invalid function index for port %d.\r\n", static_cast<int>(port));
    for (const xmlNode* c = element->children; c != nullptr; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || !cfgxml::HasChildren(c)) continue;
      const std::string v = cfgxml::ValueOf(c);
      const bool mfLow = ed_.zr4 && multi_ && f < 8;
      if (cfgxml::NameIs(c, "Function")) {
        // A later index switches the function, kept within the sixteen.
        const uint32_t next = static_cast<uint32_t>(cfgxml::Number(v));
        if (next > 15 || next % ports_ != port) return Error("Invalid function index for port %d.\r\n", static_cast<int>(port));
        f = next;
      } else if (cfgxml::NameIs(c, "EthernetNdis")) {
        if (!ed_.zr4) {
          if (!SetEthernetProtocol(f, v)) return false;
        } else if (mfLow) {
          if (!driverAllows_) BaseNote();
          else if (!SetEthernetProtocol(f, v)) return false;
        } else if (EpChange() && !epRequested_ && f > 7) {
          cfg_.func[f].flags = 0;
        } else if (!SetEthernetProtocol(f, v)) {
          return false;
        }
      } else if (cfgxml::NameIs(c, "iSCSI") || cfgxml::NameIs(c, "FCoE")) {
        const bool iscsi = cfgxml::NameIs(c, "iSCSI");
        if (mfLow && !driverAllows_) {
          BaseNote();
          continue;
        }
        if (!mfLow && ed_.zr4 && EpChange() && !epRequested_ && f > 7) {
          cfg_.func[f].flags = 0;
          continue;
        }
        if (mfLow && f <= 1 && !firstNoteShown_) {
          firstNoteShown_ = true;
          LogPrintf(kColourWarning,
                    iscsi ? "Note: Functions 0-1 enable/disable cannot be changed on this adapter :Function: %d\r\n"
                          : "Note: Functions 0-1 enable/disable cannot be changed on this adapter. Function:%d\r\n",
                    static_cast<int>(f));
        }
        if (iscsi && !QuonIscsiRule(f, v)) return false;
        if (!(iscsi ? SetIscsiProtocol(f, v) : SetFcoeProtocol(f, v))) return false;
      } else if (cfgxml::NameIs(c, "MaxBandwidth") || cfgxml::NameIs(c, "RelativeBandwidth")) {
        const bool max = cfgxml::NameIs(c, "MaxBandwidth");
        const uint32_t value = static_cast<uint32_t>(cfgxml::Number(v));
        if (EpLocked(f) && value != (max ? active_.func[f].max_bw : active_.func[f].min_bw))
          return Error("EP Mode Function's[8-15] configurations cannot be changed unless EPMode is Enabled.\r\n");
        if (!(max ? SetMaxBandwidth(f, v) : SetRelativeBandwidth(f, v))) return false;
      } else if (!ed_.klp && (cfgxml::NameIs(c, "RoCE") || cfgxml::NameIs(c, "iWARP"))) {
        if (!(cfgxml::NameIs(c, "RoCE") ? SetRoceProtocol(f, v) : SetIwarpProtocol(f, v))) return false;
      }
    }
    return true;
  }

  void BaseNote() {
    if (baseNoteShown_) return;
    baseNoteShown_ = true;
    LogPrintf(kColourWarning, "Note: Functions 0-7 cannot be disabled on this adapter.\r\n");
  }

  bool QuonLock() const { return ed_.stavro && isQuonFlag; }

  bool SetEthernetProtocol(uint32_t f, const std::string& v) {
    MultiFunctionFuncCfgForZr4& fn = cfg_.func[f];
    if (cfgxml::WordIs(v, "Disable")) {
      if (f < ports_)
        return Error("Ethernet protocol cannot be Disabled on the Base PFs. Please check config on Function Index [%u].\r\n", f);
      if (QuonLock()) {
        fn.flags |= kFnEnabled | kFnEth;
        return true;
      }
      fn.flags &= static_cast<uint8_t>(~kFnEth);
      if ((fn.flags & (kFnIscsi | kFnFcoe)) == 0) fn.flags &= static_cast<uint8_t>(~kFnEnabled);
      return true;
    }
    if (cfgxml::WordIs(v, "Enable")) {
      if (EpLocked(f)) return Error("EP Mode Function's[8-15] configurations cannot be changed unless EPMode is Enabled.\r\n");
      fn.flags &= static_cast<uint8_t>(~(kFnIscsi | kFnFcoe));
      if ((fn.func_cap & kFnEth) != 0) {
        if (QuonLock() && (active_.func[f].flags & kFnEth) == 0)
          return Error("In Quon Mode, NIC(Eth) config cannot be changed.\r\n");
      } else if (fn.func_cap != 0) {
        return Error("Ethernet protocol cannot be enabled on the given Function Index [%u].\r\n", f);
      }
      fn.flags |= kFnEnabled | kFnEth;
      return true;
    }
    return Error("Invalid Ethernet/Ndis parameter. Value should be Enable or Disable.\r\n");
  }

  bool SetIscsiProtocol(uint32_t f, const std::string& v) { return SetStorage(f, kFnIscsi, v); }
  bool SetFcoeProtocol(uint32_t f, const std::string& v) { return SetStorage(f, kFnFcoe, v); }
  bool SetRoceProtocol(uint32_t f, const std::string& v) { return SetRdma(f, true, v); }
  bool SetIwarpProtocol(uint32_t f, const std::string& v) { return SetRdma(f, false, v); }

  bool SetStorage(uint32_t f, uint32_t bit, const std::string& v) {
    MultiFunctionFuncCfgForZr4& fn = cfg_.func[f];
    const bool iscsi = bit == kFnIscsi;
    if (cfgxml::WordIs(v, "Disable")) {
      fn.flags &= static_cast<uint8_t>(~bit);
      if ((fn.flags & (kFnEth | kFnIscsi | kFnFcoe)) == 0) fn.flags &= static_cast<uint8_t>(~kFnEnabled);
      return true;
    }
    if (cfgxml::WordIs(v, "Enable")) {
      if ((fn.func_cap & bit) != 0) {
        fn.flags |= kFnEnabled | bit;
        return true;
      }
      if (fn.func_cap == 0) {
        if (ports_ == 1 && f != (iscsi ? 4u : 2u))
          return Error(iscsi ? "On single port adapter, iSCSI can only be enabled on Function Index 4.\r\n"
                             : "On single port adapter, FCoE can only be enabled on Function Index 2.\r\n");
        fn.flags &= static_cast<uint8_t>(~((kFnEth | kFnIscsi | kFnFcoe) & ~bit));
        fn.flags |= kFnEnabled | bit;
        return true;
      }
      return Error(iscsi ? "iSCSI protocol cannot be enabled on Function Index %u.\r\n"
                         : "FCoE protocol cannot be enabled on Function Index %u.\r\n",
                   f);
    }
    return Error(iscsi ? "Invalid iSCSI parameter. Value should be Enable or Disable.\r\n"
                       : "Invalid FCoE parameter. Value should be Enable or Disable.\r\n");
  }

  bool SetRdma(uint32_t f, bool roce, const std::string& v) {
    MultiFunctionFuncCfgForZr4& fn = cfg_.func[f];
    const uint32_t bit = roce ? kFnRoce : kFnIwarp;
    if (cfgxml::WordIs(v, "Disable")) {
      fn.flags &= static_cast<uint8_t>(~bit);
      return true;
    }
    if (cfgxml::WordIs(v, "Enable")) {
      if (EpLocked(f)) {
        LogPrintf(kColourWarning,
                  roce ? "Note: Disabling function:%d RoCE config for non-EP mode... \r\n"
                       : "Note: Disabling function:%d iWARP config for non-EP mode... \r\n",
                  static_cast<int>(f));
        return true;
      }
      if ((fn.func_cap & bit) == 0)
        return Error(roce ? "ROCE protocol cannot be enabled on Function Index %u.\r\n"
                          : "iWARP protocol cannot be enabled on Function Index %u.\r\n",
                     f);
      fn.flags |= kFnEnabled | bit;
      return true;
    }
    return Error(roce ? "Invalid ROCE parameter. Value should be Enable or Disable.\r\n"
                      : "Invalid iWARP parameter. Value should be Enable or Disable.\r\n");
  }

  bool SetRelativeBandwidth(uint32_t f, const std::string& v) {
    const uint32_t value = static_cast<uint32_t>(cfgxml::Number(v));
    if (value > 100)
      return Error("Invalid Relative Bandwidth parameter. Value range should be [0,max_bw (for the same function) ].\r\n");
    if (QuonLock() && value != active_.func[f].min_bw) return Error("In Quon Mode, Relative BW config cannot be changed.\r\n");
    cfg_.func[f].min_bw = static_cast<uint8_t>(value);
    return true;
  }

  bool SetMaxBandwidth(uint32_t f, const std::string& v) {
    uint16_t value = cfg_.func[f].max_bw;
    if (!npar_common::SetMaxBandwidth(cfg_.func[f].min_bw, value, v)) return false;
    if (value != active_.func[f].max_bw) maxChanged_ = true;
    if (QuonLock() && maxChanged_) return Error("In Quon Mode, MAX BW config cannot be changed.\r\n");
    cfg_.func[f].max_bw = value;
    return true;
  }

  PhysicalAdapter* a_;
  uint32_t ports_;
  MultiFunctionCfgForZr4& cfg_;
  const MultiFunctionCfgForZr4 active_;
  uint8_t& isNpar_;
  Editions ed_;
  PhysicalAdapterInfo info_;
  OSVersionInfo system_ = OSVersionInfo();
  std::vector<DataObject*> portList_;
  bool multi_ = false, epActive_ = false, epRequested_ = false;
  bool driverAllows_ = false, baseNoteShown_ = false, firstNoteShown_ = false, maxChanged_ = false;
};

void PrintZr4CommitStatus(uint32_t status) {
  switch (status) {
    case 143: Error("Total Relative Bandwidth Weight on each port should be 0 or 100.\r\n"); break;
    case 157: Error("Only one protocol can be enabled per Function.\r\n"); break;
    case 162: Error("Only one type of storage device (either FCoE or iSCSI) is allowed on any physical port.\r\n"); break;
    case 163: Error("Only one type of RDMA (either iWARP or RoCE) is allowed on any physical port.\r\n"); break;
    case 187: Error("SRIOV is not supported in the Multi-function mode.\r\n"); break;
    case 190: Error("%s", kVfsPerPfText); break;
    case 316: Error("Only one type of RDMA (either iWARP or RoCE) is allowed on any physical Function.\r\n"); break;
    case 317: Error("RDMA Protocols cannot be enabled without enabling NIC Protocol.\r\n"); break;
    default: Error("Failed to commit NIC partitioning.\r\n"); break;
  }
}

// Whether the stored record says multi-function (its read's status 0 and a
// mode other than 0); the stored record's mode.
bool StoredMultiFunction(PhysicalAdapter* adapter, uint32_t& mode) {
  MultiFunctionCfgForZr4 stored;
  memset(&stored, 0, sizeof stored);
  stored.version = kZr4PartCfgVersion;
  const uint32_t status = adapter->GetK8YXXNicPartCfg(stored);
  mode = stored.flags;
  return status == 0 && stored.flags != 0;
}

// The adapter of a save or a show and its configuration in force; null
// after the refusal's message. The word says which operation was refused
// in the GX/MF_Allowed modes.
PhysicalAdapter* ActiveAdapter(DataObject* object, const char* operation, MultiFunctionCfgForZr4& cfg) {
  PhysicalAdapter* adapter = SelectedAdapter(object);
  if (adapter == nullptr) {
    Error("Failed to get the apater object.\r\n");
    return nullptr;
  }
  if (!adapter->IsThisFeatureSupported(kFeatureNpar)) {
    Error("%s\n", "Feature not supported for the NIC.\r\n");
    return nullptr;
  }
  const uint32_t oem = adapter->GetOEMMode();
  if (oem == 6 || oem == 7) {
    Error("NPAR-Config cannot be %s when Adapter is configured in [GX/MF_Allowed] Mode\r\n", operation);
    return nullptr;
  }
  memset(&cfg, 0, sizeof cfg);
  uint32_t status = 0, third = 0;
  if (!adapter->GetActiveMFCfgForZr4(cfg, status, third)) {
    Error("Failed to get the active multi-function for Zr4.\r\n");
    return nullptr;
  }
  return adapter;
}

}  // namespace

bool PhysicalAdapterNicPartitionCxtInfoForZr4::ApplyNicPartitionFile(const TslyStringT<char>& path, bool overwriteSriov) {
  m_applyStatus = kCliOperationFailed;  // until the commit answers
  PhysicalAdapter* adapter = SelectedAdapter(GetSelectedObject());
  if (adapter == nullptr) return Error("Failed to get the apater object.\r\n");
  const uint32_t oem = adapter->GetOEMMode();
  if (!adapter->IsThisFeatureSupported(kFeatureNpar)) {
    m_applyStatus = kCliStatusFeatureNotSupported;
    return Error("%s\n", "Feature not supported for the NIC.\r\n");
  }
  if (oem == 6 || oem == 7)
    return Error("NPAR cannot be configured when Adapter is configured in [GX/MF_Allowed] Mode\r\n");
  const Editions ed = EditionsOf(adapter);
  m_portCount = adapter->GetMaxPhyPorts();
  if (m_portCount == 0) return Error("Failed to configure NIC partition, device is DOWN and needs to be UP.\r\n");
  MultiFunctionCfgForZr4 cfg;
  memset(&cfg, 0, sizeof cfg);
  uint32_t status = 0, third = 0;
  if (!adapter->GetActiveMFCfgForZr4(cfg, status, third))
    return Error("Failed to get the active multi-function for Zr4.\r\n");
  uint8_t isNpar = 1;

  cfgxml::Document doc;
  const cfgxml::ReadResult read = ReadConfigFile(path.GetString(), doc);
  if (read == cfgxml::ReadResult::kUnreadable) return false;
  if (read == cfgxml::ReadResult::kUnparsable) return true;
  Zr4Apply apply(adapter, m_portCount, cfg, isNpar, ed);
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (root != nullptr && cfgxml::NameIs(root, "MultiFunctionConfiguration")) {
    for (const xmlNode* c = root->children; c != nullptr; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || !cfgxml::HasChildren(c)) continue;
      bool ok = true;
      if (cfgxml::NameIs(c, "Version")) cfg.version = static_cast<uint32_t>(cfgxml::Number(cfgxml::ValueOf(c)));
      else if (cfgxml::NameIs(c, "MultiFunctionMode")) ok = apply.ParseMultiFunctionMode(cfgxml::ValueOf(c));
      else if (cfgxml::NameIs(c, "EPMode")) ok = apply.SetEPModeFlags(cfgxml::ValueOf(c));
      else if (cfgxml::NameIs(c, "DefaultMode_PortConfig")) ok = apply.ParsePortConfig(c, true);
      else if (cfgxml::NameIs(c, "MF_PortConfig")) ok = apply.ParsePortConfig(c, false);
      if (!ok) return false;
    }
  }
  doc.reset(nullptr);
  if (!apply.Finish()) return false;

  const uint32_t commit = isNpar != 0 ? adapter->SetNicPartitionCfgForZr4(cfg, overwriteSriov) : 0;
  m_applyStatus = ApplyStatusOfCommit(commit);
  if (commit == 0 || commit == kModelRestartNeeded) ReportCommitted(commit);
  else PrintZr4CommitStatus(commit);
  if (adapter->IsThisFeatureSupported(kFeaturePortEee) && cfg.flags != 0 && isNpar == 1)
    ApplyEee(adapter, m_portCount, apply.eee, commit);
  return true;
}

namespace {

// The FunctionConfig elements of port p.
void WriteZr4FunctionConfigs(cfgxml::Writer& out, const MultiFunctionCfgForZr4& cfg, const Editions& ed, uint8_t isNpar,
                          uint32_t portCount, uint32_t p, bool oneG) {
  for (uint32_t f = 0; f < 16; ++f) {
    if (f % portCount != p) continue;
    if (oneG && f >= portCount) continue;
    if (portCount == 1 && (f & 1) != 0) continue;
    const MultiFunctionFuncCfgForZr4& fn = cfg.func[f];
    out.Start("FunctionConfig");
    out.Element("Function", f);
    out.Element("EthernetNdis", EnableWord(fn.flags, kFnEth));
    if (isNpar == 1 && !ed.klp) {
      if ((fn.func_cap & kFnRoce) != 0) out.Element("RoCE", EnableWord(fn.flags, kFnRoce));
      if ((fn.func_cap & kFnIwarp) != 0) out.Element("iWARP", EnableWord(fn.flags, kFnIwarp));
    }
    if (!oneG) {
      if (isNpar != 0 && (fn.func_cap & kFnIscsi) != 0) out.Element("iSCSI", EnableWord(fn.flags, kFnIscsi));
      if (isNpar != 0 && (fn.func_cap & kFnFcoe) != 0) out.Element("FCoE", EnableWord(fn.flags, kFnFcoe));
      out.Element("RelativeBandwidth", fn.min_bw);
      out.Element("MaxBandwidth", fn.max_bw);
    }
    out.End();
  }
}

// The port elements: each port's default-mode protocols, then, on an
// adapter that takes NIC partitioning here, each port's partitions.
void WriteZr4PortConfigs(cfgxml::Writer& out, PhysicalAdapter* adapter, const MultiFunctionCfgForZr4& cfg,
                      const Editions& ed, uint8_t isNpar, uint32_t& portCount) {
  std::list<DataObject*>& list = adapter->GetPorts();
  std::vector<DataObject*> ports(list.begin(), list.end());
  portCount = ports.empty() ? 0 : adapter->GetMaxPhyPorts();
  if (!ports.empty() && portCount == 0)
    Error("Failed to save Multi-Function configuration, device is DOWN and needs to be UP.\r\n");
  if (!ports.empty() && portCount != 0) {
    PhysicalAdapterInfo info;
    if (adapter->GetAdapterInfo(info) != 0) info = PhysicalAdapterInfo();
    const OSVersionInfo system = SystemOf(adapter);
    const uint32_t caps = cfg.default_mode_dev_caps;
    auto at = [&ports](uint32_t p) -> PhysicalPort* { return p < ports.size() ? static_cast<PhysicalPort*>(ports[p]) : nullptr; };
    for (uint32_t p = 0; p < portCount && p < 4; ++p) {
      const uint32_t protocol = cfg.port[p].default_mode_protocol;
      out.Start("DefaultMode_PortConfig");
      out.Element("Port", p);
      if ((caps & kDefEth) != 0) out.Element("EthernetNdis", EnableWord(protocol, kDefEth));
      if (!ed.corrin) {
        if ((caps & kDefIscsi) != 0) out.Element("iSCSI", EnableWord(protocol, kDefIscsi));
        if ((caps & kDefFcoe) != 0) out.Element("FCoE", EnableWord(protocol, kDefFcoe));
      }
      if (!ed.ardentEOpen && !ed.klp) {
        if ((caps & kDefRoce) != 0) out.Element("RoCE", EnableWord(protocol, kDefRoce));
        if ((caps & kDefIwarp) != 0) out.Element("iWARP", EnableWord(protocol, kDefIwarp));
      }
      out.End();
    }
    if (!IsNparCapable(info) || ed.ardentEOpen) {
      LogPrintf(kColourError, "This Adapter does not support NPAR.. Only Default mode[SF] settings would be available.\r\n");
    } else if (WindowsNoNpar(system, info)) {
      LogPrintf(kColourError,
                "This Adapter does not support NPAR on Windows.. Only Default mode[SF] settings would be available.\r\n");
    } else {
      const bool eee = adapter->IsThisFeatureSupported(kFeaturePortEee) &&
                       (adapter->GetMFMode() == 1 || adapter->GetMFMode() == 3);
      for (uint32_t p = 0; p < portCount && p < 4; ++p) {
        PhysicalPort* port = at(p);
        if (port == nullptr) {
          LogPrintf(kColourError,
                    "NOTE: One of the Port is non-functional/disabled. Please check if any of the Port is disabled.\r\n");
          continue;
        }
        out.Start("MF_PortConfig");
        out.Element("Port", p);
        if (eee) {
          uint32_t value = 0;
          port->GetEEEMode(&value);
          out.Element("EEE", EeeWord(value));
        }
        WriteZr4FunctionConfigs(out, cfg, ed, isNpar, portCount, p, port->Is1GOnly());
        out.End();
      }
    }
  }
}

}  // namespace

bool PhysicalAdapterNicPartitionCxtInfoForZr4::SaveNicPartitionFile(const TslyStringT<char>& path) {
  MultiFunctionCfgForZr4 cfg;
  PhysicalAdapter* adapter = ActiveAdapter(GetSelectedObject(), "Saved", cfg);
  if (adapter == nullptr) return false;
  const Editions ed = EditionsOf(adapter);
  const uint8_t isNpar = 1;

  cfgxml::Writer out;
  if (!StartPartitionFile(out, cfg.version)) return true;
  uint32_t storedMode = 0;
  if (StoredMultiFunction(adapter, storedMode)) {
    if (ed.ardent) {
      // The file is left unwritten rather than half finished.
      LogPrintf(kColourError, "NPAR configuration not supported for this adapter \n");
      return false;
    }
    out.Element("MultiFunctionMode", storedMode == 4 ? "Quon" : "Multi-Function");
    if (ed.Ep()) out.Element("EPMode", AnyEpFunctionActive(cfg) ? "Enabled" : "Disabled");
  } else {
    out.Element("MultiFunctionMode", "Single-Function");
    if (ed.Ep()) out.Element("EPMode", "Disabled");
  }

  WriteZr4PortConfigs(out, adapter, cfg, ed, isNpar, m_portCount);
  out.End();
  if (!out.Commit(path.GetString())) Error("Failed to create the adapter Multi-Function configuration XML file.\r\n");
  return true;
}

bool PhysicalAdapterNicPartitionCxtInfoForZr4::ShowNicPartition(const TslyStringT<char>& item, int port, int function) {
  MultiFunctionCfgForZr4 cfg;
  PhysicalAdapter* adapter = ActiveAdapter(GetSelectedObject(), "Displayed", cfg);
  if (adapter == nullptr) return false;
  const Editions ed = EditionsOf(adapter);
  const uint8_t isNpar = 1;
  const bool all = item.CompareNoCase("all") == 0;
  m_portCount = adapter->GetMaxPhyPorts();
  if (m_portCount == 0) return Error("Failed to get Multi-Function, device is DOWN and needs to be UP.\r\n");
  if (port < 0 || port > 4 || function < 0 || function > 16) return Error("Invalid parameters.\r\n");
  if (function >= 16 || function % 4 != port) return Error("Invalid function index for port %d.\r\n", port);
  uint32_t storedMode = 0;
  StoredMultiFunction(adapter, storedMode);
  std::list<DataObject*>& ports = adapter->GetPorts();
  if (ports.empty()) return false;
  const char* mode = isNpar == 0 ? "" : cfg.flags == 4 ? "Quon" : (cfg.flags % 2) == 0 ? "Single-Function" : "Multi-Function";
  PrintHeader(mode);
  if (item.CompareNoCase("Multi-Function mode") == 0) return true;

  auto is = [&item](const char* key) { return item.CompareNoCase(key) == 0; };
  if (strcmp(mode, "Single-Function") == 0) {
    const uint32_t caps = cfg.default_mode_dev_caps;
    int pos = 0;
    for (DataObject* object : ports) {
      auto* p = static_cast<PhysicalPort*>(object);
      const bool here = pos++ == port;
      if (p == nullptr) continue;
      const uint32_t n = p->GetPortInfoNumber();
      if (n >= m_portCount || n >= 4 || !(all || here)) continue;
      LogPrintf(kColourPlain, "%-5s%-5u\r\n", "Port", n);
      const uint32_t protocol = cfg.port[n].default_mode_protocol;
      auto row = [&](const char* name, uint32_t bit) {
        if ((all || is(name)) && (caps & bit) != 0) LogPrintf(kColourPlain, "  %-35s%s\r\n", name, EnableWord(protocol, bit));
      };
      row("Ethernet/Ndis", kDefEth);
      if (!ed.corrin && !p->Is1GOnly()) {
        row("iSCSI", kDefIscsi);
        row("FCoE", kDefFcoe);
      }
      if (!ed.ardentEOpen) {
        row("RoCE", kDefRoce);
        row("iWARP", kDefIwarp);
      }
    }
    return true;
  }
  if (ed.ardent) {
    LogPrintf(kColourError, "NPAR configuration not supported for this adapter \n");
    return false;
  }
  if (ed.Ep()) LogPrintf(kColourPlain, "%-35s%s\r\n\n", "EP Mode", AnyEpFunctionActive(cfg) ? "Enabled" : "Disabled");
  const bool eee = adapter->IsThisFeatureSupported(kFeaturePortEee) &&
                   (adapter->GetMFMode() == 1 || adapter->GetMFMode() == 3);
  const bool iscsiShown = adapter->IsThisFeatureSupported(kFeatureIscsi) && isNpar == 1;
  const bool fcoeShown = adapter->IsThisFeatureSupported(kFeatureFcoe);
  int pos = 0;
  for (DataObject* object : ports) {
    auto* p = static_cast<PhysicalPort*>(object);
    const bool here = pos++ == port;
    if (p == nullptr) continue;
    const uint32_t n = p->GetPortInfoNumber();
    if (n >= m_portCount) continue;
    if (all || here) LogPrintf(kColourPlain, "%-5s%-5u\r\n", "Port", n);
    if (is("TRELMO VIF Profile List") && here) LogPrintf(kColourPlain, "  %s\r\n", "TRELMO VIF Profile List");
    if (eee && (all || (here && is("EEE")))) {
      uint32_t value = 0;
      p->GetEEEMode(&value);
      LogPrintf(kColourPlain, "  %-35s%-10s\r\n\n", "EEE", EeeWord(value));
    }
    const bool oneG = p->Is1GOnly();
    uint32_t k = 0;
    for (DataObject* fo : p->GetFunctions()) {
      if (oneG && k > 0) break;
      ++k;
      if (fo == nullptr) continue;
      auto* func = static_cast<Function*>(fo);
      const int32_t fn = func->GetFunctionNumber();
      if (fn < 0 || fn >= 8) continue;
      uint32_t device = 0;
      const uint32_t d = static_cast<uint32_t>(fn) + (func->GetDevice(device) == 0 && device == 1 ? 8 : 0);
      if (!(all || (here && fn == function))) continue;
      const MultiFunctionFuncCfgForZr4& rec = cfg.func[d];
      if (all || is("Ethernet/Ndis") || is("iSCSI") || is("FCoE") || is("TRELMO VIF Profile"))
        LogPrintf(kColourPlain, "  %-35s%-5u\r\n", "Function", d);
      if (all || is("Ethernet/Ndis")) LogPrintf(kColourPlain, "  %-35s%s\r\n", "Ethernet/Ndis", EnableWord(rec.flags, kFnEth));
      if ((all || is("RoCE")) && (rec.func_cap & kFnRoce) != 0)
        LogPrintf(kColourPlain, "  %-35s%s\r\n", "RoCE", EnableWord(rec.flags, kFnRoce));
      if ((all || is("iWARP")) && (rec.func_cap & kFnIwarp) != 0)
        LogPrintf(kColourPlain, "  %-35s%s\r\n", "iWARP", EnableWord(rec.flags, kFnIwarp));
      if (oneG) continue;
      if (iscsiShown && (rec.func_cap & kFnIscsi) != 0 && (all || is("iSCSI")))
        LogPrintf(kColourPlain, "  %-35s%s\r\n", "iSCSI", EnableWord(rec.flags, kFnIscsi));
      if (fcoeShown && (rec.func_cap & kFnFcoe) != 0 && (all || is("FCoE")))
        LogPrintf(kColourPlain, "  %-35s%s\r\n", "FCoE", EnableWord(rec.flags, kFnFcoe));
      if (all || is("RelativeBandwidth"))
        LogPrintf(kColourPlain, "  %-35s%-5u\r\n", "Relative Bandwidth Weight (%)", static_cast<unsigned>(rec.min_bw));
      if (all || is("MaxBandwidth"))
        LogPrintf(kColourPlain, "  %-35s%-5u\r\n", "Maximum Bandwidth (%)", static_cast<unsigned>(rec.max_bw));
    }
  }
  return true;
}

bool PhysicalAdapterNicPartitionCxtInfoForZr4::Display() {
  ShowNicPartition(TslyStringT<char>("all"), 0, 0);
  return true;
}
