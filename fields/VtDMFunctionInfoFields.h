// The PCI function's information record, one row a field in record order
// (VtDMFields.h says how lists are used). The command line model holds the
// host API's record itself, so the list has no model column.
//   F(a, kind, n, name, om, oname, wire, wname)
// om: the object model's FUNCTION_R_INFO, field oname:
//     O        read from it (a flag as VtDM_Boolean, a WWN byte for byte)
//     O_MAC    the MAC address text oname, as its six bytes
//     O_LOCAL  the function's own lookup: its bus and device numbers and its
//              PCI ids, held in the local oname of the fill
//     NO_OM    not filled by the object model (its DrvBuildVerNum is not
//              passed)
// wire: the agent's Function (agent fills, client reads):
//     W        the wire's field of the same name behind its kind's prefix
//              (ac a text, i a word, b a flag, none an address or name)
//     W_AS     the wire's field wname
//     W_FILL   as W; the client clears the fill bytes (0xCC) of the text
//              before reading it
//     W_CHILD  wname = (field, chain, child field): the agent sends the
//              wire's field; the client takes the child field of the first
//              record of the function's chain, the wire's field without one
//     W_CHILD_CLIENT as W_CHILD; the agent leaves the wire's field unfilled
//     W_CLIENT the wire's field of the same name, read by the client; the
//              agent leaves it unfilled
//     W_ID     the wire's iUniqueId: the agent sends the handle it was asked
//              for, the client reads it
//     NO_W     not carried
#ifndef VTDM_FUNCTION_INFO_FIELDS_H
#define VTDM_FUNCTION_INFO_FIELDS_H

#include "VtDMFields.h"

// clang-format off
#define VTDM_FUNCTION_INFO_FIELDS(F, a) \
  F(a, U64,  _,                Version,                     NO_OM,   _,                           NO_W,           _)                                        \
  F(a, TEXT, 256,              InstanceId,                  O,       InstanceId,                  W,              _)                                        \
  F(a, TEXT, 256,              Description,                 O,       Description,                 W,              _)                                        \
  F(a, TEXT, 256,              Title,                       O,       Title,                       W,              _)                                        \
  F(a, TEXT, 64,               DriverVersion,               O,       DriverVersion,               W,              _)                                        \
  F(a, TEXT, 64,               DriverDate,                  O,       DriverDate,                  W,              _)                                        \
  F(a, TEXT, 64,               DriverName,                  O,       DriverName,                  W,              _)                                        \
  F(a, TEXT, 64,               MemoryAddress,               O,       MemoryAddress,               W_FILL,         _)                                        \
  F(a, REC,  VtDM_MAC,         PermanentMacAddress,         O_MAC,   PermanentMacAddress,         W_CHILD_CLIENT, (permanentMAC, nicFunctions, MacAddress)) \
  F(a, U32,  _,                Handle,                      NO_OM,   _,                           W_ID,           _)                                        \
  F(a, U32,  _,                BusNo,                       O_LOCAL, bus,                         W,              _)                                        \
  F(a, U32,  _,                DeviceNo,                    O_LOCAL, device,                      W,              _)                                        \
  F(a, U32,  _,                FunctionNo,                  O,       FunctionNumber,              W,              _)                                        \
  F(a, U32,  _,                InterruptRequest,            O,       InterruptRequest,            W,              _)                                        \
  F(a, U32,  _,                MsiVersion,                  O,       MsiVersion,                  W,              _)                                        \
  F(a, U32,  _,                MFMode,                      O,       mf_mode,                     W,              _)                                        \
  F(a, U16,  _,                VendorID,                    O_LOCAL, ven,                         NO_W,           _)                                        \
  F(a, U16,  _,                DeviceID,                    O_LOCAL, dev,                         NO_W,           _)                                        \
  F(a, U16,  _,                SubVendorID,                 O_LOCAL, subVen,                      NO_W,           _)                                        \
  F(a, U16,  _,                SubDeviceID,                 O_LOCAL, subDev,                      NO_W,           _)                                        \
  F(a, U32S, 30,               Reserved,                    NO_OM,   _,                           NO_W,           _)                                        \
  F(a, ENUM, eVtDM_LinkStatus, LinkState,                   O,       LinkState,                   W,              _)                                        \
  F(a, BOOL, _,                DriverLoaded,                O,       DriverLoaded,                W,              _)                                        \
  F(a, BOOL, _,                IsResourceReadOnly,          NO_OM,   _,                           W_CLIENT,       _)                                        \
  F(a, U32,  _,                SupportedFlags,              O,       SupportedFlags,              W,              _)                                        \
  F(a, U32,  _,                FlowCtrl,                    O,       FlowCtrl,                    W,              _)                                        \
  F(a, REC,  VtDM_MAC,         iSCSIMACAddr,                O_MAC,   iSCSIMACAddr,                W_CHILD,        (iSCSIMACAddr, iscsiFunctions, mac))       \
  F(a, REC,  VtDM_MAC,         FCoEMACAddr,                 O_MAC,   FCoEMACAddr,                 W_CHILD,        (FCoEMACAddr, fcoeFunctions, macAddress))  \
  F(a, REC,  VtDM_WWN,         FCoENodeWWN,                 O,       FCoENodeWWN,                 W_CHILD,        (FCoENodeWWN, fcoeFunctions, wwnn))        \
  F(a, REC,  VtDM_WWN,         FCoEPortWWN,                 O,       FCoEPortWWN,                 W_CHILD,        (FCoEPortWWN, fcoeFunctions, wwpn))        \
  F(a, U32,  _,                ext_phy_config,              O,       ext_phy_config,              W_AS,           iExtPhyConfig)                            \
  F(a, U32,  _,                ext_phy_config2,             O,       ext_phy_config2,             W_AS,           iExtPhyConfig2)                           \
  F(a, U32,  _,                phy_link_speed_mbps,         O,       phy_link_speed_mbps,         W_AS,           iPhyLinkSpeedMBPS)                        \
  F(a, U32,  _,                MaxPhyPorts,                 O,       MaxPhyPorts,                 W,              _)                                        \
  F(a, U32,  _,                port_default_cfg,            O,       port_default_cfg,            W_AS,           iPortDefaultConfig)                       \
  F(a, U32,  _,                virtualization_caps,         O,       virtualization_caps,         W_AS,           iVirtualizationCaps)                      \
  F(a, U32,  _,                virtualization_props,        O,       virtualization_props,        W_AS,           iVirtualizationProps)                     \
  F(a, U8S,  6,                Padding,                     NO_OM,   _,                           NO_W,           _)                                        \
  F(a, U32,  _,                DriverInterfaceVersionMajor, O,       DriverInterfaceVersionMajor, W,              _)                                        \
  F(a, U32,  _,                DriverInterfaceVersionMinor, O,       DriverInterfaceVersionMinor, W,              _)                                        \
  F(a, U32,  _,                DrvBuildVerNum,              NO_OM,   _,                           W,              _)                                        \
  F(a, U16,  _,                SupportedTestFlags,          O,       SupportedTestFlags,          W,              _)                                        \
  F(a, U16,  _,                SupportedTestCount,          O,       SupportedTestCount,          W,              _)
// clang-format on

#endif
