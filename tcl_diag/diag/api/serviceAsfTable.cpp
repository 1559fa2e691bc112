// A first-generation NIC's ASF configuration image (ASFCFG) as the ASF table
// record: read and converted from the image's format (4, 5 or 6) into the
// record version the caller asks for (4 to 8), and converted back and
// written. Both take diagnostics mode for the call when the caller does not
// hold it.
#include "ServiceInternal.h"

#include "ChipApiServices.h"  // IdentifyK377Port
#include "ChipFamily.h"
#include "ChipNvram.h"
#include "FirstGenMgmt.h"
#include "FwInfoRecords.h"
#include "IfiInfo.h"
#include "VtmapiLock.h"
#include "VtmapiLog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Record layout by version: where the members after the image part lie.
struct RecordLayout {
  uint32_t crc, versionText, format, imageLength, flags;  // 0: no such member
};
const RecordLayout* LayoutOf(uint8_t version) {
  static const RecordLayout k4 = {432, 436, 0, 0, 0};
  static const RecordLayout k5 = {464, 468, 484, 0, 0};
  static const RecordLayout k6 = {544, 548, 564, 0, 0};
  static const RecordLayout k7 = {1572, 1576, 1592, 1596, 0};
  static const RecordLayout k8 = {1572, 1576, 1592, 1596, 1600};
  switch (version) {
    case 4: return &k4;
    case 5: return &k5;
    case 6: return &k6;
    case 7: return &k7;
    case 8: return &k8;
    default: return nullptr;
  }
}

constexpr uint32_t kHeadLen = 232;
constexpr uint32_t kTailLen = 200;
constexpr uint32_t kExtLen = 32;
constexpr uint32_t kFormat4Len = 436;
constexpr uint32_t kFormat5Len = 468;
constexpr uint32_t kFormat6Min = kFormat5Len;  // bytes 0-463 as format 5, then the CRC
constexpr uint32_t kRecordMax = 1604;
constexpr uint32_t kManageEnableByte = 188;
constexpr uint32_t kSmbusAddrByte = 1;
// The extension block a format-5 image gets from a version-4 record.
const char kDefaultExtText[] = "asfext";

constexpr uint32_t kFlagMajorAbove5 = 0x1;
constexpr uint32_t kFlagAsfIpmi = 0x2;
constexpr uint32_t kFlagUmpConfig = 0x4;

// Manufacturing region fields (NVRAM offsets of the header).
constexpr uint32_t kSmbusAddr1 = VT_FW_MANUFACT_OFFSET + 40;
constexpr uint32_t kSmbusAddr0 = VT_FW_MANUFACT_OFFSET + 41;

void PutU32(uint8_t* b, uint32_t v) { memcpy(b, &v, 4); }

// One ASFCFG image as read: its bytes, the directory's length and, for
// format 6, its own length field.
struct AsfImage {
  uint8_t bytes[kAsfImageMax];
  uint32_t readLen;  // bytes read (the directory's length)
  uint32_t len;      // the image's length by its format
  uint8_t format() const { return bytes[0]; }
};

bool IsUmpConfig(const uint8_t* image) {
  static const char kTag[] = "UCFG";
  for (int i = 0; i < 4; ++i)
    if (toupper(image[i]) != kTag[i]) return false;
  return true;
}

// The flags of a version-8 record from the firmware's version text (logged
// with the entry point's name).
uint32_t VersionFlags(const char* name, const char* text) {
  const char* dot = static_cast<const char*>(memchr(text, '.', kAsfVersionTextLen));
  if (dot == nullptr || dot == text) return 0;
  unsigned major = 0, minor = 0;
  // One digit of major version before the dot; the text is bounded and
  // zero-terminated by the caller.
  if (sscanf(dot - 1, "%u.%02u", &major, &minor) != 2) return 0;
  LogMsg(VTMAPI_LOG_DEBUG, "%s() Current ASF Version : %d.%02d\r\n", name, static_cast<int>(major),
         static_cast<int>(minor));
  if (strncmp(text, "ASFIPMI", 7) == 0) return kFlagAsfIpmi;
  return major > 5 ? kFlagMajorAbove5 : 0;
}

// The image's length by its format, checked against what was read: 0 when
// the format is not served (96), a length when it fits; 60 for a truncated
// image or a length field outside the bytes read.
VTMAPI_STATUS ImageLength(AsfImage* img) {
  switch (img->format()) {
    case 4: img->len = kFormat4Len; break;
    case 5: img->len = kFormat5Len; break;
    case 6: img->len = static_cast<uint32_t>(img->bytes[2]) << 8 | img->bytes[3]; break;
    default: return VTMAPI_UNSUPPORTED_FW_VERSION;
  }
  const uint32_t least = img->format() == 6 ? kFormat6Min : img->len;
  if (img->len < least || img->len > img->readLen) return VTMAPI_ASF_TABLE_CORRUPTED;
  return VTMAPI_OK;
}

VTMAPI_STATUS CheckCrc(const AsfImage& img) {
  const uint32_t n = img.len - 4;
  return NvmLe32(img.bytes + n) == NvmCrc32(img.bytes, n) ? VTMAPI_OK : VTMAPI_ASF_TABLE_CORRUPTED;
}

// Image to record (the image part and the CRC word).
void ImageToRecord(const AsfImage& img, uint8_t version, const RecordLayout& lay, uint8_t* r) {
  const uint8_t* b = img.bytes;
  const uint8_t f = img.format();
  const uint8_t* crc = b + img.len - 4;
  memset(r + kHeadLen, 0, lay.crc - kHeadLen);
  memcpy(r, b, kHeadLen);
  if (version == 4) {
    memcpy(r + kHeadLen, b + (f == 4 ? kHeadLen : kHeadLen + kExtLen), kTailLen);
  } else if (f == 4) {
    memcpy(r + kHeadLen + kExtLen, b + kHeadLen, kTailLen);
  } else {
    // Formats 5 and 6: bytes 0-463 as they are, then (format 6) the further
    // bytes the record holds, zero where the image has none.
    const uint32_t body = std::min(img.len - 4, lay.crc);
    memcpy(r, b, body);
    if (f == 6 && version >= 7) {
      r[2] = static_cast<uint8_t>(img.len >> 8);
      r[3] = static_cast<uint8_t>(img.len);
    }
  }
  memcpy(r + lay.crc, crc, 4);
}

// Record to image, in place in img (the image read before); the length to
// write.
uint32_t RecordToImage(const uint8_t* r, uint8_t version, AsfImage* img) {
  uint8_t* b = img->bytes;
  switch (img->format()) {
    case 4:
      memcpy(b, r, kHeadLen);
      memcpy(b + kHeadLen, r + (version == 4 ? kHeadLen : kHeadLen + kExtLen), kTailLen);
      b[0] = 4;
      break;
    case 5:
      if (version == 4) {
        memcpy(b, r, kHeadLen);
        memset(b + kHeadLen, 0, kExtLen);
        memcpy(b + kHeadLen, kDefaultExtText, sizeof kDefaultExtText - 1);
        memcpy(b + kHeadLen + kExtLen, r + kHeadLen, kTailLen);
      } else {
        memcpy(b, r, kFormat5Len - 4);
      }
      b[0] = 5;
      break;
    default: {  // 6: only the record's bytes the image has room for
      const uint32_t room = img->len - 4;
      if (version == 4) {
        memcpy(b, r, kHeadLen);
        memcpy(b + kHeadLen + kExtLen, r + kHeadLen, kTailLen);
      } else {
        const uint32_t n = version == 5 ? kFormat5Len - 4 : kFormat5Len - 4 + 84;  // 464 or 548 bytes
        memcpy(b, r, std::min(n, room));
      }
      b[0] = 6;
      b[2] = static_cast<uint8_t>(img->len >> 8);
      b[3] = static_cast<uint8_t>(img->len);
      break;
    }
  }
  NvmPutLe32(b + img->len - 4, NvmCrc32(b, img->len - 4));
  return img->len;
}

// The NIC checks of both entry points, on the stack copy: 0 or the refusal.
VTMAPI_STATUS CheckNic(const char* name, ADAPTER_INFO* copy) {
  if (!FamilyOf(copy)->Serves(kFamilyAsf) || (copy->flags & VTMAPI_ASF_POSSIBLE) == 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() return VTMAPI_ASF_NOT_CAPABLE", name);
    return VTMAPI_ASF_NOT_CAPABLE;
  }
  if (copy->flags & VTMAPI_NO_MINIPORT) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() return VTMAPI_DRIVER_NOT_INSTALLED", name);
    return VTMAPI_DRIVER_NOT_INSTALLED;
  }
  if (HW_SB_NvramIsSelfboot(copy)) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() HW selfboot does not support ASF", name);
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  if (SB_NvramIsSelfboot(copy)) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() selfboot does not support ASF", name);
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  uint32_t up = 0;
  GetIfconfigInfo(copy->service_name, &up);
  if (up == 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s: The device is not up and running, can't access NVRAM through Ethtool.\r\n", name);
    return VTMAPI_DEVICE_IS_NOT_UP;
  }
  return VTMAPI_OK;
}

// The opening of both entry points: entry line, CanDoDiag (its refusal
// logged), the record and the NIC checks. 0 when the call may go on.
VTMAPI_STATUS OpenCall(const char* name, uint32_t handle, const Vt_ASF_TABLE* table, ADAPTER_INFO* copy,
                       uint32_t* inDiag) {
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()", name);
  VTMAPI_STATUS s = CanDoDiag(handle, inDiag, copy);
  if (s != VTMAPI_OK) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() return %u", name, s);
    return s;
  }
  if (table == nullptr) return VTMAPI_INVALID_PARAMETER;
  return CheckNic(name, copy);
}

// The version text as a bounded, zero-terminated string.
struct VersionText {
  char text[kAsfVersionTextLen + 1] = {};
};

// Port fields of the record from the header's manufacturing region.
void PortFields(const ADAPTER_INFO& copy, const uint8_t* header, uint32_t flags, uint8_t* r) {
  uint32_t enable = 0;
  if (GetMgmtEnableState(&copy, header, &enable) == VTMAPI_OK)
    r[kManageEnableByte] = static_cast<uint8_t>((r[kManageEnableByte] & 0xFE) | enable);
  if ((flags & kFlagAsfIpmi) == 0) return;
  if (copy.port_id == 0) {
    if (header[kSmbusAddr0] != 0) r[kSmbusAddrByte] = header[kSmbusAddr0];
  } else {
    r[kSmbusAddrByte] = header[kSmbusAddr1];
  }
}

}  // namespace

VTMAPI_STATUS VtmapiGetASFTable(uint32_t handle, Vt_ASF_TABLE* table) {
  const char* name = "VtmapiGetASFTable";
  ADAPTER_INFO copy;
  uint32_t inDiag = 0;
  VTMAPI_STATUS s = OpenCall(name, handle, table, &copy, &inDiag);
  if (s != VTMAPI_OK) return s;

  uint8_t header[2 * kNvramHeaderLen];
  AsfImage img;
  VersionText ver;
  uint32_t offset = 0;
  memset(header, 0, sizeof header);
  memset(&img, 0, sizeof img);
  {
    TempDiag diag(name, handle);
    if ((s = diag.Enter(inDiag != 0)) != VTMAPI_OK) return s;
    s = GetAsfInfo(&copy, header, img.bytes, ver.text, &offset, &img.readLen);
    if (s != VTMAPI_OK) {
      LogMsg(VTMAPI_LOG_DIAG_ERROR, "VtmapiGetASFTable() GetAsfInfo() failed %u\r\n", s);
      return s;
    }
    if ((s = IdentifyK377Port(&copy)) != VTMAPI_OK) {
      LogMsg(VTMAPI_LOG_DIAG_ERROR, "VtmapiGetASFTable() IdentifyK377Port() failed %u\r\n", s);
      return s;
    }
  }  // diagnostics mode left; the rest works on the bytes read

  uint8_t* r = reinterpret_cast<uint8_t*>(table);
  const uint8_t version = r[0];
  const RecordLayout* lay = LayoutOf(version);
  if (lay == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetASFTable() return VTMAPI_UNSUPPORTED_VERSION");
    return VTMAPI_UNSUPPORTED_VERSION;
  }
  uint32_t flags = 0;
  const bool ump = version == 8 && IsUmpConfig(img.bytes);
  if (version == 8) {
    if (ump) {
      flags = kFlagUmpConfig;
      memcpy(r + lay->versionText, ver.text, kAsfVersionTextLen);
      memcpy(r + lay->format, img.bytes + 4, 4);
      PutU32(r + lay->imageLength, img.readLen);
    } else {
      flags = VersionFlags(name, ver.text);
    }
    PutU32(r + lay->flags, flags);
  }
  if (!ump) {
    s = ImageLength(&img);
    if (s == VTMAPI_OK) s = CheckCrc(img);
    if (s == VTMAPI_ASF_TABLE_CORRUPTED) {
      LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetASFTable() return VTMAPI_ASF_TABLE_CORRUPTED%s", version >= 7 ? "\r\n" : "");
      return s;
    }
    if (s != VTMAPI_OK) {
      LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetASFTable() return VTMAPI_UNSUPPORTED_FW_VERSION, fw_ver %u%s", img.format(),
             version >= 7 || version == 4 ? "\r\n" : "");
      return s;
    }
    ImageToRecord(img, version, *lay, r);
    memcpy(r + lay->versionText, ver.text, kAsfVersionTextLen);
    if (lay->format != 0) PutU32(r + lay->format, img.format());
    if (lay->imageLength != 0) PutU32(r + lay->imageLength, img.len);
    r[0] = version;
  }
  PortFields(copy, header, flags, r);
  LogMsg(VTMAPI_LOG_INFO, "VtmapiGetASFTable() return VTMAPI_OK");
  return VTMAPI_OK;
}

VTMAPI_STATUS VtmapiSetASFTable(uint32_t handle, Vt_ASF_TABLE* table) {
  const char* name = "VtmapiSetASFTable";
  ADAPTER_INFO copy;
  uint32_t inDiag = 0;
  VTMAPI_STATUS s = OpenCall(name, handle, table, &copy, &inDiag);
  if (s != VTMAPI_OK) return s;
  uint8_t* r = reinterpret_cast<uint8_t*>(table);
  const uint8_t version = r[0];
  const RecordLayout* lay = LayoutOf(version);
  if (lay == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiSetASFTable() return VTMAPI_UNSUPPORTED_VERSION");
    return VTMAPI_UNSUPPORTED_VERSION;
  }
  r[19] = 12;
  r[117] = 4;
  const uint32_t enable = r[kManageEnableByte] & 1;

  TempDiag diag(name, handle);
  if ((s = diag.Enter(inDiag != 0)) != VTMAPI_OK) return s;
  uint8_t header[2 * kNvramHeaderLen];
  AsfImage img;
  VersionText ver;
  uint32_t offset = 0;
  memset(header, 0, sizeof header);
  memset(&img, 0, sizeof img);
  s = GetAsfInfo(&copy, header, img.bytes, ver.text, &offset, &img.readLen);
  if (s != VTMAPI_OK) {
    LogMsg(VTMAPI_LOG_DIAG_ERROR, "VtmapiSetASFTable() GetAsfInfo() failed %u\r\n", s);
    return s;
  }
  bool writeImage = true;
  if (version == 8) {
    if (IsUmpConfig(img.bytes)) {
      LogMsg(VTMAPI_LOG_DEBUG, "VtmapiSetASFTable() UMP firmware configuration update is not supported\r\n");
      return VTMAPI_UNSUPPORTED_FW_VERSION;
    }
    const uint32_t flags = VersionFlags(name, ver.text);
    PutU32(r + lay->flags, flags);
    writeImage = (flags & kFlagAsfIpmi) == 0;
  }
  if (writeImage) {
    s = ImageLength(&img);
    if (s != VTMAPI_OK) {
      LogMsg(VTMAPI_LOG_DEBUG, "VtmapiSetASFTable() ASFCFG format %u refused (%u)", img.format(), s);
      return s;
    }
    const uint32_t len = RecordToImage(r, version, &img);
    LogMsg(VTMAPI_LOG_INFO, "write ASFCFG...\r\n");
    s = Wt3WriteEeprom(&copy, offset, img.bytes, len);
    if (s != VTMAPI_OK) {
      LogMsg(VTMAPI_LOG_INFO, "VtmapiSetASFTable() Wt3WriteEeprom() failed %u\r\n", s);
      return s;
    }
  }
  LogMsg(VTMAPI_LOG_INFO, "update manufact...\r\n");
  if ((s = IdentifyK377Port(&copy)) == VTMAPI_OK) s = CommitMgmtEnableState(&copy, enable, header);
  if (s != VTMAPI_OK) {
    LogMsg(VTMAPI_LOG_INFO, "VtmapiSetASFTable() CommitMgmtEnableState() failed %u\r\n", s);
    return s;
  }
  LogMsg(VTMAPI_LOG_INFO, "VtmapiSetASFTable() return VTMAPI_OK");
  return VTMAPI_OK;
}
