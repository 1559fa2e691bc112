// The advanced-parameter catalogue as data: enumeration tables, descriptors,
// per-driver lists and the device-key table.
#include "AdvParams.h"

namespace {

constexpr uint32_t kEnumValid = kParamValidDesc | kParamValidType | kParamValidDefault;  // 0x7
constexpr uint32_t kIntValid = 0xf7;

constexpr PARAM_INFO Enum(const char* key, const char* desc, uint32_t dflt,
                          const PARAM_ENUM_MAP* table) {
  return PARAM_INFO{kEnumValid, key, desc, "enum", dflt, 0, 0, 0, 0, 10, table};
}

constexpr PARAM_INFO Int(const char* key, const char* desc, uint32_t dflt, uint32_t min,
                         uint32_t max, uint32_t step) {
  return PARAM_INFO{kIntValid, key, desc, "int", dflt, 0, min, max, step, 10, nullptr};
}

}  // namespace

const PARAM_ENUM_MAP EnumMapping_FlowControl_default[] = {
    {0, "Autoneg Tx/Rx Enable"}, {1, "Autoneg Tx Enable"},  {2, "Autoneg Rx Enable"},
    {3, "Autoneg Tx/Rx Disable"}, {4, "Forced Tx/Rx Enable"}, {5, "Forced Tx Enable"},
    {6, "Forced Rx Enable"},     {7, "Forced Tx/Rx Disable"}, {100, "Invalid"}};

const PARAM_ENUM_MAP EnumMapping_FlowControl_No_Autoneg_default[] = {
    {4, "Forced Tx/Rx Enable"}, {5, "Forced Tx Enable"}, {6, "Forced Rx Enable"},
    {7, "Forced Tx/Rx Disable"}, {100, "Invalid"}};

const PARAM_ENUM_MAP EnumMapping_SpeedDuplex_default[] = {
    {0, "10BaseT/Half"},        {1, "10BaseT/Full"},       {2, "100BaseT/Half"},
    {3, "100BaseT/Full"},       {4, "1000BaseT/Half"},     {5, "1000BaseT/Full"},
    {6, "AutoNeg"},             {12, "10000BaseT/Full"},   {19, "10000baseKR_Full"},
    {23, "40000baseKR4_Full"},  {24, "40000baseCR4_Full"}, {25, "40000baseSR4_Full"},
    {26, "40000baseLR4_Full"},  {27, "25000baseKR_Full"},  {28, "50000baseKR2_Full"},
    {29, "100000baseKR4_Full"}, {30, "100000baseCR_Full"}, {0xffffffff, "Invalid"}};

const PARAM_ENUM_MAP EnumMapping_WakeUpCap_default[] = {
    {0, "None"}, {1, "Magic Packet"}, {100, "Invalid"}};

const PARAM_ENUM_MAP EnumMapping_ChecksumOffload_default[] = {
    {0, "TxRxChecksumDisabled"}, {1, "TxChecksumEnabled"}, {2, "RxChecksumEnabled"},
    {3, "TxRxChecksumEnabled"},  {100, "Invalid"}};

const PARAM_ENUM_MAP EnumMapping_ChecksumOffload_ozde[] = {
    {2, "RxChecksumEnabled"}, {3, "TxRxChecksumEnabled"}, {100, "Invalid"}};

const PARAM_ENUM_MAP EnumMapping_TcpSegOffload_default[] = {
    {0, "Disabled"}, {1, "Enabled"}, {100, "Invalid"}};

const PARAM_ENUM_MAP EnumMapping_InterruptModeration_default[] = {
    {0, "Disabled"}, {1, "Enabled"}, {100, "Invalid"}};

const PARAM_ENUM_MAP EnumMapping_RoCE_default[] = {
    {0, "Disabled"}, {1, "RoCE"}, {2, "iWARP"}, {100, "Invalid"}};

const PARAM_ENUM_MAP EnumMapping_RoCECurrMTU_ozde[] = {
    {0, "0"},    {1, "256"},  {2, "512"}, {3, "1024"},
    {4, "2048"}, {5, "4096"}, {100, "Invalid"}};

const PARAM_ENUM_MAP EnumMapping_RxVlanOffload_default[] = {
    {0, "Disabled"}, {1, "Enabled"}, {100, "Invalid"}};

const PARAM_ENUM_MAP EnumMapping_TxVlanOffload_default[] = {
    {0, "Disabled"}, {1, "Enabled"}, {100, "Invalid"}};

const PARAM_ENUM_MAP EnumMapping_FECMode_default[] = {
    {0, "FEC_None"}, {1, "FEC_Firecode"},     {2, "FEC_RS"},
    {3, "FEC_Auto"}, {4, "FEC_Unsupported"}, {100, "Invalid"}};

const PARAM_INFO FlowControl_default = Enum("FlowControl", "Flow Control", 0, nullptr);
const PARAM_INFO JumboPacket_default = Int("JumboPacket", "Jumbo Packet", 1500, 1500, 9000, 500);
const PARAM_INFO SpeedDuplex_default = Enum("SpeedDuplex", "Speed & Duplex", 6, nullptr);
const PARAM_INFO WakeUpCapability_default =
    Enum("WakeUpCapability", "Wake Up Capability", 1, EnumMapping_WakeUpCap_default);
const PARAM_INFO ChecksumOffload_default =
    Enum("ChecksumOffload", "Checksum Offload", 3, EnumMapping_ChecksumOffload_default);
const PARAM_INFO ChecksumOffload_ozde =
    Enum("ChecksumOffload", "Checksum Offload", 3, EnumMapping_ChecksumOffload_ozde);
const PARAM_INFO TcpSegOffload_default =
    Enum("TcpSegOffload", "Tcp Segmentation Offload", 1, EnumMapping_TcpSegOffload_default);
const PARAM_INFO InterruptModeration_default = Enum(
    "InterruptModeration", "Interrupt Moderation", 0, EnumMapping_InterruptModeration_default);
const PARAM_INFO RoCE_default = Enum("RDMAMode", "RDMA Mode", 0, nullptr);
const PARAM_INFO RoCECurrMTU_ozde = Enum("RDMACurrMTU", "RDMA Current MTU", 0, nullptr);
const PARAM_INFO RxVlanOffload_default = Enum("RxVLanOffload", "Rx VLAN Offload", 1, nullptr);
const PARAM_INFO TxVlanOffload_default = Enum("TxVLanOffload", "Tx VLAN Offload", 1, nullptr);
const PARAM_INFO FECMode_default = Enum("FECMode", "FEC Mode", 0, EnumMapping_FECMode_default);

const PARAM_INFO ReceiveBuffer_wx3 = Int("ReceiveBuffer", "Receive Buffers", 200, 16, 255, 1);
// The transmit default lies above its maximum, as the driver's own table has it.
const PARAM_INFO TransmitBuffer_wx3 = Int("TransmitBuffer", "Transmit Buffers", 511, 16, 255, 1);
const PARAM_INFO ReceiveBuffer_kzx2 = Int("ReceiveBuffer", "Receive Buffers", 255, 32, 4080, 1);
const PARAM_INFO TransmitBuffer_kzx2 = Int("TransmitBuffer", "Transmit Buffers", 255, 32, 255, 1);
const PARAM_INFO ReceiveBuffer_kzx2x = Int("ReceiveBuffer", "Receive Buffers", 4078, 128, 4078, 1);
const PARAM_INFO TransmitBuffer_kzx2x = Int("TransmitBuffer", "Transmit Buffers", 4078, 22, 4078, 1);
const PARAM_INFO ReceiveBuffer_ozde = Int("ReceiveBuffer", "Receive Buffers", 8191, 128, 8191, 1);
const PARAM_INFO TransmitBuffer_ozde = Int("TransmitBuffer", "Transmit Buffers", 8191, 128, 8191, 1);
const PARAM_INFO ReceiveBuffer_rvu = Int("ReceiveBuffer", "Receive Buffers", 512, 128, 2048, 1);
const PARAM_INFO TransmitBuffer_rvu = Int("TransmitBuffer", "Transmit Buffers", 512, 128, 2048, 1);

const PARAM_INFO* const ParamInfoList_wx3[] = {
    &FlowControl_default,    &InterruptModeration_default, &JumboPacket_default,
    &SpeedDuplex_default,    &ReceiveBuffer_wx3,           &TransmitBuffer_wx3,
    &WakeUpCapability_default, &ChecksumOffload_default,   &TcpSegOffload_default,
    nullptr};

const PARAM_INFO* const ParamInfoList_kzx2[] = {
    &FlowControl_default,    &InterruptModeration_default, &JumboPacket_default,
    &SpeedDuplex_default,    &ReceiveBuffer_kzx2,          &TransmitBuffer_kzx2,
    &WakeUpCapability_default, &ChecksumOffload_default,   &TcpSegOffload_default,
    nullptr};

const PARAM_INFO* const ParamInfoList_kzx2x[] = {
    &FlowControl_default,      &JumboPacket_default,     &SpeedDuplex_default,
    &ReceiveBuffer_kzx2x,      &TransmitBuffer_kzx2x,    &WakeUpCapability_default,
    &ChecksumOffload_default,  &TcpSegOffload_default,   &RxVlanOffload_default,
    &TxVlanOffload_default,    nullptr};

const PARAM_INFO* const ParamInfoList_ozde[] = {
    &FlowControl_default,     &JumboPacket_default,   &SpeedDuplex_default,
    &ReceiveBuffer_ozde,      &TransmitBuffer_ozde,   &WakeUpCapability_default,
    &ChecksumOffload_ozde,    &TcpSegOffload_default, &RoCE_default,
    &RoCECurrMTU_ozde,        &RxVlanOffload_default, &TxVlanOffload_default,
    &FECMode_default,         nullptr};

const PARAM_INFO* const ParamInfoList_rivulet[] = {
    &FlowControl_default,   &JumboPacket_default,  &SpeedDuplex_default,
    &ReceiveBuffer_rvu,     &TransmitBuffer_rvu,   &ChecksumOffload_ozde,
    &TcpSegOffload_default, &RxVlanOffload_default, &TxVlanOffload_default,
    nullptr};

const DEVICE_PARAM_LIST DeviceParamList[] = {
    {7, ParamInfoList_wx3},        {0, ParamInfoList_wx3},       {1, ParamInfoList_wx3},
    {2, ParamInfoList_wx3},        {3, ParamInfoList_wx3},       {4, ParamInfoList_wx3},
    {5, ParamInfoList_wx3},        {6, ParamInfoList_wx3},       {8, ParamInfoList_wx3},
    {9, ParamInfoList_wx3},        {10, ParamInfoList_wx3},      {11, ParamInfoList_wx3},
    {12, ParamInfoList_wx3},       {0x5761, ParamInfoList_wx3},  {0x5764, ParamInfoList_wx3},
    {0x5784, ParamInfoList_wx3},   {0x57780, ParamInfoList_wx3}, {0x57785, ParamInfoList_wx3},
    {0x57766, ParamInfoList_wx3},  {0x5717, ParamInfoList_wx3},  {0x5719, ParamInfoList_wx3},
    {0x5720, ParamInfoList_wx3},   {0x5762, ParamInfoList_wx3},  {0x5785, ParamInfoList_wx3},
    {0x5706, ParamInfoList_kzx2},  {0x5708, ParamInfoList_kzx2}, {0x5709, ParamInfoList_kzx2},
    {0x164e, ParamInfoList_kzx2x}, {0x164f, ParamInfoList_kzx2x}, {0x1650, ParamInfoList_kzx2x},
    {0x1662, ParamInfoList_kzx2x}, {0x1663, ParamInfoList_kzx2x}, {0x1651, ParamInfoList_kzx2x},
    {0x1652, ParamInfoList_kzx2x}, {0x168a, ParamInfoList_kzx2x}, {0x168e, ParamInfoList_kzx2x},
    {0x168d, ParamInfoList_kzx2x}, {0x16a5, ParamInfoList_kzx2x}, {0x16ae, ParamInfoList_kzx2x},
    {0x16ab, ParamInfoList_kzx2x}, {0x163d, ParamInfoList_kzx2x}, {0x163e, ParamInfoList_kzx2x},
    {0x16a1, ParamInfoList_kzx2x}, {0x16a2, ParamInfoList_kzx2x}, {0x16a4, ParamInfoList_kzx2x},
    {0x16e4, ParamInfoList_ozde},  {0x9702, ParamInfoList_rivulet},
    {kDeviceParamListEnd, nullptr}};

const PARAM_INFO* const* FindDeviceParamList(uint32_t key) {
  for (const DEVICE_PARAM_LIST* r = DeviceParamList; r->key != kDeviceParamListEnd; ++r)
    if (r->key == key) return r->list;
  return nullptr;
}
