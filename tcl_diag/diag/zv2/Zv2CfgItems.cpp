// The configuration items of the second-generation NVRAM: each item's label
// and default text, and the names of the values of the listed items (data;
// see Zv2Cfg.h).
#include "Zv2Cfg.h"

namespace zv2 {

const CfgItemText cfg_items[kCfgItems] = {
    {"Dummy String", "Dummy string"},  // 0
    {"[P] MAC Address                                     : ", "00:10:18:01:02:03"},  // 1
    {"[P] NIC Power Dissipated (D3:D2:D1:D0)              : ", "10:0:0:100"},  // 2
    {"[P] NIC Power Consumed (D3:D2:D1:D0)                : ", "10:0:0:100"},  // 3
    {"[P] Vendor ID                                       : ", "1e6b"},  // 4
    {"[P] Vendor Device ID                                : ", "164a"},  // 5
    {"[P] Subsystem Vendor ID                             : ", "1e6b"},  // 6
    {"[P] Subsystem Device ID                             : ", "164a"},  // 7
    {"[S] Product Name                                    : ", "Tessaly Solvane II Ethernet Controller"},  // 8
    {"[S] Part Number                                     : ", "TQM9K373A0"},  // 9
    {"[S] Engineering Change                              : ", "220197-2"},  // 10
    {"[S] Serial Number                                   : ", "0123456789"},  // 11
    {"[S] Manufacturing ID                                : ", "1e6b"},  // 12
    {"[P] Led Mode { MacMode(0), PhyMode1(1), \n        PhyMode2(2),..., PhyMode7(7) }                  : ", "1"},  // 13
    {"[S] Design Type: {NIC(0), LOM(1)}                   : ", "0"},  // 14
    {nullptr, "0"},  // 15
    {"[P] BAR size: {Disabled(0), 64K(1), 128K(2), \n        ...1M(5),...16M(9), ...64M(11), ...1G(15)}      : ", "3"},  // 16
    {"[P] Magic Packet WoL { Disable(0), Enable(1) }      : ", "0"},  // 17
    {"[P] WoL link speed { Auto(0), ...1000FD(6) }        : ", "0"},  // 18
    {nullptr, "0"},  // 19
    {nullptr, "0"},  // 20
    {"[P] RBX { Disable(0), Enable(1) }                   : ", "0"},  // 21
    {"[P] RBX Link Speed { Auto(0), ...1000FD(6), \n        2500FD(8)}                                      : ", "0"},  // 22
    {"[P] RBX Boot Protocol { PXE(0), RPL(1), BOOTP(2),  \n        iSCSI boot(3), reserved(4-6), None(7) }         : ", "0"},  // 23
    {"[P] RBX Boot Type { Auto(0), BBS(1), Int18(2),\n    Int19(3) }                                          : ", "0"},  // 24
    {"[P] RBX Delay Time (0-15) (0 defaults to 4 seconds,     \n    15 is no delay, 1-14 is delay value in second)      : ", "5"},  // 25
    {"[P] RBX Setup Hot Key {Ctrl-S(0), Ctrl-B(1)}        : ", "0"},  // 26
    {"[P] RBX hide setup prompt {Disable(0), Enable(1)}   : ", "0"},  // 27
    {"[S] Expansion ROM size { Disabled(0),  \n        ...64k(7),...16M(15) }                          : ", "0"},  // 28
    {"[S] Mgmt Firmware { Disable(0), Enable(1) }         : ", "0"},  // 29
    {nullptr, "0"},  // 30
    {nullptr, "00:00:00:00:00:00"},  // 31
    {nullptr, "00:00:00:00:00:00"},  // 32
    {"[P] iSCSI MAC Address                               : ", "00:00:00:00:00:00"},  // 33
    {"[P] RBX VLAN { Disable(0), Enable(1) }              : ", "0"},  // 34
    {"[P] RBX VLAN value                                  : ", "0x0000"},  // 35
    {"[S] Vaux current overdraw { Disable(0), Enable(1) } : ", "0"},  // 36
    {"[S] UMP/NCSI uses RMII { Disable/MII only(0),\n        Enable(1) }                                     : ", "0"},  // 37
    {"GPIO to decide which mgmt FW to run { Disabled(0),\n    3-7 } (K372 only)                                   : ", "0"},  // 38
    {"[S] Spare Number                                    : ", "TQM9K373A0"},  // 39
    {"[S] Fiber supporting 2.5G (K372S/75S only)\n    { Disable(0), Enable(1) }                           : ", "0"},  // 40
    {"[S] Backplane application (K372S/75S/43S only)\n    { Disable(0), Enable(1) }                           : ", "0"},  // 41
    {"UMP CRS/RXDV select (K372 Bx only){RXDV(0), CRS(1)} : ", "0"},  // 42
    {"[S] UMP/NCSI PHY Timing (K372 B0 and after) \n        {Disable(0),Enable(1)}                          : ", "0"},  // 43
    {"[P] SMBus Address {one byte even hex value  \n        (i.e.bit0=0)}                                   : ", "0x00"},  // 44
    {nullptr, "0"},  // 45
    {"Serdes TxACtrl3 value (pre-emphasis, idriver, etc;\n    K372 fiber only) { 16-bit, or Disabled(0) }         : ", "0"},  // 46
    {"[S] UMP Echo mode { Disabled(0), Enable(1) }        : ", "0"},  // 47
    {"[S] Allow gigabit link on Vaux \n        {Disabled(0), Enable(1)}                        : ", "0"},  // 48
    {"[P] Default link setting (serdes only) {Autoneg(0),\nforced 1G(3), forced 2.5G(4), AN w/1G(19),\n    AN w/2.5G(20)}                                      : ", "0"},  // 49
    {"LED application (K372S A0 and B0 only)\n    {Independent(0), Multicolor(1), All_tied(2)}        : ", "0"},  // 50
    {"EPB Power Dissipated (D3:D2:D1:D0) (K372 only)      : ", "10:0:0:100"},  // 51
    {"EPB Power Consumed (D3:D2:D1:D0) (K372 only)        : ", "10:0:0:100"},  // 52
    {"EPB Power Budget value 0 (K372 only)                : ", "0"},  // 53
    {"EPB Power Budget value 1 (K372 only)                : ", "0"},  // 54
    {"EPB Power Budget value 2 (K372 only)                : ", "0"},  // 55
    {"EPB Power Budget value 3 (K372 only)                : ", "0"},  // 56
    {"Forced L1 workaround (K372 B1, CQ#23123)\n    { Disable(0), Enable(1) }                           : ", "0"},  // 57
    {"[S] Read only VPD Vendor Specific Data (V0)         : ", "0"},  // 58
    {"[S] Port swap { Disable(0), Enable(1) } \n        (K375/43 only)                                  : ", "0"},  // 59
    {"[S] Remote PHY (K372S and K375S only)\n        { Disable(0), Enable(1) }                         : ", "0"},  // 60
    {"[S] PCIE Gen2 (K375/43 only) { Disable(0),\n        Enable(1) }                                     : ", "0"},  // 61
    {"[S] Function hide {None(0), Reserved(1), Func1(2)} \n        (K375/43 only)                                  : ", "0"},  // 62
    {"[S] Mgmt FW load choice { Any(0), NCSI(1), UMP(2),\n    IPMI(3), NCSI/IPMI(4), UMP/IPMI(5), NCSI/UMP(6) }\n        (4, 5, 6 are determined by SPIO4 (0/1), K375 \n        & K343 only)                                    : ", "0"},  // 63
    {"[S] NCSI Package ID assignment method { SPIO(0),\n        NVRAM(1) } (K375/43 only)                       : ", "0"},  // 64
    {"[S] NCSI Package ID assigned value { 0-3 } (K375/43): ", "0"},  // 65
    {"[S] SMBus Timing { 100kHz(0), 400kHz(1) } (K375/43) : ", "0"},  // 66
    {"[S] PCIE power budget data 0 (Bits 20-0) (K375/43)  : ", "0x0"},  // 67
    {"[S] PCIE power budget data 1 (Bits 20-0) (K375/43)  : ", "0x0"},  // 68
    {"[S] PCIE power budget data 2 (Bits 20-0) (K375/43)  : ", "0x0"},  // 69
    {"[S] PCIE power budget data 3 (Bits 20-0) (K375/43)  : ", "0x0"},  // 70
    {"[S] PCIE power budget data 4 (Bits 20-0) (K375/43)  : ", "0x0"},  // 71
    {"[S] PCIE power budget data 5 (Bits 20-0) (K375/43)  : ", "0x0"},  // 72
    {"[S] PCIE power budget data 6 (Bits 20-0) (K375/43)  : ", "0x0"},  // 73
    {"[S] PCIE power budget data 7 (Bits 20-0) (K375/43)  : ", "0x0"},  // 74
    {"[S] Prevent PCIE L1-entry {Disable(0), Enable(1)} \n        (K372, K375/K343 only)                          : ", "0"},  // 75
    {"[P] Prevent PCIE relax ordering {Disable(0), \n    Enable(1)} (K375/43)                                : ", "0"},  // 76
    {"[P] Backup primary MAC address                      : ", "00:00:00:00:00:00"},  // 77
    {"[P] Force Expansion ROM advertisement { Disable(0),\n        Enable(1) }                                     : ", "0"},  // 78
    {"[S] PCIE Gen2 Preemphasis: { HW(0), 0dB(1),         \n        3_5dB(2), 6_0dB(3) } (K375/43)                  : ", "0"},  // 79
    {"[P] RBX Boot Retry Count: {0, 1,...6, 7(Indefinite)}: ", "0"},  // 80
    {"[S] Keep link (no link flap) on reboot {Disable(0), \n    Enable(1)} (K375/43)                                : ", "0"},  // 81
};

const char* const led_values[8] = {"MacMode", "PhyMode1", "PhyMode2", "PhyMode3", "PhyMode4", "PhyMode5", "PhyMode6", "PhyMode7"};
const char* const velkin_led_values[15] = {"MacMode", "PhyMode1", "PhyMode2", "PhyMode3", "MacMode2", "PhyMode4", "PhyMode5", "PhyMode6", "MacMode3", "PhyMode7", "PhyMode8", "PhyMode9", "MacMode4", "PhyMode10", "PhyMode11"};
const char* const design_values[2] = {"NIC", "LOM"};
const char* const phy_values[2] = {"Copper", "Fiber"};
const char* const bar_size_values[16] = {"Disabled", "64k", "128k", "256k", "512k", "1M", "2M", "4M", "8M", "16M", "32M", "64M", "128M", "256M", "512M", "1G"};
const char* const enable_values[2] = {"Disabled", "Enabled"};
const char* const link_values[9] = {"Auto", "10HD", "10FD", "100HD", "100FD", "1000HD", "1000FD", "2.5GHD", "2.5GFD"};
const char* const windows_wol_values[4] = {"Disabled", "Magic", "IntPkt", "Both"};
const char* const boot_agent_values[8] = {"PXE", "RPL", "BOOTP", "iSCSI_boot", "reserved", "reserved", "reserved", "None"};
const char* const boot_type_values[4] = {"Auto", "BBS", "Int18", "Int19"};
const char* const boot_hotkey_values[2] = {"Ctrl-S", "Ctrl-B"};
const char* const exp_rom_size_values[16] = {"Disabled", "1k", "2k", "4k", "8k", "16k", "32k", "64k", "128k", "256k", "512k", "1M", "2M", "4M", "8M", "16M"};
const char* const crs_dv_sel_vals[2] = {"RXDV", "CRS"};
const char* const default_link_values[5] = {"Autoneg", "Dummy1", "Dummy2", "Forced_1G", "Forced_2.5G"};
const char* const led_app_values[4] = {"Independent", "Multicolor", "All_tied", "Dummy"};
const char* const func_hide_vals[4] = {"None", "Reserved", "Func1", "Invalid"};
const char* const xi_mfw_choice_vals[7] = {"Any", "NCSI", "UMP", "IPMI", "NCSI(0)/IPMI(1)", "UMP(0)/IPMI(1)", "NCSI(0)/UMP(1)"};
const char* const xi_ncsi_id_method_vals[2] = {"SPIO", "NVRAM"};
const char* const xi_smbus_timing_vals[2] = {"100kHz", "400kHz"};
const char* const gen2_tx_preemp[4] = {"HW", "0dB", "3_5dB", "6_0dB"};

// The per-chip defaults: the key (a chip identifier & 0xFFFF000F), the
// device id, the power consumed and the power dissipated.
struct DefaultIdRow {
  u32_t key;
  const char* text[3];
};
const DefaultIdRow default_id_table[] = {
    {0x57060000, {"164a", "4:0:0:24", "4:0:0:24"}},   {0x57060001, {"16aa", "17:0:0:17", "17:0:0:17"}},
    {0x57080000, {"164c", "4:0:0:29", "4:0:0:29"}},   {0x57080001, {"16ac", "25:0:0:25", "25:0:0:25"}},
    {0x57090003, {"1639", "25:0:0:25", "25:0:0:25"}}, {0x57090000, {"163a", "25:0:0:25", "25:0:0:25"}},
    {0x57090008, {"163b", "25:0:0:25", "25:0:0:25"}}, {0x57090009, {"163c", "25:0:0:25", "25:0:0:25"}},
};

const char* get_default_cfg(u32_t chip_id, u32_t column) {
  if (column > 2) return nullptr;
  for (const DefaultIdRow& row : default_id_table)
    if (row.key == (chip_id & 0xFFFF000F)) return row.text[column];
  return nullptr;
}

}  // namespace zv2
