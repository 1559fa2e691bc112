#include "TmFCoETargetImp.h"

#include "TmRecordFields.h"

#include "ProgramRunner.h"
#include "TslyDebug.h"
#include "TslyTimer.h"

#include <cstring>

using namespace tmstorage;

namespace {

void Copy8(U8* to, const U8* from) {
  if (from != nullptr) memcpy(to, from, 8);
  else memset(to, 0, 8);
}

template <class T>
void PrintChildren(const char* prefix, const char* name, const std::vector<T*>& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    TslyString element;
    element.Format("%s.%s[%d]", prefix, name, static_cast<int>(i));
    list[i]->PrintMemory(element.GetString());
  }
}

}  // namespace

// ---- Target --------------------------------------------------------------------------

TmFCoETargetImp::TmFCoETargetImp(TmFCoETarget* pApiObj, char const* HbaID, U8* HbaWWPN, U32 FCID, U8* WWPN, U8* WWNN,
                                 U32 u32SupportedCOS, U32 ScsiBusNum, U32 ScsiTargetNum,
                                 std::vector<HCTL_INFO> hctlList)
    : TmFCoETargetOps(pApiObj, kFCOETarget), m_HbaID(HbaID != nullptr ? HbaID : ""), m_HctlList(std::move(hctlList)) {
  TslySmartTimer timer("TmFCoETargetImp::TmFCoETargetImp()", 300);
  Copy8(m_HbaWWPN, HbaWWPN);
  Copy8(m_Info.WWPN, WWPN);
  Copy8(m_Info.WWNN, WWNN);
  m_Info.FCID = FCID;
  m_Info.SupportedCOS = u32SupportedCOS;
  m_Info.SCSIBusNumber = ScsiBusNum;
  m_Info.SCSITargetNumber = ScsiTargetNum;
  m_Info.valid = 1;
}

TmFCoETargetImp::~TmFCoETargetImp() {
  TslySmartTimer timer("TmFCoETargetImp::~TmFCoETargetImp()", 300);
  ClearLunList();
}

void TmFCoETargetImp::SetTargetId() {
  const U8* w = m_Info.WWPN;
  TslyString id;
  id.Format("Target %s_%02X:%02X:%02X:%02X:%02X:%02X:%02X:%02X_%u_%u", m_HbaID.GetString(), w[0], w[1], w[2], w[3],
            w[4], w[5], w[6], w[7], m_Info.SCSIBusNumber, m_Info.SCSITargetNumber);
  SetId(id);
}

ErrorStatus TmFCoETargetImp::refresh(U32 /*uFlags*/) {
  TslySmartTimer timer("TmFCoETargetImp::refresh()", 300);
  EnumerateLunList();
  return eOk;
}

ErrorStatus TmFCoETargetImp::EnumerateLunList() {
  // Called once per target, right after it was made: the list starts empty.
  for (const HCTL_INFO& hctl : m_HctlList) {
    TmFCoELun* lun = new TmFCoELun(m_HbaID.GetString(), m_HbaWWPN, m_Info.WWPN, hctl);
    lun->SetParent(mpApiObj);
    lun->SetLunId();
    m_LunList.push_back(lun);
  }
  return eOk;
}

ErrorStatus TmFCoETargetImp::ClearLunList() {
  while (!m_LunList.empty()) {
    delete m_LunList.back();
    m_LunList.pop_back();
  }
  return eOk;
}

void TmFCoETargetImp::PrintMemory(const char* szPrefix) {
  TslyString prefix;
  prefix.Format("%s::%s", szPrefix != nullptr ? szPrefix : "", "TmFCoETargetImp");
  const char* p = prefix.GetString();
  LINENO_LOG.Print("%s at address[%p - 0x%x]\r\n", p, static_cast<void*>(this), EndAddress(this, sizeof *this));
  TmTslyObjImp::PrintMemory(p);
  PrintChildren(p, "m_LunList", m_LunList);
}

ErrorStatus TmFCoETargetImp::GetFCoETargetInfo(FCOE_TARGET_R_INFO& info) {
  info = m_Info;
  return eOk;
}

U32 TmFCoETargetImp::GetFCoELunCount() { return static_cast<U32>(m_LunList.size()); }

ErrorStatus TmFCoETargetImp::GetFCoELun(U16 nIndex, TmFCoELunPtr& pLun) {
  if (nIndex >= m_LunList.size()) return eFailed;
  pLun = m_LunList[nIndex];
  return eOk;
}

ErrorStatus TmFCoETargetImp::GetFCoELun(char const* sId, TmFCoELunPtr& pLun) {
  if (sId == nullptr) return eFailed;
  for (TmFCoELun* lun : m_LunList)
    if (strcmp(lun->GetId(), sId) == 0) {
      pLun = lun;
      return eOk;
    }
  return eFailed;
}

// ---- LUN -----------------------------------------------------------------------------

TmFCoELunImp::TmFCoELunImp(TmFCoELun* pApiObj, char const* HbaID, U8* HbaWWPN, U8* TargetWWPN, HCTL_INFO hctl)
    : TmFCoELunOps(pApiObj, kFCOELun), m_ScsiLun(hctl.l), m_HbaID(HbaID != nullptr ? HbaID : ""), m_hctl(hctl) {
  TslySmartTimer timer("TmFCoELunImp::TmFCoELunImp()", 300);
  m_Info.Capacity = 0xFFFFFFFFFFFFFFFFull;
  m_Info.DeviceType = INVALID_DEVICE_1;
  m_Info.valid = 0;
  Copy8(m_HbaWWPN, HbaWWPN);
  Copy8(m_TargetWWPN, TargetWWPN);
  m_Info.SCSIUnitNumber = static_cast<U32>(hctl.l);
}

TmFCoELunImp::~TmFCoELunImp() { TslySmartTimer timer("TmFCoELunImp::~TmFCoELunImp()", 300); }

void TmFCoELunImp::SetLunId() {
  const U8* w = m_TargetWWPN;
  TslyString id;
  id.Format("LUN %s_%02X:%02X:%02X:%02X:%02X:%02X:%02X:%02X_%u", m_HbaID.GetString(), w[0], w[1], w[2], w[3], w[4],
            w[5], w[6], w[7], m_Info.SCSIUnitNumber);
  SetId(id);
}

void TmFCoELunImp::PrintMemory(const char* szPrefix) {
  TslyString prefix;
  prefix.Format("%s::%s", szPrefix != nullptr ? szPrefix : "", "TmFCoELunImp");
  LINENO_LOG.Print("%s at address[%p - 0x%x]\r\n", prefix.GetString(), static_cast<void*>(this),
                   EndAddress(this, sizeof *this));
  TmTslyObjImp::PrintMemory(prefix.GetString());
}

ErrorStatus TmFCoELunImp::PerformInquiry() {
  m_Info.valid = 0;
  m_HasBlock = false;
  if (!m_NodeLooked) {
    m_NodeLooked = true;
    if (!TmUtility::GetDeviceName(m_hctl, m_DeviceName, true)) {
      m_DeviceName.Empty();
      LINENO_LOG.Print(kLogFailure, "TmFCoELunImp: no SCSI generic node for %u:%u:%u:%llu\n", m_hctl.h, m_hctl.c,
                       m_hctl.t, static_cast<unsigned long long>(m_hctl.l));
    }
  }
  if (m_DeviceName.IsEmpty()) {
    LINENO_LOG.Print(kLogFailure, "TmFCoELunImp::PerformInquiry() the LUN has no SCSI generic node\n");
    return eFailed;
  }
  TslyString vendor, product, revision;
  if (TmUtility::GetInquiryData(m_DeviceName, vendor, product, revision, m_Info.DeviceType) != 0) {
    LINENO_LOG.Print(kLogFailure, "TmFCoELunImp::PerformInquiry() the inquiry of %s failed\n",
                     m_DeviceName.GetString());
    return eFailed;
  }
  m_Info.VendorID = vendor;
  m_Info.ProductID = product;
  m_Info.ProductRevision = revision;
  TslyString block;
  if (TmUtility::GetDeviceName(m_hctl, block, false)) {
    m_Info.DeviceName = block;
    m_HasBlock = true;
  } else {
    LINENO_LOG.Print(kLogProgress, "TmFCoELunImp::PerformInquiry() no block device for %s\n",
                     m_DeviceName.GetString());
  }
  m_Info.valid = 1;
  return eOk;
}

ErrorStatus TmFCoELunImp::PerformReadCapacity() {
  m_Info.Capacity = 0xFFFFFFFFFFFFFFFFull;
  if (m_DeviceName.IsEmpty()) {
    LINENO_LOG.Print(kLogFailure, "TmFCoELunImp::PerformReadCapacity() the LUN has no SCSI generic node\n");
    return eFailed;
  }
  // Only a disk has a capacity: another device is never asked.
  if (m_Info.DeviceType != DIRECT_ACCESS_BLOCK_DEVICE) {
    m_Info.Capacity = 0;
    return eOk;
  }
  U64 capacity = 0;
  if (TmUtility::GetReadCapacity(m_DeviceName, capacity) != 0) {
    LINENO_LOG.Print(kLogFailure, "TmFCoELunImp::PerformReadCapacity() %s failed\n", m_DeviceName.GetString());
    return eFailed;
  }
  m_Info.Capacity = capacity;
  return eOk;
}

void TmFCoELunImp::ReadRecord() {
  const unsigned long operation = vtdm::KeptAnswersOperation();
  if (m_RecordRead && m_RecordOperation == operation) return;
  PerformInquiry();
  PerformReadCapacity();
  m_RecordRead = true;
  m_RecordOperation = operation;
}

// The volumes of the block device the last inquiry found; a list that cannot
// be read leaves the last one read.
void TmFCoELunImp::ReadVolumes() {
  const unsigned long operation = vtdm::KeptAnswersOperation();
  if (m_VolumesRead && m_VolumesOperation == operation) return;
  if (m_HasBlock) TmUtility::PrepareVolumeList(m_Info.DeviceName.GetString(), &m_Info);
  m_VolumesRead = true;
  m_VolumesOperation = operation;
}

void TmFCoELunImp::CopyRecord(LUN_R_INFO& info) const {
  info.SCSIUnitNumber = m_Info.SCSIUnitNumber;
  info.DeviceType = m_Info.DeviceType;
  info.Capacity = m_Info.Capacity;
  info.VendorID = m_Info.VendorID;
  info.ProductID = m_Info.ProductID;
  info.ProductRevision = m_Info.ProductRevision;
  info.DeviceName = m_Info.DeviceName;
  info.valid = m_Info.valid;
}

ErrorStatus TmFCoELunImp::GetFCoELunInfo(LUN_R_INFO& info) {
  ReadRecord();
  ReadVolumes();
  CopyRecord(info);
  info.Volumes = m_Info.Volumes;
  return eOk;
}

ErrorStatus TmFCoELunImp::GetFCoELunRecord(LUN_R_INFO& info) {
  ReadRecord();
  CopyRecord(info);
  info.Volumes.clear();
  return eOk;
}
