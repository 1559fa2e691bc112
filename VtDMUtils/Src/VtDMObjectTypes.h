// Kinds of the objects named by handles: the object model's and the C API's
// enumerations carry the same numbers.
#ifndef VTDM_OBJECT_TYPES_H
#define VTDM_OBJECT_TYPES_H

typedef enum {
  kHost = 1,
  kPhysicalDevice = 2,
  kPhysicalPort = 3,
  kFunction = 4,
  kNDIS = 5,
  kiSCSI = 6,
  kFCOE = 7,
  kPortal = 8,
  kVNPort = 9,
  kTeam = 10,
  kiSCSISession = 11,
  kiSCSIConnection = 12,
  kiSCSITarget = 13,
  kiSCSILun = 14,
  kFCOETarget = 15,
  kFCOELun = 16,
  kVirNic = 17,
  kPortalGroup = 18,
  kTypeUnknown = 19,
} eObjectType;

typedef enum {
  kVtDM_Host = 1,
  kVtDM_PhysicalDevice = 2,
  kVtDM_PhysicalPort = 3,
  kVtDM_Function = 4,
  kVtDM_NDIS = 5,
  kVtDM_iSCSI = 6,
  kVtDM_FCOE = 7,
  kVtDM_Portal = 8,
  kVtDM_VNPort = 9,
  kVtDM_Team = 10,
  kVtDM_iSCSISession = 11,
  kVtDM_iSCSIConnection = 12,
  kVtDM_iSCSITarget = 13,
  kVtDM_iSCSILun = 14,
  kVtDM_FCoETarget = 15,
  kVtDM_FCoELun = 16,
  kVtDM_VirNic = 17,
  kVtDM_PortalGroup = 18,
  kVtDM_TypeUnknown = 19,
} eVtDM_ObjectType;

#endif
