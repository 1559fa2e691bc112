// The summary of a Zr4 adapter's configuration (a show of no records): the
// VPD's V0, V9 and SN fields, the multi-function mode, the boot agent's
// switches when the adapter has one, Wake-on-LAN, NC-SI, SR-IOV, the secure
// mode override and the recovery mode.
#include "FwUpgInterp.h"  // printfWrapper
#include "NvmCmdContext.h"
#include "NvmGlue.h"
#include "NvmVpd.h"
#include "OndlDebug.h"
#include "Zr4CfgItems.h"
#include "Zr4Dir.h"
#include "Zr4ImageTable.h"
#include "Zr4Option.h"
#include "Zr4OptionInternal.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr uint32_t kZr4CfgSummaryLogError = 4;

// The VPD keyword table: from the VPD file in dump-file mode, else from the
// VPD image; false (logged) when it cannot be read.
bool ReadVpd(Tcl_Interp* interp, _vpd_table_t* t) {
  if (g_use_dump_files) {
    if (get_vpd_info_from_image_zr4(interp, t, nullptr, kVpdDumpFile) == 0) return true;
    LogLineno(__FILE__, __LINE__).Print(kZr4CfgSummaryLogError, "Unable to read VPD information (using ethtool -f)");
    return false;
  }
  uint32_t start = 0, length = 0;
  if (nvm_find_image(kZr4Vpd, &start, &length, nullptr) != 0) {
    printfWrapper("Unable to find VPD image in NVM\n");
    LogLineno(__FILE__, __LINE__).Print(kZr4CfgSummaryLogError, "Unable to find VPD image in NVM");
    return false;
  }
  if (get_vpd_info_from_image_zr4(interp, t) == 0) return true;
  LogLineno(__FILE__, __LINE__).Print(kZr4CfgSummaryLogError, "Unable to read VPD information");
  return false;
}

uint32_t Bits(const Zr4CfgCall& c, uint32_t byte, uint32_t low, uint32_t width) {
  return get_opt_from_buf(c.cfg, byte * 8 + low, width);
}

void Line(const char* label, const char* text) { printfWrapper("%-22s: %s\n", label, text); }
void Switch(const char* label, bool on) { Line(label, on ? "Enabled" : "Disabled"); }

}  // namespace

void Zr4ShowSummary(const Zr4CfgCall& c) {
  _vpd_table_t t = {};
  if (!ReadVpd(c.interp, &t)) return;
  for (u32_t i = 0; i < t.field_count && i < kVpdTableFields; ++i) {
    const _vpd_field_t& f = t.fields[i];
    if (f.length == 0 || f.value[0] == 0) continue;
    for (const char* k : {"V0", "V9", "SN"})
      if (strncmp(f.keyword, k, 2) == 0) {
        char label[16];
        snprintf(label, sizeof label, "VPD (%s)", k);
        Line(label, reinterpret_cast<const char*>(f.value));
      }
  }
  printfWrapper("%-22s: 0x%x\n", "MF Mode", Bits(c, 0x000, 4, 8));
  if (util_hasPXE_zr4()) {
    const uint32_t agent = Zr4PortBlock(0) + 0x28;
    Switch("RBX Option", Bits(c, agent, 0, 1) != 0);
    Switch("RBX hide setup prompt", Bits(c, agent, 8, 1) != 0);
    Line("RBX setup hot key", Bits(c, agent, 7, 1) != 0 ? "Ctrl B" : "Ctrl S");
  }
  uint32_t port = 0;
  common_nvm_get_port_num(&port);
  Switch("Beacon wol", Bits(c, 0x024, 2, 1) != 0);
  Switch("Magic packet wol", Bits(c, Zr4PortBlock(port) + 0x10, 1, 1) != 0);
  Line("NCSI", Bits(c, 0x034, 12, 4) != 0 ? "1" : "0");
  Switch("SRIOV", Bits(c, 0x000, 29, 1) != 0);
  Switch("Override Secure Mode", Bits(c, 0x02C, 29, 2) != 0);
  Switch("Recovery Mode", Bits(c, 0x06C, 31, 1) != 0);
}
