// The FCoE device, VN port and FCoE target displays. World-wide names print
// as eight lower-case hex bytes joined by ":"; a field the host reports as
// all ones (or empty) leaves its row out.
#include "FCoEDisplays.h"

#include "CliConsole.h"
#include "StatsFormat.h"
#include "Storage.h"
#include "Utility.h"

namespace {

// Prints the text blocks for FCoE devices, VN ports, FCoE targets and LUNs. Each Display narrows
// the selected object to its own class through SelectedOf, and a mismatch returns false before
// anything is printed. It then fetches one record from the object, prints a title and passes the
// fields to small row helpers that share one label width. Numeric fields are compared with an
// all-ones marker at the point of printing, while most texts go through FcoeRowIfSet, which drops
// empty ones. The statistics block is driven by a table of labels and counters instead.
typedef TslyStringT<char> FcoeString;

template <class T>
T* SelectedOf(DataObject* object, int32_t kind) {
  // The kind is compared first, so the cast is tried only on an object that reports the expected
  // type. Either test failing gives null, which the displays turn into false.
  if (object == nullptr || object->GetType() != kind) return nullptr;
  return dynamic_cast<T*>(object);
}

// "\r\n" and the title padded to its width, then the underline.
void FcoeTitle(const char* format, const char* title, const char* underline) {
  // The display's own formats: the 0 flag has no effect on a text.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
  LogPrintf(kColourPlain, format, title);
#pragma GCC diagnostic pop
  LogPrintf(kColourPlain, "%s", underline);
}

// The label is padded to 25 columns but not cut, so a longer one pushes its value to the right:
// "Link KeepAlive Interval(ms)" has 27 characters and moves its value by two columns.
void FcoeInfoRow(const char* label, const char* value) { LogPrintf(kColourPlain, "%-25s %s\r\n", label, value); }

void FcoeRowIfSet(const char* label, const FcoeString& value) {
  if (!value.IsEmpty()) FcoeInfoRow(label, value.GetString());
}

// No value counts as absent here. The caller decides whether the row applies, as FCPortCxtInfo
// does for the parent port name.
void WwnRow(const char* label, const uint8_t* wwn) {
  FcoeString text;
  gUtil.WWNToString(text, wwn);
  FcoeInfoRow(label, text.GetString());
}

// Reads exactly six bytes and prints them in upper case without separators, unlike the world-wide
// names: 00 10 18 AB CD EF becomes 001018ABCDEF.
void MacRow(const char* label, const uint8_t* mac) {
  LogPrintf(kColourPlain, "%-25s %02X%02X%02X%02X%02X%02X\r\n", label, mac[0], mac[1], mac[2], mac[3], mac[4],
            mac[5]);
}

uint32_t HostOSKind(DataObject* object) {
  OSVersionInfo info = OSVersionInfo();
  // A failed read counts as an unknown system, which is not Linux, so the rows held back on Linux
  // hosts are then printed.
  if (object->GetSystemInfo(info) != kModelOk) return kHostOSUnknown;
  return info.OSType;
}

constexpr const char kUnderline19[] = "-------------------\r\n";
constexpr const char kUnderline24[] = "------------------------\r\n";

}  // namespace

bool FCPortCxtInfo::Display() {
  VNPort* port = SelectedOf<VNPort>(GetSelectedObject(), kObjVNPort);
  if (port == nullptr) return false;
  VNPortRInfo info;
  port->GetVNPortInfo(info);
  // Read once, because two separate rows further down depend on it.
  const uint32_t os = HostOSKind(port);
  FcoeTitle("\r\n%-025s\r\n", "Fabric Information", kUnderline19);
  FcoeInfoRow("Port Type", info.PortType == 0 ? "NPort" : info.PortType == 1 ? "NPIVPort" : "N/A");
  uint32_t state = 0;
  // When the state cannot be read the row is left out, so a failed query does not show up as
  // "Down".
  if (port->GetLinkState(state) == kModelOk) FcoeInfoRow("Link State", state != 0 ? "Up" : "Down");
  WwnRow("WW Port Name", info.Wwpn);
  WwnRow("WW Node Name", info.Wwnn);
  // Only a port shown as "NPIVPort" (type 1) has a parent row.
  if (info.PortType == 1) WwnRow("Parent WW Port Name", info.ParentWwpn);
  // The identifier is padded to six hex digits: 0x10203 prints as 0x010203.
  if (info.PortFcId != 0xFFFFFFFFu) LogPrintf(kColourPlain, "%-25s 0x%06x\r\n", "Port FCID", info.PortFcId);
  // The absent marker follows the width of the field: 255 here, 0xFFFF for the VLAN and 0xFFFFFFFF
  // for the 32-bit fields.
  if (info.FabricPriority != 255) LogPrintf(kColourPlain, "%-25s %d\r\n", "Fabric Priority", info.FabricPriority);
  if (info.LinkKeepaliveInterval != 0xFFFFFFFFu)
    LogPrintf(kColourPlain, "%-25s %d\r\n", "Link KeepAlive Interval(ms)", static_cast<int>(info.LinkKeepaliveInterval));
  if (os != kHostOSLinux) MacRow("FPMA MAC Address", info.FpmaMac);
  WwnRow("Fabric Name", info.FabricName);
  if (info.FabricVlan != 0xFFFF) LogPrintf(kColourPlain, "%-25s %d\r\n", "Fabric VLAN", info.FabricVlan);
  // Takes the low three bytes, highest first: 0x0EFC00 prints as 0e:fc:00.
  if (os != kHostOSLinux)
    LogPrintf(kColourPlain, "%-25s %02x:%02x:%02x\r\n", "FC-Map", (info.FcMap >> 16) & 0xFF, (info.FcMap >> 8) & 0xFF,
              info.FcMap & 0xFF);
  MacRow("FCF MAC Address", info.FcfMac);
  WwnRow("FCF WW Node Name", info.FcfNodeWwn);
  WwnRow("FCF WW Port Name", info.FcfPortWwn);
  return true;
}

bool FCoEDriverInfoCxtInfo::Display() {
  FCoE* fcoe = SelectedOf<FCoE>(GetSelectedObject(), kObjFCoE);
  if (fcoe == nullptr) return false;
  FCoERInfo info;
  fcoe->GetFCoEInfo(info);
  FcoeTitle("\r\n%-25s\r\n", "Driver Info", kUnderline24);
  FcoeRowIfSet("Driver Name:", info.DriverName);
  OSVersionInfo os = OSVersionInfo();
  // The row needs both a successful read and a Windows host. On other hosts, or when the system is
  // unknown, the loaded state is not shown.
  if (fcoe->GetSystemInfo(os) == kModelOk && os.OSType == kHostOSWindows)
    FcoeInfoRow("Driver Loaded:", info.DriverLoaded ? "Loaded" : "Not Loaded");
  FcoeRowIfSet("Driver Version:", info.DriverVersion);
  if (fcoe->IsDriverDateSupported()) FcoeRowIfSet("Driver Date:", info.DriverDate);
  // Unlike the other texts of this block, an empty name keeps its row and prints "N/A".
  FcoeInfoRow("Symbolic Name:", info.FriendlyName.IsEmpty() ? "N/A" : info.FriendlyName.GetString());
  return true;
}

bool FCoEVitalSignsCxtInfo::Display() {
  FCoE* fcoe = SelectedOf<FCoE>(GetSelectedObject(), kObjFCoE);
  if (fcoe == nullptr) return false;
  FCoERInfo info;
  fcoe->GetFCoEInfo(info);
  FcoeTitle("\r\n%-25s\r\n", "Vital Signs", kUnderline24);
  // Link state is queried only while the driver is loaded. If that query fails, the display ends
  // with false after the title and before the address rows.
  if (info.DriverLoaded) {
    VtDM_LINK_STATUS link;
    if (fcoe->GetLinkStatus(link) != kModelOk) return false;
    FcoeInfoRow("Link State", link.link_status != 0 ? "Up" : "Down");
  }
  FcoeRowIfSet("MAC Address", info.MacAddress);
  if (info.Mtu != 0xFFFFFFFFu) LogPrintf(kColourPlain, "%-25s %d\r\n", "MTU", static_cast<int>(info.Mtu));
  // Any method other than 0 or 1 prints no row.
  if (info.FcfSelectionMethod == 0) FcoeInfoRow("FCF Selection", "First Received");
  else if (info.FcfSelectionMethod == 1) FcoeInfoRow("FCF Selection", "Priority");
  WwnRow("WWNN", info.Wwnn);
  WwnRow("WWPN", info.Wwpn);
  return true;
}

namespace {

// The rows of the statistics display, in print order.
struct FcoeStatRow {
  const char* label;
  // A pointer to member lets one table entry pick the same counter out of both the current and the
  // baseline record, so the two cannot be mismatched.
  uint64_t FCoEStatsInfo::*counter;
};

// A new counter needs only an entry here, provided it is a uint64_t member of FCoEStatsInfo. The
// display pads labels to 35 columns, and the longest one now has 34 characters.
constexpr FcoeStatRow kStatRows[] = {
    {"Input requests", &FCoEStatsInfo::ReadRequests},
    {"Output requests", &FCoEStatsInfo::WriteRequests},
    {"Control requests", &FCoEStatsInfo::ControlRequests},
    {"Input megabytes", &FCoEStatsInfo::ReadMegabytes},
    {"Output megabytes", &FCoEStatsInfo::WriteMegabytes},
    {"FCoE transmitted frames", &FCoEStatsInfo::TxFCoEFrames},
    {"FCoE transmitted bytes", &FCoEStatsInfo::TxFCoEBytes},
    {"Transmitted FCP frames", &FCoEStatsInfo::TxFCPFrames},
    {"FCoE received frames", &FCoEStatsInfo::RxFCoEFrames},
    {"FCoE received bytes", &FCoEStatsInfo::RxFCoEBytes},
    {"Received FCP frames", &FCoEStatsInfo::RxFCPFrames},
    {"FIP VLAN negotiations performed", &FCoEStatsInfo::FIPVlanNegotiations},
    {"FIP fabric discoveries performed", &FCoEStatsInfo::FIPFabricDiscoveries},
    {"FLOGIs performed", &FCoEStatsInfo::FLOGICount},
    {"FDISCs performed", &FCoEStatsInfo::FDISCCount},
    {"Packets received with wrong FC-CRC", &FCoEStatsInfo::FCCRCErrorFrames},
    {"Wrong FCoE version count", &FCoEStatsInfo::WrongFCoEVersionFrames},
    {"Wrong delimiter count", &FCoEStatsInfo::EOFAFrames},
    {"Missing frame count", &FCoEStatsInfo::MissingFrames},
    {"Receive sequence timeout count", &FCoEStatsInfo::SequenceTimeouts},
    {"ULP_TOV expiration count", &FCoEStatsInfo::ULPTOVExpirations},
    {"REC expiration count", &FCoEStatsInfo::RECExpirations},
    {"ABTS count", &FCoEStatsInfo::ABTSCount},
    {"SRR count", &FCoEStatsInfo::SRRCount},
    {"Reset LUN count", &FCoEStatsInfo::ResetLUNCount},
    {"Reset target count", &FCoEStatsInfo::ResetTargetCount},
    {"Session recovery count", &FCoEStatsInfo::SessionLevelRecoveryCount},
    {"FCoE dropped frames", &FCoEStatsInfo::FCoEDropedFrames},
    {"Dropped sequences", &FCoEStatsInfo::SequencesDropped},
};

}  // namespace

bool FCoEStatCxtInfo::Display() {
  FCoE* fcoe = SelectedOf<FCoE>(GetSelectedObject(), kObjFCoE);
  if (fcoe == nullptr) return false;
  FCoEStatsInfo current, baseline;
  // The result is kept until the title is out: a failed read still prints the heading and returns
  // true, with no rows under it.
  const uint32_t rc = fcoe->GetStatistics(current, baseline);
  FcoeTitle("\r\n%-35s\r\n", "Statistics", "----------------------------------\r\n");
  if (rc != kModelOk) return true;
  for (const FcoeStatRow& row : kStatRows) {
    // The baseline goes first and the current value second; swapping them would reverse the
    // difference.
    const FcoeString value = FormatCounterDelta(baseline.*row.counter, current.*row.counter, fcoe);
    // "N/A" is the formatter's text for a counter without a value and is matched exactly, so
    // changing that wording would bring these rows back.
    if (value != "N/A") LogPrintf(kColourPlain, "%-35s %s\r\n", row.label, value.GetString());
  }
  return true;
}

bool FCoETargetCxtInfo::Display() {
  FCoETarget* target = SelectedOf<FCoETarget>(GetSelectedObject(), kObjFCoETarget);
  if (target == nullptr) return false;
  FCoETargetRInfo info;
  target->GetTargetInfo(info);
  FcoeTitle("\r\n%-025s\r\n", "Target Information", kUnderline19);
  if (info.FcId != 0xFFFFFFFFu) LogPrintf(kColourPlain, "%-25s 0x%06x\r\n", "FCID", info.FcId);
  WwnRow("WW Port Name", info.Wwpn);
  WwnRow("WW Node Name", info.Wwnn);
  // Bus and target number are tested separately, so one can appear without the other.
  if (info.ScsiBusNumber != 0xFFFFFFFFu) LogPrintf(kColourPlain, "%-25s %u\r\n", "SCSI Bus Number", info.ScsiBusNumber);
  if (info.ScsiTargetNumber != 0xFFFFFFFFu)
    LogPrintf(kColourPlain, "%-25s %u\r\n", "SCSI Target Number", info.ScsiTargetNumber);
  return true;
}

namespace {

// The SCSI peripheral device types by code; an empty text prints no row.
FcoeString DeviceTypeText(int32_t code) {
  static const char* const kTypes[] = {"Disk",  "Tape",    "Printer", "Scanner/Printer", "Worm",
                                       "CD-ROM", "Scanner", "Optical Disk", "Jukebox", "Network", ""};
  // The bound must match the last index of the table. Code 10 maps to the empty text, so
  // FcoeRowIfSet drops the row.
  if (code >= 0 && code <= 10) return FcoeString(kTypes[code]);
  if (code == 14) return FcoeString("1394 Disk");
  // Reached by negative codes, by 11 to 13 and by everything above 14.
  return FcoeString("Unknown");
}

void VolumeRows(const LunVolumeRInfo& volume) {
  LogPrintf(kColourPlain, "%-25s\r\n", "LUN Volume Information");
  // Two blanks of indent and a 23-column label add up to the 25 columns of the outer rows, so the
  // values line up.
  LogPrintf(kColourPlain, "  %-23s %s\r\n", "Volume Name", volume.VolumeName.GetString());
  LogPrintf(kColourPlain, "  %-23s %d\r\n", "Physical Drive", static_cast<int>(volume.PhysicalDrive));
  LogPrintf(kColourPlain, "  %-23s %d\r\n", "MajorNumber", static_cast<int>(volume.MajorNumber));
  LogPrintf(kColourPlain, "  %-23s %d\r\n", "MinorNumber", static_cast<int>(volume.MinorNumber));
  if (volume.MountPaths.IsEmpty()) return;
  LogPrintf(kColourPlain, "  %-23s\r\n", "Mount Path");
  // One row per ";"-separated piece; empty pieces print as empty rows.
  const std::string paths = volume.MountPaths.GetString();
  // For "a;b" the first pass prints "a" and moves to offset 2; the second finds no separator,
  // prints "b" and stops. "a;" prints "a" and then an empty row.
  size_t at = 0;
  for (;;) {
    const size_t semicolon = paths.find(';', at);
    const std::string piece = paths.substr(at, semicolon == std::string::npos ? std::string::npos : semicolon - at);
    LogPrintf(kColourPlain, "  %-23s %s\r\n", "", piece.c_str());
    if (semicolon == std::string::npos) break;
    // This may equal the length of the text when it ends in ";". substr accepts that offset and
    // returns an empty piece, where a larger one would throw.
    at = semicolon + 1;
  }
}

}  // namespace

bool LunInfoCxtInfo::Display() {
  LUN* lun = SelectedOf<LUN>(GetSelectedObject(), kObjLun);
  if (lun == nullptr) return false;
  LUN_R_INFO info;
  lun->GetLunInfo(info);
  FcoeTitle("\r\n%-025s\r\n", "LUN Information", kUnderline19);
  if (info.SCSIUnitNumber != 0xFFFFFFFFu) LogPrintf(kColourPlain, "%-25s %u\r\n", "SCSI Unit Number", info.SCSIUnitNumber);
  // Capacity is a 64-bit field, so its absent marker is 64 bits of ones. The cast makes the
  // argument match %llu on platforms where uint64_t is a different type.
  if (info.Capacity != UINT64_MAX)
    LogPrintf(kColourPlain, "%-25s %llu\r\n", "Capacity", static_cast<unsigned long long>(info.Capacity));
  FcoeRowIfSet("Vendor ID", info.VendorId);
  FcoeRowIfSet("Product ID", info.ProductId);
  FcoeRowIfSet("Device Type", DeviceTypeText(static_cast<int32_t>(info.DeviceType)));
  FcoeRowIfSet("Product Rev Level", info.ProductRevision);
  FcoeRowIfSet("DeviceName", info.DeviceName);
  for (const LunVolumeRInfo& volume : info.Volumes) VolumeRows(volume);
  return true;
}
