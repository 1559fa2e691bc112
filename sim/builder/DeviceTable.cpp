#include "DeviceTable.h"

#include "VendorIds.h"

namespace vtdm {
namespace simhost {
namespace {

struct FamilyWord {
  HostFamily family;
  const char* word;
};

constexpr FamilyWord kFamilyWords[] = {
    {HostFamily::kWexa, "wexa"},   {HostFamily::kSecondGen, "secondgen"},
    {HostFamily::kMorvik, "morvik"}, {HostFamily::kZr4, "zr4"},
    {HostFamily::kOther, "other"},
};

constexpr uint16_t kOtherVendor = 0x1F0A;

using HF = HostFamily;
using FK = FunctionKind;

// Device ids are those the library's chip tables name for each family:
//  Wexa: chips told apart by their ASIC revision (Drumlin 0x5762 parts
//        0x1687 and 0x1643, a four-port 0x5719 part);
//  second generation: the 0x5709 copper (0x1639) and SerDes (0x163A) parts;
//  Morvik: device ids of the K8V49 list whose chip number is the device id;
//  Zr4: ids whose high byte (0x16, 0x80) selects the adapter kind flags, and
//       the separate iSCSI and FCoE offload functions.
// None of them is in the list of functions that discovery drops (VFs).
const std::vector<DeviceRow> kRows = {
    // vendor, device, family, kind, name, driver, chip rev, speeds, fibre, module,
    // ports, functions, MSI-X size, vectors used, VFs, PCIe gen, width
    {kVendorVeltrin, 0x1687, HF::kWexa, FK::kNetwork, "Wexa VT5762 Gigabit Ethernet PCIe", "wx3",
     0x05762000, {10, 100, 1000, 0}, false, SimModule::kNone, 1, 1, 5, 5, 0, 2, 1},
    {kVendorVeltrin, 0x1643, HF::kWexa, FK::kNetwork, "Wexa VT5762 Gigabit Ethernet PCIe (management)",
     "wx3", 0x05762000, {10, 100, 1000, 0}, false, SimModule::kNone, 1, 1, 5, 5, 0, 2, 1},
    {kVendorVeltrin, 0x1657, HF::kWexa, FK::kNetwork, "Wexa VT5719 Quad Port Gigabit Ethernet PCIe",
     "wx3", 0x05719000, {10, 100, 1000, 0}, false, SimModule::kNone, 4, 4, 17, 5, 0, 2, 4},
    {kVendorVeltrin, 0x1639, HF::kSecondGen, FK::kNetwork, "K373 Gigabit Ethernet (copper)", "kzx2",
     0x57092000, {10, 100, 1000, 0}, false, SimModule::kNone, 2, 2, 9, 9, 0, 2, 4},
    {kVendorVeltrin, 0x163A, HF::kSecondGen, FK::kNetwork, "K373 Gigabit Ethernet (SerDes)", "kzx2",
     0x57092000, {1000, 2500, 0, 0}, true, SimModule::kNone, 2, 2, 9, 9, 0, 2, 4},
    {kVendorVeltrin, 0x168E, HF::kMorvik, FK::kNetwork, "K8V47 10 Gigabit Ethernet", "kzx2x",
     0x168E1000, {1000, 10000, 0, 0}, true, SimModule::kSfp, 2, 4, 17, 9, 64, 2, 8},
    {kVendorVeltrin, 0x1662, HF::kMorvik, FK::kNetwork, "K8V49 10 Gigabit Ethernet", "kzx2x",
     0x16621000, {1000, 10000, 0, 0}, true, SimModule::kSfp, 2, 4, 17, 9, 64, 2, 8},
    {kVendorPartnerA, 0x1656, HF::kZr4, FK::kNetwork, "Zr4 25Gb Ethernet Controller", "ozde",
     0x16560100, {10000, 25000, 0, 0}, true, SimModule::kSfp, 2, 4, 64, 17, 96, 3, 8},
    {kVendorPartnerA, 0x1654, HF::kZr4, FK::kNetwork, "Zr4 50Gb Ethernet Controller", "ozde",
     0x16540100, {25000, 50000, 0, 0}, true, SimModule::kQsfp, 2, 4, 64, 17, 96, 3, 8},
    {kVendorPartnerA, 0x1644, HF::kZr4, FK::kNetwork, "Zr4 100Gb Ethernet Controller", "ozde",
     0x16440100, {40000, 100000, 0, 0}, true, SimModule::kQsfp, 2, 4, 64, 17, 96, 3, 16},
    {kVendorPartnerA, 0x8070, HF::kZr4, FK::kNetwork, "Zr4 KL 25Gb Ethernet Controller", "ozde",
     0x80700100, {10000, 25000, 0, 0}, true, SimModule::kSfp, 2, 4, 64, 17, 96, 3, 8},
    {kVendorPartnerA, 0x165E, HF::kZr4, FK::kIscsi, "Zr4 iSCSI Offload Function", "ozdi",
     0x16560100, {10000, 25000, 0, 0}, true, SimModule::kNone, 0, 0, 16, 9, 0, 3, 8},
    {kVendorPartnerA, 0x165C, HF::kZr4, FK::kFcoe, "Zr4 FCoE Offload Function", "ozdf",
     0x16560100, {10000, 25000, 0, 0}, true, SimModule::kNone, 0, 0, 16, 9, 0, 3, 8},
    {kOtherVendor, 0x0E10, HF::kOther, FK::kNetwork, "HN-1000 Gigabit Ethernet Controller", "hrn",
     0, {10, 100, 1000, 0}, false, SimModule::kNone, 2, 2, 0, 1, 0, 2, 1},
};

const std::vector<VendorName> kVendorNames = {
    {kVendorVeltrin, "Veltrin Corporation"},
    {kVendorPartnerA, "Veltrin Networks"},
    {kVendorPartnerB, "Ardent Computer"},
    {kVendorPartnerC, "Ardent Computer Enterprise"},
    {kVendorPartnerD, "Corrin Systems"},
    {kVendorPartnerE, "Veltrin Partner E"},
    {kVendorPartnerF, "Veltrin Partner F"},
    {kOtherVendor, "Harrow Networks"},
    {kChipsetVendor, "Ostrel Systems"},
};

}  // namespace

const char* HostFamilyName(HostFamily f) {
  for (const FamilyWord& w : kFamilyWords)
    if (w.family == f) return w.word;
  return "other";
}

bool ParseHostFamily(const std::string& word, HostFamily* out) {
  for (const FamilyWord& w : kFamilyWords) {
    if (word == w.word) {
      *out = w.family;
      return true;
    }
  }
  return false;
}

bool ToSimFamily(HostFamily f, SimFamily* out) {
  switch (f) {
    case HostFamily::kWexa: *out = SimFamily::kWexa; return true;
    case HostFamily::kSecondGen: *out = SimFamily::kSecondGen; return true;
    case HostFamily::kMorvik: *out = SimFamily::kMorvik; return true;
    case HostFamily::kZr4: *out = SimFamily::kZr4; return true;
    case HostFamily::kOther: break;
  }
  return false;
}

const std::vector<DeviceRow>& DeviceRows() { return kRows; }

const DeviceRow* FindDeviceRow(uint16_t vendor, uint16_t device) {
  for (const DeviceRow& r : kRows)
    if (r.vendor == vendor && r.device == device) return &r;
  return nullptr;
}

HostFamily ClassifyDevice(uint16_t vendor, uint16_t device) {
  const DeviceRow* r = FindDeviceRow(vendor, device);
  return r != nullptr ? r->family : HostFamily::kOther;
}

const DeviceRow* DefaultDeviceRow(HostFamily family, FunctionKind kind) {
  for (const DeviceRow& r : kRows)
    if (r.family == family && r.kind == kind) return &r;
  return nullptr;
}

const std::vector<VendorName>& VendorNames() { return kVendorNames; }

}  // namespace simhost
}  // namespace vtdm
