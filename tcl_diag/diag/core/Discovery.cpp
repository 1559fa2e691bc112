// The last step of discovery: PCI data, names and chip identity of every
// phy_list record, and the device ids the library does not keep.
#include "Discovery.h"

#include "ChipFamily.h"
#include "ChipPredicates.h"
#include "CoreRegs.h"
#include "CoreText.h"
#include "DriverInfo.h"
#include "IfiInfo.h"
#include "NetAddr.h"
#include "NvramAccess.h"
#include "PciDev.h"
#include "RegAccess.h"
#include "VendorIds.h"
#include "VtmapiLog.h"
#include "VtmapiStatus.h"

#include <cstdio>
#include <cstring>

const uint64_t bar_size_table[kBarSizeTableSize] = {0,        0x10000,   0x20000,   0x40000,   0x80000,   0x100000,
                                                    0x200000, 0x400000,  0x800000,  0x1000000, 0x2000000, 0x4000000,
                                                    0x8000000, 0x10000000, 0x20000000, 0x40000000};

namespace {

// The third vendor id whose devices the core identifies as one of the maker's
// families (besides the maker's own and its first partner's).
constexpr uint32_t kVendorAlliedFamily = 0x177D;

constexpr uint32_t kRegChipRevision = 0x808;  // second generation
constexpr uint32_t kRegMorvikRev[4] = {0xA400, 0xA404, 0xA408, 0xA40C};
constexpr uint32_t MISCS_REG_CHIP_NUM = 0x976C;
constexpr uint32_t MISCS_REG_CHIP_REV = 0x9770;
constexpr uint32_t MISCS_REG_CHIP_METAL = 0x9774;

uint32_t BarSizeIndex(uint64_t region_size) {
  for (size_t i = 0; i < kBarSizeTableSize; i++)
    if (bar_size_table[i] == region_size) return static_cast<uint32_t>(i);
  return 0;
}

// Functions discovery drops from phy_list.
struct RemovedDevice {
  uint32_t vendor;
  uint32_t device;
  const char* log;
};
constexpr RemovedDevice kRemovedDevices[] = {
    {vtdm::kVendorVeltrin, 0x16A9, "Will remove adapter, device_id = 0x%x, from tmapi->phy_list\n"},
    {vtdm::kVendorVeltrin, 0x16AF, "Will remove adapter, device_id = 0x%x, from tmapi->phy_list\n"},
    {vtdm::kVendorVeltrin, 0x16AD, "Will remove adapter, device_id = 0x%x, from tmapi->phy_list\n"},
    {vtdm::kVendorVeltrin, 0x163F, "Will remove adapter, device_id = 0x%x, from tmapi->phy_list\n"},
    {vtdm::kVendorPartnerA, 0x1664, "Will remove Zr4 JW VF adapter, device_id = 0x%x, from tmapi->phy_list\n"},
    {vtdm::kVendorPartnerA, 0x8090, "Will remove Zr4 KL VF adapter, device_id = 0x%x, from tmapi->phy_list\n"},
};

uint16_t ConfigWord(const pci_dev* dev, size_t offset) {
  return static_cast<uint16_t>(dev->config[offset] | (dev->config[offset + 1] << 8));
}

uint32_t ConfigDword(const pci_dev* dev, size_t offset) {
  return static_cast<uint32_t>(dev->config[offset]) | (static_cast<uint32_t>(dev->config[offset + 1]) << 8) |
         (static_cast<uint32_t>(dev->config[offset + 2]) << 16) |
         (static_cast<uint32_t>(dev->config[offset + 3]) << 24);
}

void DiscoveryCopyText(char* dest, size_t size, const char* src) {
  FormatField(dest, size, "%s", src);
}

// Merges one record with its PCI function.
void MergePciData(ADAPTER_INFO* a, pci_dev* dev, const char* sys_ids, const char* maker_ids) {
  LogMsg(VTMAPI_LOG_DEBUG, "UpdateAdapterInfo: Adapter is in domain:bus:device.func = %04x:%02x:%02x.%d\n",
         a->domain_no, a->bus_no, a->device_no, static_cast<int>(a->function_no));
  char product[512] = {};
  GetProdInfo(dev, sys_ids, maker_ids, a->manufacturer, sizeof a->manufacturer, product, sizeof product, 0);
  if (FamilyOf(a)->Serves(kFamilyMakerNamed))
    DiscoveryCopyText(a->manufacturer, sizeof a->manufacturer, "Veltrin Corporation");

  const unsigned rev = dev->config[0x08];
  if (rev != 0)
    FormatField(a->adapter.title, sizeof a->adapter.title, "%s rev %02x (%s)", product, rev, a->service_name);
  else
    FormatField(a->adapter.title, sizeof a->adapter.title, "%s (%s)", product, a->service_name);
  if (a->adapter.description[0] == '\0') DiscoveryCopyText(a->adapter.description, sizeof a->adapter.description, product);

  if (a->vendor_id == 0xFFFFFFFFu) {
    a->vendor_id = dev->vendor_id;
    a->device_id = dev->device_id;
    a->subsystem_vendor_id = ConfigWord(dev, 0x2C);
    a->subsystem_id = ConfigWord(dev, 0x2E);
    a->irq = dev->config[0x3C];
    a->revision = rev;
  }

  a->mem_base_low = ConfigDword(dev, 0x10) & ~0xFu;
  a->mem_base_high = ConfigDword(dev, 0x14) & ~0xFu;
  LogMsg(VTMAPI_LOG_DEBUG, "bar_size_table size = %d\n", static_cast<int>(kBarSizeTableSize));
  a->bar_size = BarSizeIndex(dev->size[0]);
  a->mem_base_low2 = ConfigDword(dev, 0x18) & ~0xFu;
  a->mem_base_high2 = ConfigDword(dev, 0x1C) & ~0xFu;
  a->bar_size2 = BarSizeIndex(dev->size[2]);

  GetPciBaseAddr(a);
  LogMsg(VTMAPI_LOG_DEBUG, "%s-1:pci_base_addr=%p\n", a->service_name,
         reinterpret_cast<void*>(static_cast<uintptr_t>(a->pci_base_addr)));
  LogMsg(VTMAPI_LOG_DEBUG,
         "%s-1:mem_base_high=0x%08X, mem_base_low=0x%08X, mem_base_high2=0x%08X, mem_base_low2=0x%08X\n",
         a->service_name, a->mem_base_high, a->mem_base_low, a->mem_base_high2, a->mem_base_low2);
  LogMsg(VTMAPI_LOG_DEBUG, "%s-1:region_size0=0x%08X, region_size2=0x%08X, bar_size=0x%08X, bar_size2=0x%08X\n",
         a->service_name, static_cast<unsigned>(dev->size[0]), static_cast<unsigned>(dev->size[2]), a->bar_size,
         a->bar_size2);

  GetSpecialDevInfo(a, dev);
  if (IsASFPossible(a)) a->flags |= VTMAPI_ASF_POSSIBLE;
  a->adapter.dhcp_enabled = IsUsingDHCP(a->service_name, a->adapter.ip_addr) == 1 ? 1 : 0;
  if (!NicUseNVRAM(a)) a->nvram_size = 0;
}

const RemovedDevice* RemovalOf(const ADAPTER_INFO* a) {
  for (const RemovedDevice& r : kRemovedDevices)
    if (a->vendor_id == r.vendor && a->device_id == r.device) return &r;
  return nullptr;
}

void RemoveUnmanagedFunctions() {
  ADAPTER_INFO* a = tmapi.phy_list;
  while (a != nullptr) {
    ADAPTER_INFO* next = a->next;
    const RemovedDevice* r = RemovalOf(a);
    if (r != nullptr) {
      LogMsg(VTMAPI_LOG_DEBUG, r->log, a->device_id);
      // Children stay listed; they must not point at a freed record.
      if (a->iscsi_child != nullptr) a->iscsi_child->l2_adapter = nullptr;
      if (a->fcoe_child != nullptr) a->fcoe_child->l2_adapter = nullptr;
      RemoveAdapterFromList(a->handle, &tmapi.phy_list, &tmapi.phy_list_tail);
      FreeAdapter(a);
    }
    a = next;
  }
}

// Driver-loaded state and chip revision of the second-generation and Morvik
// families, read only while the function answers memory cycles.
bool MemorySpaceOn(const pci_dev* dev) { return dev != nullptr && (ConfigWord(dev, 0x04) & 0x2) != 0; }

void ReadDriverLoaded(ADAPTER_INFO* a) {
  uint32_t loaded = 0;
  GetIfconfigInfo(a->service_name, &loaded);
  a->adapter.driver_loaded = loaded;
  LogMsg(VTMAPI_LOG_DEBUG, "GetSpecialDevInfo: driver_loaded = %d\n", static_cast<int>(loaded));
}

uint32_t ReadZr4Register(ADAPTER_INFO* a, uint32_t reg, const char* name) {
  uint32_t v = 0;
  auto regRead = FamilyOf(a)->hooks.reg_read;
  uint32_t ret = regRead != nullptr ? regRead(a, reg, &v) : VTMAPI_READ_REGISTER_FAILED;
  if (ret != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "GetSpecialDevInfo: reg_read failed 0x%X %s %d\n", reg, name, static_cast<int>(ret));
    return 0;
  }
  LogMsg(VTMAPI_LOG_DEBUG, "%s 0x%X\n", name, v);
  return v;
}

}  // namespace

// A Wexa chip's revision word (its ASIC revision from bit 12), which tells
// the parts with management firmware apart.
void IdentifyK377(ADAPTER_INFO* a, const pci_dev* dev) {
  if (!MemorySpaceOn(dev)) return;
  ReadDriverLoaded(a);
  uint32_t v = 0;
  if (ReadTqmReg(a, vtdm::chipregs::kWexaRegChipRevId, &v)) a->chip_rev_id = v;
}

void IdentifyK373(ADAPTER_INFO* a, const pci_dev* dev) {
  a->arch_type = 2;
  a->bus_type = 2;
  if (MemorySpaceOn(dev)) {
    ReadDriverLoaded(a);
    uint32_t v = 0;
    if (ReadTqmReg(a, kRegChipRevision, &v)) {
      a->chip_rev_id = v;
      a->bond_id = v & 0xF;
    }
  }
  a->port_id = a->function_no;
}

void IdentifyK8V47(ADAPTER_INFO* a, const pci_dev* dev) {
  a->arch_type = 2;
  a->bus_type = 2;
  LogMsg(VTMAPI_LOG_DEBUG, "GetSpecialDevInfo: uVar2 = 0x%x\n", dev != nullptr ? ConfigWord(dev, 0x04) : 0u);
  if (MemorySpaceOn(dev)) {
    ReadDriverLoaded(a);
    a->chip_rev_id = 0;
    for (uint32_t reg : kRegMorvikRev) {
      uint32_t v = 0;
      if (!ReadTqmReg(a, reg, &v)) continue;
      LogMsg(VTMAPI_LOG_DEBUG, "GetSpecialDevInfo: uVar4 = 0x%x\n", v);
      switch (reg) {
        case 0xA400:
          a->chip_rev_id |= v & 0xF;
          a->bond_id = v & 0xF;
          break;
        case 0xA404:
          a->chip_rev_id |= (v & 0xFF) << 4;
          break;
        case 0xA408:
          a->chip_rev_id |= v << 16;
          break;
        default:
          a->chip_rev_id |= (v & 0xF) << 12;
          break;
      }
    }
  }
  a->port_id = a->function_no & 1;
}

void IdentifyK8YXX(ADAPTER_INFO* a, const pci_dev*) {
  switch ((a->device_id >> 8) & 0xFF) {
    case 0x80:
      a->flags |= VTMAPI_VTMK8YXX_KLDEVICE;
      break;
    case 0x16:
      a->flags |= VTMAPI_VTMK8YXX_JWDEVICE;
      break;
    case 0x81:
      a->flags |= VTMAPI_VTMK8YXX_KLPDEVICE;
      break;
    default:
      break;
  }
  LogMsg(VTMAPI_LOG_DEBUG, "K8YXX device_id 0x%X flags 0x%X\n", a->device_id, a->flags);
  const uint32_t rev = ReadZr4Register(a, MISCS_REG_CHIP_REV, "MISCS_REG_CHIP_REV");
  const uint32_t num = ReadZr4Register(a, MISCS_REG_CHIP_NUM, "MISCS_REG_CHIP_NUM");
  const uint32_t metal = ReadZr4Register(a, MISCS_REG_CHIP_METAL, "MISCS_REG_CHIP_METAL");
  a->chip_rev_id = ((rev << 8) & 0xFFF) | (metal & 0xFF) | (num << 16);
  a->bond_id = 0;
  a->bus_type = 2;
}

void GetSpecialDevInfo(ADAPTER_INFO* adapter, pci_dev* dev) {
  const uint32_t vendor = adapter->vendor_id;
  if (vendor != vtdm::kVendorVeltrin && vendor != vtdm::kVendorPartnerA && vendor != kVendorAlliedFamily &&
      !IsVeltrinZV2(adapter)) {
    adapter->adapter.nic_type = VT_NIC_NOT_SUPPORTED;
    adapter->bus_type = 1;
    return;
  }
  const ChipFamily* family = FamilyOf(adapter);
  if (family->identify != nullptr) family->identify(adapter, dev);
  ReadDriverGenInfoLinux(adapter);
  LogMsg(VTMAPI_LOG_DEBUG, "%s: chip_rev_id = 0x%x, bond_id = 0x%x, drv_loaded = %d\n", adapter->service_name,
         adapter->chip_rev_id, adapter->bond_id, static_cast<int>(adapter->adapter.driver_loaded));
}

void UpdateAdapterInfo(void) {
  char sys_ids[kPciIdsPathLen] = {};
  char maker_ids[kPciIdsPathLen] = {};
  if (FindPciIdsFile(sys_ids)) LogMsg(VTMAPI_LOG_DEBUG, "pci.ids is at %s\n", sys_ids);
  if (FindTslyPciIdsFile(maker_ids)) LogMsg(VTMAPI_LOG_DEBUG, "vltn_pci.ids is at %s\n", maker_ids);

  if (tmapi.pci_dev_list != nullptr) FreePciDevList(tmapi.pci_dev_list);
  tmapi.pci_dev_list = GetAllPciDevInfo();

  for (ADAPTER_INFO* a = tmapi.phy_list; a != nullptr; a = a->next) {
    pci_dev* dev = GetPciCfgInfo(a);
    if (dev != nullptr) MergePciData(a, dev, sys_ids, maker_ids);
  }
  RemoveUnmanagedFunctions();
}
