// Small records of the object model's utilities: SCSI addresses, world-wide
// names, directory entries, the volumes of a LUN, "key = value" pairs and the
// operating-system facts that locate the iSCSI tools' files.
//
// Kept apart from TmUtility.h so that the storage records can hold them
// without pulling in the utility class.
#ifndef VTDM_OBJIMP_TMUTILITYTYPES_H
#define VTDM_OBJIMP_TMUTILITYTYPES_H

#include "TmTypes.h"
#include "TslyString.h"

// A world-wide name, most significant byte first.
struct HBA_WWN {
  U8 wwn[8];
};
typedef HBA_WWN HBA_wwn;

// A SCSI address: host, channel, target and LUN.
struct HCTL_INFO {
  U32 h;
  U32 c;
  U32 t;
  U64 l;
};

// The Linux distribution of the host.
enum DistroType : U32 {
  Unknown_Distro = 0,
  RedHat_Distro = 1,
  SuSE_Distro = 2,
  VmwareEsxi_Distro = 3,
  Ubuntu_Distro = 4,
  PowerKVM_Distro = 5,
  Oracle_Distro = 6,
  SunSolaris_Distro = 7,
  CITRIX_Distro = 8,
};

// One directory entry: its name and its file mode bits as stat reports them.
struct DIR_INFO {
  TslyString name;
  int d_type;
};

// One device node: major and minor numbers and the node's full path.
struct DEV_DIR_INFO {
  int major;
  int minor;
  TslyString name;
};

// SCSI peripheral device types.
enum SCSI_DEVICE_TYPE : U32 {
  DIRECT_ACCESS_BLOCK_DEVICE = 0,
  SEQUENTIAL_ACCESS_DEVICE = 1,
  PRINTER_DEVICE = 2,
  PROCESSOR_DEVICE = 3,
  WRITE_ONCE_DEVICE = 4,
  CD_DVD_DEVICE = 5,
  SCANNER_DEVICE = 6,
  OPTICAL_MEMORY_DEVICE = 7,
  MEDIUM_CHANGER_DEVICE = 8,
  COMMUNICATIONS_DEVICE = 9,
  INVALID_DEVICE_1 = 10,
  INVALID_DEVICE_2 = 11,
  STORAGE_ARRAY_CONTROLLER_DEVICE = 12,
  ENCLOSURE_SERVICES_DEVICE = 13,
  SIMPLIFIED_DIRECT_ACCESS_DEVICE = 14,
  OPTICAL_CARD_DEVICE = 15,
  BRIDGE_CONTROLLER_DEVICE = 16,
  OBJECT_BASED_STORAGE_DEVICE = 17,
};

// One volume of a LUN (a disk or a partition of it).
struct VOLUME_R_INFO {
  TslyString VolumeName;
  TslyString MountPaths;
  U32 PhysicalDrive;
  U32 MajorNumber;
  U32 MinorNumber;
};

// One line of a "key = value" file.
struct KEY_PAIR_INFO {
  TslyString Key;
  TslyString Value;
};

// The machine's processor family.
enum ePlatform : U32 {
  kX86 = 0,
  kX64 = 1,
  kIA64 = 2,
  kPPC = 3,
  kPPCLE = 4,
  kAARCH64 = 5,
  kORACLE64 = 6,
};

// Distribution name and version, and the platform.
struct OS_INFO {
  TslyString OSversion;
  U32 MajorVersion = 0;
  U32 MinorVersion = 0;
  TslyString OSType;
  ePlatform platform = kX86;
};

// The OS facts and the places of the open-iscsi files of the distribution.
struct ISCSI_PLATFORM_INFO {
  OS_INFO os_info;
  TslyString IFaceDir;
  TslyString TargetDir;
  TslyString SendTargetsDir;
  TslyString SessionDir;
  TslyString ISCSIConfDir;
  TslyString ISCSIConfFile;
  TslyString ISCSIInitiatorFile;
  TslyString ISCSIConnectionDir;
};

#endif
