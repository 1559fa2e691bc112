// The show items of a Zr4 adapter's configuration (see Zr4CfgItems.h): each
// show code with how its value is read and what is printed.
#include "BootCfgText.h"  // print_mac_addr
#include "FwUpgInterp.h"  // printfWrapper
#include "NvmAccess.h"
#include "NvmCmdContext.h"
#include "NvmGlue.h"
#include "NvmVpd.h"
#include "OndlDebug.h"
#include "Zr4CfgItems.h"
#include "Zr4Dir.h"
#include "Zr4ImageTable.h"
#include "Zr4Option.h"
#include "Zr4OptionInternal.h"
#include "Zr4OptionMeta.h"

#include <cstring>

namespace {

// An item: false when the show ends after it.
using Zr4CfgShowStep = bool (*)(const Zr4CfgCall&, FWUPG_CFG_DATA_T&);

uint32_t PortField(const Zr4CfgCall& c, uint32_t word, uint32_t low, uint32_t width) {
  uint32_t port = 0;
  common_nvm_get_port_num(&port);
  return get_opt_from_buf(c.cfg, (Zr4PortBlock(port) + word) * 8 + low, width);
}

// A fixed-table read into the record: its status.
int Zr4CfgShowFixed(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r, uint32_t option) {
  return access_cfg_value_zr4(c.interp, c.cfg, option, r.param_value, 0, false);
}

// A META read (printing what it finds), then the fixed table when it fails;
// after a fixed-table read "Option #%d: 0x%llX\n" or `label`.
void Zr4CfgShowMetaThenFixed(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r, const char* label = nullptr) {
  if (access_nvmcfg_option(c.interp, c.cfg, r, 0, false, true, c.meta) == 0) return;
  if (Zr4CfgShowFixed(c, r, r.param_index) != 0) return;
  if (label != nullptr)
    printfWrapper(label, static_cast<unsigned>(r.param_value));
  else
    printfWrapper("Option #%d: 0x%llX\n", static_cast<int>(r.param_index), static_cast<unsigned long long>(r.param_value));
}

void Zr4CfgShowPortMode(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r) {
  if (Zr4CfgShowFixed(c, r, 38) != 0) return;
  const char* text = get_port_mode_str(r.param_value);
  printfWrapper("Option #%d: 0x%llX (%s)\n", 38, static_cast<unsigned long long>(r.param_value),
                text != nullptr ? text : "unknown");
}

void Zr4CfgShowByNumber(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r) {
  if (r.param_index == 38) return Zr4CfgShowPortMode(c, r);
  Zr4CfgShowMetaThenFixed(c, r);
}

void Zr4CfgShowBootProtocol(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r) {
  Zr4CfgShowFixed(c, r, 69);
  printfWrapper("RBX Boot Protocol: %d\n", static_cast<int>(r.param_value));
}

void Zr4CfgShowSriov(const Zr4CfgCall& c, FWUPG_CFG_DATA_T&) { printfWrapper("SRIOV: %d\n", static_cast<int>(get_opt_from_buf(c.cfg, 29, 1))); }

void Zr4CfgShowRelaxedOrdering(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r) {
  Zr4CfgShowFixed(c, r, 248);
  printfWrapper("PCIE Relaxed Ordering: %d\n", static_cast<int>(r.param_value));
}

void PciIds(const Zr4CfgCall& c, FWUPG_CFG_DATA_T&) {
  uint32_t vid = 0, did = 0, svid = 0, ssid = 0;
  get_4part_pci_ids(c.interp, &vid, &did, &svid, &ssid);
  printfWrapper("%X, %X, %X, %X\n", vid, did, svid, ssid);
}

// A field of the current port's block, into the record and printed.
template <uint32_t Word, uint32_t Low, uint32_t Width>
void PortValue(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r, const char* format) {
  r.param_value = PortField(c, Word, Low, Width);
  printfWrapper(format, static_cast<long long>(r.param_value));
}

void Zr4CfgShowEee(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r) { PortValue<0x24, 16, 8>(c, r, "EEE Power Mode: %lld\n"); }
void Zr4CfgShowFecForce(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r) { PortValue<0x18, 17, 3>(c, r, "FEC Force Mode: %lld\n"); }
void Zr4CfgShowFecAn(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r) {
  if (COMMON_NVM_IS_Zr4_JW()) return PortValue<0x1C, 0, 16>(c, r, "FEC AN Mode: %lld\n");
  PortValue<0x18, 20, 3>(c, r, "FEC AN Mode: %lld\n");
}
void Zr4CfgShowBriskAn(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r) { PortValue<0x18, 23, 1>(c, r, "BriskAN: %lld\n"); }
void Zr4CfgShowMfwSpeed(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r) {
  r.param_value = PortField(c, 0x18, 7, 4);
  printfWrapper("MFW Link Speed: %d\n", static_cast<int>(r.param_value));
}
void Zr4CfgShowDrvSpeed(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r) { PortValue<0x18, 0, 4>(c, r, "DRV Link Speed: %lld\n"); }
void Zr4CfgShowSpeedMask(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r) {
  PortValue<0x14, 0, 16>(c, r, "DRV Speed Capability Mask: %lld\n");
}
void Zr4CfgShowSpeedMask2(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r) {
  PortValue<0x14, 16, 16>(c, r, "DRV Speed Capability Mask: %lld\n");
}

void Zr4CfgShowRocePriority(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r) {
  if (Zr4CfgShowFixed(c, r, 20) == 0) printfWrapper("RoCE Priority: %d\n", static_cast<int>(r.param_value));
}
void Zr4CfgShowRdma(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r) {
  if (Zr4CfgShowFixed(c, r, 202) == 0) printfWrapper("RDMA Enablement: %d\n", static_cast<int>(r.param_value));
}

void Zr4CfgShowMac(const Zr4CfgCall& c, FWUPG_CFG_DATA_T&) {
  const uint32_t base = Zr4FuncBlock(get_fun_idx_zr4());
  const uint32_t hi = c.cfg[base / 4], lo = c.cfg[base / 4 + 1];
  printfWrapper("MAC Address: %2.2X:%2.2X:%2.2X:%2.2X:%2.2X:%2.2X\n", hi >> 8 & 0xFF, hi & 0xFF, lo >> 24,
                lo >> 16 & 0xFF, lo >> 8 & 0xFF, lo & 0xFF);
}

void Zr4CfgShowDcbx(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r) {
  r.param_index = 26;
  Zr4CfgShowMetaThenFixed(c, r, "DCBX Mode: 0x%X\n");
}

// Options that have another number on JW and Vk7 chips.
void Zr4CfgShowChipOption(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r, uint32_t jw, uint32_t vk7) {
  if (COMMON_NVM_IS_Zr4_JW()) r.param_index = jw;
  if (COMMON_NVM_IS_Zr4_Vk7()) r.param_index = vk7;
  Zr4CfgShowMetaThenFixed(c, r);
}
void Zr4CfgShowOption83(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r) { Zr4CfgShowChipOption(c, r, 83, 191); }
void Zr4CfgShowOption81(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r) { Zr4CfgShowChipOption(c, r, 81, 75); }

// The VPD keyword fields of one keyword, as "%-22s: %s\n" lines; a field
// of length 0 or whose text starts with a zero byte prints an empty text.
void PrintKeyword(const _vpd_table_t& t, const char* keyword, const char* label) {
  for (u32_t i = 0; i < t.field_count && i < kVpdTableFields; ++i) {
    const _vpd_field_t& f = t.fields[i];
    if (strncmp(f.keyword, keyword, 2) != 0) continue;
    const bool empty = f.length == 0 || f.value[0] == 0;
    printfWrapper("%-22s: %s\n", label, empty ? "" : reinterpret_cast<const char*>(f.value));
  }
}

bool VpdImagePresent() {
  uint32_t start = 0, length = 0;
  if (nvm_find_image(kZr4Vpd, &start, &length, nullptr) == 0) return true;
  printfWrapper("Unable to find VPD image in NVM\n");
  return false;
}

bool VpdSerial(const Zr4CfgCall& c, FWUPG_CFG_DATA_T&) {
  if (!VpdImagePresent()) return true;
  _vpd_table_t t = {};
  if (get_vpd_info_from_image_zr4(c.interp, &t) != 0) return false;
  PrintKeyword(t, "SN", "VPD (SN)");
  return true;
}

bool Zr4CfgShowVpdV0(const Zr4CfgCall& c, FWUPG_CFG_DATA_T&) {
  if (!g_use_dump_files && !VpdImagePresent()) return false;
  _vpd_table_t t = {};
  if (get_vpd_info_from_image_zr4(c.interp, &t, nullptr, g_use_dump_files ? kVpdDumpFile : nullptr) != 0) return false;
  PrintKeyword(t, "V0", "VPD (V0)");
  return true;
}

// The LLDP MAC address: META's option 99, else the current port's two
// words.
void Zr4CfgShowLldp(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r) {
  r.param_index = 99;
  if (access_nvmcfg_option(c.interp, c.cfg, r, 0, false, false, c.meta) != 0)
    r.param_value = static_cast<uint64_t>(PortField(c, 0x34, 0, 32)) << 32 | PortField(c, 0x38, 0, 32);
  print_mac_addr("LLDP MAC Address", r.param_value);
}

// Items that cannot end the show.
template <void (*Item)(const Zr4CfgCall&, FWUPG_CFG_DATA_T&)>
bool Always(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r) {
  Item(c, r);
  return true;
}

struct ShowItem {
  uint64_t code;
  Zr4CfgShowStep show;
};
const ShowItem kShowItems[] = {
    {0x2, Always<Zr4CfgShowBootProtocol>},
    {0x10, Always<Zr4CfgShowByNumber>},
    {0x200, Always<Zr4CfgShowSriov>},
    {0x2000, Always<Zr4CfgShowRelaxedOrdering>},
    {0x40000, Always<PciIds>},
    {0x400000, Always<Zr4CfgShowPortMode>},
    {0x800000, Always<Zr4CfgShowEee>},
    {0x1000000, Always<Zr4CfgShowFecForce>},
    {0x2000000, Always<Zr4CfgShowFecAn>},
    {0x4000000, Always<Zr4CfgShowBriskAn>},
    {0x10000000, Always<Zr4CfgShowRocePriority>},
    {0x20000000, Always<Zr4CfgShowRdma>},
    {0x40000000, Always<Zr4CfgShowMac>},
    {0x80000000, VpdSerial},
    {0x100000000, Zr4CfgShowVpdV0},
    {0x200000000, Always<Zr4CfgShowDcbx>},
    {0x400000000, Always<Zr4CfgShowLldp>},
    {0x800000000, Always<Zr4CfgShowOption83>},
    {0x1000000000, Always<Zr4CfgShowOption81>},
    {0x2000000000, Always<Zr4CfgShowMfwSpeed>},
    {0x4000000000, Always<Zr4CfgShowDrvSpeed>},
    {0x1000000000000, Always<Zr4CfgShowSpeedMask>},
    {0x2000000000000, Always<Zr4CfgShowSpeedMask2>},
};

}  // namespace

bool Zr4ShowItem(const Zr4CfgCall& call, FWUPG_CFG_DATA_T& record) {
  if (record.param_value == 0) return true;
  for (const ShowItem& item : kShowItems)
    if (item.code == record.param_value) return item.show(call, record);
  printfWrapper("Unsupported option\n");
  return false;
}
