// The physical port's information record, one row a field in record order
// (VtDMFields.h says how lists are used). The command line model holds the
// host API's record itself, so the list has no model column.
//   F(a, kind, n, name, om, oname, wire, wname)
// om: the object model's PHYSICAL_PORT_R_INFO, field oname:
//     O        read from it (cast to the C API's width or enumeration)
//     O_SINGLE read from it by the single-port form only
//     O_V2     read from it when the caller's record is of version 2
//     O_PACK4  four byte fields oname = (high, ..., low) packed into a word
//     O_PACK2  two byte fields oname = (high, low) packed into the low half
//     NO_OM    not filled by the object model
// wire: the agent's PortInfo (agent fills, client reads):
//     W        the wire's field of the same name behind its kind's prefix
//              (ac a text, i a word)
//     W_ID     the wire's iUniqueId: the agent sends the handle it was asked
//              for, the client reads it
//     W_CLIENT the wire's field of the same name, read by the client; the
//              agent fills it from another row (W_FUNCS)
//     W_FUNCS  the agent sends it as iNoOfFunctions; the client counts the
//              port's function chain instead
//     W_FIRST  not in the port's wire record: the client takes the field
//              wname of the port's first function (0 without one)
//     W_RES    the wire's iReserved[wname], both ways
//     W_BYTE   byte b (in memory order) of the wire's iReserved[w], wname =
//              (w, b), both ways
//     W_LOW    the low 32 bits sent in the wire's iReserved[wname]; the
//              client does not read them back
//     NO_W     not carried
#ifndef VTDM_PORT_INFO_FIELDS_H
#define VTDM_PORT_INFO_FIELDS_H

#include "VtDMFields.h"

// clang-format off
#define VTDM_PORT_INFO_FIELDS(F, a) \
  F(a, U64,  _,                       Version,                 NO_OM,    _,                                                               NO_W,     _)              \
  F(a, TEXT, 256,                     Description,             O,        Description,                                                     W,        _)              \
  F(a, TEXT, 256,                     Title,                   O,        Title,                                                           W,        _)              \
  F(a, U32,  _,                       Handle,                  NO_OM,    _,                                                               W_ID,     _)              \
  F(a, U32,  _,                       BusNumber,               O,        BusNumber,                                                       W,        _)              \
  F(a, U32,  _,                       DeviceNumber,            O,        DeviceNumber,                                                    W,        _)              \
  F(a, U32,  _,                       NoOfFunctions,           NO_OM,    _,                                                               W_CLIENT, _)              \
  F(a, U32,  _,                       DuplexSetting,           O_SINGLE, DuplexSetting,                                                   W,        _)              \
  F(a, U32S, 32,                      Reserved,                NO_OM,    _,                                                               NO_W,     _)              \
  F(a, U32,  _,                       LinkSpeed,               O,        LinkSpeed,                                                       W,        _)              \
  F(a, U32,  _,                       FunctionsPerPort,        O,        FunctionsPerPort,                                                W_FUNCS,  _)              \
  F(a, U32,  _,                       ext_phy_config,          O_SINGLE, ext_phy_config,                                                  W_FIRST,  iExtPhyConfig)  \
  F(a, U32,  _,                       ext_phy_config2,         O_SINGLE, ext_phy_config2,                                                 W_FIRST,  iExtPhyConfig2) \
  F(a, ENUM, eVtDM_LinkStatus,        LinkState,               O,        LinkState,                                                       W,        _)              \
  F(a, ENUM, eVtDM_HWCfgPhyMediaType, HWCfgPhyMediaType,       O_SINGLE, HW_Cfg_PhyMediaType,                                             W,        _)              \
  F(a, ENUM, eVtDM_MediaType,         PhysicalMediaType,       O,        PhysicalMediaType,                                               W,        _)              \
  F(a, U16,  _,                       PortNumber,              O,        PortNumber,                                                      W,        _)              \
  F(a, U32,  _,                       Revision,                O,        Revision,                                                        W,        _)              \
  F(a, U32,  _,                       UINumber,                O,        UINumber,                                                        W,        _)              \
  F(a, U32,  _,                       IRQ,                     O,        IRQ,                                                             W,        _)              \
  F(a, U32,  _,                       LineSpeed,               O,        LineSpeed,                                                       W,        _)              \
  F(a, U8,   _,                       sys_lockdown_capability, O,        sys_lockdown_capability,                                         W_BYTE,   (3, 0))         \
  F(a, U8,   _,                       sys_lockdown_state,      O,        sys_lockdown_state,                                              W_BYTE,   (3, 1))         \
  F(a, U8,   _,                       port_shut_down_mode,     O,        port_shut_down_mode,                                             W_BYTE,   (3, 2))         \
  F(a, U8S,  3,                       Padding,                 NO_OM,    _,                                                               NO_W,     _)              \
  F(a, U32,  _,                       iReserved0,              O_PACK4,  (fec_an_mode, fec_an_mode_type, fec_force_mode, fec_force_mode_type), W_RES, 0)           \
  F(a, U32,  _,                       iReserved1,              O_PACK4,  (Is1GOnly, fec_mode, mfw_speed, drvr_speed),                      W_RES,    1)              \
  F(a, U32,  _,                       iReserved2,              O_PACK2,  (brisk_an_capability, brisk_an_state),                            W_RES,    2)              \
  F(a, U64,  _,                       port_speed_caps,         O_V2,     port_speed_caps,                                                 W_LOW,    4)              \
  F(a, U32S, 30,                      iReserved3,              NO_OM,    _,                                                               NO_W,     _)
// clang-format on

#endif
