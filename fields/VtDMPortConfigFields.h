// The records of a physical port besides its description and its DCBX
// records: the DCBX and PFC frame counters, the transceiver's identity, the
// LLDP settings and state, and the boot agent settings, one row a field in
// record order (VtDMFields.h says how lists are used):
//   F(a, kind, n, name, om, oname, wire, wname, model, mname)
// om: the object model's record (PHYSICAL_PORT_STATS_R_INFO,
//   PHYSICAL_PORT_TRANSCEIVER_INFO, PHYSICAL_PORT_LLDP_CFG_PARAMS,
//   PHYSICAL_PORT_LLDP_INFO, RBX_BOOT_CFG_INFO), field oname:
//     O      read from it, and passed to it by the record's write (a BOOL
//            true exactly when its byte is 1)
//     O_GET  read from it; the write passes 0
//     NO_OM  neither read nor written
// wire: the agent's PortStats, TransceiverInfo, PhyPortLLDPConfig,
//   PortLLDPInfo and PhyPortBootConfig:
//     W      the field of the same name behind its kind's prefix (i a word or
//            an eight-byte counter, b a flag, ac a text, none an array),
//            written by the agent, carried by the client
//     W_AS   wname, the same way
//     W_STATUS the part's status word: the client reads the field from it,
//            the agent writes a failed read's status there
//     NO_W   not carried
// model: the command line model's DcbxInfo (counters), PhysicalPortInfo
//   (transceiver) and RbxBootConfig:
//     M      the field of the same name, widened or narrowed to its width
//     M_AS   mname, the same way
//     M_CUT  mname is (field, count): the text, at most count characters
//     NO_M   not held
//
#ifndef VTDM_PORT_CONFIG_FIELDS_H
#define VTDM_PORT_CONFIG_FIELDS_H

#include "VtDMFields.h"

// clang-format off
// VtDM_PHYSICAL_PORT_STATS_R_INFO (read only)
#define VTDM_PORT_STATS_FIELDS(F, a) \
  F(a, U64,  _,  Version,            NO_OM, _,                  NO_W,     _, NO_M, _) \
  F(a, U64,  _,  DCBXFramesSent,     O,     DCBXFramesSent,     W,        _, M,    _) \
  F(a, U64,  _,  DCBXFramesReceived, O,     DCBXFramesReceived, W,        _, M,    _) \
  F(a, U64,  _,  PFCFramesSent,      O,     PFCFramesSent,      W,        _, M,    _) \
  F(a, U64,  _,  PFCFramesReceived,  O,     PFCFramesReceived,  W,        _, M,    _) \
  F(a, U32,  _,  Valid,              NO_OM, _,                  W_STATUS, _, NO_M, _) \
  F(a, U32S, 32, Reserved,           NO_OM, _,                  NO_W,     _, NO_M, _) \
  F(a, U8S,  4,  Padding,            NO_OM, _,                  NO_W,     _, NO_M, _)

// VtDM_PHYSICAL_PORT_TRANSCEIVER_INFO (read only)
#define VTDM_TRANSCEIVER_FIELDS(F, a) \
  F(a, U64,  _,  Version,              NO_OM, _,                    NO_W, _,            NO_M,  _)                         \
  F(a, TEXT, 64, TransceiverVendor,    O,     TransceiverVendor,    W_AS, vendor,       M_CUT, (TransceiverVendor, 16))   \
  F(a, TEXT, 64, TransceiverModelNum,  O,     TransceiverModelNum,  W_AS, model,        M_CUT, (TransceiverModel, 16))    \
  F(a, TEXT, 64, TransceiverSerialNum, O,     TransceiverSerialNum, W_AS, serialNumber, M_CUT, (TransceiverSerial, 16))   \
  F(a, TEXT, 64, TransceiverRevision,  O,     TransceiverRevision,  W_AS, revision,     M_CUT, (TransceiverRevision, 4))  \
  F(a, TEXT, 64, TransceiverMfgDate,   O,     TransceiverMfgDate,   W_AS, mfgDate,      M_CUT, (TransceiverMfgDate, 6))   \
  F(a, U32S, 32, Reserved,             NO_OM, _,                    NO_W, _,            NO_M,  _)

// VtDM_PHYSICAL_PORT_LLDP_CFG_PARAMS
#define VTDM_LLDP_CFG_FIELDS(F, a) \
  F(a, U64,  _,  Version,           NO_OM, _,                  NO_W, _, NO_M, _) \
  F(a, U32S, 32, Reserved,          NO_OM, _,                  NO_W, _, NO_M, _) \
  F(a, U32,  _,  MsgTxInterval,     O,     msg_tx_interval,    W,    _, NO_M, _) \
  F(a, U32,  _,  MsgTxHold,         O,     msg_tx_hold,        W,    _, NO_M, _) \
  F(a, U32,  _,  MsgFastTx,         O,     msg_fast_tx,        W,    _, NO_M, _) \
  F(a, U32,  _,  TxCreditMax,       O,     tx_credit_max,      W,    _, NO_M, _) \
  F(a, U32,  _,  TxFast,            O,     tx_fast,            W,    _, NO_M, _) \
  F(a, U32,  _,  Valid,             NO_OM, _,                  W,    _, NO_M, _) \
  F(a, BOOL, _,  OverwriteSettings, O,     overwrite_settings, W,    _, NO_M, _) \
  F(a, U8S,  7,  Padding,           NO_OM, _,                  NO_W, _, NO_M, _)

// VtDM_PHYSICAL_PORT_LLDP_INFO (read only)
#define VTDM_LLDP_INFO_FIELDS(F, a) \
  F(a, U64,  _,   Version,         NO_OM, _,               NO_W, _, NO_M, _) \
  F(a, TEXT, 256, RemoteChassisID, O,     RemoteChassisID, W,    _, NO_M, _) \
  F(a, TEXT, 256, RemotePortID,    O,     RemotePortID,    W,    _, NO_M, _) \
  F(a, U32S, 2,   LocalChassisID,  O,     LocalChassisID,  W,    _, NO_M, _) \
  F(a, U32S, 2,   LocalPortID,     O,     LocalPortID,     W,    _, NO_M, _) \
  F(a, U32S, 32,  Reserved,        NO_OM, _,               NO_W, _, NO_M, _) \
  F(a, U32,  _,   AdminStatus,     O,     AdminStatus,     W,    _, NO_M, _) \
  F(a, U8S,  4,   Padding,         NO_OM, _,               NO_W, _, NO_M, _)

// VtDM_RBX_BOOT_CFG_INFO
#define VTDM_BOOT_CFG_FIELDS(F, a) \
  F(a, U64,  _,  Version,          NO_OM, _,                NO_W, _,             M_AS, valid) \
  F(a, U32,  _,  BootProtocol,     O,     BootProtocol,     W,    _,             M,    _)     \
  F(a, U32,  _,  BootStrapType,    O,     BootStrapType,    W,    _,             M,    _)     \
  F(a, U32,  _,  BannerTimeout,    O,     BannerTimeout,    W,    _,             M,    _)     \
  F(a, U32,  _,  HotKey,           O,     HotKey,           W,    _,             M,    _)     \
  F(a, U32,  _,  LinkSpeed,        O,     LinkSpeed,        W,    _,             M,    _)     \
  F(a, U32,  _,  VLANID,           O,     VLANID,           W,    _,             M,    _)     \
  F(a, U32,  _,  BootRetryCount,   O,     BootRetryCount,   W,    _,             M,    _)     \
  F(a, U32,  _,  prevent_fcoe,     O_GET, prevent_fcoe,     W_AS, bPreventFCoE,  M,    _)     \
  F(a, U32,  _,  prevent_iscsi,    O_GET, prevent_iscsi,    W_AS, bPreventISCSI, M,    _)     \
  F(a, U32,  _,  Valid,            NO_OM, _,                W,    _,             NO_M, _)     \
  F(a, U32S, 32, Reserved,         NO_OM, _,                NO_W, _,             NO_M, _)     \
  F(a, BOOL, _,  BannerEnabled,    O,     BannerEnabled,    W,    _,             M,    _)     \
  F(a, BOOL, _,  OptionROM,        O,     OptionROM,        W,    _,             M,    _)     \
  F(a, BOOL, _,  PrebootWakeOnLAN, O,     PrebootWakeOnLAN, W,    _,             M,    _)     \
  F(a, BOOL, _,  VLANMode,         O,     VLANMode,         W,    _,             M,    _)     \
  F(a, U8S,  4,  Padding,          NO_OM, _,                NO_W, _,             NO_M, _)
// clang-format on

#endif
