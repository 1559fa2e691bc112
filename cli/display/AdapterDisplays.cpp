// An adapter's "Resource" and "Hardware" displays.
#include "AdapterDisplays.h"

#include "CliConsole.h"
#include "DisplayTitle.h"
#include "VendorIds.h"
#include "PhysicalAdapter.h"

namespace {

// Prints two blocks of information about a selected physical adapter, one on its bus resources and
// one on its hardware. Each display checks that the selection is an adapter, reads one information
// record, and prints a title and then aligned rows, skipping most rows that have no text. The
// hardware display also looks up a port mode by the chip's ids, and then asks the adapter itself
// for product data and a temperature. A failed read leaves rows out and does not stop the display.
void AdapterPrintRow(const char* label, const TslyStringT<char>& value) {
  LogPrintf(kColourPlain, "%-32s %s\r\n", label, value.GetString());
}

// An empty text means there is nothing to report, and the whole row is dropped, label included.
// This is also what keeps the output short when the information record could not be read.
void PrintRowIfAny(const char* label, const TslyStringT<char>& value) {
  if (!value.IsEmpty()) AdapterPrintRow(label, value);
}

// The selected adapter; null for no selection or another kind.
PhysicalAdapter* AdapterSelectedAdapter(DataObject* object) {
  // The type test is what makes the static_cast valid, so the two have to stay together.
  if (object == nullptr || object->GetType() != kObjPhysicalAdapter) return nullptr;
  return static_cast<PhysicalAdapter*>(object);
}

// The information record as read; empty texts and zero ids when it fails.
PhysicalAdapterInfo ReadInfo(PhysicalAdapter* adapter) {
  PhysicalAdapterInfo info;
  // The failed call may have filled part of the record, so it is replaced by a fresh one instead
  // of being shown half read.
  if (adapter->GetAdapterInfo(info) != kModelOk) info = PhysicalAdapterInfo();
  return info;
}

// One combination of the four PCI ids and the port mode text that belongs to it.
struct PortModeRow {
  uint32_t vendor, device, subVendor, subsystem;
  const char* mode;
};

// The vendor and subsystem vendor id of the rows: the maker's id that its
// Zr4-family chips (the only device ids of the table) carry.
constexpr uint32_t M = vtdm::kVendorPartnerA;
// The device and subsystem ids are both needed: subsystem 0xE4F8 is "4x25" with device 0x1656 but
// "4x10" with 0x1666. The closing row is an ordinary entry and matches just when all four ids read
// 0xFFFFFFFF; it does not catch unknown adapters.
const PortModeRow kPortModes[] = {
    {M, 0x1634, M, 0xE4F3, "2x40"},
    {M, 0x1634, M, 0xE4F4, "1x40"},
    {M, 0x1666, M, 0xE4F3, "4x10"},
    {M, 0x1666, M, 0xE4F4, "4x10"},
    {M, 0x1644, M, 0xE4F8, "1x100"},
    {M, 0x1656, M, 0xE4F8, "4x25"},
    {M, 0x1666, M, 0xE4F8, "4x10"},
    {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, "N/A"},
};

// A linear search in which all four ids must be equal. Null means no row fits, and the caller then
// prints no "Port Mode" line.
const char* PortMode(const PhysicalAdapterInfo& info) {
  for (const PortModeRow& row : kPortModes)
    if (row.vendor == info.vendorId && row.device == info.deviceId && row.subVendor == info.subVendorId &&
        row.subsystem == info.subDeviceId)
      return row.mode;
  return nullptr;
}

}  // namespace

bool PhysicalAdapterResCxtInfo::Display() {
  PhysicalAdapter* adapter = AdapterSelectedAdapter(GetSelectedObject());
  if (adapter == nullptr) return false;
  const PhysicalAdapterInfo info = ReadInfo(adapter);
  PrintDisplayTitle("Resource");
  // Description and title are printed even when empty, unlike the rows below them.
  AdapterPrintRow("Description", info.description);
  AdapterPrintRow("Title", info.title);
  PrintRowIfAny("Bus Type", info.busType);
  PrintRowIfAny("Bridge", info.bridge);
  PrintRowIfAny("Bridge Lanes", info.pcieWidth);
  PrintRowIfAny("Bridge Speed", info.pcieSpeed);
  PrintRowIfAny("Bus Speed", info.busSpeed);
  PrintRowIfAny("Bus Width", info.busWidth);
  // All bits set stands for no slot number, and the row is left out. Slot 0 is printed as a number
  // like any other.
  if (static_cast<uint32_t>(info.slotNumber) != 0xFFFFFFFFu)
    LogPrintf(kColourPlain, "%-32s %u\r\n", "Slot Number", static_cast<uint32_t>(info.slotNumber));
  return true;
}

bool PhysicalAdapterHardwareCxtInfo::Display() {
  PhysicalAdapter* adapter = AdapterSelectedAdapter(GetSelectedObject());
  if (adapter == nullptr) return false;
  const PhysicalAdapterInfo info = ReadInfo(adapter);
  PrintDisplayTitle("Hardware");
  if (const char* mode = PortMode(info)) AdapterPrintRow("Port Mode", mode);

  PrintRowIfAny("MBI Version", info.mbiVersion);
  PrintRowIfAny("HW_INIT Version", info.hwInitVersion);
  PrintRowIfAny("MFG Kit Version", info.mfgKitVersion);
  PrintRowIfAny("MFG Kit Time", info.mfgKitTime);
  PrintRowIfAny("ASIC Version", info.asicVersion);
  PrintRowIfAny("Bootcode Version", info.bootcodeVersion);
  PrintRowIfAny("Firmware Version", info.firmwareVersion);
  // The text "0" counts as no version here, so it is filtered out before the usual test for an
  // empty text.
  if (!(info.familyFirmwareVersion == "0")) PrintRowIfAny("Family Firmware Version", info.familyFirmwareVersion);
  PrintRowIfAny("Management Firmware", info.mgmtFirmwareVersion);
  PrintRowIfAny("iSCSI Boot Version", info.iscsiBootVersion);
  PrintRowIfAny("FCoE Boot Version", info.fcoeBootVersion);
  PrintRowIfAny("PXE Boot Version", info.pxeVersion);
  PrintRowIfAny("External Phy Firmware Version", info.extPhyFwVersion);
  PrintRowIfAny("RQK Version", info.rqkVersion);

  // At most one of the EFI and PLDM rows: the first that has a text.
  const struct {
    const char* label;
    const TslyStringT<char>* text;
  } lastRows[] = {{"EFI x64 Version", &info.efiX64Version},
                  {"EFI x86 Version", &info.efiX86Version},
                  {"EFI EBC Version", &info.efiEbcVersion},
                  {"EFI IPF Version", &info.efiIpfVersion},
                  {"PLDM Version", &info.pldmVersion}};
  // With both an EFI x86 and a PLDM text present, the x86 row is printed and the break leaves the
  // PLDM row out. The order of lastRows is therefore the order of preference.
  for (const auto& row : lastRows) {
    if (row.text->IsEmpty()) continue;
    AdapterPrintRow(row.label, *row.text);
    break;
  }

  std::vector<TslyStringT<char>> vpd;
  // A failed read may have left entries behind; clearing the list drops the heading along with
  // them.
  if (adapter->GetVPDList(vpd) != kModelOk) vpd.clear();
  if (!vpd.empty()) {
    LogPrintf(kColourPlain, "\n%-32s:\n", "Vendor Product Description");
    // The list is flat, with a label followed by its value. The test on i + 1 keeps the read
    // inside the list when the count is odd: five entries give two rows, and the fifth is ignored.
    for (size_t i = 0; i + 1 < vpd.size(); i += 2)
      LogPrintf(kColourPlain, "%-32s: %s\r\n", vpd[i].GetString(), vpd[i + 1].GetString());
  }

  // Called before the link status is read, and its result is not looked at. The temperature row
  // depends on GetLinkStatusEx alone.
  adapter->UpdateLiveData(false);
  LinkStatusExInfo link;
  if (adapter->GetLinkStatusEx(link) == kModelOk) {
    // Outside the Zr4 family the reading is halved to get degrees, rounding down: 91 is printed as
    // 45. A Zr4 adapter's reading is printed as it is.
    const uint32_t reading = link.return_code;
    LogPrintf(kColourPlain, "%-32s: %u\r\n", "Temperature in Celsius",
              adapter->IsZr4Adapter() ? reading : reading >> 1);
  }
  return true;
}
