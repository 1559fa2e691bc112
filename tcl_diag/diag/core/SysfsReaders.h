// Small readers over the Linux pseudo file systems and the interface ioctls:
// directory listings, the PCI power state, the link state of Zr4 storage
// functions, interface flags, the NIC-enabled test, device names from the ids
// files, the PCI address behind a virtual-function link and the interrupt
// information of a function.
//
// Paths given to these functions are platform paths ("/sys/class/net/eth0");
// they are resolved under the system root here. Sockets are driver-seam
// sockets.
#ifndef VTDM_CORE_SYSFS_READERS_H
#define VTDM_CORE_SYSFS_READERS_H

#include "TslyList.h"

#include <cstddef>
#include <cstdint>

struct _ADAPTER_INFO;

// Name nodes of a directory list: terminated texts of this size.
constexpr size_t kDirEntryNameLen = 255;

// Interrupt information of a function.
struct Vt_INTERRUPT_INFO {
  uint32_t IntType;  // 0 line-based, 1 message-signalled
  union {
    struct {
      uint8_t IntPin;   // configuration byte 0x3D
      uint8_t IntLine;  // configuration byte 0x3C
    } LineBased;
    struct {
      uint8_t MsiVersion;  // 1 MSI, 2 MSI-X (shares its byte with IntPin)
      uint8_t Reserved;    // keeps the interrupt line byte
      uint16_t MsgData;
      uint32_t MsgAddressLow;
      uint32_t MsgAddressHigh;
      uint32_t NumOfEnabledMsgs;
      uint32_t NumOfCapableMsgs;
    } Msi;
  } Charactristic;
};
static_assert(sizeof(Vt_INTERRUPT_INFO) == 24, "Vt_INTERRUPT_INFO layout");

// The first subdirectory of path into name (size bytes): 0 (name unchanged
// when there is none), an error number, or -1.
int ReadDir(const char* path, char* name, size_t size);
// Entries of one type (DT_DIR, DT_LNK, ...) as a new list of name nodes; with
// a prefix only names that begin with it (letter case ignored). 0, an error
// number or -1.
int EnumerateDirectories(const char* path, unsigned char entryType, LIST** list);
int EnumerateDirectories(const char* path, const char* prefix, unsigned char entryType, LIST** list);
void FreeDirList(LIST* list);

// 1 when the function (NIC types 2, 4 and 5) is in power state D0.
int IsDeviceInD0State(const _ADAPTER_INFO* adapter);
// Up to len bytes of "<dir>/<file>" into buf, no terminator added.
void ReadFileData(const char* dir, const char* file, char* buf, size_t len);
// Link state and speed of a Zr4 storage function from its FC or SCSI host.
void UpdateK8YXXStorageLinkStateAndSpeed(_ADAPTER_INFO* adapter);

// SIOCGIFFLAGS then SIOCSIFFLAGS with the bits cleared or set: 0 or -1.
int ClrIfFlags(int sock, const char* ifname, uint16_t flags);
int SetIfFlags(int sock, const char* ifname, uint16_t flags);
// 0 with the flags, or -1 (flags 0).
int GetIfFlags(int sock, const char* ifname, uint16_t* flags);
// 1 when the network function's driver is loaded, the iSCSI function bound or
// the FCoE function online.
int IsNICEnabled(const _ADAPTER_INFO* adapter);

// The device name of a vendor and device id from the ids files into out
// (256 bytes); nothing is written when none is found. The lookup stays inside
// the vendor's section.
void ReadDataFromPciIds(uint16_t vendorId, uint16_t deviceId, char* out);
// Bus, device and function behind a virtual-function link (../0000:03:02.1):
// 0, or 8 when the link cannot be read; a part that cannot be read stays 255.
int GetVFBusDeviceFunction(const char* linkPath, uint8_t* bus, uint8_t* device, uint8_t* function);
// 1 with /proc/interrupts in a terminated buffer the caller frees (free()).
int readProcInterruptsFile(char** out);
// 0, or 98 when the function has no PCI record or /proc/interrupts is unreadable.
uint32_t GetMsiInfo(const _ADAPTER_INFO* adapter, Vt_INTERRUPT_INFO* info);

#endif
