// Records of a physical port: its information record, the transceiver
// identity and the transceiver's diagnostic pages.
#ifndef VTDM_OBJIMP_TMPHYSICALPORTTYPES_H
#define VTDM_OBJIMP_TMPHYSICALPORTTYPES_H

#include "TmLinkTypes.h"  // eLinkStatus, eMediaType
#include "TmTypes.h"
#include "TslyString.h"

// Line-speed codes of LinkSpeed beyond the management API's 0 to 10.
constexpr U32 kLineSpeed12_5G = 11;
constexpr U32 kLineSpeed13G = 12;
constexpr U32 kLineSpeed15G = 13;
constexpr U32 kLineSpeed16G = 14;

// Speed-capability bits of a port (the low word of its speed capabilities).
constexpr U32 kSpeedCap1G = 0x1;
constexpr U32 kSpeedCap10G = 0x2;
constexpr U32 kSpeedCap20G = 0x4;
constexpr U32 kSpeedCap25G = 0x8;
constexpr U32 kSpeedCap40G = 0x10;
constexpr U32 kSpeedCap50G = 0x20;
constexpr U32 kSpeedCap100G = 0x40;

// The port information record.
struct PHYSICAL_PORT_R_INFO {
  TslyString Description;
  TslyString Title;
  eLinkStatus LinkState = kLinkDown;
  U32 LinkSpeed = 0;  // line-speed code
  U16 PortNumber = 0;
  U32 BusNumber = 0;
  U32 DeviceNumber = 0;
  U32 FunctionsPerPort = 0;
  U32 DuplexSetting = 0;
  eMediaType PhysicalMediaType = kMediaTypeUnknown;
  U32 ext_phy_config = 0;
  U32 ext_phy_config2 = 0;
  U32 HW_Cfg_PhyMediaType = 0;  // 0 undetermined, 1 copper, 2 fibre or backplane
  U32 valid = 0;
  U32 Revision = 0;
  U32 UINumber = 0;
  U32 IRQ = 0;
  U32 LineSpeed = 0;
  U8 brisk_an_capability = 0;
  U8 brisk_an_state = 0;
  U8 drvr_speed = 0;
  U8 mfw_speed = 0;
  U8 fec_an_mode = 0;
  U8 fec_an_mode_type = 0;
  U8 fec_force_mode = 0;
  U8 fec_force_mode_type = 0;
  U8 fec_mode = 0;
  bool Is1GOnly = false;
  U32 sys_lockdown_capability = 0;
  U32 sys_lockdown_state = 0;
  U32 port_shut_down_mode = 0;
  U64 port_speed_caps = 0;
};

// The transceiver's identity.
struct PHYSICAL_PORT_TRANSCEIVER_INFO {
  TslyString TransceiverVendor;
  TslyString TransceiverModelNum;
  TslyString TransceiverSerialNum;
  TslyString TransceiverRevision;
  TslyString TransceiverMfgDate;
  U32 valid = 0;
};

// The transceiver's SFF pages A0h and A2h (the layout of the management
// record VtDM_DMIDATA).
struct PHYSICAL_PORT_DMI_DATA {
  U32 version;
  U8 dataA0[256];
  U8 dataA2[256];
  U32 reserved[7];
};

#endif
