// Driver capability tests (whether the library manages a NIC and through
// which path it may reach it) and small operating-system utilities.
#ifndef VTDM_CORE_OS_UTIL_H
#define VTDM_CORE_OS_UTIL_H

#include <cstddef>
#include <cstdint>

struct _ADAPTER_INFO;

// Distribution of the host.
enum DistroType { Other_Distro = 0, RedHat_Distro = 1, SuSE_Distro = 2 };

// Each 1 or 0, from driver_name and the driver version of the record.
int CanWx3DoEthtool(const _ADAPTER_INFO* adapter);
int IsNicSupported(const _ADAPTER_INFO* adapter);
int CanDoEthtool(const _ADAPTER_INFO* adapter);
int CanGetEthtoolLink(const _ADAPTER_INFO* adapter);
int IsDriverSupportingLpBk(const _ADAPTER_INFO* adapter);

// 1 with the prefix length of an IPv4 or IPv6 mask, 0 (length 0) when invalid.
int SubnetMaskStrToPrefixlen(const char* mask, int32_t* prefixLen);
// 1 when every character is a decimal digit (also for an empty text).
int IsAllDigitsStr(const char* text);
// The first line of "<dir>/<file>" without trailing white space: 1 when a
// line was read.
int readLine(const char* dir, const char* file, char* buf, size_t size);
// 1 when "<dir>/<file>" exists.
int IsPathFileExists(const char* dir, const char* file);
DistroType getDistroType();
void getOSVersion(DistroType distro, uint32_t* major, uint32_t* minor);

#endif
