// Storage functions found beside the network interfaces during discovery:
// iSCSI and FCoE children of second-generation and Morvik interfaces, iSER
// children of Zr4 interfaces (in iscsi_list / fcoe_list, linked both ways with
// their network record), and Zr4 iSCSI/FCoE PCI functions, which are records
// of their own in phy_list named after their SCSI host.
//
// All paths are platform paths resolved under the root. Directory listings are
// sorted and walked from the last entry to the first.
#ifndef VTDM_CORE_STORAGE_CHILDREN_H
#define VTDM_CORE_STORAGE_CHILDREN_H

#include "AdapterInfo.h"

#include <cstddef>
#include <cstdint>

// iSCSI transport of the host: 0 none, 1 "tqmk37x", 2 "kzx2i".
uint32_t FindIscsi(void);
// Attaches at most one iSCSI and one FCoE child to a type 4/5 record; 0.
int GetChildInfo(ADAPTER_INFO* adapter);
// Fills an iSCSI (nic_type 103) or FCoE (105) child from its network record
// (l2_adapter) and the storage driver's version; non-zero (always succeeds).
int GetDevInfoFromEnum(_ADAPTER_INFO* child);
// Attaches at most one iSER child to a type 6 record; 0.
int GetIserChildInfo(ADAPTER_INFO* adapter);
// 1 when the child was created and listed, 0 otherwise.
int AddIscsiChild(ADAPTER_INFO* adapter);
int AddFcoeChild(ADAPTER_INFO* adapter, const char* ifname);
int AddIserChild(ADAPTER_INFO* adapter);
// 1 when the child's iSCSI function is bound.
int IscsiDevBound(ADAPTER_INFO* child);
// 1 when the FCoE child's FC host port state is "Online".
int FcoeDeviceOnLine(ADAPTER_INFO* child);
// Refreshes an FCoE child's service and host name from the online FC host of
// its interface; 1 when found.
int UpdateFcoeServiceName(ADAPTER_INFO* child);
// Appends a phy_list record per SCSI host of every function bound to the
// driver ("ozdf" FCoE with is_iscsi 0, "ozdi" iSCSI with 1).
void DetectK8YxxStorageAdapters(const char* driver, int is_iscsi);
void FillK8YxxStorageAdapterData(const char* pci, const char* host, int is_iscsi);
// First line of dir/file without its newline into buf (size bytes, always
// terminated); a missing file leaves buf as it was.
void ReadFileContent(const char* dir, const char* file, char* buf, size_t size);
// 1 when the directory has an entry of exactly that name.
int FileFoundInDir(const char* dir, const char* name);
// Logs the directory's entries.
void GetFileList(const char* dir);

#endif
