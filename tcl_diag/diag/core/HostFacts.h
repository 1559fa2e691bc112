// Host facts for the requested-information report: the distribution and its
// version from the release files under "/etc", the NVMe host NQN, and the
// text form of an adapter's IPv6 address. Files only; nothing is cached.
//
// Directories given here are platform paths ("/etc"), resolved under the
// system root.
#ifndef VTDM_CORE_HOST_FACTS_H
#define VTDM_CORE_HOST_FACTS_H

#include <cstddef>
#include <cstdint>

struct _ADAPTER_INFO;

// Distribution codes of GetDistroTypeInternal.
constexpr uint32_t kDistroUnknown = 0;
constexpr uint32_t kDistroRedHat = 1;
constexpr uint32_t kDistroSuSE = 2;
constexpr uint32_t kDistroUbuntu = 4;
constexpr uint32_t kDistroPowerKVM = 5;
constexpr uint32_t kDistroOracle = 6;
constexpr uint32_t kDistroCitrix = 8;

// Status numbers of these readers.
constexpr uint32_t kHostFactsBadArg = 5;
constexpr uint32_t kHostFactsNoFile = 106;
constexpr uint32_t kHostFactsNoData = 235;

// Size of the host NQN text (the buffer holds one more byte).
constexpr size_t kHostNqnMax = 256;
// Size of get_ipv6_address's output.
constexpr size_t kIpv6TextSize = 256;

// 1 when the first line of "<dir>/<file>" was read into buf (size bytes,
// trailing white space removed), else 0.
int ReadLineInternal(const char* dir, const char* file, char* buf, size_t size);
// 1 when "<dir>/<file>" can be examined with stat, else 0.
int DoesPathFileExists(const char* dir, const char* file);
// The distribution code; its name is written into text (at least 12 bytes)
// unless "/etc/os-release" was read and names no known distribution.
// kHostFactsBadArg without a text.
uint32_t GetDistroTypeInternal(char* text);
// Puts the distribution's version into text (size bytes): Red Hat and Oracle
// replace it, SUSE appends. 0, or kHostFactsNoData.
uint32_t GetOSDistroVersion(uint32_t distro, char* text, size_t size);
// The NQN of "/etc/nvme/hostnqn" into buf (at least kHostNqnMax + 1 bytes,
// zeroed by the caller) without its final line feed: 0, kHostFactsNoFile,
// kHostFactsBadArg without a buffer.
uint32_t get_host_nqn(char* buf);
// The adapter's IPv6 address as text into out (kIpv6TextSize bytes): 0, or
// kHostFactsNoData for the unspecified address; kHostFactsBadArg without an
// argument.
uint32_t get_ipv6_address(const _ADAPTER_INFO* adapter, char* out);

#endif
