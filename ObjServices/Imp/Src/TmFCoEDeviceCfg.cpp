// The FCoE device's counters (the FC host's statistics files and the
// driver's per-host counter file), its general configuration (the device-loss
// time-out) and its boot configuration, a 1024-byte NVRAM block.
#include "TmFCoEDeviceImp.h"

#include "Clock.h"
#include "SysRoot.h"
#include "TslyDebug.h"
#include "TslyUtils.h"
#include "VtmapiFcoeCfg.h"

#include <cstdlib>
#include <cstring>
#include <string>

using namespace tmstorage;

namespace {

constexpr char kFcoeCfgFcHostDir[] = "/sys/class/fc_host";
constexpr char kFcoeCfgScsiHostDir[] = "/sys/class/scsi_host";
constexpr U64 kNone = 0xFFFFFFFFFFFFFFFFull;
constexpr U32 kFcoeCfgDataNotFound = 235;

// The boot block (host order): offsets and sizes of its fields.
constexpr size_t kBlockSize = 1024;
constexpr size_t kBlockLimit = 0x10000;  // larger answers are no boot block
constexpr size_t kCtrlFlags = 4, kLinkUpDelay = 8, kLunBusyRetry = 9, kFabricTimeout = 10;
constexpr size_t kMpioFlags = 128, kMpioMac = 130;
constexpr size_t kAuthMode = 160, kChapId = 161, kChapSecret = 290, kRevChapId = 307, kRevChapSecret = 436;
constexpr size_t kIdField = 129, kFcoeCfgSecretField = 17;
constexpr size_t kFipVlan = 512, kNodeName = 514, kPortName = 522, kSymbolicName = 530;
constexpr size_t kTargets = 768, kTargetSize = 16, kTargetPortName = 2, kTargetLun = 10;
constexpr size_t kCrc = 1020;

template <class T>
T Get(const std::vector<U8>& b, size_t off) {
  T v;
  memcpy(&v, b.data() + off, sizeof v);
  return v;
}
template <class T>
void Put(std::vector<U8>& b, size_t off, T v) {
  memcpy(b.data() + off, &v, sizeof v);
}
// A text field: up to its first zero byte, at most its size.
TslyString FcoeCfgText(const std::vector<U8>& b, size_t off, size_t size) {
  const char* p = reinterpret_cast<const char*>(b.data() + off);
  return TslyString(std::string(p, strnlen(p, size)));
}
// At most limit characters; the rest of the field stays zero.
void FcoeCfgPutText(std::vector<U8>& b, size_t off, const TslyString& text, size_t limit) {
  size_t n = std::min(static_cast<size_t>(text.GetLength()), limit);
  memcpy(b.data() + off, text.GetString(), n);
}
void FcoeCfgReverseWords(std::vector<U8>& b) {
  for (size_t i = 0; i + 4 <= b.size(); i += 4) {
    std::swap(b[i], b[i + 3]);
    std::swap(b[i + 1], b[i + 2]);
  }
}

}  // namespace

U32 ParseHexBytes(const TslyString& strName, const char* delimiter, U8* pOutput, U8 uCount) {
  if (pOutput == nullptr || delimiter == nullptr) return 1;
  std::vector<U8> bytes(uCount, 0);
  int pos = 0;
  size_t filled = 0;
  bool any = false;
  for (TslyString token = strName.Tokenize(delimiter, pos); !token.IsEmpty();
       token = strName.Tokenize(delimiter, pos)) {
    any = true;
    if (filled >= uCount) break;
    if (token.GetLength() > 2) return 1;
    unsigned value = 0;
    for (const char* c = token.GetString(); *c != '\0'; ++c) {
      if (!isxdigit(static_cast<unsigned char>(*c))) return 1;
      value = value * 16 + static_cast<unsigned>(isdigit(static_cast<unsigned char>(*c)) ? *c - '0'
                                                                                        : (tolower(*c) - 'a' + 10));
    }
    bytes[filled++] = static_cast<U8>(value);
  }
  if (!any) return 1;
  if (uCount != 0) memcpy(pOutput, bytes.data(), uCount);
  return 0;
}

// ---- Counters ------------------------------------------------------------------------

ErrorStatus TmFCoEDeviceImp::GetHBAStatistics(FCOE_HBA_STATISTICS& Stats) {
  if (m_msHBAInstanceName.IsEmpty()) {
    LINENO_LOG.Print(kLogFailure, "TmFCoEDeviceImp::GetHBAStatistics() the device has no FC host\n");
    return eFailed;
  }
  TslyString dir;
  dir.Format("%s/%s/%s", kFcoeCfgFcHostDir, m_msHBAInstanceName.GetString(), "statistics");
  struct FileCounter {
    const char* file;
    U64 FCOE_HBA_STATISTICS::*counter;
    U64 factor;
  };
  static const FileCounter kFirst[] = {
      {"rx_frames", &FCOE_HBA_STATISTICS::RxFCoEFrames, 1},
      {"rx_words", &FCOE_HBA_STATISTICS::RxFCoEBytes, 4},
      {"tx_frames", &FCOE_HBA_STATISTICS::TxFCoEFrames, 1},
      {"tx_words", &FCOE_HBA_STATISTICS::TxFCoEBytes, 4},
      {"error_frames", &FCOE_HBA_STATISTICS::FCoEDropedFrames, 1},
      {"invalid_crc_count", &FCOE_HBA_STATISTICS::FCCRCErrorFrames, 1},
      {"link_failure_count", &FCOE_HBA_STATISTICS::LinkFailures, 1}};
  static const FileCounter kRequests[] = {
      {"fcp_input_requests", &FCOE_HBA_STATISTICS::ReadRequests, 1},
      {"fcp_output_requests", &FCOE_HBA_STATISTICS::WriteRequests, 1},
      {"fcp_control_requests", &FCOE_HBA_STATISTICS::ControlRequests, 1},
      {"fcp_input_megabytes", &FCOE_HBA_STATISTICS::ReadMegabytes, 1},
      {"fcp_output_megabytes", &FCOE_HBA_STATISTICS::WriteMegabytes, 1}};
  auto readAll = [&](const FileCounter* table, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      U64 v = 0;
      if (!TmUtility::read_u64(dir, table[i].file, v)) {
        LINENO_LOG.Print(kLogFailure, "TmFCoEDeviceImp::GetHBAStatistics() %s/%s unreadable\n", dir.GetString(),
                         table[i].file);
        return false;
      }
      Stats.*table[i].counter = v * table[i].factor;
    }
    return true;
  };
  if (!readAll(kFirst, sizeof kFirst / sizeof kFirst[0])) return eFailed;
  for (U64 FCOE_HBA_STATISTICS::*c :
       {&FCOE_HBA_STATISTICS::RxFCPFrames, &FCOE_HBA_STATISTICS::TxFCPFrames, &FCOE_HBA_STATISTICS::SequencesDropped,
        &FCOE_HBA_STATISTICS::WrongFCoEVersionFrames, &FCOE_HBA_STATISTICS::EOFAFrames,
        &FCOE_HBA_STATISTICS::MissingFrames, &FCOE_HBA_STATISTICS::SequenceTimeouts})
    Stats.*c = kNone;
  if (!readAll(kRequests, sizeof kRequests / sizeof kRequests[0])) return eFailed;

  // The driver's per-host counters: "<name>: <value>" lines of the SCSI
  // host's stats file. SRRCount and ResetLUNCount keep the caller's value
  // when their line is missing.
  struct DriverCounter {
    const char* name;
    U64 FCOE_HBA_STATISTICS::*counter;
    bool preset;
  };
  static const DriverCounter kDriver[] = {
      {"FLOGICount", &FCOE_HBA_STATISTICS::FLOGICount, true},
      {"FDISCCount", &FCOE_HBA_STATISTICS::FDISCCount, true},
      {"ABTSCount", &FCOE_HBA_STATISTICS::ABTSCount, true},
      {"ResetTargetCount", &FCOE_HBA_STATISTICS::ResetTargetCount, true},
      {"RECExpirations", &FCOE_HBA_STATISTICS::RECExpirations, true},
      {"ULPTOVExpirations", &FCOE_HBA_STATISTICS::ULPTOVExpirations, true},
      {"SessionLevelRecoveryCount", &FCOE_HBA_STATISTICS::SessionLevelRecoveryCount, true},
      {"SequenceTimeouts", &FCOE_HBA_STATISTICS::SequenceTimeouts, true},
      {"EOFAFrames", &FCOE_HBA_STATISTICS::EOFAFrames, true},
      {"SRRCount", &FCOE_HBA_STATISTICS::SRRCount, false},
      {"ResetLUNCount", &FCOE_HBA_STATISTICS::ResetLUNCount, false}};
  for (const DriverCounter& d : kDriver)
    if (d.preset) Stats.*d.counter = kNone;
  TslyString file;
  file.Format("%s/%s/stats", kFcoeCfgScsiHostDir, m_msHBAInstanceName.GetString());
  std::string text;
  const bool haveFile = m_msHBAInstanceName.Find('/') < 0 && vtdm::ReadFile(vtdm::RootPath(file.GetString()), text);
  for (const DriverCounter& d : kDriver) {
    // The first line that contains the name must begin with it.
    size_t at = haveFile ? text.find(d.name) : std::string::npos;
    if (at == std::string::npos) continue;
    size_t start = text.rfind('\n', at);
    start = start == std::string::npos ? 0 : start + 1;
    TslyString line(text.substr(start, text.find('\n', at) - start));
    if (strncmp(line.GetString(), d.name, strlen(d.name)) != 0) continue;
    if (!TmUtility::ReverseFindStr(line, ':')) continue;
    Stats.*d.counter = strtoull(line.GetString(), nullptr, 10);
  }
  for (U64 FCOE_HBA_STATISTICS::*c :
       {&FCOE_HBA_STATISTICS::RxFCPFrames, &FCOE_HBA_STATISTICS::TxFCPFrames, &FCOE_HBA_STATISTICS::SequencesDropped,
        &FCOE_HBA_STATISTICS::WrongFCoEVersionFrames, &FCOE_HBA_STATISTICS::MissingFrames,
        &FCOE_HBA_STATISTICS::FIPVlanNegotiations, &FCOE_HBA_STATISTICS::FIPFabricDiscoveries})
    Stats.*c = kNone;
  return eOk;
}

// ---- General configuration ------------------------------------------------------------

ErrorStatus TmFCoEDeviceImp::GetGeneralCfgInfo(FCOE_GENERAL_CFG_INFO& info) {
  if (m_Config.valid == 0) return eFCoEGenCfgInfoNotExisted;
  info = m_Config;
  return eOk;
}

ErrorStatus TmFCoEDeviceImp::SetGeneralCfgInfo(FCOE_GENERAL_CFG_INFO const& info, bool /*bDeferReset*/) {
  // Only the device-loss time-out is the host's to set.
  TslyString text;
  text.Format("%d\n", static_cast<int>(info.PortDownTimeout));
  if (m_msHBAInstanceName.IsEmpty() || !WriteHostAttribute("dev_loss_tmo", text)) return eFailed;
  RetryHBAInfo();
  return eOk;
}

// ---- Boot configuration ------------------------------------------------------------

void TmFCoEDeviceImp::FreeBootCfg() { mpBootCfgBuffer.clear(); }

ErrorStatus TmFCoEDeviceImp::GetBootCfg() {
  U32 size = 0;
  U32 rc = VtmapiGetFcoeCfg(m_nicHdl, nullptr, &size);
  if (rc != 0) {
    FreeBootCfg();
    LINENO_LOG.Print(kLogFailure, "VtmapiGetFcoeCfg() call in TmFCoEDeviceImp::GetBootCfg() failed: %lu\n",
                     static_cast<unsigned long>(rc));
    return rc == kFcoeCfgDataNotFound ? eVtmapiFCoEBootCfgNotFound : TmUtility::GetErrorStatusCode(rc);
  }
  FreeBootCfg();
  // A block smaller than the record's fields, or beyond any NVRAM area, is none.
  if (size < kBlockSize || size > kBlockLimit || size % 4 != 0) {
    LINENO_LOG.Print(kLogFailure, "TmFCoEDeviceImp::GetBootCfg() the block's size %u is not usable\n", size);
    return eVtmapiFCoEBootCfgNotFound;
  }
  std::vector<U8> block(size, 0);
  rc = VtmapiGetFcoeCfg(m_nicHdl, block.data(), &size);
  if (rc != 0) {
    LINENO_LOG.Print(kLogFailure, "VtmapiGetFcoeCfg() call in TmFCoEDeviceImp::GetBootCfg() failed: %lu\n",
                     static_cast<unsigned long>(rc));
    return TmUtility::GetErrorStatusCode(rc);
  }
  mpBootCfgBuffer.swap(block);
  eNicType type = kNIC_UNKNOWN_NIC;
  if (!AdapterNicType(type)) return eFailed;
  // The Zr4 family's block is kept as read.
  if (type != kNIC_TSLYK8YXX) FcoeCfgReverseWords(mpBootCfgBuffer);
  return eOk;
}

ErrorStatus TmFCoEDeviceImp::GetBootCfgInfo(FCOE_BOOT_CFG_INFO& info) { return GetZr3BootCfgInfo(info); }
ErrorStatus TmFCoEDeviceImp::SetBootCfgInfo(FCOE_BOOT_CFG_INFO const& info) { return SetZr3BootCfgInfo(info); }

ErrorStatus TmFCoEDeviceImp::GetZr3BootCfgInfo(FCOE_BOOT_CFG_INFO& info) {
  info.valid = 0;
  if (mpBootCfgBuffer.empty()) GetBootCfg();
  if (mpBootCfgBuffer.empty()) return eVtmapiFCoEBootCfgNotFound;
  eNicType type = kNIC_UNKNOWN_NIC;
  if (!AdapterNicType(type)) return eVtmapiFCoEBootCfgNotFound;
  if (type == kNIC_TSLYK8YXX) return eNotSupported;
  const std::vector<U8>& b = mpBootCfgBuffer;
  const U32 flags = Get<U32>(b, kCtrlFlags);
  info.FIPVLANDiscovery = (flags & (1u << 1)) != 0;
  info.TargetAsFirstHDD = (flags & (1u << 3)) != 0;
  info.HBAMode = (flags & (1u << 4)) != 0;
  info.BootToFCoETarget = (flags & (1u << 9)) != 0 ? 2 : (flags & (1u << 2)) != 0 ? 0 : 1;
  info.LinkUpDelay = b[kLinkUpDelay];
  info.LUNBusyRetryCount = b[kLunBusyRetry];
  info.FabricDiscoveryTimeout = b[kFabricTimeout];
  info.AuthenticationMode = b[kAuthMode];
  info.ChapID = FcoeCfgText(b, kChapId, kIdField);
  info.ChapSecret = FcoeCfgText(b, kChapSecret, kFcoeCfgSecretField);
  info.ReversedChapID = FcoeCfgText(b, kRevChapId, kIdField);
  info.ReversedChapSecret = FcoeCfgText(b, kRevChapSecret, kFcoeCfgSecretField);
  const U16 fip = Get<U16>(b, kFipVlan);
  info.FIPPriority = static_cast<U8>(fip >> 13);
  info.FIPVLAN = fip & 0x7FF;
  memcpy(info.WWNN, b.data() + kNodeName, 8);
  memcpy(info.WWPN, b.data() + kPortName, 8);
  info.SymbolicPortName = FcoeCfgText(b, kSymbolicName, kIdField);
  for (size_t i = 0; i < 8; ++i) {
    const size_t t = kTargets + kTargetSize * i;
    info.BootSourceInfo[i].Enabled = (Get<U16>(b, t) & 1) != 0;
    memcpy(info.BootSourceInfo[i].WWPN, b.data() + t + kTargetPortName, 8);
    info.BootSourceInfo[i].LUN = Get<U16>(b, t + kTargetLun);
  }
  const U8* m = b.data() + kMpioMac;
  info.MPIOMACAddress.Format("%02X:%02X:%02X:%02X:%02X:%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
  info.valid = 1;
  return eOk;
}

ErrorStatus TmFCoEDeviceImp::SetZr3BootCfgInfo(FCOE_BOOT_CFG_INFO const& info) {
  if (mpBootCfgBuffer.empty()) return eVtmapiFCoEBootCfgNotFound;
  eNicType type = kNIC_UNKNOWN_NIC;
  if (!AdapterNicType(type)) return eVtmapiFCoEBootCfgNotFound;
  if (type == kNIC_TSLYK8YXX) return eNotSupported;

  std::vector<U8> b(kBlockSize, 0);
  U32 flags = 0;
  if (info.FIPVLANDiscovery) flags |= 1u << 1;
  if (info.BootToFCoETarget == 0) flags |= 1u << 2;
  if (info.BootToFCoETarget == 2) flags |= 1u << 9;
  if (info.TargetAsFirstHDD) flags |= 1u << 3;
  if (info.HBAMode) flags |= 1u << 4;
  Put<U32>(b, kCtrlFlags, flags);
  b[kLinkUpDelay] = info.LinkUpDelay;
  b[kLunBusyRetry] = info.LUNBusyRetryCount;
  b[kFabricTimeout] = info.FabricDiscoveryTimeout;
  b[kAuthMode] = info.AuthenticationMode;
  FcoeCfgPutText(b, kChapId, info.ChapID, kIdField - 1);
  FcoeCfgPutText(b, kChapSecret, info.ChapSecret, kFcoeCfgSecretField - 1);
  FcoeCfgPutText(b, kRevChapId, info.ReversedChapID, kIdField - 1);
  FcoeCfgPutText(b, kRevChapSecret, info.ReversedChapSecret, kFcoeCfgSecretField - 1);
  FcoeCfgPutText(b, kSymbolicName, info.SymbolicPortName, kIdField - 1);
  if (info.FIPPriority > 7 || info.FIPVLAN > 2047) return eSetFCoEBootCfgFailed;
  Put<U16>(b, kFipVlan, static_cast<U16>(info.FIPPriority << 13 | info.FIPVLAN));
  memcpy(b.data() + kNodeName, info.WWNN, 8);
  memcpy(b.data() + kPortName, info.WWPN, 8);
  for (size_t i = 0; i < 8; ++i) {
    const size_t t = kTargets + kTargetSize * i;
    const FCOE_BOOT_SOURCE_INFO& s = info.BootSourceInfo[i];
    Put<U16>(b, t, s.Enabled ? 1 : 0);
    if (!s.Enabled) continue;
    memcpy(b.data() + t + kTargetPortName, s.WWPN, 8);
    Put<U16>(b, t + kTargetLun, s.LUN);
  }
  const bool mpio = !info.MPIOMACAddress.IsEmpty();
  Put<U16>(b, kMpioFlags, mpio ? 1 : 0);
  if (mpio && ParseHexBytes(info.MPIOMACAddress, ":", b.data() + kMpioMac, 6) != 0) return eSetFCoEBootCfgFailed;

  // Device order, then the checksum over all but its own four bytes, stored
  // least significant byte first.
  FcoeCfgReverseWords(b);
  const U32 crc = ~Wt3ComputeCrc32(b.data(), static_cast<U32>(kCrc), 0xFFFFFFFF);
  for (size_t i = 0; i < 4; ++i) b[kCrc + i] = static_cast<U8>(crc >> (8 * i));
  U32 rc = VtmapiSetFcoeCfg(m_nicHdl, reinterpret_cast<U32*>(b.data()), static_cast<U32>(kBlockSize));
  if (rc != 0) {
    LINENO_LOG.Print(kLogFailure, "VtmapiSetFcoeCfg() call in TmFCoEDeviceImp::SetZr3BootCfgInfo() failed: %lu\n",
                     static_cast<unsigned long>(rc));
    return TmUtility::GetErrorStatusCode(rc);
  }
  GetBootCfg();
  return eOk;
}
