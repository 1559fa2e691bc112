// The physical adapter's entry and its interrupt data, one row a field in
// record order (VtDMFields.h says how lists are used). The command line model
// holds the host API's entry itself, so these lists have no model column.
//
// VtDM_AdapterEntry: F(a, kind, n, name, om, oname, wire, wname)
// om: the object model's PHYSICAL_ADAPTER_R_INFO, field oname:
//     O        read from it (an enumeration cast to the C API's)
//     O_RES    read from it into the named field; the list form of the
//              entry puts it in Reserved[wname] instead
//     O_CALL   the adapter's getter oname()
//     O_MAC    the MAC text of the adapter's getter oname()
//     NO_OM    not filled by the object model
// wire: the agent's AdapterEntry, both ways (agent fills, client reads):
//     W        the wire's field of the same name behind its kind's prefix
//              (ac a text, i a word)
//     W_AS     the wire's field wname
//     W_RES    the wire's iReserved[wname]
//     W_CLIENT the wire's field of the same name, read by the client; the
//              agent leaves it unfilled
//     W_ID     the wire's iUniqueId: the agent sends the handle it was asked
//              for, the client reads it
//     NO_W     not carried
//
// VtDM_VPD_INFO and VtDM_FIRMWARE_INFO: F(a, kind, n, name, om, wire, wname)
// om: the adapter's keyword or version map of the object model, entry it:
//     O_KEY    its key (the keyword, the firmware kind)
//     O_VALUE  its value (the keyword's text)
//     O_FIT    its value, left empty when the text does not fit the field
//     NO_OM    not filled
// wire: the agent's VPDInfo and FirmwareInfo (agent fills, client reads):
//     W_AS     the wire's field wname
//     NO_W     not carried
//
// VtDM_INTERRUPT_INFO: F(a, kind, n, path, view, om, wname). The record is
// two views of one union (declared by hand beside the entry); the rows name
// a field by its path. view: ANY in both views, LINE of the line-based view,
// MSI of the message-signalled one. om: O read from the object model's
// Vt_INTERRUPT_INFO by the same path, NO_OM not (the MSI version is the line
// view's pin byte, which arrives with it). The agent sends every row to the
// wire's field wname; the client reads the rows of the view that IntType
// names (0: LINE).
#ifndef VTDM_ADAPTER_FIELDS_H
#define VTDM_ADAPTER_FIELDS_H

#include "VtDMFields.h"

// clang-format off
#define VTDM_VPD_INFO_FIELDS(F, a) \
  F(a, U64,  _,  Version,  NO_OM,   NO_W, _)     \
  F(a, TEXT, 64, VPDTag,   O_KEY,   W_AS, tag)   \
  F(a, TEXT, 64, VPDValue, O_VALUE, W_AS, value) \
  F(a, U32S, 32, Reserved, NO_OM,   NO_W, _)

#define VTDM_FIRMWARE_INFO_FIELDS(F, a) \
  F(a, U64,  _,                  Version,         NO_OM, NO_W, _)                 \
  F(a, TEXT, 64,                 FirmwareVersion, O_FIT, W_AS, acFirmwareVersion) \
  F(a, ENUM, eVtDM_FirmwareType, FirmwareType,    O_KEY, W_AS, iFirmwareType)     \
  F(a, U8S,  4,                  Padding,         NO_OM, NO_W, _)

#define VTDM_INTERRUPT_INFO_FIELDS(F, a) \
  F(a, U32, _, IntType,                            ANY,  O,     iIntType)          \
  F(a, U8,  _, Charactristic.LineBased.IntPin,     LINE, O,     iIntPin)           \
  F(a, U8,  _, Charactristic.LineBased.IntLine,    LINE, O,     iIntLine)          \
  F(a, U8,  _, Charactristic.Msi.MsiVersion,       MSI,  NO_OM, iMsiVersion)       \
  F(a, U32, _, Charactristic.Msi.NumOfEnabledMsgs, MSI,  O,     iNumOfEnabledMsgs) \
  F(a, U32, _, Charactristic.Msi.NumOfCapableMsgs, MSI,  O,     iNumOfCapableMsgs)

#define VTDM_ADAPTER_ENTRY_FIELDS(F, a) \
  F(a, U64,  _,                   Version,           NO_OM,  _,                   NO_W,     _)                \
  F(a, TEXT, 256,                 Description,       O,      Description,         W,        _)                \
  F(a, TEXT, 256,                 Title,             O,      Title,               W,        _)                \
  F(a, TEXT, 256,                 Manufacturer,      O,      Manufacturer,        W,        _)                \
  F(a, TEXT, 64,                  Serialnumber,      NO_OM,  _,                   W_CLIENT, _)                \
  F(a, TEXT, 16,                  ASICVersion,       O,      ASICVersion,         W,        _)                \
  F(a, REC,  VtDM_MAC,            BackupMACAddress,  O_MAC,  GetBackupMACAddress, W_CLIENT, _)                \
  F(a, U32,  _,                   Handle,            NO_OM,  _,                   W_ID,     _)                \
  F(a, U32,  _,                   VendorID,          O,      VendorID,            W,        _)                \
  F(a, U32,  _,                   DeviceID,          O,      DeviceID,            W,        _)                \
  F(a, U32,  _,                   SubsystemVendorID, O,      SubsystemVendorID,   W,        _)                \
  F(a, U32,  _,                   SubsystemID,       O,      SubsystemID,         W,        _)                \
  F(a, U32,  _,                   Flags,             O_RES,  flags,               W_RES,    0)                \
  F(a, U32,  _,                   MaxSpeed,          O_RES,  MaxSpeed,            W_RES,    1)                \
  F(a, U32,  _,                   LinkSetting,       O_RES,  linkSetting,         W_RES,    2)                \
  F(a, U32,  _,                   OEMMode,           O_RES,  OEMMode,             W_RES,    3)                \
  F(a, U32S, 28,                  Reserved,          NO_OM,  _,                   NO_W,     _)                \
  F(a, U32,  _,                   SlotNumber,        O,      SlotNumber,          W,        _)                \
  F(a, ENUM, eVtDM_BusType,       BusType,           O,      BusType,             W,        _)                \
  F(a, ENUM, eVtDM_BusMode,       BusMode,           O,      BusMode,             W,        _)                \
  F(a, ENUM, eVtDM_PCIESpeed,     PCIESpeed,         O,      PCIESpeed,           W,        _)                \
  F(a, ENUM, eVtDM_BusSpeed,      BusSpeed,          O,      BusSpeed,            W,        _)                \
  F(a, ENUM, eVtDM_BusWidth,      BusWidth,          O,      BusWidth,            W,        _)                \
  F(a, ENUM, eVtDM_AdapterType,   AdapterType,       O,      NicType,             W_AS,     iType)            \
  F(a, U32,  _,                   ChipRevID,         O,      ChipRevID,           W,        _)                \
  F(a, U32,  _,                   InternalRamSize,   O,      InternalRamSize,     W_AS,     iInternalRAMSize) \
  F(a, U32,  _,                   BarSize,           O,      BarSize,             W_AS,     iBARSize)         \
  F(a, U32,  _,                   MemBaseLow2,       O,      MemBaseLow2,         W,        _)                \
  F(a, U32,  _,                   MemBaseHigh2,      O,      MemBaseHigh2,        W,        _)                \
  F(a, U32,  _,                   RBXVendorFlags,    O_CALL, GetRBXVendorFlag,    W,        _)                \
  F(a, U32,  _,                   iSCSIBootFlags,    O_CALL, GetiSCSIBootFlag,    W_AS,     iISCSIBootFlags)  \
  F(a, U32,  _,                   NVRAMSize,         O,      NVRAMSize,           W,        _)                \
  F(a, REC,  VtDM_INTERRUPT_INFO, InterruptInfo,     O,      InterruptInfo,       W_AS,     interruptInfo)
// clang-format on

#endif
