// Firmware versions and VPD of a physical adapter: the one-time read of its
// family's firmware record, the version list by firmware kind and the VPD
// keywords, from the record's VPD areas or the Zr4 family's decoded table.
#include "TmPhysicalAdapterImp.h"
#include "TmKeptReads.h"
#include "TmUtility.h"

#include "Clock.h"
#include "LinkStatus.h"  // Vt_LINK_STATUS_EX
#include "TslyDebug.h"
#include "VtmapiApi.h"
#include "VtmapiPartCfg.h"  // VtmapiGetExtVPD
#include "VtmapiStatistics.h"  // VtmapiRetrieveLinkStatusEx

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A firmware read that finds the device busy tries again this often.
constexpr int kFwReadAttempts = 200;
constexpr uint32_t kFwReadWaitMs = 200;

constexpr U8 kVpdIdString = 0x82;
constexpr U8 kVpdReadOnly = 0x90;
constexpr U8 kVpdEnd = 0x78;

// Values of 60 characters or more are stored in numbered pieces.
constexpr size_t kVpdPieceLength = 60;

bool DeviceBusy(U32 rc) {
  return rc == VTMAPI_CAN_NOT_LOCK_NETCFG || rc == VTMAPI_SCM_LOCKED || rc == VTMAPI_LOCK_NIC_FAILED ||
         rc == VTMAPI_NO_DIAG_ACCESS_RIGHT;
}

TslyString AdapterFwText(const void* field, size_t size) {
  const char* p = static_cast<const char*>(field);
  return TslyString(std::string(p, strnlen(p, size)).c_str());
}

// The value of one VPD keyword: raw bytes for "YB", text for the others.
TslyString KeywordValue(const char name[3], const U8* data, size_t length) {
  if (strcmp(name, "YB") != 0) return AdapterFwText(data, length);
  TslyString value;
  for (size_t i = 0; i < length; ++i) value.AppendFormat("0x%02x ", data[i]);
  std::string s(value.GetString());
  if (!s.empty()) s.pop_back();
  return TslyString(s.c_str());
}

// Walks the keywords of a VPD image: the identifier resource, then each
// keyword section up to its end keyword ("RV" read-only, "RW" read-write)
// and the next resource, until the end tag or the end of a section. Every
// length is checked against the image. `visit` returns false to stop.
void WalkVpd(const U8* data, size_t size, const std::function<bool(const char*, const U8*, size_t)>& visit) {
  if (data == nullptr || size < 3 || data[0] != kVpdIdString) return;
  size_t pos = 3 + (data[1] | (data[2] << 8));
  while (pos + 3 <= size) {
    U8 tag = data[pos];
    size_t sectionEnd = pos + 3 + (data[pos + 1] | (data[pos + 2] << 8));
    if (sectionEnd > size) sectionEnd = size;
    const char* endKeyword = tag == kVpdReadOnly ? "RV" : "RW";
    pos += 3;
    bool nextResource = false;
    while (pos + 3 <= sectionEnd) {
      char name[3] = {static_cast<char>(data[pos]), static_cast<char>(data[pos + 1]), '\0'};
      size_t length = data[pos + 2];
      size_t valueStart = pos + 3;
      if (valueStart + length > size) return;
      pos = valueStart + length;
      if (strcmp(name, endKeyword) == 0) {
        if (pos >= size || data[pos] == kVpdEnd) return;
        nextResource = true;
        break;
      }
      if (!visit(name, data + valueStart, length)) return;
    }
    if (!nextResource) return;
  }
}

}  // namespace

// The firmware record of each family that has one: the record version asked
// for and its version field, its reading, whether it says the adapter has
// extended VPD (null: the record logs its own versions and has no VPD areas),
// its media VPD areas and the listing of its firmware versions.
struct TmPhysicalAdapterImp::FwRecord {
  U32 nicType;
  U32 version;
  U32* (*versionField)(TmPhysicalAdapterImp& self);
  U32 (*read)(TmPhysicalAdapterImp& self, U32 handle);
  U32 (*hasExtVpd)(TmPhysicalAdapterImp& self);
  Vt_FW_MEDIA_VPD* (*media)(TmPhysicalAdapterImp& self);
  ErrorStatus (TmPhysicalAdapterImp::*versions)(std::map<eFirmwareType, TslyString>& fw);
};

const TmPhysicalAdapterImp::FwRecord* TmPhysicalAdapterImp::FwRecordOf(U32 nicType) {
  using Self = TmPhysicalAdapterImp;
  static const FwRecord records[] = {
      {kNIC_TSLYK373, 9, [](Self& s) { return &s.m_fw_info_K373.version; },
       [](Self& s, U32 handle) { return VtmapiGetK373FwInfo(handle, &s.m_fw_info_K373); },
       [](Self& s) { return s.m_fw_info_K373.has_extended_vpd; }, [](Self& s) { return &s.m_fw_info_K373.vpd; },
       &Self::GetK373FwVersion},
      {kNIC_TSLYK8V47, 11, [](Self& s) { return &s.m_fw_info_K8V47.version; },
       [](Self& s, U32 handle) { return VtmapiGetK8V47FwInfo(handle, &s.m_fw_info_K8V47); },
       [](Self& s) { return s.m_fw_info_K8V47.has_extended_vpd; }, [](Self& s) { return &s.m_fw_info_K8V47.vpd; },
       &Self::GetK8V47FwVersion},
      {kNIC_TSLYK8YXX, 6, [](Self& s) { return &s.m_fw_info_K8YXX.version; },
       [](Self& s, U32 handle) { return VtmapiGetK8YXXFwInfoEx(handle, &s.m_fw_info_K8YXX); }, nullptr, nullptr,
       &Self::GetK8YXXFwVersion},
  };
  for (const FwRecord& r : records)
    if (r.nicType == nicType) return &r;
  return nullptr;
}

ErrorStatus TmPhysicalAdapterImp::initFirmwareInfo() {
  memset(&m_fw_info, 0, sizeof m_fw_info);
  memset(&m_fw_info_K373, 0, sizeof m_fw_info_K373);
  memset(&m_fw_info_K8V47, 0, sizeof m_fw_info_K8V47);
  memset(&m_fw_info_K8YXX, 0, sizeof m_fw_info_K8YXX);

  const FwRecord* record = FwRecordOf(muNicType);
  for (size_t i = 0; i < mAdapterInfos.size() && i < muHdls.size(); ++i) {
    Vt_LINK_STATUS_EX link;
    memset(&link, 0, sizeof link);
    link.version = 4;
    if (TmKeptReads::RetrieveLinkStatusEx(mAdapterInfos[i].adap_info.handle, &link) != VTMAPI_OK || link.driver_loaded == 0)
      continue;

    // The first function with its driver loaded answers for the adapter.
    U32 handle = muHdls[i];
    for (int attempt = 1;; ++attempt) {
      if (record == nullptr) return eFailed;
      U32* version = record->versionField(*this);
      *version = record->version;
      U32 rc = record->read(*this, handle);
      if (rc == VTMAPI_OK) break;
      *version = 0;
      if (!DeviceBusy(rc)) return eFailed;
      vtdm::SleepMs(kFwReadWaitMs);
      if (attempt >= kFwReadAttempts) return eFailed;
    }

    m_bFwInitialized = true;
    if (record->hasExtVpd == nullptr) {
      LINENO_LOG.Print(TSLY_DBG_INFORMATION, "TmPhysicalAdapterImp::initFWInfo m_fw_info_K8YXX.ext_phy_fw_ver %s",
                       AdapterFwText(m_fw_info_K8YXX.ext_phy_fw_ver, sizeof m_fw_info_K8YXX.ext_phy_fw_ver).GetString());
      LINENO_LOG.Print(TSLY_DBG_INFORMATION, "TmPhysicalAdapterImp::initFWInfo m_fw_info_K8YXX.rbx_ver %s",
                       AdapterFwText(m_fw_info_K8YXX.rbx_ver, sizeof m_fw_info_K8YXX.rbx_ver).GetString());
      return eOk;
    }
    if (record->hasExtVpd(*this) != 0) GetExtVPD(handle);
    return eOk;
  }
  return eDriverNotLoaded;
}

ErrorStatus TmPhysicalAdapterImp::GetExtVPD(U32 handle) {
  U32 size = 0;
  U32 rc = VtmapiGetExtVPD(handle, nullptr, &size);
  if (rc != VTMAPI_OK) {
    LINENO_LOG.Print(4, "TmPhysicalAdapterImp::GetExtVPD() VtmapiGetExtVPD() returned %u", rc);
    return TmUtility::GetErrorStatusCode(rc);
  }
  // The area opens with a 4-byte header: the image is what follows it.
  if (size <= 4) return eOk;
  std::vector<U8> buffer(size, 0);
  rc = VtmapiGetExtVPD(handle, buffer.data(), &size);
  if (rc != VTMAPI_OK || size <= 4 || size > buffer.size()) return eOk;
  delete[] m_pExtVpdData;
  m_uExtVpdDataLength = size - 4;
  m_pExtVpdData = new U8[m_uExtVpdDataLength];
  memcpy(m_pExtVpdData, buffer.data() + 4, m_uExtVpdDataLength);
  if (FwRecordOf(muNicType) != nullptr)
    for (U32 i = 0; i + 4 <= m_uExtVpdDataLength; i += 4) {
      std::swap(m_pExtVpdData[i], m_pExtVpdData[i + 3]);
      std::swap(m_pExtVpdData[i + 1], m_pExtVpdData[i + 2]);
    }
  return eOk;
}

ErrorStatus TmPhysicalAdapterImp::GetFwVersion(std::map<eFirmwareType, TslyString>& FwVersion) {
  ErrorStatus status = EnsureFirmwareInfo();
  if (status != eOk) return status;
  const FwRecord* record = FwRecordOf(muNicType);
  return record != nullptr ? (this->*record->versions)(FwVersion) : eFailed;
}

#define TM_FW_TEXT(rec, member) AdapterFwText((rec).member, sizeof(rec).member)

ErrorStatus TmPhysicalAdapterImp::GetK377FwVersion(std::map<eFirmwareType, TslyString>& fw) {
  const Vt_FW_INFO& r = m_fw_info;
  if (r.version == 0) return eFailed;
  fw.clear();
  auto setIf = [&fw](eFirmwareType key, const TslyString& value) {
    if (!value.IsEmpty()) fw[key] = value;
  };
  fw[kBootCode] = TM_FW_TEXT(r, firmware_ver_desc);
  if (r.is_selfboot == 0) setIf(kPXE, TM_FW_TEXT(r, pxe_ver_desc));
  setIf(kISCSI, TM_FW_TEXT(r, iscsi));
  // The management firmware's kind follows the first flag bit that is set.
  TslyString mgmt = TM_FW_TEXT(r, mgmt_ver);
  if (!mgmt.IsEmpty()) {
    const eFirmwareType byBit[] = {kASF, kASF, kIPMI, kUMP, kDASH, kNCSI, kSMASH};
    for (U32 bit = 0; bit < 7; ++bit) {
      if (r.flags & (1u << bit)) {
        fw[byBit[bit]] = mgmt;
        break;
      }
    }
  }
  setIf(kMGMT_NA, TM_FW_TEXT(r, mgmt_ver_na));
  setIf(kRQK, TM_FW_TEXT(r, rqk));
  return eOk;
}

ErrorStatus TmPhysicalAdapterImp::GetK373FwVersion(std::map<eFirmwareType, TslyString>& fw) {
  const Vt_FW_INFO_K373& r = m_fw_info_K373;
  if (r.version == 0) return eFailed;
  fw.clear();
  auto setIf = [&fw](eFirmwareType key, const TslyString& value) {
    if (!value.IsEmpty()) fw[key] = value;
  };
  fw[kBootCode] = TM_FW_TEXT(r, bc1_ver);
  fw[kBootCode2] = TM_FW_TEXT(r, bc2_ver);
  setIf(kPXE, TM_FW_TEXT(r, rbx_ver));
  setIf(kISCSI, TM_FW_TEXT(r, iscsi));
  setIf(kUMP, TM_FW_TEXT(r, ump_ver));
  setIf(kIPMI, TM_FW_TEXT(r, ipmi_init));
  setIf(kNCSI, TM_FW_TEXT(r, ncsi_common));
  return eOk;
}

ErrorStatus TmPhysicalAdapterImp::GetK8V47FwVersion(std::map<eFirmwareType, TslyString>& fw) {
  const Vt_FW_INFO_K8V47& r = m_fw_info_K8V47;
  if (r.version == 0) return eFailed;
  fw.clear();
  auto setIf = [&fw](eFirmwareType key, const TslyString& value) {
    if (value.IsEmpty()) return;
    fw[key] = value;
    LINENO_LOG.Print(TSLY_DBG_INFORMATION, "TmPhysicalAdapterImp::GetK8V47FwVersion [%u] = %s\n",
                     static_cast<unsigned>(key), value.GetString());
  };
  // Boot code texts that name the management firmware are its version.
  TslyString bc1 = TM_FW_TEXT(r, bc1_ver), bc2 = TM_FW_TEXT(r, bc2_ver);
  bool bc1Mfw = strstr(bc1.GetString(), "MFW") != nullptr;
  bool bc2Mfw = strstr(bc2.GetString(), "MFW") != nullptr;
  if (!bc1Mfw) setIf(kBootCode, bc1);
  if (!bc2Mfw) setIf(kBootCode2, bc2);
  setIf(kPXE, TM_FW_TEXT(r, rbx_ver));
  setIf(kISCSI, TM_FW_TEXT(r, iscsib));
  setIf(kUMP, TM_FW_TEXT(r, ump_ver));
  setIf(kIPMI, TM_FW_TEXT(r, ipmi_ver));
  setIf(kNCSI, TM_FW_TEXT(r, ncsi_common));
  setIf(kTSTORM, TM_FW_TEXT(r, l2t_ver));
  setIf(kCSTORM, TM_FW_TEXT(r, l2c_ver));
  setIf(kXSTORM, TM_FW_TEXT(r, l2x_ver));
  setIf(kUSTORM, TM_FW_TEXT(r, l2u_ver));
  setIf(kFCoE, TM_FW_TEXT(r, fcoe_boot));
  setIf(kFCode, TM_FW_TEXT(r, fcode));
  setIf(kEFI_X86, TM_FW_TEXT(r, efi_x86));
  setIf(kEFI_IPF, TM_FW_TEXT(r, efi_ipf));
  setIf(kEFI_EBC, TM_FW_TEXT(r, efi_ebc));
  setIf(kEFI_X64, TM_FW_TEXT(r, efi_x64));
  if (bc1Mfw) setIf(kMFW, bc1);
  if (bc2Mfw) setIf(kMFW, bc2);
  setIf(kRQK, TM_FW_TEXT(r, rqk));
  if (r.mbi_version != 0) {
    TslyString mbi;
    mbi.Format("%d.%d.%d", static_cast<int>((r.mbi_version >> 24) & 0xFF), static_cast<int>((r.mbi_version >> 16) & 0xFF),
               static_cast<int>((r.mbi_version >> 8) & 0xFF));
    setIf(kMBI, mbi);
  }
  TslyString extPhy = TM_FW_TEXT(r, ext_phy_fw_ver);
  if (extPhy.IsEmpty())
    LINENO_LOG.Print(TSLY_DBG_INFORMATION, "TmPhysicalAdapterImp::GetK8V47FwVersion ext_phy_fw_ver is empty\n");
  setIf(kExtPhyFwVer, extPhy);
  return eOk;
}

ErrorStatus TmPhysicalAdapterImp::GetK8YXXFwVersion(std::map<eFirmwareType, TslyString>& fw) {
  const Vt_FW_INFO_K8YXX_EX& r = m_fw_info_K8YXX;
  if (r.version == 0) return eFwVersionNotAvailable;
  fw.clear();
  auto setIf = [&fw](eFirmwareType key, const TslyString& value) {
    if (value.IsEmpty()) return;
    fw[key] = value;
    LINENO_LOG.Print(TSLY_DBG_INFORMATION, "TmPhysicalAdapterImp::GetK8YXXFwVersion [%u] = %s\n",
                     static_cast<unsigned>(key), value.GetString());
  };
  TslyString mfw = TM_FW_TEXT(r, mfw_ver);
  if (!mfw.IsEmpty()) m_strMFWVersion = mfw;
  setIf(kBootCode, mfw);
  setIf(kPXE, AdapterFwText(r.rbx_ver, 63));
  setIf(kRQK, TM_FW_TEXT(r, rqk_ver));
  setIf(kMBI, TM_FW_TEXT(r, mbi_ver));
  TslyString extPhy = TM_FW_TEXT(r, ext_phy_fw_ver);
  if (extPhy.IsEmpty())
    LINENO_LOG.Print(TSLY_DBG_INFORMATION, "TmPhysicalAdapterImp::GetK8YXXFwVersion ext_phy_fw_ver is empty\n");
  setIf(kExtPhyFwVer, extPhy);
  setIf(kHWIN, TM_FW_TEXT(r, init_hw));
  TslyString kit, time;
  U32 k = r.mfg_kit_version, t = r.mfg_timestamp;
  kit.Format("%02u.%02u.%02u.%02u.%02u", (k >> 24) & 0x3F, (k >> 18) & 0x3F, (k >> 12) & 0x3F, (k >> 6) & 0x3F,
             k & 0x3F);
  time.Format("%02u:%02u:%02u", (t >> 12) & 0x3F, (t >> 6) & 0x3F, t & 0x3F);
  fw[kMfgKit] = kit;
  fw[kMfgTime] = time;
  setIf(kPLDM, TM_FW_TEXT(r, pldm_version));
  return eOk;
}

ErrorStatus TmPhysicalAdapterImp::Vt_GetVPD(std::map<TslyString, TslyString>& vpd, U32* pCnt) {
  ErrorStatus status = EnsureFirmwareInfo();
  if (status != eOk) return status;
  if (muNicType == kNIC_TSLYK8YXX) return GetK8YXXVPDInfo(vpd, pCnt);

  struct Source {
    const U8* data;
    size_t size;
  };
  std::vector<Source> sources;
  if (m_pExtVpdData != nullptr && m_uExtVpdDataLength != 0) {
    sources.push_back({m_pExtVpdData, m_uExtVpdDataLength});
  } else if (FwRecordOf(muNicType) != nullptr && FwRecordOf(muNicType)->media != nullptr) {
    const Vt_FW_MEDIA_VPD& media = *FwRecordOf(muNicType)->media(*this);
    sources.push_back({media.vpd_w.data, sizeof media.vpd_w.data});
    sources.push_back({media.vpd_r.data, sizeof media.vpd_r.data});
  } else {
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_GetVPD: muNicType:  %d.\n", static_cast<int>(muNicType));
    return eVPD_DataNotAvailable;
  }

  U32 count = 0;
  for (const Source& source : sources) {
    WalkVpd(source.data, source.size, [&](const char* name, const U8* data, size_t length) {
      TslyString value = KeywordValue(name, data, length);
      LINENO_LOG.Print(TSLY_DBG_DEBUG, "TmPhysicalAdapterImp::GetVPDCnt(%s) value %s", name, value.GetString());
      std::string text(value.GetString());
      if (text.size() < kVpdPieceLength) {
        vpd.insert({TslyString(name), value});
        ++count;
      } else {
        int piece = 1;
        for (size_t at = 0; at < text.size(); at += kVpdPieceLength, ++piece) {
          TslyString key;
          key.Format("%s%d", name, piece);
          vpd.insert({key, TslyString(text.substr(at, kVpdPieceLength).c_str())});
          ++count;
        }
      }
      return true;
    });
    LINENO_LOG.Print(TSLY_DBG_DEBUG, "TmPhysicalAdapterImp::GetVPDCnt count value %d", static_cast<int>(count));
  }
  if (pCnt != nullptr) *pCnt = count;
  return eOk;
}

ErrorStatus TmPhysicalAdapterImp::GetK8YXXVPDInfo(std::map<TslyString, TslyString>& vpd, U32* pCnt) {
  ErrorStatus status = EnsureFirmwareInfo();
  if (status != eOk) return status;
  if (m_fw_info_K8YXX.version == 0) return eFwVersionNotAvailable;
  const Vt_K8YXX_VPD_TABLE_T& table = m_fw_info_K8YXX.vpd;

  vpd.insert({TslyString("ProductName"), table.product_name_len == 0
                                             ? TslyString("NONE")
                                             : AdapterFwText(table.product_name, sizeof table.product_name)});
  if (table.no_tags >= 1 && table.no_tags <= VT_K8YXX_VPD_MAX_TAGS) {
    for (U32 t = 0; t < table.no_tags; ++t) {
      const Vt_K8YXX_VPD_TAG_INFO_T& tag = table.vpd_tags[t];
      TslyString name = AdapterFwText(tag.tag_name, sizeof tag.tag_name);
      size_t length = tag.tag_len;
      if (length <= 63) {
        vpd.insert({name, AdapterFwText(tag.tag_data, length)});
      } else if (name != "YB") {
        int piece = 1;
        for (size_t at = 0; at < length && at <= 180; at += 63, ++piece) {
          TslyString key;
          key.Format("%s%d", name.GetString(), piece);
          vpd.insert({key, AdapterFwText(tag.tag_data + at, 63)});
        }
      } else {
        int piece = 1;
        for (size_t at = 0; at < length && at <= 239; at += 12, ++piece) {
          TslyString key, value;
          key.Format("%s%d", name.GetString(), piece);
          for (size_t b = at; b < at + 12 && b < length; ++b) value.AppendFormat("0x%02X ", tag.tag_data[b]);
          vpd.insert({key, value});
        }
      }
    }
  }
  if (pCnt != nullptr) *pCnt = static_cast<U32>(vpd.size());
  return eOk;
}

ErrorStatus TmPhysicalAdapterImp::GetVPDValue(char const* tag, TslyString& sValue) {
  if (tag == nullptr || strlen(tag) != 2) return eFailed;
  ErrorStatus status = EnsureFirmwareInfo();
  if (status != eOk) return status;
  if (m_pExtVpdData != nullptr && m_uExtVpdDataLength != 0)
    return ReadVPDValue(m_pExtVpdData, m_uExtVpdDataLength, tag, sValue);
  const FwRecord* record = FwRecordOf(muNicType);
  if (record == nullptr || record->media == nullptr) return eFailed;
  Vt_FW_MEDIA_VPD* media = record->media(*this);
  status = ReadVPDValue(media->vpd_r.data, sizeof media->vpd_r.data, tag, sValue);
  if (status != eOk) status = ReadVPDValue(media->vpd_w.data, sizeof media->vpd_w.data, tag, sValue);
  return status;
}

ErrorStatus TmPhysicalAdapterImp::ReadVPDValue(U8* pData, U32 uLength, char const* tag, TslyString& sValue) {
  if (tag == nullptr || strlen(tag) != 2) return eInvalidParameter;
  ErrorStatus status = EnsureFirmwareInfo();
  if (status != eOk) return status;
  if (pData == nullptr) return eInvalidParameter;
  bool found = false;
  WalkVpd(pData, uLength, [&](const char* name, const U8* data, size_t length) {
    if (strcmp(name, tag) != 0) return true;
    sValue = KeywordValue(name, data, length);
    found = true;
    return false;
  });
  if (found) {
    LINENO_LOG.Print(TSLY_DBG_DEBUG, "TmPhysicalAdapterImp::ReadVPDValue(%s) returning value %s", tag,
                     sValue.GetString());
    return eOk;
  }
  LINENO_LOG.Print(TSLY_DBG_DEBUG, "TmPhysicalAdapterImp::ReadVPDValue(%s) cannot find value", tag);
  return eVPD_ReadValueFailed;
}

#undef TM_FW_TEXT
