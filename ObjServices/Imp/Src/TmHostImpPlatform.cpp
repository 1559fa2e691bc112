// The host's platform identity: the host id that starts every object path
// (host name, system UUID from the SMBIOS tables, first NIC's MAC address),
// and the OS facts.
#include "TmHostImp.h"
#include "TmKeptReads.h"

#include "TmHostName.h"
#include "TmUtility.h"
#include "VtmapiApi.h"
#include "VtmapiService.h"

#include "TslyDebug.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// BIOS memory read for the SMBIOS entry point: 0xE0000 to 0xFFFFF; the entry
// point is searched in its upper 64 KiB (0xF0000 to 0xFFFFF).
constexpr U64 kBiosBase = 0xE0000;
constexpr U32 kBiosLength = 0x20000;
constexpr U32 kEntryWindowOffset = 0x10000;
constexpr U32 kEntryWindowLength = 0x10000;

// SMBIOS 2.x layouts.
constexpr U32 kEntryMajor = 6;
constexpr U32 kEntryMinor = 7;
constexpr U32 kEntryTableLength = 22;
constexpr U32 kEntryTableAddress = 24;
constexpr U32 kEntryStructCount = 28;
constexpr U8 kTypeSystemInfo = 1;
constexpr U8 kTypeEndOfTable = 127;
constexpr U32 kUuidOffset = 8;
constexpr U32 kUuidLength = 16;

constexpr size_t kHostNameBufferSize = 260;
constexpr size_t kHostIdBufferSize = 520;
constexpr U32 kPlatformAdapterInfoVersion = 16;

// The bytes are combined one by one, so the result depends neither on alignment nor on the host's
// byte order: 0x34 0x12 gives 0x1234.
U16 Le16(const U8* p) { return static_cast<U16>(p[0] | p[1] << 8); }
U32 Le32(const U8* p) {
  return static_cast<U32>(p[0]) | static_cast<U32>(p[1]) << 8 | static_cast<U32>(p[2]) << 16 |
         static_cast<U32>(p[3]) << 24;
}

#define HOST_LOG LinenoLog(__FILE__, __LINE__)

// Walks the structure table; true when a System Information structure was
// found (a later one replaces an earlier one).
bool WalkStructures(U8 uuid[16], const U8* table, U32 tableLength, U32 count) {
  bool found = false;
  bool endSeen = false;
  long remaining = tableLength;
  U32 seen = 0;
  const U8* p = table;
  while (true) {
    // A structure needs its two header bytes, and its formatted area plus the two zero bytes that
    // end its strings must fit in what remains. With a length of 27, 29 remaining bytes pass and
    // 28 stop the walk. A UUID copied earlier is still reported through found.
    if (remaining < 2 || static_cast<long>(p[1]) + 2 > remaining) {
      HOST_LOG.Print(4, "Corrupted SMBIOS information.\r\n");
      return found;
    }
    const U8 type = p[0];
    const U8 length = p[1];
    // The UUID takes bytes 8 to 23, so a System Information structure shorter than 24 bytes has
    // none and is passed over.
    if (type == kTypeSystemInfo && length >= kUuidOffset + kUuidLength) {
      memcpy(uuid, p + kUuidOffset, kUuidLength);
      HOST_LOG.Print(4,
                     "System UuidGuid:\t0x%02X 0x%02X 0x%02X 0x%02X 0x%02X 0x%02X 0x%02X 0x%02X 0x%02X 0x%02X "
                     "0x%02X 0x%02X 0x%02X 0x%02X 0x%02X 0x%02X\r\n",
                     uuid[0], uuid[1], uuid[2], uuid[3], uuid[4], uuid[5], uuid[6], uuid[7], uuid[8], uuid[9],
                     uuid[10], uuid[11], uuid[12], uuid[13], uuid[14], uuid[15]);
      found = true;
    }
    // The end marker does not stop the walk; it only decides whether running out of bytes is
    // logged as corruption.
    if (type == kTypeEndOfTable) endSeen = true;
    // Counting comes before the string skip, so the last structure is accepted even when its
    // string set is cut off.
    if (++seen >= count) return found;
    // Skip the formatted area, then the string set up to its two zero bytes.
    p += length;
    remaining -= length;
    // At least two bytes remain at each test, so p[1] stays inside the table: the check at the top
    // leaves room after the formatted area, and the check below stops before fewer than two would
    // be left. A structure without strings has its two zero bytes right here.
    while (!(p[0] == 0 && p[1] == 0)) {
      if (remaining <= 2) {
        HOST_LOG.Print(4, "Corrupted SMBIOS information.\r\n");
        return found;
      }
      p++;
      remaining--;
    }
    // Each round consumes at least these two bytes, so the walk ends even when a structure states
    // a length of 0.
    p += 2;
    remaining -= 2;
    if (remaining <= 0) {
      if (!endSeen) HOST_LOG.Print(4, "Corrupted SMBIOS information.\r\n");
      return found;
    }
  }
}

}  // namespace

bool ScanSMBios(U8 uuid[16], U8 const* pBios, U32 uLength, U64 /*uPhysAddr*/) {
  if (uuid == nullptr || pBios == nullptr) return false;
  // The anchor on a 16-byte boundary, with the entry point's fields behind it.
  long remaining = uLength;
  const U8* entry = nullptr;
  // The signed count falls to zero or below when the length is no multiple of 16, where an
  // unsigned one would wrap and keep the loop running.
  for (const U8* p = pBios; remaining > 0; p += 16, remaining -= 16) {
    if (remaining >= 4 && memcmp(p, "_SM_", 4) == 0) {
      entry = p;
      break;
    }
  }
  // The last field read is the 16-bit count at offset 28, so 30 bytes must follow from the anchor.
  // An anchor nearer the end of the window is reported as no SMBIOS at all.
  if (entry == nullptr || remaining < static_cast<long>(kEntryStructCount + 2)) {
    HOST_LOG.Print(4, "No SMBIOS information found.\r\n");
    return false;
  }
  const unsigned long major = entry[kEntryMajor], minor = entry[kEntryMinor];
  // Version 2.1 is the lowest accepted; 2.0 and everything below 2 are refused before the table
  // address is used.
  if (major < 2 || (major == 2 && minor == 0)) {
    HOST_LOG.Print(4, "System SMBIOS version %lu.%lu is not supported.\r\n", major, minor);
    return false;
  }
  HOST_LOG.Print(4, "SMBIOS version:\t\t%lu.%lu\r\n", major, minor);
  const U32 tableLength = Le16(entry + kEntryTableLength);
  const U64 tableAddress = Le32(entry + kEntryTableAddress);
  const U32 count = Le16(entry + kEntryStructCount);
  std::vector<U8> table(tableLength + 2u, 0);  // two zero bytes end a cut-off string set
  // An empty table skips the read and goes on with rc 0; the walk then finds fewer than two bytes
  // and answers false.
  U32 rc = tableLength == 0 ? 0 : VtmapiGetBIOS(tableAddress, table.data(), tableLength);
  if (rc != 0) {
    HOST_LOG.Print(4, "VtmapiGetBIOS failed at addr(%016llX) len(%lu) ret(%lu)\r\n",
                   static_cast<unsigned long long>(tableAddress), static_cast<unsigned long>(tableLength),
                   static_cast<unsigned long>(rc));
    return false;
  }
  // The walk compares the count after handling a structure, so a count of 0 would still let it
  // take the first one.
  if (count == 0) return false;
  return WalkStructures(uuid, table.data(), tableLength, count);
}

ErrorStatus TmHostImp::getSystemGUID(TslyString& sGUID) {
  // The lock covers the test, the read and the copy, so that two callers do not both read the BIOS
  // memory.
  CAutoMutex lock(m_CS);
  if (!m_bGUIDRead) {
    m_GUIDStatus = ReadSystemGUID(m_sGUID);
    // The outcome is kept whether the read worked or not, so a failure is not retried on later
    // calls. The caller's string is changed only on success.
    m_bGUIDRead = true;
  }
  if (m_GUIDStatus == eOk) sGUID = m_sGUID;
  return m_GUIDStatus;
}

ErrorStatus TmHostImp::ReadSystemGUID(TslyString& sGUID) {
  std::vector<U8> bios(kBiosLength, 0);
  U32 rc = VtmapiGetBIOS(kBiosBase, bios.data(), kBiosLength);
  if (rc != 0) {
    HOST_LOG.Print(4, "TmHostImp::getSystemGUID() VtmapiGetBIOS() failed at addr(%016llX) len(%lu) ret(%lu)\r\n",
                   static_cast<unsigned long long>(kBiosBase), static_cast<unsigned long>(kBiosLength),
                   static_cast<unsigned long>(rc));
    return TmUtility::GetErrorStatusCode(rc);
  }
  U8 uuid[16] = {};
  // The window starts 0x10000 bytes into the buffer, and the same offset is added to the physical
  // address: 0xE0000 + 0x10000 = 0xF0000.
  if (!ScanSMBios(uuid, bios.data() + kEntryWindowOffset, kEntryWindowLength, kBiosBase + kEntryWindowOffset)) {
    HOST_LOG.Print(4, "TmHostImp::getSystemGUID() Cannot get system UUID!\n");
    return eFailed;
  }
  char text[2 * kUuidLength + 1] = {};
  // The 16 bytes become 32 digits in stored order, with no regrouping: 0x0A 0x1B starts the text
  // as "0A1B". Each write also puts a zero byte that the next one overwrites; the last lands in
  // the 33rd byte of text.
  for (U32 i = 0; i < kUuidLength; i++) snprintf(text + 2 * i, 3, "%02X", uuid[i]);
  sGUID = text;
  HOST_LOG.Print(4, "TmHostImp::getSystemGUID() sGUID %s\n", text);
  return eOk;
}

ErrorStatus TmHostImp::getOSType(eOSType& type) {
  type = kLinux;
  return eOk;
}

ErrorStatus TmHostImp::getPlatformType(ePlatform& type) {
  type = m_PlatformInfo.os_info.platform;
  return eOk;
}

ErrorStatus TmHostImp::getOSVersion(TslyString& version) {
  version = m_strOSVersion;
  HOST_LOG.Print(8, "TmHostImp::getOSVersion: Completed.\n");
  return eOk;
}

char const* TmHostImp::GetMgmtDevId() { return ""; }

// Builds the id in steps: host name, then "_" and the GUID, then "_" and a MAC address. A host
// "alpha" without a readable GUID or NIC is just "alpha". Failures of the NIC calls are logged and
// still answer eOk, because the MAC address is an optional part.
ErrorStatus TmHostImp::ComposeHostId(TslyString& sHostId) {
  char hostName[kHostNameBufferSize] = {};
  if (OSSGetHostName(hostName, sizeof hostName)) {
    HOST_LOG.Print(1, "TmHostImp::init: OSSGetHostName returning hostName = %s \n", hostName);
  } else {
    // OSSGetHostName leaves "<unknown>" in the buffer when it fails; this replaces it, so that
    // text does not enter the id.
    snprintf(hostName, sizeof hostName, "%s", "localhost");
    HOST_LOG.Print(1, "TmHostImp::init: all attempt to get Host Name failed, use localhost \n");
  }
  char id[kHostIdBufferSize] = {};
  TslyString sGUID;
  ErrorStatus stat = getSystemGUID(sGUID);
  if (stat != eOk) {
    HOST_LOG.Print(1, "TmHostImp::init: getSystemGUID stat = 0x%x \n", static_cast<unsigned>(stat));
    snprintf(id, sizeof id, "%s", hostName);
  } else {
    // The name can be empty although the call succeeded, for instance when the hostname file holds
    // just a line feed. The "lh_" prefix then takes its place.
    if (hostName[0] == 0)
      snprintf(id, sizeof id, "lh_%s", sGUID.GetString());
    else
      snprintf(id, sizeof id, "%s_%s", hostName, sGUID.GetString());
    HOST_LOG.Print(1, "TmHostImp::init: hostNameBuf with sGUID = %s \n", id);
  }
  // Stored before the NIC queries, so the early returns below, including the one for failed
  // memory, leave the caller a usable id.
  sHostId = id;

  U32 count = 0;
  U32 rc = VtmapiGetNumPhyNicEx(&count);
  if (rc != 0) {
    HOST_LOG.Print(4, "VtmapiGetNumPhyNicEx() call in TmHostImp::init() failed return code = %lu\r\n",
                   static_cast<unsigned long>(rc));
    return eOk;
  }
  if (count == 0) return eOk;
  U32* handles = static_cast<U32*>(calloc(count, sizeof(U32)));
  if (handles == nullptr) {
    HOST_LOG.Print(4, "TmHostImp::init() failed to malloc pHandlesList!!!\r\n");
    return eMemAllocFailed;
  }
  rc = VtmapiGetAllPhyNicHandles(handles, count);
  if (rc != 0) {
    HOST_LOG.Print(4, "VtmapiGetAllPhyNicHandles() call in TmHostImp::init() failed return code = %lu\r\n",
                   static_cast<unsigned long>(rc));
    free(handles);
    return eOk;
  }
  for (U32 i = 0; i < count; i++) {
    Vt_ADAPTER_INFO_EX info;
    memset(&info, 0, sizeof info);
    // The version goes in after the memset, which would otherwise clear it.
    info.version = kPlatformAdapterInfoVersion;
    rc = TmKeptReads::GetPhyNic(handles[i], &info);
    if (rc != 0) {
      HOST_LOG.Print(4, "VtmapiGetPhyNic() call in TmHostImp::init() failed return code = %lu\r\n",
                     static_cast<unsigned long>(rc));
      continue;
    }
    // The first readable NIC decides, whether or not it has an address.
    const char* mac = info.adap_info.current_mac_addr;
    if (mac[0] != 0) {
      size_t used = strlen(id);
      // The precision bounds the read to the address field even if it has no terminating zero.
      // There is room for it: a host name of at most 259 characters, "_" and 32 digits use 292 of
      // the 520 bytes.
      snprintf(id + used, sizeof id - used, "_%.*s", static_cast<int>(sizeof info.adap_info.current_mac_addr), mac);
      sHostId = id;
      HOST_LOG.Print(1, "TmHostImp::init: current_mac_addr is  = %s \n", mac);
    } else {
      HOST_LOG.Print(1, "TmHostImp::init: current_mac_addr is null.\n");
    }
    break;
  }
  free(handles);
  return eOk;
}

#undef HOST_LOG
