// The SMBIOS, ACPI and ASF! scans that fill the system ASF record, and its log.
#include "FwTables.h"

#include "BiosMemory.h"
#include "VtmapiLog.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Tables larger than the whole first megabyte are malformed.
constexpr uint32_t kMaxTableLen = 0x100000;
constexpr size_t kAcpiHeaderLen = 36;
constexpr uint8_t kMaxAlerts = 8, kMaxControls = 8, kMaxSmbusAddresses = 14;

uint16_t AsfTablesLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t AsfTablesLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint64_t Le64(const uint8_t* p) { return static_cast<uint64_t>(AsfTablesLe32(p)) | static_cast<uint64_t>(AsfTablesLe32(p + 4)) << 32; }

uint8_t AsfTablesSum8(const uint8_t* p, size_t n) {
  uint8_t s = 0;
  for (size_t i = 0; i < n; ++i) s = static_cast<uint8_t>(s + p[i]);
  return s;
}

std::string Chars(const uint8_t* p, size_t n) {
  std::string s(reinterpret_cast<const char*>(p), n);
  size_t z = s.find('\0');
  return z == std::string::npos ? s : s.substr(0, z);
}

// String n (from 1) of a structure's string area, which runs from start to
// end; null when there is none.
const char* AsfTablesFindString(const uint8_t* start, const uint8_t* end, uint8_t n) {
  if (n == 0) return nullptr;
  const uint8_t* p = start;
  for (uint8_t i = 1; p < end && *p != 0; ++i) {
    const uint8_t* z = static_cast<const uint8_t*>(memchr(p, 0, static_cast<size_t>(end - p)));
    if (z == nullptr) return nullptr;
    if (i == n) return reinterpret_cast<const char*>(p);
    p = z + 1;
  }
  return nullptr;
}

void LogString(const char* format, const uint8_t* formatted, uint8_t index, const uint8_t* strings,
               const uint8_t* end) {
  if (formatted[index] == 0) return;
  if (const char* s = AsfTablesFindString(strings, end, formatted[index])) LogMsg(VTMAPI_LOG_DEBUG, format, s);
}

// A byte of the table, or 0 beyond its end.
struct Bytes {
  const uint8_t* p;
  size_t len;
  uint8_t operator[](size_t i) const { return i < len ? p[i] : 0; }
};

}  // namespace

int ScanSMBios(Vt_SYSTEM_ASF_TABLE* asf, const uint8_t* copy, size_t length, uint64_t phys) {
  (void)phys;
  if (asf == nullptr || copy == nullptr) return 0;
  size_t ep = length;
  for (size_t off = 0; off + 30 <= length; off += 16) {
    if (memcmp(copy + off, "_SM_", 4) == 0) {
      ep = off;
      break;
    }
  }
  if (ep == length) {
    LogMsg(VTMAPI_LOG_DEBUG, "No SMBIOS information found.");
    return 0;
  }
  unsigned long major = copy[ep + 6], minor = copy[ep + 7];
  if (major < 2 || (major == 2 && minor == 0)) {
    LogMsg(VTMAPI_LOG_DEBUG, "System SMBIOS version %lu.%lu is not supported.", major, minor);
    return 0;
  }
  LogMsg(VTMAPI_LOG_DEBUG, "SMBIOS version:\t\t%lu.%lu", major, minor);
  uint32_t tableLen = AsfTablesLe16(copy + ep + 22);
  uint64_t tableAddr = AsfTablesLe32(copy + ep + 24);
  uint32_t count = AsfTablesLe16(copy + ep + 28);
  std::vector<uint8_t> table(tableLen);
  uint32_t st = tableLen ? VtmapiGetBIOS(tableAddr, table.data(), tableLen) : 0;
  if (st != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "ScanSMBios() VtmapiGetBIOS() failed at addr(%016llX) len(%lu) ret(%lu)",
           static_cast<unsigned long long>(tableAddr), static_cast<unsigned long>(tableLen),
           static_cast<unsigned long>(st));
    return 0;
  }
  bool found = false;
  size_t pos = 0;
  const uint8_t* end = table.data() + table.size();
  while (count > 0 && pos + 2 <= table.size()) {
    const uint8_t* s = table.data() + pos;
    uint8_t type = s[0], flen = s[1];
    if (flen < 4 || static_cast<size_t>(flen) + 2 > table.size() - pos) {
      LogMsg(VTMAPI_LOG_DEBUG, "Corrupted SMBIOS information.");
      break;
    }
    const uint8_t* strings = s + flen;
    if (type == 0) {
      if (flen > 8) {
        LogString("Vendor:\t\t\t%s", s, 4, strings, end);
        LogString("BIOS version:\t\t%s", s, 5, strings, end);
        LogString("BIOS date:\t\t\t%s", s, 8, strings, end);
      }
      bool acpi = flen > 18 && (s[18] & 0x01);
      LogMsg(VTMAPI_LOG_DEBUG, acpi ? "ACPI:\t\t\t\tSupported" : "ACPI:\t\t\t\tNot supported");
    } else if (type == 1) {
      if (flen > 7) {
        LogString("Manufacturer:\t\t%s", s, 4, strings, end);
        LogString("Product Name:\t\t%s", s, 5, strings, end);
        LogString("Version:\t\t\t%s", s, 6, strings, end);
        LogString("Serial Number:\t\t%s", s, 7, strings, end);
      }
      memset(asf->SystemUuid, 0, sizeof asf->SystemUuid);
      if (flen > 8) memcpy(asf->SystemUuid, s + 8, std::min<size_t>(16, flen - 8u));
      const uint8_t* u = asf->SystemUuid;
      LogMsg(VTMAPI_LOG_DEBUG,
             "System UuidGuid:\t\t0x%02X 0x%02X 0x%02X 0x%02X 0x%02X 0x%02X 0x%02X 0x%02X 0x%02X 0x%02X 0x%02X "
             "0x%02X 0x%02X 0x%02X 0x%02X 0x%02X",
             u[0], u[1], u[2], u[3], u[4], u[5], u[6], u[7], u[8], u[9], u[10], u[11], u[12], u[13], u[14], u[15]);
      found = true;
    }
    if (--count == 0) break;
    // Skip the formatted area and the strings, which end with two zero bytes.
    size_t p = pos + flen;
    while (p + 1 < table.size() && !(table[p] == 0 && table[p + 1] == 0)) ++p;
    if (p + 1 >= table.size()) {
      LogMsg(VTMAPI_LOG_DEBUG, "Corrupted SMBIOS information.");
      break;
    }
    pos = p + 2;
  }
  return found ? 1 : 0;
}

int ScanASF(Vt_SYSTEM_ASF_TABLE* asf, const uint8_t* table, size_t length) {
  if (asf == nullptr || table == nullptr || length < kAcpiHeaderLen) return 0;
  LogMsg(VTMAPI_LOG_DEBUG, "ASF! Table:");
  LogMsg(VTMAPI_LOG_DEBUG, "Revision:\t\t\t%lu.%lu", static_cast<unsigned long>(table[8] >> 4),
         static_cast<unsigned long>(table[8] & 0xF));
  LogMsg(VTMAPI_LOG_DEBUG, "OEM ID:\t\t\t%s", Chars(table + 10, 6).c_str());
  LogMsg(VTMAPI_LOG_DEBUG, "Manufacturer Model ID:\t%s", Chars(table + 16, 8).c_str());
  LogMsg(VTMAPI_LOG_DEBUG, "OEM Revision:\t\t%lu", static_cast<unsigned long>(AsfTablesLe32(table + 24)));
  LogMsg(VTMAPI_LOG_DEBUG, "ASL Compiler:\t\t%s", Chars(table + 28, 4).c_str());
  LogMsg(VTMAPI_LOG_DEBUG, "Creator Revision:\t%lu", static_cast<unsigned long>(AsfTablesLe32(table + 32)));

  size_t pos = kAcpiHeaderLen;
  bool last = false;
  while (!last && length - pos >= 4) {
    const Bytes r{table + pos, length - pos};
    uint8_t type = r[0];
    uint16_t rlen = static_cast<uint16_t>(r[2] | r[3] << 8);
    if (rlen > length - pos || rlen < 4) {
      LogMsg(VTMAPI_LOG_DEBUG, "Corrupted ASF information.");
      return 0;
    }
    last = (type & 0x80) != 0;
    switch (type & 0x7F) {
      case 0:  // ASF_INFO
        if (rlen < 16) {
          LogMsg(VTMAPI_LOG_DEBUG, "ASF information too short.");
          return 0;
        }
        asf->WatchdogResetValue = r[4];
        asf->InterpollWaitTime = r[5];
        asf->SystemId = static_cast<uint16_t>(r[6] << 8 | r[7]);
        for (int i = 0; i < 4; ++i) asf->ManufacturerId[i] = r[8 + i];
        break;
      case 1: {  // ASF_ALRT
        uint8_t elemLen = r[7], count = r[6];
        if (elemLen < 12) {
          LogMsg(VTMAPI_LOG_DEBUG, "Alert data record length too short.");
          return 0;
        }
        if (count > kMaxAlerts) {
          LogMsg(VTMAPI_LOG_DEBUG,
                 "%lu Alert Data records exceed limit.\nA network adapter is allowed up to %u Alert Data records "
                 "only.\nConfigure for %u Alert Data records.",
                 static_cast<unsigned long>(count), kMaxAlerts, kMaxAlerts);
          count = kMaxAlerts;
        }
        asf->AlertCount = count;
        asf->AlertElementLength = elemLen;
        for (size_t i = 0; i < count; ++i)
          for (size_t b = 0; b < 12; ++b) asf->Alerts[i][b] = r[8 + i * elemLen + b];
        break;
      }
      case 2: {  // ASF_RCTL
        uint8_t elemLen = r[5], count = r[4];
        if (elemLen < 4) {
          LogMsg(VTMAPI_LOG_DEBUG, "Control data record length too short.");
          return 0;
        }
        if (count > kMaxControls) {
          LogMsg(VTMAPI_LOG_DEBUG,
                 "%lu Control Data records exceed limit.\nA network adapter is allowed up to %u Control Data "
                 "records only.\nConfigure for %u Control Data records.",
                 static_cast<unsigned long>(count), kMaxControls, kMaxControls);
          count = kMaxControls;
        }
        asf->ControlCount = count;
        asf->ControlElementLength = elemLen;
        for (size_t i = 0; i < count; ++i)
          for (size_t b = 0; b < 4; ++b) asf->Controls[i][b] = r[8 + i * elemLen + b];
        break;
      }
      case 3:  // ASF_RMCP
        if (rlen < 19) {
          LogMsg(VTMAPI_LOG_DEBUG, "RMCP information too short.");
          return 0;
        }
        for (int i = 0; i < 7; ++i) asf->RmcpCapabilities[i] = r[4 + i];
        asf->BootOptionsCompletionCode = r[11];
        if (asf->BootOptionsCompletionCode == 0) {
          for (int i = 0; i < 4; ++i) asf->IanaEnterpriseId[i] = r[12 + i];
          asf->SpecialCommand = r[16];
          asf->SpecialCommandParameter[0] = r[17];
          asf->SpecialCommandParameter[1] = r[18];
          asf->BootOptions[0] = r[19];
          asf->BootOptions[1] = r[20];
        }
        asf->OemParameters[0] = r[21];
        asf->OemParameters[1] = r[22];
        break;
      case 4: {  // ASF_ADDR
        uint8_t count = r[5];
        asf->SeepromAddress = r[4];
        if (count > kMaxSmbusAddresses) {
          LogMsg(VTMAPI_LOG_DEBUG,
                 "%lu Fixed SMBus Addresses exceed limit.\nA network adapter is allowed up to %u Fixed SMBus "
                 "Addresses only.\nConfigure for %u Fixed SMBus Addresses.",
                 static_cast<unsigned long>(count), kMaxSmbusAddresses, kMaxSmbusAddresses);
          count = kMaxSmbusAddresses;
        }
        asf->FixedSmbusAddressCount = count;
        for (size_t i = 0; i < count; ++i) asf->FixedSmbusAddresses[i] = r[6 + i];
        break;
      }
      default:
        LogMsg(VTMAPI_LOG_DEBUG, "Unsupported ASF record type 0x%02X.", type);
        break;
    }
    pos += rlen;
  }
  return 1;
}

int ScanACPI(Vt_SYSTEM_ASF_TABLE* asf, const uint8_t* copy, size_t length, uint64_t phys, uint32_t* asfFound) {
  if (asfFound != nullptr) *asfFound = 0;
  if (asf == nullptr || copy == nullptr) return 0;
  size_t rsdp = length;
  for (size_t off = 0; off + 20 <= length; off += 16) {
    if (memcmp(copy + off, "RSD PTR ", 8) == 0) {
      rsdp = off;
      break;
    }
  }
  if (rsdp == length) {
    LogMsg(VTMAPI_LOG_DEBUG, "No ACPI table found");
    return 0;
  }
  const uint8_t* p = copy + rsdp;
  LogMsg(VTMAPI_LOG_DEBUG, "ACPI found at %#016llX", static_cast<unsigned long long>(phys + rsdp));
  if (AsfTablesSum8(p, 20) != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "ACPI corrupted");
    return 1;
  }
  unsigned revision = p[15];
  uint32_t rsdt = AsfTablesLe32(p + 16);
  bool useXsdt = false;
  uint32_t xlen = 0;
  uint64_t xsdt = 0;
  if (revision == 2) {
    xlen = length - rsdp >= 36 ? AsfTablesLe32(p + 20) : 0;
    if (xlen >= 36 && xlen <= length - rsdp && AsfTablesSum8(p, xlen) == 0) {
      useXsdt = true;
      xsdt = Le64(p + 24);
    } else {
      LogMsg(VTMAPI_LOG_DEBUG, "XSDT PTR corrupted, using RSDT");
    }
  }
  LogMsg(VTMAPI_LOG_DEBUG, "\n");
  LogMsg(VTMAPI_LOG_DEBUG, "ACPI Table:");
  LogMsg(VTMAPI_LOG_DEBUG, "OEM ID:\t\t\t%s", Chars(p + 9, 6).c_str());
  LogMsg(VTMAPI_LOG_DEBUG, "Revision:\t\t\t%u", revision);
  LogMsg(VTMAPI_LOG_DEBUG, "Rsdt addr:\t\t\t%#08X", rsdt);
  if (useXsdt) {
    LogMsg(VTMAPI_LOG_DEBUG, "Length:\t\t\t%u", xlen);
    LogMsg(VTMAPI_LOG_DEBUG, "Xsdt addr:\t\t%#016llX", static_cast<unsigned long long>(xsdt));
  }
  LogMsg(VTMAPI_LOG_DEBUG, "\n");

  uint64_t addr = useXsdt ? xsdt : rsdt;
  uint8_t header[8];
  uint32_t st = VtmapiGetBIOS(addr, header, sizeof header);
  if (st != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "ScanACPI() VtmapiGetBIOS() failed at addr(%#016llX) len(%u) ret(%u)",
           static_cast<unsigned long long>(addr), 8u, st);
    return 1;
  }
  if (memcmp(header, useXsdt ? "XSDT" : "RSDT", 4) != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, useXsdt ? "Corrupted XSDT information." : "Corrupted RSDT information.");
    return 1;
  }
  uint32_t tableLen = AsfTablesLe32(header + 4);
  LogMsg(VTMAPI_LOG_DEBUG, useXsdt ? "XSDT table length:\t %u bytes" : "RSDT table length:\t %u bytes", tableLen);
  if (tableLen < kAcpiHeaderLen || tableLen > kMaxTableLen) {
    LogMsg(VTMAPI_LOG_DEBUG, "RSDT/XSDT corrupted\n");
    return 1;
  }
  std::vector<uint8_t> table(tableLen);
  st = VtmapiGetBIOS(addr, table.data(), tableLen);
  if (st != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "ScanACPI() VtmapiGetBIOS() failed at addr(%#016llX) len(%u) ret(%u)",
           static_cast<unsigned long long>(addr), tableLen, st);
    return 1;
  }
  if (AsfTablesSum8(table.data(), tableLen) != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "RSDT/XSDT corrupted\n");
    return 1;
  }
  const size_t entrySize = useXsdt ? 8 : 4;
  const uint32_t entries = static_cast<uint32_t>((tableLen - kAcpiHeaderLen) / entrySize);
  LogMsg(VTMAPI_LOG_DEBUG, useXsdt ? "XSDT number of tables :\t%u\n" : "RSDT number of tables :\t%u\n", entries);
  std::vector<uint64_t> addrs;
  for (uint32_t i = 0; i < entries; ++i) {
    const uint8_t* e = table.data() + kAcpiHeaderLen + i * entrySize;
    addrs.push_back(useXsdt ? Le64(e) : AsfTablesLe32(e));
    LogMsg(VTMAPI_LOG_DEBUG, "ScanACPI() entries %u at %#016llX", i, static_cast<unsigned long long>(addrs.back()));
  }
  std::vector<uint8_t> buf(4096);
  for (uint32_t i = 0; i < entries; ++i) {
    buf.assign(4096, 0);
    st = VtmapiGetBIOS(addrs[i], buf.data(), 4096);
    if (st != 0) {
      LogMsg(VTMAPI_LOG_DEBUG, "ScanACPI() VtmapiGetBIOS failed at addr(%#016llX) len(%u) ret(%u)",
             static_cast<unsigned long long>(addrs[i]), 4096u, st);
      break;
    }
    LogMsg(VTMAPI_LOG_DEBUG, "ScanACPI() entries %u at %#016llX %c%c%c%c", i,
           static_cast<unsigned long long>(addrs[i]), buf[0], buf[1], buf[2], buf[3]);
    if (memcmp(buf.data(), "ASF!", 4) != 0) continue;
    uint32_t asfLen = AsfTablesLe32(buf.data() + 4);
    if (asfLen > kMaxTableLen) {
      LogMsg(VTMAPI_LOG_DEBUG, "ASF! corrupted\n");
      break;
    }
    if (asfLen > 4096) {
      buf.assign(asfLen, 0);
      st = VtmapiGetBIOS(addrs[i], buf.data(), asfLen);
      if (st != 0) {
        LogMsg(VTMAPI_LOG_DEBUG, "ScanACPI()() VtmapiGetBIOS() failed at addr(%#016llX) len(%u) ret(%u)",
               static_cast<unsigned long long>(addrs[i]), asfLen, st);
        break;
      }
    }
    if (AsfTablesSum8(buf.data(), asfLen) != 0) {
      LogMsg(VTMAPI_LOG_DEBUG, "ASF! corrupted\n");
    } else if (asfFound != nullptr) {
      *asfFound = static_cast<uint32_t>(ScanASF(asf, buf.data(), asfLen));
    }
    break;
  }
  return 1;
}

void PrintASFTables(const Vt_SYSTEM_ASF_TABLE* asf) {
  if (asf == nullptr) return;
  const uint8_t* sid = reinterpret_cast<const uint8_t*>(&asf->SystemId);
  LogMsg(VTMAPI_LOG_DEBUG, "\nASF_INFO:");
  LogMsg(VTMAPI_LOG_DEBUG, "Watchdog Reset Value:\t%u", asf->WatchdogResetValue);
  LogMsg(VTMAPI_LOG_DEBUG, "Interpoll Wait Time:\t%u", asf->InterpollWaitTime);
  LogMsg(VTMAPI_LOG_DEBUG, "System ID:\t\t\t0x%02X%02X", sid[0], sid[1]);
  LogMsg(VTMAPI_LOG_DEBUG, "manufacturer ID(hex):\t%02X %02X %02X %02X", asf->ManufacturerId[0],
         asf->ManufacturerId[1], asf->ManufacturerId[2], asf->ManufacturerId[3]);
  LogMsg(VTMAPI_LOG_DEBUG, "\nASF_ALRT:");
  for (unsigned i = 0; i < asf->AlertCount && i < kMaxAlerts; ++i) {
    const uint8_t* a = asf->Alerts[i];
    LogMsg(VTMAPI_LOG_DEBUG, "ALRT #%u:", i + 1);
    LogMsg(VTMAPI_LOG_DEBUG, "Device Address:\t\t0x%02X", a[0]);
    LogMsg(VTMAPI_LOG_DEBUG, "Command:\t\t\t\t0x%02X", a[1]);
    LogMsg(VTMAPI_LOG_DEBUG, "Data Mask:\t\t\t0x%02X", a[2]);
    LogMsg(VTMAPI_LOG_DEBUG, "Compare Value:\t\t0x%02X", a[3]);
    LogMsg(VTMAPI_LOG_DEBUG, "Event Sensor Type:\t0x%02X", a[4]);
    LogMsg(VTMAPI_LOG_DEBUG, "Event Type:\t\t\t0x%02X", a[5]);
    LogMsg(VTMAPI_LOG_DEBUG, "Event Offset:\t\t\t0x%02X", a[6]);
    LogMsg(VTMAPI_LOG_DEBUG, "Event Source Type:\t0x%02X", a[7]);
    LogMsg(VTMAPI_LOG_DEBUG, "Event Severity:\t\t0x%02X", a[8]);
    LogMsg(VTMAPI_LOG_DEBUG, "Sensor Number:\t\t0x%02X", a[9]);
    LogMsg(VTMAPI_LOG_DEBUG, "Entity:\t\t\t\t0x%02X", a[10]);
    LogMsg(VTMAPI_LOG_DEBUG, "Entity Instance:\t\t0x%02X", a[11]);
  }
  LogMsg(VTMAPI_LOG_DEBUG, "\nASF_RCTL:");
  for (unsigned i = 0; i < asf->ControlCount && i < kMaxControls; ++i) {
    const uint8_t* c = asf->Controls[i];
    LogMsg(VTMAPI_LOG_DEBUG, "RCTL #%u:", i + 1);
    LogMsg(VTMAPI_LOG_DEBUG, "Function:\t\t\t0x%02X", c[0]);
    LogMsg(VTMAPI_LOG_DEBUG, "Device Address:\t\t0x%02X", c[1]);
    LogMsg(VTMAPI_LOG_DEBUG, "Command:\t\t0x%02X", c[2]);
    LogMsg(VTMAPI_LOG_DEBUG, "Data Value:\t\t0x%02X", c[3]);
  }
  const uint8_t* caps = asf->RmcpCapabilities;
  LogMsg(VTMAPI_LOG_DEBUG, "\nASF_RMCP:");
  LogMsg(VTMAPI_LOG_DEBUG, "capabilities(hex):\t\t%02X %02X %02X %02X %02X %02X %02X", caps[0], caps[1], caps[2],
         caps[3], caps[4], caps[5], caps[6]);
  LogMsg(VTMAPI_LOG_DEBUG, "Boot Options Completion Code:\t0x%02X", asf->BootOptionsCompletionCode);
  if (asf->BootOptionsCompletionCode == 0) {
    const uint8_t* iana = asf->IanaEnterpriseId;
    LogMsg(VTMAPI_LOG_DEBUG, "IANA Enterprise ID(hex):\t%02X %02X %02X %02X", iana[0], iana[1], iana[2], iana[3]);
    LogMsg(VTMAPI_LOG_DEBUG, "Special Command:\t\t\t0x%02X", asf->SpecialCommand);
    LogMsg(VTMAPI_LOG_DEBUG, "Special Command parameter:\t0x%02X 0x%02X", asf->SpecialCommandParameter[0],
           asf->SpecialCommandParameter[1]);
    LogMsg(VTMAPI_LOG_DEBUG, "Boot Options:\t\t\t\t0x%02X 0x%02X", asf->BootOptions[0], asf->BootOptions[1]);
  }
  LogMsg(VTMAPI_LOG_DEBUG, "OEM Parameters:\t\t\t0x%02X 0x%02X", asf->OemParameters[0], asf->OemParameters[1]);
  LogMsg(VTMAPI_LOG_DEBUG, "\nASF_ADDR:");
  LogMsg(VTMAPI_LOG_DEBUG, "SEEPROM Addresses:\t\t0x%02X", asf->SeepromAddress);
  LogMsg(VTMAPI_LOG_DEBUG, "Number of Devices:\t\t%u", asf->FixedSmbusAddressCount);
  for (unsigned i = 0; i < asf->FixedSmbusAddressCount && i < kMaxSmbusAddresses; ++i)
    LogMsg(VTMAPI_LOG_DEBUG, "Fixed SMBus Address #%u:\t0x%02X", i + 1, asf->FixedSmbusAddresses[i]);
}
