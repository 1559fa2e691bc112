// The port context's information displays: PCI ids and LLDP, resources,
// vital signs with the advanced link settings.
#include "PortDisplays.h"

#include "CliConsole.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"
#include "Utility.h"

#include <cstring>

namespace {

// Prints one text through a fixed title or row format of this display; the
// 0 flag some of them carry changes nothing for a text.
void PortPrintText(const char* format, const char* text) { LogPrintf(kColourPlain, format, text); }

constexpr uint32_t kUnknown = 0xFFFFFFFF;

PhysicalPort* PortSelectedPort(DataObject* object) {
  if (object == nullptr || object->GetType() != kObjPhysicalPort) return nullptr;
  return dynamic_cast<PhysicalPort*>(object);
}

PhysicalAdapter* PortAdapterOf(PhysicalPort* port) { return dynamic_cast<PhysicalAdapter*>(port->GetParent()); }

const char* PhysicalTypeText(int32_t type) {
  switch (type) {
    case 1: return "Copper";
    case 2: return "Optical";
    case 3: return "BackPlane";
    default: return "Unknown";
  }
}

const char* DuplexText(int32_t duplex) {
  switch (duplex) {
    case 1: return "Half";
    case 2: return "Full";
    default: return "Unknown";
  }
}

// "Link Settings Speed" of a forced speed code; null: no row.
const char* ForcedSpeedText(uint32_t code) {
  switch (code) {
    case 1: return "1G";
    case 2: return "10G";
    case 4: return "25G";
    case 5: return "40G";
    case 6: return "50G";
    case 7: return "100G";
    default: return nullptr;
  }
}

const char* FecForceText(uint32_t mode) {
  switch (mode) {
    case 0: return "None";
    case 1: return "Firecode";
    case 2: return "RS";
    case 7: return "Auto";
    default: return nullptr;
  }
}

const char* FecAutoNegText(uint32_t mode) {
  static const char* const kTexts[] = {"None",   "10G_Firecode",        "25G_Firecode", "10G_And_25G_Firecode",
                                       "25G_RS", "25G_Firecode_and_RS", "ALL"};
  return mode < sizeof kTexts / sizeof kTexts[0] ? kTexts[mode] : nullptr;
}

uint32_t Byte1(uint32_t word) { return (word >> 8) & 0xFF; }
uint32_t Byte2(uint32_t word) { return (word >> 16) & 0xFF; }

// Of the port record's packed words, Reserved0 holds the FEC modes,
// Reserved1 the forced speed and Reserved2 the link settings.
void PrintIfKnown(const char* label, const char* text) {
  if (text != nullptr) LogPrintf(kColourPlain, "%-25s %s\r\n", label, text);
}

// A fixed-size text field of a host record, terminated within its size.
std::string PortFieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

bool PhysicalPortHardwareCxtInfo::Display() {
  if (target == nullptr) return false;
  PhysicalPort* port = PortSelectedPort(GetSelectedObject());
  if (port == nullptr) return false;
  PhysicalAdapter* adapter = PortAdapterOf(port);
  if (adapter == nullptr) return false;
  PhysicalAdapterInfo info;
  adapter->GetAdapterInfo(info);
  PortPrintText("\r\n%-025s\r\n", "Hardware");
  LogPrintf(kColourPlain, "-----------\r\n");
  const struct {
    const char* label;
    uint32_t id;
  } rows[] = {{"Vendor ID", info.vendorId},
              {"Device ID", info.deviceId},
              {"Sub-System Vendor ID", info.subVendorId},
              {"Sub System ID", info.subDeviceId}};
  for (const auto& row : rows) {
    if (row.id == kUnknown) continue;
    char text[16];
    snprintf(text, sizeof text, "0x%04x", row.id);
    LogPrintf(kColourPlain, "%-32s %s\r\n", row.label, text);
  }
  GAM_LLDPInfo lldp;
  memset(&lldp, 0, sizeof lldp);
  if (port->GetLLDPInfo(lldp) == 0) {
    PortPrintText("\r\n%-025s\r\n", "LLDP Info");
    LogPrintf(kColourPlain, "-----------\r\n");
    LogPrintf(kColourPlain, "%-32s %s\r\n", "RemoteChassisID",
              PortFieldText(lldp.RemoteChassisID, sizeof lldp.RemoteChassisID).c_str());
    LogPrintf(kColourPlain, "%-32s %s\r\n", "RemotePortID", PortFieldText(lldp.RemotePortID, sizeof lldp.RemotePortID).c_str());
    LogPrintf(kColourPlain, "%-32s %d\r\n", "AdminStatus", static_cast<int>(lldp.AdminStatus));
    LogPrintf(kColourPlain, "%-32s 0x%X\r\n", "LocalChasisID[0]", lldp.LocalChassisID[0]);
    LogPrintf(kColourPlain, "%-32s 0x%X\r\n", "LocalChasisID[1]", lldp.LocalChassisID[1]);
  }
  return true;
}

bool PhysicalPortResCxtInfo::Display() {
  PhysicalPort* port = PortSelectedPort(GetSelectedObject());
  if (port == nullptr) return false;
  PhysicalPortInfo info;
  port->GetPortInfo(info);
  LogPrintf(kColourPlain, "\r\n%-30s\r\n", "Resource");
  LogPrintf(kColourPlain, "------------------------\r\n");
  const struct {
    const char* label;
    int32_t value;
    bool shown;
  } numbers[] = {{"Bus Number", info.BusNumber, info.BusNumber != -1},
                 {"Device Number", info.DeviceNumber, info.DeviceNumber != -1},
                 {"Interrupt Request", info.Irq, info.Irq != -1},
                 {"MSI Version", info.Msi, info.MsiValid},
                 {"Function Per Port", info.FunctionsPerPort, info.FunctionsPerPort != -1}};
  for (const auto& row : numbers)
    if (row.shown) LogPrintf(kColourPlain, "%-30s %u\r\n", row.label, static_cast<uint32_t>(row.value));
  if (!info.MemoryAddress.IsEmpty()) LogPrintf(kColourPlain, "%-30s %s\r\n", "Memory Address", info.MemoryAddress.GetString());
  if (info.Duplex != -1) LogPrintf(kColourPlain, "%-30s %s\r\n", "Duplex Setting", DuplexText(info.Duplex));
  LogPrintf(kColourPlain, "%-30s %s\r\n", "Physical Type", PhysicalTypeText(port->GetPhysicalType()));
  const struct {
    const char* label;
    const TslyStringT<char>& text;
  } texts[] = {{"Transceiver Vendor", info.TransceiverVendor},
               {"Transceiver Model Num", info.TransceiverModel},
               {"Transceiver Serial Num", info.TransceiverSerial},
               {"Transceiver Revision", info.TransceiverRevision},
               {"Transceiver Manufactured Date", info.TransceiverMfgDate}};
  for (const auto& row : texts)
    if (!row.text.IsEmpty()) LogPrintf(kColourPlain, "%-30s %s\r\n", row.label, row.text.GetString());
  return true;
}

bool PhysicalPortVitalSignsCxtInfo::Display() {
  PhysicalPort* port = PortSelectedPort(GetSelectedObject());
  if (port == nullptr) return false;
  PhysicalPortInfo info;
  port->GetPortInfo(info);
  PhysicalAdapter* adapter = PortAdapterOf(port);
  if (adapter == nullptr) {
    LogPrintf(kColourError, "Failed to get physical adapter.\r\n");
    return false;
  }
  PhysicalAdapterInfo adapterInfo;
  adapter->GetAdapterInfo(adapterInfo);
  LogPrintf(kColourPlain, "\r\n%-25s\r\n", "Vital Signs");
  LogPrintf(kColourPlain, "------------------------\r\n");
  LogPrintf(kColourPlain, "%-25s %s\r\n", "Link State",
            info.LinkState == 1 ? "UP" : info.LinkState == 2 ? "Down" : "N/A");
  if (static_cast<uint32_t>(info.Speed) != kUnknown)
    LogPrintf(kColourPlain, "%-25s %u\r\n", "Link Speed(in Mbps)", static_cast<uint32_t>(info.Speed));

  GAM_AdapterEntry entry;
  memset(&entry, 0, sizeof entry);
  adapter->GetAdapterEntry(entry);
  if (gUtil.GAMAPI_IsKLPAdapter(entry) || adapter->IsZr4Adapter()) {
    auto flag = [](uint8_t set) { return set != 0 ? "Enabled" : "Disabled"; };
    LogPrintf(kColourPlain, "%-25s %s\r\n", "Port Shutdown Mode", flag(info.PortShutDownMode));
    LogPrintf(kColourPlain, "%-25s %s\r\n", "System Lockdown Capability", flag(info.SysLockdownCapability));
    LogPrintf(kColourPlain, "%-25s %s\r\n", "System Lockdown State", flag(info.SysLockdownState));
  }

  const uint32_t linkSettings = info.Reserved2;
  if (port->Is1GOnly() || Byte1(linkSettings) == 0) return true;
  LogPrintf(kColourPlain, "\r\n%-25s\r\n", "Advanced Link Settings Info");
  LogPrintf(kColourPlain, "------------------------\r\n");
  if ((linkSettings & 0xFF) != 0) {
    LogPrintf(kColourPlain, "%-25s %s\r\n", "Link Settings", "BriskAN(TM)");
    LogPrintf(kColourPlain, "%-25s %s\r\n", "Link Settings Speed", "AutoNeg");
    return true;
  }
  if (port->IsBriskAnRestricted()) {
    LogPrintf(kColourPlain, "%-25s %s Disabled. Check 'cfg Advanced' command for this device.\r\n", "Link Settings",
              "BriskAN(TM)");
    return true;
  }
  LogPrintf(kColourPlain, "%-25s %s\r\n", "Link Settings", "Advanced Link Settings");
  const uint32_t forcedSpeed = Byte1(info.Reserved1);
  if (forcedSpeed != 0) {
    PrintIfKnown("Link Settings Speed", ForcedSpeedText(forcedSpeed));
    PrintIfKnown("Fec Force Mode", FecForceText(Byte1(info.Reserved0)));
  } else {
    LogPrintf(kColourPlain, "%-25s %s\r\n", "Link Settings Speed", "AutoNeg");
    PrintIfKnown("Fec Auto Neg Mode", FecAutoNegText(Byte2(info.Reserved0)));
  }
  return true;
}
