// Types of the management C API shared by every family of entry points: the
// scalar types, the status, the handle kinds, the packing and size-check
// macros of the records, the address records and the host and version
// records of the facade. Plain C, so C clients include it as C++ ones do.
//
// Every VtDM_ record is byte-packed (fields follow one another without gaps;
// declared Padding and Reserved fields stand where declared) and is defined
// once: the command line utility's GAM_ records reuse these layouts. Each
// record carries a compile-time size check (VTDM_RECORD_SIZE).
#ifndef VTDM_API_TYPES_H
#define VTDM_API_TYPES_H

#include "VtDMAddrRecord.h"
#include "VtDMDiagParams.h"
#include "VtDMEventData.h"
#include "VtDMObjectTypes.h"
#include "VtDMStatus.h"
#include "VtDMTypes.h"

// Functions and data of the C API: C linkage; data declared, never defined.
#ifdef __cplusplus
#define VTDM_EXTERN_C extern "C"
#define VTDM_EXTERN_DATA extern "C"
#define VTDM_RECORD_SIZE(type, bytes) \
  static_assert(sizeof(type) == (bytes), #type " is " #bytes " bytes")
#else
#define VTDM_EXTERN_C
#define VTDM_EXTERN_DATA extern
#define VTDM_RECORD_SIZE(type, bytes) \
  _Static_assert(sizeof(type) == (bytes), #type " is " #bytes " bytes")
#endif

// Records are declared between these two lines.
#define VTDM_PACK_BEGIN _Pragma("pack(push, 1)")
#define VTDM_PACK_END _Pragma("pack(pop)")

// Length of the caller's text buffers of the address converters and of the
// object-path query.
#define VTDM_ADDR_STR_LEN 128
#define VTDM_OBJ_PATH_LEN 1024

VTDM_PACK_BEGIN

// A socket address: for IPv6 the 16 address bytes are sa_data[6] to
// sa_data[21], after 2 bytes of port and 4 of flow label.
typedef struct VtDM_IP_ADDRESS {
  VtDM_UINT16 sa_family;
  VtDM_UINT8 sa_data[26];
} VtDM_IP_ADDRESS;

typedef struct VtDM_MAC {
  VtDM_UINT8 MAC_Address[6];
  VtDM_UINT8 Padding[4];
} VtDM_MAC;

// On input Reserved selects what is reported (2: the device-access library);
// on output it is 0.
typedef struct VtDM_VersionInfo {
  VtDM_UINT32 Major;
  VtDM_UINT32 Minor;
  VtDM_UINT32 Build;
  VtDM_UINT32 Reserved;
} VtDM_VersionInfo;

typedef enum {
  VtDM_kWindows = 0,
  VtDM_kLinux = 1,
  VtDM_kSolaris = 2,
  VtDM_kUnknown = 3,
} eVtDM_OSType;

typedef enum {
  VtDM_kX86 = 0,
  VtDM_kX64 = 1,
  VtDM_kIA64 = 2,
  VtDM_kPPC = 3,
  VtDM_kPPCLE = 4,
  VtDM_kAARCH64 = 5,
} eVtDM_Platform;

typedef struct VtDM_HostInfo {
  VtDM_UINT64 Version;
  char HostName[256];
  char HostVersion[256];
  char SystemGUID[256];
  VtDM_UINT32 Reserved[32];
  VtDM_UINT32 Handle;
  eVtDM_OSType Type;
  eVtDM_Platform Platform;
  VtDM_UINT8 Padding[4];
} VtDM_HostInfo;

typedef struct VtDM_WINDOWS_OSVERSIONINFO {
  VtDM_UINT32 MajorVersion;
  VtDM_UINT32 MinorVersion;
  VtDM_UINT32 BuildNumber;
  VtDM_UINT32 PlatformId;
  VtDM_UINT16 ServicePackMajor;
  VtDM_UINT16 ServicePackMinor;
  VtDM_UINT16 SuiteMask;
  VtDM_UINT8 ProductType;
  VtDM_UINT32 OperatingSystemSKU;
  VtDM_UINT32 iReserved[32];
} VtDM_WINDOWS_OSVERSIONINFO;

// ProductType: the distribution code (1 SUSE, 2 Red Hat, 3 VMware, 4 Ubuntu,
// 5 PowerKVM, 6 Oracle, 7 Debian, 8 SunOS, 9 CentOS, 10 XenServer, 11 Citrix,
// 0 another).
typedef struct VtDM_LINUX_OSVERSIONINFO {
  VtDM_UINT32 ProductType;
  VtDM_UINT32 MajorVersion;
  VtDM_UINT32 MinorVersion;
} VtDM_LINUX_OSVERSIONINFO;

typedef struct VtDM_SystemInfo {
  VtDM_Boolean IsAdmin;
  VtDM_UINT16 OperatingSystem;  // an eVtDM_OSType value
  VtDM_UINT16 Architecture;     // an eVtDM_Platform value
  union {
    VtDM_WINDOWS_OSVERSIONINFO Win;
    VtDM_LINUX_OSVERSIONINFO Linux;
  };
} VtDM_SystemInfo;

VTDM_PACK_END

VTDM_RECORD_SIZE(VtDM_SystemInfo, 160);
VTDM_RECORD_SIZE(VtDM_IP_ADDRESS, 28);
VTDM_RECORD_SIZE(VtDM_MAC, 10);
VTDM_RECORD_SIZE(VtDM_VersionInfo, 16);
VTDM_RECORD_SIZE(VtDM_HostInfo, 920);

#endif
