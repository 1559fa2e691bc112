// An FCoE device's NPIV ports and timeouts, changed through the model.
#include "FcoeMgmt.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CliConsole.h"
#include "CliDebugLog.h"
#include "CliStatus.h"
#include "DataContainer.h"
#include "Host.h"
#include "PhysicalPort.h"
#include "Storage.h"
#include "Utility.h"

namespace {

typedef TslyStringT<char> FcoeMgmtString;

enum : unsigned { kLdTimeout = 1, kPdTimeout = 2 };
constexpr int kCreateFailed = 1070;  // the device record to create with cannot be read

struct ParamName {
  unsigned id;
  const char* key;
};
constexpr ParamName kParamNames[] = {
    {1, "LDTIMEOUT"}, {2, "PDTIMEOUT"}, {3, "SYMNAME"}, {4, "VDISCVID"}, {5, "VLANID"}};

// The id of a key (compared without regard to case); 0 when unknown.
unsigned IdOf(const FcoeMgmtString& key) {
  for (const ParamName& p : kParamNames)
    if (key.CompareNoCase(p.key) == 0) return p.id;
  return 0;
}

constexpr const char kRebootNotice[] = "You must restart your computer for the new settings to take effect.\n";
constexpr const char kWwnNote[] =
    "NOTE: Certain Switches require WWN to be in certain format. \n"
    "Please check switch documentation for WWNs that may fail for virtual port creation\n";
constexpr const char kValidRange[] = "Valid setting:\t\t\t0 to 60 seconds\n";

int StatusText(int code) {
  LogPrintf(kColourError, "%s\n", CliStatusText(code));
  return code;
}

void SetRebootRequired(bool required) { DataContainer::GetInstance()->SetRebootRequired(required); }

FcoeMgmtString WwnText(const uint8_t* wwn) {
  FcoeMgmtString text;
  gUtil.WWNToString(text, wwn);
  return text;
}

bool DigitsOnly(const FcoeMgmtString& value) {
  for (const char* c = value.GetString(); *c != '\0'; ++c)
    if (*c < '0' || *c > '9') return false;
  return true;
}

// The names of a range: byte 0 from the start's to the end's; byte 1 from
// the start's (first step of byte 0, else 0) to the end's (last step, else
// 255); bytes 2 to 7 of the start.
std::vector<std::vector<uint8_t>> RangeOf(const uint8_t* start, const uint8_t* end) {
  std::vector<std::vector<uint8_t>> out;
  for (unsigned b0 = start[0]; b0 <= end[0]; ++b0) {
    const unsigned from = b0 == start[0] ? start[1] : 0;
    const unsigned to = b0 == end[0] ? end[1] : 255;
    for (unsigned b1 = from; b1 <= to; ++b1) {
      std::vector<uint8_t> wwn(start, start + 8);
      wwn[0] = static_cast<uint8_t>(b0);
      wwn[1] = static_cast<uint8_t>(b1);
      out.push_back(wwn);
    }
  }
  return out;
}

bool IsLastOfRange(const std::vector<uint8_t>& wwn, const uint8_t* end) {
  return wwn[0] == end[0] && wwn[1] == end[1];
}

// One row of a range table: the name in 30 columns, then the rest.
void RangeRow(int colour, const FcoeMgmtString& name, const char* rest) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
  LogPrintf(colour, "%-030s : ", name.GetString());
#pragma GCC diagnostic pop
  LogPrintf(colour, "%s", rest);
}

void RangeHeader(const char* title) {
  // The command's own formats: the 0 flag has no effect on a text.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
  LogPrintf(kColourPlain, "\r\n%-050s \r\n", title);
  LogPrintf(kColourPlain, "%-050s \r\n", "-------------------");
#pragma GCC diagnostic pop
}

}  // namespace

FCoE* FcoeMgmt::Device() const { return dynamic_cast<FCoE*>(GetSelectedObject()); }

int FcoeMgmt::LoadParams(bool skipTable) {
  FCoE* fcoe = Device();
  Host* host = nullptr;
  if (fcoe == nullptr || fcoe->GetHost(host) != kModelOk) return kCliStatusInitFailure;
  if (host != nullptr) m_admin = host->HasAdminPrivilege();
  if (fcoe->GetConfig(m_config) != kModelOk) return kCliStatusInitFailure;
  if (skipTable) return 0;
  DataObject* function = fcoe->GetParent();
  DataObject* port = function != nullptr ? function->GetParent() : nullptr;
  if (host != nullptr && function != nullptr && port != nullptr) {
    Param& p = m_params[kLdTimeout];
    p.label.Format("%s (%s)", "Fabric disconnect timeout", "LDTIMEOUT");
    // A Linux host's timeout is the FIP keep-alive period, which it reads
    // in milliseconds; the page shows seconds throughout.
    const bool onLinux = fcoe->GetHostOSType() == kHostOSLinux;
    const uint32_t timeout = onLinux ? m_config.LinkDownTimeout / 1000 : m_config.LinkDownTimeout;
    if ((m_config.Mask & 0x8) != 0) p.current.Format("%d", static_cast<int>(timeout));
    else p.current = "30";
    PhysicalPort* physical = dynamic_cast<PhysicalPort*>(port);
    const bool fixed = onLinux && physical != nullptr && physical->IsZr4Adapter();
    p.validSetting = fixed ? "Valid setting:\t\t\t8 seconds(Read Only)\n" : kValidRange;
    p.separator = ":\t\t\t";
    p.present = true;
    p.readOnly = !m_admin;
  }
  Param& p = m_params[kPdTimeout];
  p.label.Format("%s (%s)", "Target removal timeout", "PDTIMEOUT");
  if ((m_config.Mask & 0x10) != 0) p.current.Format("%d", static_cast<int>(m_config.PortDownTimeout));
  else p.current = "30";
  p.validSetting = kValidRange;
  p.separator = ":\t\t\t";
  p.present = true;
  p.readOnly = !m_admin;
  return 0;
}

const FcoeMgmt::Param* FcoeMgmt::Lookup(const FcoeMgmtString& key, bool& known) {
  const unsigned id = IdOf(key);
  known = id != 0;
  auto it = m_params.find(id);
  return it != m_params.end() && it->second.present ? &it->second : nullptr;
}

int FcoeMgmt::DisplayAllParams() {
  LogPrintf(kColourPlain, "\n%s\n", "Advanced");
  LogPrintf(kColourPlain, "----------------\n");
  for (unsigned id = 0; id <= 5; ++id) {
    auto it = m_params.find(id);
    if (it == m_params.end() || !it->second.present) continue;
    const Param& p = it->second;
    LogPrintf(kColourPlain, "%s%s%s\n", p.label.GetString(), p.separator.GetString(), p.current.GetString());
  }
  return 0;
}

int FcoeMgmt::DisplayParam(const FcoeMgmtString& key) {
  bool known = false;
  const Param* p = Lookup(key, known);
  if (!known) {
    LogPrintf(kColourError, "Unknown parameter %s\n", key.GetString());
    return kCliStatusImproperUsage;
  }
  if (p == nullptr) return 0;
  LogPrintf(kColourPlain, "\n%s\n", p->label.GetString());
  LogPrintf(kColourPlain, "--------------------------------------------------\n");
  LogPrintf(kColourPlain, "Current setting:\t\t%s\n", p->current.GetString());
  LogPrintf(kColourPlain, "%s\n", p->validSetting.GetString());
  return 0;
}

void FcoeMgmt::DisplayValidSetting(const FcoeMgmtString& key) {
  bool known = false;
  const Param* p = Lookup(key, known);
  if (p != nullptr) LogPrintf(kColourPlain, "%s\n", p->validSetting.GetString());
}

int FcoeMgmt::SetTimeout(uint32_t FCoEGeneralCfg::*field, uint32_t bit, const FcoeMgmtString& value, FCoEGeneralCfg& copy) {
  const unsigned long v = strtoul(value.GetString(), nullptr, 10);
  if (v > 60) return 43;
  if (v == copy.*field) return kCliNotApplicable;
  copy.*field = static_cast<uint32_t>(v);
  copy.Mask |= bit;
  return 0;
}

int FcoeMgmt::setFcoeParamInfo(const FcoeMgmtString& key, const FcoeMgmtString& value) {
  TslyDebugPelorCli::Print(kCliLogDebug, "%s: param = %s, value = %s\n", "setFcoeParamInfo", key.GetString(),
                           value.GetString());
  FCoEGeneralCfg copy = m_config;
  if (!DigitsOnly(value)) return 43;
  int result = 0;
  const unsigned id = IdOf(key);
  if (id == kLdTimeout) {
    FCoE* fcoe = Device();
    Host* host = nullptr;
    DataObject* function = fcoe != nullptr ? fcoe->GetParent() : nullptr;
    if (fcoe == nullptr || fcoe->GetHost(host) != kModelOk || host == nullptr || function == nullptr ||
        function->GetParent() == nullptr)
      return kCliStatusInitFailure;
    if (fcoe->GetHostOSType() == kHostOSLinux) {
      LogPrintf(kColourError, "Cannot set LDTIMEOUT On Linux OS for this Adapter.\n");
      return kCliStatusOSNotSupported;
    }
    if (m_params[kLdTimeout].readOnly) return StatusText(kCliStatusNoPrivilege);
    result = SetTimeout(&FCoEGeneralCfg::LinkDownTimeout, 0x8, value, copy);
  } else if (id == kPdTimeout) {
    if (m_params[kPdTimeout].readOnly) return StatusText(kCliStatusNoPrivilege);
    result = SetTimeout(&FCoEGeneralCfg::PortDownTimeout, 0x10, value, copy);
  } else {
    LogPrintf(kColourError, "Unknown parameter %s\n", key.GetString());
    return 42;
  }
  if (result != 0 || copy.Mask == 0) return result;
  return Save(copy, 0);
}

// A change the host accepted: a pending reboot is remembered and told, and
// answers the caller's own status for it.
int FcoeMgmt::RebootAnswer(uint32_t rc, int rebootStatus) {
  SetRebootRequired(rc == 268);
  if (rc != 268) return 0;
  LogPrintf(kColourError, "%s", kRebootNotice);
  return rebootStatus;
}

int FcoeMgmt::Save(const FCoEGeneralCfg& copy, uint8_t force) {
  FCoE* fcoe = Device();
  const uint32_t rc = fcoe != nullptr ? fcoe->SaveConfig(copy, force) : kModelNoImp;
  if (rc != 0 && rc != 268) {
    TslyDebugPelorCli::Print(kCliLogDebug, "pFcoe->SaveGeneralConfig failed\n");
    return 10;
  }
  return RebootAnswer(rc, 268);
}

int FcoeMgmt::SaveCurrentConfig() { return Save(m_config, 1); }

int FcoeMgmt::RemoveNpivPort(const FcoeMgmtString& text) {
  if (!m_admin) return StatusText(kCliStatusNoPrivilege);
  FCoE* fcoe = Device();
  if (fcoe == nullptr) {
    LogPrintf(kColourError, "Failed to get the FCoE object.\r\n");
    return 1041;
  }
  uint8_t wwpn[8];
  if (!gUtil.ParseWwnText(text.GetString(), wwpn)) return StatusText(43);
  for (DataObject* object : fcoe->GetVNPorts()) {
    VNPort* port = static_cast<VNPort*>(object);
    VNPortRInfo info;
    if (port->IsStale() || port->GetVNPortInfo(info) != kModelOk) continue;
    if (memcmp(info.Wwpn, wwpn, 8) == 0 && info.PortType == 0) {
      LogPrintf(kColourError, "Cannot remove physical FC port.\r\n");
      return kCliOperationFailed;
    }
  }
  const uint32_t rc = fcoe->DestroyNPIVPort(wwpn, true);
  if (rc != 0 && rc != 268) {
    LogPrintf(kColourError, "Remove NPIV port failed\n");
    return 10;
  }
  return RebootAnswer(rc, 10);
}

int FcoeMgmt::CreateNpivPort(const FcoeMgmtString& text) {
  if (!m_admin) return StatusText(kCliStatusNoPrivilege);
  uint8_t wwpn[8];
  if (!gUtil.ParseWwnText(text.GetString(), wwpn)) return StatusText(43);
  FCoE* fcoe = Device();
  FCoERInfo info;
  if (fcoe == nullptr || fcoe->GetFCoEInfo(info) != kModelOk) {
    LogPrintf(kColourError, "Create NPIV port failed\n");
    return kCreateFailed;
  }
  const uint32_t rc = fcoe->CreateNPIVPort(info.Wwnn, wwpn, true);
  if (rc != 0 && rc != 268) {
    LogPrintf(kColourError,
              "%s\nNOTE: Certain Switches require WWN to be in certain format \n"
              "Please check switch documentation for WWNs that may fail for virtual port creation\n",
              rc == 57 ? "Duplicate World Wide Port Name." : "Failed to create the NPIV port.");
    return 10;
  }
  return RebootAnswer(rc, 10);
}

int FcoeMgmt::CreateMultiNpivPort(const FcoeMgmtString& startText, const FcoeMgmtString& endText, int count) {
  if (!m_admin) return StatusText(kCliStatusNoPrivilege);
  uint8_t start[8], end[8];
  if (!gUtil.ParseWwnText(startText.GetString(), start) || !gUtil.ParseWwnText(endText.GetString(), end))
    return StatusText(43);
  FCoE* fcoe = Device();
  FCoERInfo info;
  if (fcoe == nullptr || fcoe->GetFCoEInfo(info) != kModelOk) {
    LogPrintf(kColourError, "Create NPIV port failed\n");
    return kCreateFailed;
  }
  RangeHeader("Creating NPIV ports");
  int attempts = 0, created = 0;
  for (const std::vector<uint8_t>& wwn : RangeOf(start, end)) {
    const bool reread = attempts >= count - 1 || IsLastOfRange(wwn, end);
    const uint32_t rc = fcoe->CreateNPIVPort(info.Wwnn, wwn.data(), reread);
    if (rc == 57) continue;  // an existing name is passed over and not counted
    RangeRow(kColourPlain, WwnText(wwn.data()), rc == 0 ? "Succeed    \r\n" : "Failed     \r\n");
    if (rc == 0) ++created;
    if (++attempts >= count) break;
  }
  LogPrintf(kColourPlain, "\r\nResult: %d NPIV port(s) created.\r\n", created);
  LogPrintf(kColourPlain, "%s", kWwnNote);
  return 0;
}

int FcoeMgmt::RemoveMultiNpivPort(const FcoeMgmtString& startText, const FcoeMgmtString& endText) {
  if (!m_admin) return StatusText(kCliStatusNoPrivilege);
  FCoE* fcoe = Device();
  if (fcoe == nullptr) {
    LogPrintf(kColourError, "Failed to get the FCoE object.\r\n");
    return 1041;
  }
  uint8_t start[8], end[8];
  if (!gUtil.ParseWwnText(startText.GetString(), start) || !gUtil.ParseWwnText(endText.GetString(), end))
    return StatusText(43);
  std::vector<std::vector<uint8_t>> physical;
  for (DataObject* object : fcoe->GetVNPorts()) {
    VNPort* port = static_cast<VNPort*>(object);
    VNPortRInfo info;
    if (port->IsStale() || port->GetVNPortInfo(info) != kModelOk || info.PortType != 0) continue;
    physical.emplace_back(info.Wwpn, info.Wwpn + 8);
  }
  RangeHeader("Removing NPIV ports");
  int removed = 0;
  bool reboot = false;
  for (const std::vector<uint8_t>& wwn : RangeOf(start, end)) {
    const uint32_t rc = fcoe->DestroyNPIVPort(wwn.data(), IsLastOfRange(wwn, end));
    const FcoeMgmtString name = WwnText(wwn.data());
    if (rc == 268) reboot = true;
    if (rc == 0 || rc == 268) {
      RangeRow(kColourPlain, name, "Succeed    \r\n");
      ++removed;
    } else if (std::find(physical.begin(), physical.end(), wwn) != physical.end()) {
      RangeRow(kColourError, name, "Cannot remove physical FC port\r\n");
    } else {
      RangeRow(kColourPlain, name, "Not found / Failed\r\n");
    }
  }
  LogPrintf(kColourPlain, "\r\nResult: %d NPIV port(s) removed.\r\n", removed);
  SetRebootRequired(reboot);
  return 0;
}
