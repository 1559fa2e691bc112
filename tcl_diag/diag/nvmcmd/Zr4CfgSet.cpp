// The set items of a Zr4 adapter's configuration (see Zr4CfgItems.h): each
// set code with how its value is written.
#include "FwUpgInterp.h"  // printfWrapper
#include "NvmAccess.h"
#include "NvmCmdContext.h"
#include "NvmGlue.h"
#include "NvmVpd.h"
#include "Zr4CfgItems.h"
#include "Zr4Option.h"
#include "Zr4OptionInternal.h"
#include "Zr4OptionMeta.h"
#include "Zr4OptionTable.h"
#include "Zr4SecureUpgrade.h"

#include <string>

namespace {

// What an item does to the call: its status, and whether the call stops
// (without storing, with the item's failure) or leaves the status as it was.
struct Outcome {
  int status;
  bool stop;
  bool keep;  // a refused value that does not stop: the status before stays
};
using Set = Outcome (*)(const Zr4CfgCall&, FWUPG_CFG_DATA_T&, bool& all);

Outcome Done(int status) { return {status, false, false}; }
Outcome Zr4CfgSetStop(int status) { return {status, true, false}; }
Outcome Keep() { return {0, false, true}; }

int Zr4CfgSetFixed(const Zr4CfgCall& c, uint32_t option, uint64_t value, bool all) {
  return access_cfg_value_zr4(c.interp, c.cfg, option, value, 1, all);
}

// A META write, then the fixed table when it fails.
int Zr4CfgSetMetaThenFixed(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r, bool metaAll, bool fixedAll) {
  const int s = access_nvmcfg_option(c.interp, c.cfg, r, 1, metaAll, false, c.meta);
  return s == 0 ? 0 : Zr4CfgSetFixed(c, r.param_index, r.param_value, fixedAll);
}

uint32_t& PortWord(const Zr4CfgCall& c, uint32_t word, uint32_t port) {
  return c.cfg[(Zr4PortBlock(port) + word) / 4];
}
uint32_t CurrentPort() {
  uint32_t port = 0;
  common_nvm_get_port_num(&port);
  return port;
}
void PutPort(const Zr4CfgCall& c, uint32_t word, uint32_t low, uint32_t width, uint64_t value, uint32_t port) {
  set_opt_in_buf(c.cfg, (Zr4PortBlock(port) + word) * 8 + low, width, static_cast<uint32_t>(value));
}

bool CacheSizeValue(uint64_t v) { return v == 0 || (v >= 7 && v <= 9); }

Outcome Zr4CfgSetMac(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r, bool&) {
  const uint32_t base = Zr4FuncBlock(get_fun_idx_zr4()) / 4;
  c.cfg[base] = r.mac_addr[0];
  c.cfg[base + 1] = r.mac_addr[1];
  return Done(0);
}

// A VPD keyword programmed into the adapter's VPD (the driver's VPD copy in
// dump-file mode); a failure stops the call.
// The value is written only when it reads back from the VPD as given.
Outcome VpdKeyword(const Zr4CfgCall& c, const FWUPG_CFG_DATA_T& r, const char* keyword) {
  if (r.pStr != nullptr &&
      prog_extended_vpd_v0_zr4(c.interp, keyword, r.pStr, g_use_dump_files ? kVpdDumpFile : nullptr) == 0) {
    char value[kVpdValueMax + 1] = {};
    u32_t length = 0;
    // In dump-file mode the VPD reads from the driver's copy, taken again.
    if (g_use_dump_files) copy_vpd_from_driver(c.interp);
    if (get_vpd_option_from_nvm(c.interp, keyword, value, &length) == 0 && std::string(value, length) == r.pStr)
      return Done(0);
  }
  printfWrapper("Failed to program VPD V0 into Extended VPD.\n");
  return Zr4CfgSetStop(-1);
}
Outcome Zr4CfgSetVpdV0(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r, bool&) { return VpdKeyword(c, r, "V0"); }
Outcome VpdV9(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r, bool&) { return VpdKeyword(c, r, "V9"); }

Outcome Zr4CfgSetBootProtocol(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r, bool&) { return Done(Zr4CfgSetFixed(c, 69, r.param_value, false)); }

Outcome Zr4CfgSetByNumber(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r, bool& all) {
  const uint32_t o = r.param_index;
  if (o == 202 || o == 38) {
    const int s = Zr4CfgSetFixed(c, o, r.param_value, all);
    return s == 0 ? Done(0) : Zr4CfgSetStop(s);
  }
  const bool jw = COMMON_NVM_IS_Zr4_JW() != 0, vk7 = COMMON_NVM_IS_Zr4_Vk7() != 0;
  if (jw && (o == 29 || o == 31 || o == 145 || o == 34 || o == 239)) all = true;
  if (((vk7 && o == 75) || (jw && o == 81)) && !CacheSizeValue(r.param_value)) {
    printfWrapper("Invalid value provided - valid values are 0(Disabled), 7(256K), 8(512K), 9(1M)\n");
    return Zr4CfgSetStop(-1);
  }
  const int s = Zr4CfgSetMetaThenFixed(c, r, all, all);
  return s == 0 ? Done(0) : Zr4CfgSetStop(s);
}

Outcome Zr4CfgSetDcbx(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r, bool&) {
  PutPort(c, 0x08, 16, 4, r.param_value, CurrentPort());
  return Done(0);
}
Outcome Zr4CfgSetSriov(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r, bool&) {
  set_opt_in_buf(c.cfg, 29, 1, static_cast<uint32_t>(r.param_value));
  return Done(0);
}
Outcome Zr4CfgSetRocePriority(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r, bool&) { return Done(Zr4CfgSetFixed(c, 20, r.param_value, false)); }

Outcome Zr4CfgSetEee(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r, bool&) {
  if (!is_valid_option_value_Zr4(193, r.param_value)) return Keep();
  for (uint32_t p = 0; p < COMMON_NVM_NUM_PORTS() && p < kNvmCfg1Ports; ++p) PutPort(c, 0x24, 16, 8, r.param_value, p);
  return Done(0);
}
Outcome Zr4CfgSetFecForce(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r, bool&) {
  if (!is_valid_option_value_Zr4(145, r.param_value)) return Keep();
  PutPort(c, 0x18, 17, 3, r.param_value, CurrentPort());
  return Done(0);
}
Outcome Zr4CfgSetFecAn(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r, bool&) {
  if (COMMON_NVM_IS_Zr4_JW()) return Done(Zr4CfgSetFixed(c, 34, r.param_value, true));
  return Done(Zr4CfgSetFixed(c, 212, r.param_value, false));
}
Outcome Zr4CfgSetBriskAn(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r, bool&) {
  if (!is_valid_option_value_Zr4(239, r.param_value)) return Keep();
  PutPort(c, 0x18, 23, 1, r.param_value, CurrentPort());
  return Done(0);
}
Outcome Zr4CfgSetRdma(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r, bool&) { return Done(Zr4CfgSetFixed(c, 202, r.param_value, false)); }
Outcome Zr4CfgSetRelaxedOrdering(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r, bool&) {
  return Done(Zr4CfgSetFixed(c, 248, r.param_value, false));
}
Outcome Zr4CfgSetPortMode(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r, bool&) { return Done(Zr4CfgSetFixed(c, 38, r.param_value, false)); }
Outcome Zr4CfgSetLldp(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r, bool&) {
  const uint32_t port = CurrentPort();
  PortWord(c, 0x34, port) = r.mac_addr[0];
  PortWord(c, 0x38, port) = r.mac_addr[1];
  return Done(0);
}

// Options that have another number on JW and Vk7 chips.
void Zr4CfgSetChipOption(FWUPG_CFG_DATA_T& r, uint32_t jw, uint32_t vk7) {
  if (COMMON_NVM_IS_Zr4_JW()) r.param_index = jw;
  if (COMMON_NVM_IS_Zr4_Vk7()) r.param_index = vk7;
}
Outcome Zr4CfgSetOption83(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r, bool& all) {
  Zr4CfgSetChipOption(r, 83, 191);
  return Done(Zr4CfgSetMetaThenFixed(c, r, all, false));
}
Outcome Zr4CfgSetOption81(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r, bool& all) {
  if (!CacheSizeValue(r.param_value)) return Done(2);
  Zr4CfgSetChipOption(r, 81, 75);
  return Done(Zr4CfgSetMetaThenFixed(c, r, all, false));
}
Outcome Zr4CfgSetMfwSpeed(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r, bool&) {
  PutPort(c, 0x18, 7, 4, r.param_value, CurrentPort());
  return Done(0);
}
Outcome Zr4CfgSetDrvSpeed(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r, bool&) {
  PutPort(c, 0x18, 0, 4, r.param_value, CurrentPort());
  return Done(0);
}
// A speed mask: 1-63 on Vk7, 1-126 on JW, nothing on other chips.
bool SpeedMaskValue(uint64_t v) {
  if (COMMON_NVM_IS_Zr4_Vk7()) return v >= 1 && v <= 63;
  if (COMMON_NVM_IS_Zr4_JW()) return v >= 1 && v <= 126;
  return false;
}
Outcome Zr4CfgSetSpeedMask(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r, bool&) {
  if (!SpeedMaskValue(r.param_value)) return Keep();
  PutPort(c, 0x14, 0, 16, r.param_value, CurrentPort());
  return Done(0);
}
Outcome Zr4CfgSetSpeedMask2(const Zr4CfgCall& c, FWUPG_CFG_DATA_T& r, bool&) {
  if (!SpeedMaskValue(r.param_value)) return Keep();
  PutPort(c, 0x14, 16, 16, r.param_value, CurrentPort());
  return Done(0);
}

struct SetItem {
  uint64_t code;
  Set set;
};
const SetItem kSetItems[] = {
    {0x2, Zr4CfgSetMac},
    {0x1000, Zr4CfgSetBootProtocol},
    {0x4000, Zr4CfgSetByNumber},
    {0x20000, Zr4CfgSetDcbx},
    {0x200000, Zr4CfgSetSriov},
    {0x2000000, Zr4CfgSetVpdV0},
    {0x200000000, VpdV9},
    {0x400000000, Zr4CfgSetRocePriority},
    {0x800000000, Zr4CfgSetEee},
    {0x1000000000, Zr4CfgSetFecForce},
    {0x2000000000, Zr4CfgSetFecAn},
    {0x4000000000, Zr4CfgSetBriskAn},
    {0x10000000000, Zr4CfgSetRdma},
    {0x20000000000, Zr4CfgSetRelaxedOrdering},
    {0x40000000000, Zr4CfgSetPortMode},
    {0x80000000000, Zr4CfgSetLldp},
    {0x100000000000, Zr4CfgSetOption83},
    {0x200000000000, Zr4CfgSetOption81},
    {0x400000000000, Zr4CfgSetMfwSpeed},
    {0x800000000000, Zr4CfgSetDrvSpeed},
    {0x1000000000000, Zr4CfgSetSpeedMask},
    {0x2000000000000, Zr4CfgSetSpeedMask2},
};

}  // namespace

int Zr4SetItem(const Zr4CfgCall& call, FWUPG_CFG_DATA_T& record, bool& all, int status, bool* stop) {
  for (const SetItem& item : kSetItems) {
    if (item.code != record.option_flag) continue;
    const Outcome o = item.set(call, record, all);
    *stop = o.stop;
    return o.keep ? status : o.status;
  }
  // A stop fails the call with the stopping record's status, whatever the
  // records before it did: nothing was stored.
  printfWrapper("Unsupported option\n");
  *stop = true;
  return -1;
}
