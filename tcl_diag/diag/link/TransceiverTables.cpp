// The transceiver field and code tables: where each field of the EEPROM image
// lies, how long it is, how it is shown, and the texts of its codes.
#include "Transceiver.h"

#define END(text) {kSfpCodeEnd, text}

const SfpCode IdentifierTbl[] = {
    {0x00, "Unknown or unspecified"}, {0x01, "GBIC"},
    {0x02, "Module/connector soldered to motherboard"}, {0x03, "SFP"},
    END("Reserved or Vendor specific")};

static const SfpCode ExtIdentifierTbl[] = {
    {0x00, "GBIC definition is not specified"}, {0x01, "GBIC is compliant with MOD_DEF 1"},
    {0x02, "GBIC is compliant with MOD_DEF 2"}, {0x03, "GBIC is compliant with MOD_DEF 3"},
    {0x04, "GBIC/SFP defined by serial ID only"}, {0x05, "GBIC is compliant with MOD_DEF 5"},
    {0x06, "GBIC is compliant with MOD_DEF 6"}, {0x07, "GBIC is compliant with MOD_DEF 7"},
    END("Reserved")};

static const SfpCode ConnectorTbl[] = {
    {0x00, "Unknown or unspecified"}, {0x01, "SC"},
    {0x02, "Fibre Channel Style 1 copper connector"}, {0x03, "Fibre Channel Style 2 copper connector"},
    {0x04, "BNC/TNC"}, {0x05, "Fibre Channel coaxial headers"}, {0x06, "FibreJack"}, {0x07, "LC"},
    {0x08, "MT-RJ"}, {0x09, "MU"}, {0x0A, "SG"}, {0x0B, "Optical pigtail"}, {0x0C, "MPO 1x12"},
    {0x0D, "MPO 2x16"}, {0x20, "HSSDC II"}, {0x21, "Copper Pigtail"}, {0x22, "RJ45"},
    {0x23, "No separable connector"}, {0x24, "MXC 2x16"},
    END("Reserved or Vendor specific")};

static const SfpCode EncodingTbl[] = {
    {0x00, "Unspecified"}, {0x01, "8B10B"}, {0x02, "4B5B"}, {0x03, "NRZ"}, {0x04, "Manchester"},
    {0x05, "SONET Scrambled"}, {0x06, "64B66B"}, {0x07, "256B257B"}, {0x08, "PAM4"},
    END("Reserved")};

static const SfpCode EncodingQsfpTbl[] = {
    {0x00, "Unspecified"}, {0x01, "8B10B"}, {0x02, "4B5B"}, {0x03, "NRZ"}, {0x04, "SONET Scrambled"},
    {0x05, "64B66B"}, {0x06, "Manchester"}, {0x07, "256B257B"}, {0x08, "PAM4"},
    END("Reserved")};

const SfpCode EthernetSpeedTbl[] = {
    {0x10, "10 Gbits/Sec"}, {0x20, "10 Gbits/Sec"}, {0x40, "10 GBits/Sec"}, {0x80, "10 GBits/Sec"},
    END("")};

const SfpCode EthernetSpeedQsfpTbl[] = {
    {0x01, "40 Gbits/Sec"}, {0x02, "40 Gbits/Sec"}, {0x04, "40 Gbits/Sec"}, {0x08, "40 Gbits/Sec"},
    {0x10, "10 Gbits/Sec"}, {0x20, "10 Gbits/Sec"}, {0x40, "10 Gbits/Sec"}, {0x80, "Extended"},
    END(" ")};

const SfpCode EthernetTypeTbl[] = {
    {0x10, "10G Base-SR"}, {0x20, "10G Base-LR"}, {0x40, "10G Base-LRM"},
    END(" ")};

const SfpCode EthernetExtTypeTbl[] = {
    {0x00, "Unspecified"},
    {0x01, "100G AOC (Active Optical Cable) or 25GAUI C2M AOC"},
    {0x02, "100GBASE-SR4 or 25GBASE-SR"},
    {0x03, "100GBASE-LR4 or 25GBASE-LR"},
    {0x04, "100GBASE-ER4 or 25GBASE-ER"},
    {0x05, "100GBASE-SR10"},
    {0x06, "100G CWDM4"},
    {0x07, "100G PSM4 Parallel SMF"},
    {0x08, "100G ACC (Active Copper Cable) or 25GAUI C2M ACC"},
    {0x09, "Obsolete"},
    {0x0A, "Reserved"},
    {0x0B, "100GBASE-CR4 or 25GBASE-CR CA-L"},
    {0x0C, "25GBASE-CR CA-S"},
    {0x0D, "25GBASE-CR CA-N"},
    {0x0E, "Reserved"},
    {0x0F, "Reserved"},
    {0x10, "40GBASE-ER4"},
    {0x11, "4 x 10GBASE-SR"},
    {0x12, "40G PSM4 Parallel SMF"},
    {0x13, "G959.1 profile P1I1-2D1 (10709 MBd, 2km, 1310nm SM)"},
    {0x14, "G959.1 profile P1S1-2D2 (10709 MBd, 40km, 1550nm SM"},
    {0x15, "G959.1 profile P1L1-2D2 (10709 MBd, 80km, 1550nm SM)"},
    {0x16, "10GBASE-T with SFI electrical interface"},
    {0x17, "100G CLR4"},
    {0x18, "100G AOC or 25GAUI C2M AOC"},
    {0x19, "100G ACC or 25GAUI C2M ACC"},
    {0x1A, "100GE-DWDM2"},
    {0x1B, "Reserved"},
    END(" ")};

const SfpCode EthernetExtSpeedTbl[] = {
    {0x00, "Unspecified"}, {0x01, "100 Gbit/Sec or 25 Gbit/Sec"}, {0x02, "100 Gbit/Sec or 25 Gbit/Sec"},
    {0x03, "100 Gbit/Sec or 25 Gbit/Sec"}, {0x04, "100 Gbit/Sec or 25 Gbit/Sec"},
    {0x05, "100 Gbit/Sec"}, {0x06, "100 Gbit/Sec"}, {0x07, "100 Gbit/Sec"}, {0x08, "100 Gbit/Sec"},
    {0x09, "Obsolete"}, {0x0A, "Reserved"}, {0x0B, "100 Gbit/Sec or 25 Gbit/Sec"},
    {0x0C, "25 Gbit/Sec"}, {0x0D, "25 Gbit/Sec"}, {0x0E, "Reserved"}, {0x0F, "Reserved"},
    {0x10, "40 Gbit/Sec"}, {0x11, "10 Gbit/Sec"}, {0x12, "40 Gbit/Sec"}, {0x13, "G959."},
    {0x14, "G959.1"}, {0x15, "G959.1"}, {0x16, "10 Gbit/Sec"}, {0x17, "100 Gbit/Sec"},
    {0x18, "100 Gbit/Sec"}, {0x19, "100 Gbit/Sec"}, {0x1A, "100 Gbit/Sec"}, {0x1B, "Reserved"},
    END("")};

const SfpCode FCLinkLengthTbl[] = {
    {0x01, "Electrical-InterEnclosure (EL)"}, {0x02, "Longwave Laser (LS)"},
    {0x10, "Long Distance (L)"}, {0x20, "Intermediate Distance (I)"}, {0x40, "Short Distance (S)"},
    {0x80, "Very Long Distance (V)"},
    END(" ")};

static const SfpCode FCTransTechTbl[] = {
    {0x01, " "}, {0x02, "Copper FC-BaseT (LR1/LR2/LR3)"}, {0x04, "Copper Passive (IR1/IR2)"},
    {0x08, "Copper Active (SR1/SR2)"}, {0x10, "Longwave Laser (LL)"},
    {0x20, "Shortwave Laser w/ OFC (SL)"}, {0x40, "Shortwave Laser w/o OFC (SN)"},
    {0x80, "Electrical Intra-Enclosure (EL)"},
    END(" ")};

static const SfpCode FCTransMediaTbl[] = {
    {0x01, "Single Mode (SM)"}, {0x04, "Multi-mode 50m (M5)"}, {0x08, "Multi-mode 62.5m (M6)"},
    {0x10, "Video Coax (TV)"}, {0x20, "Minimiature Coax (MI)"}, {0x40, "Shielded Twisted Pair (TP)"},
    {0x80, "Twin Axial Pair (TW)"},
    END(" ")};

static const SfpCode FCSpeedTbl[] = {
    {0x01, "100 MBytes/Sec"}, {0x04, "200 MBytes/Sec"}, {0x08, "3200 MBytes/Sec"},
    {0x10, "400 MBytes/Sec"}, {0x20, "1600 MBytes/Sec"}, {0x40, "800 MBytes/Sec"},
    {0x80, "1200 MBytes/Sec"},
    END("")};

static const SfpCode OptionsTbl[] = {
    {0x02, "Signal Loss, as defined in SFP MSA"}, {0x04, "Signal Loss, inverted from SFP MSA"},
    {0x08, "TX_FAULT signal implemented"}, {0x10, "TX_DISABLE implemented & disables serial o/p"},
    {0x20, "RATE_SELECT implemented"},
    END("")};

static const SfpCode Options1Tbl[] = {
    {0x01, "Rx Output Amplitude Fixed Programmable Settings"},
    {0x02, "Rx Output Emphasis Fixed Programmable Settings"},
    {0x04, "Tx Input Equalization Fixed Programmable Settings"},
    {0x08, "Tx Input Equalization Auto Adaptive Capable"},
    END(" ")};

static const SfpCode Options2Tbl[] = {
    {0x01, "Tx Squelch implemented"}, {0x02, "Tx Squelch Disable implemented"},
    {0x04, "Rx Output Disable capable"}, {0x08, "Rx Squelch Disable implemented"},
    {0x10, "Rx CDR Loss of Lock Flag implemented"}, {0x20, "Tx CDR Loss of Lock Flag implemented"},
    {0x40, "Rx CDR On/Off Control implemented"}, {0x80, "Tx CDR On/Off Control implemented"},
    END(" ")};

static const SfpCode Options3Tbl[] = {
    {0x02, "Tx Loss of Signal implemented"}, {0x04, "Tx Squelch implemented"},
    {0x08, "TX_FAULT signal implemented"}, {0x10, "TX_DISABLE implemented and disables serial o/p"},
    {0x20, "RATE_SELECT implemented"}, {0x40, "Memory Page 01h provided"},
    {0x80, "Memory Page 02h provided"},
    END(" ")};

static const SfpCode DiagMonitorTbl[] = {
    {0x04, "Address change required"}, {0x08, "Power Measurement"}, {0x10, "Externally Calibrated"},
    {0x20, "Internally Calibrated"}, {0x40, "Digital diag monitoring"}, {0x80, "Legacy diagnostic"},
    END("")};

static const SfpCode DiagMonitorQsfpTbl[] = {
    {0x04, "Transmitter Power Measurement"}, {0x08, "Received Power Measurement"},
    {0x10, "Supply voltage monitoring implemented"}, {0x20, "Temperature monitoring implemented"},
    END(" ")};

static const SfpCode EnhancedOptTbl[] = {
    {0x08, "Soft RATE_SELECT ctrl & monitoring"}, {0x10, "Soft RX_LOS monitoring"},
    {0x20, "Soft TX_FAULT monitoring"}, {0x40, "Soft TX_DISABLE ctrl & monitoring"},
    {0x80, "Alarm/warning flags"},
    END("")};

static const SfpCode EnhancedOptQsfpTbl[] = {
    {0x04, "Application Select Table Declaration"}, {0x08, "Rate Selection Declaration"},
    {0x10, "Initialization Complete Flag implemented"},
    END(" ")};

static const SfpCode SFF8472Tble[] = {
    {0x00, "Digital diag not included or undefined"}, {0x01, "Includes functionality of Rev 9.3 SFF-8472"},
    {0x02, "TBD"}, {0x03, "SFP/SFP+/SFP28"}, {0x04, "300 pin XBI"}, {0x05, "XENPAK"}, {0x06, "XFP"},
    {0x07, "XFF"}, {0x08, "XFP-E"}, {0x09, "XPAK"}, {0x0A, "X2"}, {0x0B, "DWDM-SFP/SFP+"},
    {0x0C, "QSFP"}, {0x0D, "QSFP+"}, {0x0E, "CXP"}, {0x0F, "Shielded Mini Multilane HD 4X"},
    {0x10, "Shielded Mini Multilane HD 8X"}, {0x11, "QSFP28"}, {0x12, "CXP2"}, {0x13, "CDFP"},
    {0x14, "Shielded Mini Multilane HD 4X Fanout Cable"},
    {0x15, "Shielded Mini Multilane HD 8X Fanout Cable"}, {0x16, "CDFP"}, {0x17, "microQSFP"},
    {0x18, "QSFP-DD Duoble Density 8X Pluggable Transceiver"},
    END("Not Defined")};

static const SfpCode StatusCtrl110Tbl[] = {
    {0x01, "Data_Ready_Bar"}, {0x02, "LOS"}, {0x04, "TX Fault"}, {0x08, "Soft RX Rate Select"},
    {0x10, "RX Rate Select State"}, {0x40, "Soft TX Disable"}, {0x80, "TX Disable State"},
    END("")};

static const SfpCode StatusCtrl111Tbl[] = {
    {0x01, "EWRAP Control Bit"}, {0x02, "EWRAP FORWARD Control Bit"}, {0x04, "OWRAP Control Bit"},
    {0x08, "OWRAP FORWARD Control Bit"},
    END("")};

static const SfpCode StatusCtrl112Tbl[] = {
    {0x01, "TX Signal Power Low Alarm"}, {0x02, "TX Signal Power High Alarm"},
    {0x04, "TX Bias Low Alarm"}, {0x08, "TX Bias High Alarm"}, {0x10, "Vcc Low Alarm"},
    {0x20, "Vcc High Alarm"}, {0x40, "Temp Low Alarm"}, {0x80, "Temp High Alarm"},
    END("")};

static const SfpCode StatusCtrl113Tbl[] = {
    {0x40, "RX Signal Power Low Alarm"}, {0x80, "RX Signal Power High Alarm"},
    END("")};

static const SfpCode StatusCtrl116Tbl[] = {
    {0x01, "TX Signal Power Low Warning"}, {0x02, "TX Signal Power High Warning"},
    {0x04, "TX Bias Low Warning"}, {0x08, "TX Bias High Warning"}, {0x10, "Vcc Low Warning"},
    {0x20, "Vcc High Warning"}, {0x40, "Temp Low Warning"}, {0x80, "Temp High Warning"},
    END("")};

static const SfpCode StatusCtrl117Tbl[] = {
    {0x01, "Reserved Warning"}, {0x02, "Reserved Warning"}, {0x04, "Reserved Warning"},
    {0x08, "Reserved Warning"}, {0x10, "Reserved Warning"}, {0x20, "Reserved Warning"},
    {0x40, "RX Power Low Warning"}, {0x80, "RX Power High Warning"},
    END("")};

// The extended identifier of a QSFP module (one rule over its bits: CLEI
// code bit 4, CDR in Rx bit 2, CDR in Tx bit 3, then the power class).
const SfpCode ExtIdentifierQsfpTbl[] = {
    {0x00, "Power Class 1"},
    {0x01, "Power Class 5"},
    {0x02, "Power Class 6"},
    {0x03, "Power Class 7"},
    {0x04, "CDR in Rx, Power Class 1"},
    {0x05, "CDR in Rx, Power Class 5"},
    {0x06, "CDR in Rx, Power Class 6"},
    {0x07, "CDR in Rx, Power Class 7"},
    {0x08, "CDR in Tx, Power Class 1"},
    {0x09, "CDR in Tx, Power Class 5"},
    {0x0A, "CDR in Tx, Power Class 6"},
    {0x0B, "CDR in Tx, Power Class 7"},
    {0x0C, "CDR in Rx, CDR in Tx, Power Class 1"},
    {0x0D, "CDR in Rx, CDR in Tx, Power Class 5"},
    {0x0E, "CDR in Rx, CDR in Tx, Power Class 6"},
    {0x0F, "CDR in Rx, CDR in Tx, Power Class 7"},
    {0x10, "CLEI code, Power Class 1"},
    {0x11, "CLEI code, Power Class 5"},
    {0x12, "CLEI code, Power Class 6"},
    {0x13, "CLEI code, Power Class 7"},
    {0x14, "CLEI code, CDR in Rx, Power Class 1"},
    {0x15, "CLEI code, CDR in Rx, Power Class 5"},
    {0x16, "CLEI code, CDR in Rx, Power Class 6"},
    {0x17, "CLEI code, CDR in Rx, Power Class 7"},
    {0x18, "CLEI code, CDR in Tx, Power Class 1"},
    {0x19, "CLEI code, CDR in Tx, Power Class 5"},
    {0x1A, "CLEI code, CDR in Tx, Power Class 6"},
    {0x1B, "CLEI code, CDR in Tx, Power Class 7"},
    {0x1C, "CLEI code, CDR in Rx, CDR in Tx, Power Class 1"},
    {0x1D, "CLEI code, CDR in Rx, CDR in Tx, Power Class 5"},
    {0x1E, "CLEI code, CDR in Rx, CDR in Tx, Power Class 6"},
    {0x1F, "CLEI code, CDR in Rx, CDR in Tx, Power Class 7"},
    {0x40, "Power Class 2"},
    {0x44, "CDR in Rx, Power Class 2"},
    {0x48, "CDR in Tx, Power Class 2"},
    {0x4C, "CDR in Rx, CDR in Tx, Power Class 2"},
    {0x50, "CLEI code, Power Class 2"},
    {0x54, "CLEI code, CDR in Rx, Power Class 2"},
    {0x58, "CLEI code, CDR in Tx, Power Class 2"},
    {0x5C, "CLEI code, CDR in Rx, CDR in Tx, Power Class 2"},
    {0x60, "Power Class 2"},
    {0x64, "CDR in Rx, Power Class 2"},
    {0x68, "CDR in Tx, Power Class 2"},
    {0x6C, "CDR in Rx, CDR in Tx, Power Class 2"},
    {0x70, "CLEI code, Power Class 2"},
    {0x74, "CLEI code, CDR in Rx, Power Class 2"},
    {0x78, "CLEI code, CDR in Tx, Power Class 2"},
    {0x7C, "CLEI code, CDR in Rx, CDR in Tx, Power Class 2"},
    {0x80, "Power Class 3"},
    {0x84, "CDR in Rx, Power Class 3"},
    {0x88, "CDR in Tx, Power Class 3"},
    {0x8C, "CDR in Rx, CDR in Tx, Power Class 3"},
    {0x90, "CLEI code, Power Class 3"},
    {0x94, "CLEI code, CDR in Rx, Power Class 3"},
    {0x98, "CLEI code, CDR in Tx, Power Class 3"},
    {0x9C, "CLEI code, CDR in Rx, CDR in Tx, Power Class 3"},
    {0xA0, "Power Class 3"},
    {0xA4, "CDR in Rx, Power Class 3"},
    {0xA8, "CDR in Tx, Power Class 3"},
    {0xAC, "CDR in Rx, CDR in Tx, Power Class 3"},
    {0xB0, "CLEI code, Power Class 3"},
    {0xB4, "CLEI code, CDR in Rx, Power Class 3"},
    {0xB8, "CLEI code, CDR in Tx, Power Class 3"},
    {0xBC, "CLEI code, CDR in Rx, CDR in Tx, Power Class 3"},
    {0xC0, "Power Class 4"},
    {0xC4, "CDR in Rx, Power Class 4"},
    {0xC8, "CDR in Tx, Power Class 4"},
    {0xCC, "CDR in Rx, CDR in Tx, Power Class 4"},
    {0xD0, "CLEI code, Power Class 4"},
    {0xD4, "CLEI code, CDR in Rx, Power Class 4"},
    {0xD8, "CLEI code, CDR in Tx, Power Class 4"},
    {0xDC, "CLEI code, CDR in Rx, CDR in Tx, Power Class 4"},
    {0xE0, "Power Class 4"},
    {0xE4, "CDR in Rx, Power Class 4"},
    {0xE8, "CDR in Tx, Power Class 4"},
    {0xEC, "CDR in Rx, CDR in Tx, Power Class 4"},
    {0xF0, "CLEI code, Power Class 4"},
    {0xF4, "CLEI code, CDR in Rx, Power Class 4"},
    {0xF8, "CLEI code, CDR in Tx, Power Class 4"},
    {0xFC, "CLEI code, CDR in Rx, CDR in Tx, Power Class 4"},
    END(" ")};

// Short codes of the FC bit lists, written by the XML form of the report in
// place of the code texts.
static const SfpCode FCLinkLengthCodeTbl[] = {
    {0x01, "EL"}, {0x02, "LS"}, {0x10, "L"}, {0x20, "I"}, {0x40, "S"}, {0x80, "V"},
    END("")};

static const SfpCode FCTransTechCodeTbl[] = {
    {0x02, "LR"}, {0x04, "IR"}, {0x08, "SR"}, {0x10, "LL"}, {0x20, "SL"}, {0x40, "SN"}, {0x80, "EL"},
    END("")};

static const SfpCode FCTransMediaCodeTbl[] = {
    {0x01, "SM"}, {0x04, "M5"}, {0x08, "M6"}, {0x10, "TV"}, {0x20, "MI"}, {0x40, "TP"}, {0x80, "TW"},
    END("")};

static const SfpCode FCSpeedCodeTbl[] = {
    {0x01, "100"}, {0x04, "200"}, {0x08, "3200"}, {0x10, "400"}, {0x20, "1600"}, {0x40, "800"}, {0x80, "1200"},
    END("")};

#define SECTION(label) {kSfpOffsetSection, label, nullptr, 0, kSfpSection}
#define RESERVED(offset, length) {offset, "", nullptr, length, kSfpReserved}
#define TABLE_END {kSfpOffsetEnd, "", nullptr, 0, 0}

const SfpField FieldIndxTable[] = {
    SECTION("Optical Transceiver Digital Diagnostic Data:"),
    SECTION("\nAddress A0"),
    {0, "Identifier", IdentifierTbl, 1, kSfpByteCode},
    {1, "Ext. Identifier", ExtIdentifierTbl, 1, kSfpByteCode},
    {2, "Connector", ConnectorTbl, 1, kSfpByteCode},
    {3, "Ethernet Speed", EthernetSpeedTbl, 1, kSfpByteCode},
    {4, "Compliance", nullptr, 3, kSfpRawBytes},
    {7, "FC Link Length", FCLinkLengthTbl, 1, kSfpBitList, nullptr, FCLinkLengthCodeTbl},
    {8, "FC Transmitter Tech", FCTransTechTbl, 2, kSfpBitList, nullptr, FCTransTechCodeTbl},
    {9, "FC Transmission Media", FCTransMediaTbl, 1, kSfpBitList, nullptr, FCTransMediaCodeTbl},
    {10, "FC Speed", FCSpeedTbl, 1, kSfpBitList, nullptr, FCSpeedCodeTbl},
    {11, "Encoding", EncodingTbl, 1, kSfpByteCode},
    {12, "BR, Nominal", nullptr, 1, kSfpRawBytes},
    RESERVED(13, 1),
    {14, "Length (9um) - km", nullptr, 1, kSfpRawBytes},
    {15, "Length (9um)", nullptr, 1, kSfpRawBytes},
    {16, "Length (50um)", nullptr, 1, kSfpRawBytes},
    {17, "Length (62.5um)", nullptr, 1, kSfpRawBytes},
    {18, "Length (Copper)", nullptr, 1, kSfpRawBytes},
    RESERVED(19, 1),
    {20, "Vendor name", nullptr, 16, kSfpAscii},
    {36, "Ext Ethernet Speed", EthernetExtSpeedTbl, 1, kSfpByteCode},
    {37, "Vendor OUI", nullptr, 3, kSfpRawBytes},
    {40, "Vendor PN", nullptr, 16, kSfpAscii},
    {56, "Vendor Rev", nullptr, 4, kSfpAscii},
    {60, "Wave Length", nullptr, 2, kSfpHex2},
    RESERVED(62, 1),
    {63, "CC_BASE", nullptr, 1, kSfpRawBytes},
    RESERVED(64, 1),
    {65, "Options:", OptionsTbl, 1, kSfpBitTable},
    {66, "BR, max", nullptr, 1, kSfpRawBytes},
    {67, "BR, min", nullptr, 1, kSfpRawBytes},
    {68, "Vendor SN", nullptr, 16, kSfpAscii},
    {84, "Date code", nullptr, 8, kSfpAscii},
    {92, "Diag Monitoring Type:", DiagMonitorTbl, 1, kSfpBitTable},
    {93, "Enhanced Options:", EnhancedOptTbl, 1, kSfpBitTable},
    {94, "SFF-8472 Compliance", SFF8472Tble, 1, kSfpByteCode},
    {95, "CC_EXT", nullptr, 1, kSfpRawBytes},
    {96, "Vendor Specific", nullptr, 32, kSfpRawBytes},
    SECTION("\nAddress A2"),
    {256, "Temp High Alarm", nullptr, 2, kSfpHex2},
    {258, "Temp Low Alarm", nullptr, 2, kSfpHex2},
    {260, "Temp High Warning", nullptr, 2, kSfpHex2},
    {262, "Temp Low Warning", nullptr, 2, kSfpHex2},
    {264, "Voltage High Alarm", nullptr, 2, kSfpHex2},
    {266, "Voltage Low Alarm", nullptr, 2, kSfpHex2},
    {268, "Voltage High Warning", nullptr, 2, kSfpHex2},
    {270, "Voltage Low Warning", nullptr, 2, kSfpHex2},
    {272, "Bias High Alarm", nullptr, 2, kSfpHex2},
    {274, "Bias Low Alarm", nullptr, 2, kSfpHex2},
    {276, "Bias High Warning", nullptr, 2, kSfpHex2},
    {278, "Bias Low Warning", nullptr, 2, kSfpHex2},
    {280, "TX Signal Power High Alarm", nullptr, 2, kSfpHex2},
    {282, "TX Signal Power Low Alarm", nullptr, 2, kSfpHex2},
    {284, "TX Signal Power High Warning", nullptr, 2, kSfpHex2},
    {286, "TX Signal Power Low Warning", nullptr, 2, kSfpHex2},
    {288, "RX Signal Power High Alarm", nullptr, 2, kSfpHex2},
    {290, "RX Signal Power Low Alarm", nullptr, 2, kSfpHex2},
    {292, "RX Signal Power High Warning", nullptr, 2, kSfpHex2},
    {294, "RX Signal Power Low Warning", nullptr, 2, kSfpHex2},
    RESERVED(296, 16),
    {312, "Rx_PWR(4)", nullptr, 4, kSfpHex4},
    {316, "Rx_PWR(3)", nullptr, 4, kSfpHex4},
    {320, "Rx_PWR(2)", nullptr, 4, kSfpHex4},
    {324, "Rx_PWR(1)", nullptr, 4, kSfpHex4},
    {328, "Rx_PWR(0)", nullptr, 4, kSfpHex4},
    {332, "Tx_I(Slope)", nullptr, 2, kSfpHex2},
    {334, "Tx_I(Offset)", nullptr, 2, kSfpHex2},
    {336, "Tx_PWR(Slope)", nullptr, 2, kSfpHex2},
    {338, "Tx_PWR(Offset)", nullptr, 2, kSfpHex2},
    {340, "T(Slope)", nullptr, 2, kSfpHex2},
    {342, "T(Offset)", nullptr, 2, kSfpHex2},
    {344, "V(Slope)", nullptr, 2, kSfpHex2},
    {346, "V(Offset)", nullptr, 2, kSfpHex2},
    RESERVED(348, 3),
    {351, "Checksum", nullptr, 1, kSfpRawBytes},
    {352, "Temperature MSB", nullptr, 1, kSfpRawBytes},
    {353, "Temperature LSB", nullptr, 1, kSfpRawBytes},
    {354, "Vcc MSB", nullptr, 1, kSfpRawBytes},
    {355, "Vcc LSB", nullptr, 1, kSfpRawBytes},
    {356, "TX Bias MSB", nullptr, 1, kSfpRawBytes},
    {357, "TX Bias LSB", nullptr, 1, kSfpRawBytes},
    {358, "TX Power MSB", nullptr, 1, kSfpRawBytes},
    {359, "TX Power LSB", nullptr, 1, kSfpRawBytes},
    {360, "RX Power MSB", nullptr, 1, kSfpRawBytes},
    {361, "RX Power LSB", nullptr, 1, kSfpRawBytes},
    {362, "Reserved MSB", nullptr, 1, kSfpRawBytes},
    {363, "Reserved LSB", nullptr, 1, kSfpRawBytes},
    {364, "Reserved MSB", nullptr, 1, kSfpRawBytes},
    {365, "Reserved LSB", nullptr, 1, kSfpRawBytes},
    {366, "Status/Control Bits:", StatusCtrl110Tbl, 1, kSfpBitTable, "StatusControl110"},
    {367, "", StatusCtrl111Tbl, 1, kSfpBitTable, "StatusControl111"},
    {368, "", StatusCtrl112Tbl, 1, kSfpBitTable, "StatusControl112"},
    {369, "", StatusCtrl113Tbl, 1, kSfpBitTable, "StatusControl113"},
    RESERVED(370, 1),
    RESERVED(371, 1),
    {372, "", StatusCtrl116Tbl, 1, kSfpBitTable, "StatusControl116"},
    {373, "", StatusCtrl117Tbl, 1, kSfpBitTable, "StatusControl117"},
    RESERVED(374, 1),
    RESERVED(375, 1),
    {376, "Vendor Specific", nullptr, 8, kSfpRawBytes},
    TABLE_END};

const SfpField FieldIndxTableQSFP[] = {
    SECTION("\nOptical Transceiver Digital Diagnostic Data:"),
    SECTION("\nAddress A0"),
    {128, "Identifier", IdentifierTbl, 1, kSfpByteCode},
    {129, "Ext Identifier", ExtIdentifierQsfpTbl, 1, kSfpByteCode},
    {130, "Connector", ConnectorTbl, 1, kSfpByteCode},
    {131, "Ethernet Speed", nullptr, 1, kSfpByteCode},
    {132, "Compliance", nullptr, 3, kSfpRawBytes},
    {135, "FC Link Length", FCLinkLengthTbl, 1, kSfpBitList, nullptr, FCLinkLengthCodeTbl},
    {136, "FC Transmitter Tech", FCTransTechTbl, 1, kSfpBitList, nullptr, FCTransTechCodeTbl},
    {137, "FC Transmission Media", FCTransMediaTbl, 1, kSfpBitList, nullptr, FCTransMediaCodeTbl},
    {138, "FC Speed", FCSpeedTbl, 1, kSfpBitList, nullptr, FCSpeedCodeTbl},
    {139, "Encoding", EncodingQsfpTbl, 1, kSfpByteCode},
    {140, "BR, Nominal", nullptr, 1, kSfpRawBytes},
    RESERVED(141, 1),
    {142, "Length (SMF) - km", nullptr, 1, kSfpRawBytes},
    {143, "Length (OM3 50um)", nullptr, 1, kSfpRawBytes},
    {144, "Length (OM2 50um)", nullptr, 1, kSfpRawBytes},
    {145, "Length (OM1 62.5um)", nullptr, 1, kSfpRawBytes},
    {146, "Length (Copper)", nullptr, 1, kSfpRawBytes},
    RESERVED(147, 1),
    {148, "Vendor name", nullptr, 16, kSfpAscii},
    RESERVED(164, 1),
    {165, "Vendor OUI", nullptr, 3, kSfpRawBytes},
    {168, "Vendor PN", nullptr, 16, kSfpAscii},
    {184, "Vendor rev", nullptr, 2, kSfpAscii},
    {186, "Wavelength", nullptr, 2, kSfpHex2},
    RESERVED(188, 2),
    RESERVED(190, 1),
    {191, "CC_BASE", nullptr, 1, kSfpRawBytes},
    {192, "Ext Ethernet Speed", EthernetExtSpeedTbl, 1, kSfpByteCode},
    {193, "Options 1:", Options1Tbl, 1, kSfpBitTable},
    {194, "Options 2:", Options2Tbl, 1, kSfpBitTable},
    {195, "Options 3:", Options3Tbl, 1, kSfpBitTable},
    {196, "Vendor SN", nullptr, 16, kSfpAscii},
    {212, "Date code", nullptr, 8, kSfpAscii},
    {220, "Diag Monitoring Type:", DiagMonitorQsfpTbl, 1, kSfpBitTable},
    {221, "Enhanced Options:", EnhancedOptQsfpTbl, 1, kSfpBitTable},
    {222, "BR, Nominal", nullptr, 1, kSfpRawBytes},
    {223, "CC_EXT", nullptr, 1, kSfpRawBytes},
    {224, "Vendor Specific", nullptr, 32, kSfpRawBytes},
    TABLE_END};

#undef END
#undef SECTION
#undef RESERVED
#undef TABLE_END
