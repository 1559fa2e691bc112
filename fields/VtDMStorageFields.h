// The storage objects that the iSCSI and the FCoE sides share: targets,
// LUNs, the volumes on a LUN, the iSCSI sessions that reach a LUN, and
// portals; one row a field in record order (VtDMFields.h says how lists are
// used):
//   F(a, kind, n, name, wire, wname)
// wire: the agent's VtTarget, VtLUN, VolumeInfo, LUNSession and
//   IscsiPortalInfo, member wname; the agent writes it from the record, the
//   client's transform reads it back into the host API's record:
//     W        by the kind: a text cut to the narrower width, a word as an
//              int, a flag as bool_t, a 64-bit value as its eight bytes, a
//              WWN as its eight bytes, a MAC one byte per element
//     ID       the agent writes the handle it was asked for, never the
//              record's own; the client takes the handle from it
//     HOST     a host-level target's alias and persistency: the agent carries
//              them only for the host's own targets, empty and 0 for an FCoE
//              target and for a target listed under an iSCSI portal
//     BYTES    the value's bytes as they lie in memory, into a byte field of
//              the same width
//     AGENT    written by the agent only; the client's record leaves it 0
//     VERSION  not carried; the client's record says 1
//     NO_W     not carried
//   Portal fields, whose rule depends on where the portal travels (the
//   portal converters say which):
//     HBA      the HBA instance name: a stand-alone portal takes at most 255
//              bytes and a terminator, a portal inside a session or a
//              persistent login the first 256 bytes; the client takes the
//              256 bytes
//     V6       the sixteen address bytes, one per element of the IPAddress
//              wname's wIPAddress, both ways; the IPAddress's texts stay empty
//     PV4      the address number in ipv4 and its dotted text in acIPv4Str
//              (empty when the library refuses the number, as for 0); the
//              client takes ipv4, or the text's number when ipv4 is 0
//     PISV4    1 when the address became text; inside a session or a
//              persistent login also when the library's flag is set; the
//              client takes the flag as it arrives
#ifndef VTDM_STORAGE_FIELDS_H
#define VTDM_STORAGE_FIELDS_H

#include "VtDMFields.h"

// clang-format off
// VtDM_TARGET_R_INFO (read only; FCoE and iSCSI targets). Two more columns
// than the other lists: fom, foname, what the C API's fill of an FCoE
// target takes from the object model (its twin FCOE_TARGET_R_INFO, the
// target object and the target's first LUN):
//   NO_OM        not written: the caller's value stays
//   OM           the twin's field of the same name
//   OM_AS        the twin's field foname
//   OM_ID        the target object's id
//   OM_LUNS      the number of the target's LUNs
//   OM_FIRST_LUN the first LUN's (LUN_R_INFO) field foname, when the target
//                has a LUN that can be read; else the caller's value stays
#define VTDM_TARGET_FIELDS(F, a) \
  F(a, U64,  _,                Version,          VERSION, _,                 NO_OM,        _)               \
  F(a, TEXT, 256,              TargetIQNName,    W,       acTargetIQNName,   NO_OM,        _)               \
  F(a, TEXT, 256,              TargetAlias,      HOST,    acTargetAlias,     NO_OM,        _)               \
  F(a, TEXT, 256,              Id,               W,       acId,              OM_ID,        _)               \
  F(a, TEXT, 64,               ProductId,        W,       acProductId,       OM_FIRST_LUN, ProductID)       \
  F(a, TEXT, 64,               VendorId,         W,       acVendorId,        OM_FIRST_LUN, VendorID)        \
  F(a, TEXT, 64,               ProductRevision,  W,       acProductRevision, OM_FIRST_LUN, ProductRevision) \
  F(a, U32,  _,                PortId,           BYTES,   acPortId,          NO_OM,        _)               \
  F(a, U32S, 32,               Reserved,         NO_W,    _,                 NO_OM,        _)               \
  F(a, REC,  VtDM_WWN,         NodeName,         W,       acNodeName,        OM_AS,        WWNN)            \
  F(a, REC,  VtDM_WWN,         PortName,         W,       acPortName,        OM_AS,        WWPN)            \
  F(a, U32,  _,                Handle,           ID,      iUniqueId,         NO_OM,        _)               \
  F(a, ENUM, eVtDM_TargetType, Type,             W,       iType,             NO_OM,        _)               \
  F(a, U32,  _,                FCID,             W,       iFCID,             OM,           _)               \
  F(a, U32,  _,                SCSIBusNumber,    W,       iSCSIBusNumber,    OM,           _)               \
  F(a, U32,  _,                SCSITargetNumber, W,       iSCSITargetNumber, OM,           _)               \
  F(a, U32,  _,                NumberLUNs,       W,       iNumberLUNs,       OM_LUNS,      _)               \
  F(a, BOOL, _,                PersistencyFlag,  HOST,    bPersistencyFlag,  NO_OM,        _)               \
  F(a, U8S,  4,                Padding,          NO_W,    _,                 NO_OM,        _)

// VtDM_LUN_R_INFO (read only; FCoE and iSCSI LUNs)
#define VTDM_LUN_FIELDS(F, a) \
  F(a, U64,  _,                      Version,         VERSION, _)                 \
  F(a, TEXT, 256,                    DeviceName,      W,       acDeviceName)      \
  F(a, TEXT, 64,                     ProductId,       W,       acProductId)       \
  F(a, TEXT, 64,                     VendorId,        W,       acVendorId)        \
  F(a, TEXT, 64,                     ProductRevision, W,       acProductRevision) \
  F(a, U32S, 32,                     Reserved,        NO_W,    _)                 \
  F(a, REC,  VtDM_WWN,               WWULN,           W,       wwuln)             \
  F(a, U64,  _,                      Capacity,        W,       iCapacity)         \
  F(a, U32,  _,                      Handle,          ID,      iUniqueId)         \
  F(a, U32,  _,                      SCSIUnitNumber,  W,       iSCSIUnitNumber)   \
  F(a, U32,  _,                      Lun,             W,       iLun)              \
  F(a, ENUM, eVtDM_SCSI_DEVICE_TYPE, DeviceType,      W,       iDeviceType)

// VtDM_VOLUME_R_INFO (read only): the device numbers travel in the wire's
// reserved words, which the agent fills and the client reads, so a volume
// shows its numbers on both roads.
#define VTDM_VOLUME_FIELDS(F, a) \
  F(a, U64,  _,   Version,          VERSION, _)                  \
  F(a, TEXT, 512, MountPaths,       W,       acMountPaths)       \
  F(a, TEXT, 256, VolumeMountPoint, W,       acVolumeMountPoint) \
  F(a, TEXT, 256, VolumeName,       W,       acVolumeName)       \
  F(a, U32,  _,   PhysicalDrive,    W,       iPhysicalDrive)     \
  F(a, U32S, 30,  Reserved,         NO_W,    _)                  \
  F(a, U32,  _,   MajorNumber,      W,       iReserved)          \
  F(a, U32,  _,   MinorNumber,      W,       iReserved1)

// VtDM_LUN_SESSION_R_INFO (read only)
#define VTDM_LUN_SESSION_FIELDS(F, a) \
  F(a, U64, _, Version,    VERSION, _)           \
  F(a, U64, _, SessionID,  W,       iSessionID)  \
  F(a, U64, _, SessionID2, W,       iSessionID2)

// VtDM_PORTAL_R_INFO: an initiator, discovery or target portal. The wire
// record's iUniqueId is the handle a stand-alone portal was read with.
#define VTDM_PORTAL_FIELDS(F, a) \
  F(a, U64,  _,   Version,         NO_W,  _)                 \
  F(a, TEXT, 512, HBAInstanceName, HBA,   acHBAInstanceName) \
  F(a, U32S, 32,  Reserved,        NO_W,  _)                 \
  F(a, U8S,  16,  IpV6Address,     V6,    ipv6)              \
  F(a, I32,  _,   PortNumber,      W,     iPortNumber)       \
  F(a, U32,  _,   InitiatorPort,   W,     iInitiatorPort)    \
  F(a, U32,  _,   IpV4Address,     PV4,   ipv4)              \
  F(a, BOOL, _,   IsIPv4,          PISV4, bIsIPv4)           \
  F(a, U8S,  3,   Padding,         NO_W,  _)
// clang-format on

#endif
