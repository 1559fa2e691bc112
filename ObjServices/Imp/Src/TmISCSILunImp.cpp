#include "TmISCSILunImp.h"

#include "TmRecordFields.h"

#include "TslyDebug.h"
#include "TslyTimer.h"

using namespace tmstorage;

TmISCSILunImp::TmISCSILunImp(TmISCSILun* pApiObj, TslyString targetID, HCTL_INFO hctl,
                             std::vector<LUN_SESSION> sessions)
    : TmISCSILunOps(pApiObj, kiSCSILun), m_ScsiLun(hctl.l), m_hctl(hctl) {
  TslySmartTimer timer("TmISCSILunImp::TmISCSILunImp()", 300);
  m_Info.Sessions = sessions;
  m_Info.SCSIUnitNumber = static_cast<U32>(hctl.l);
  U32 session = sessions.empty() ? 0 : static_cast<U32>(sessions.front().SessionID);
  TslyString id;
  id.Format("%s_%u_%u_%u", targetID.GetString(), m_Info.SCSIUnitNumber, session, hctl.t);
  // Registered now, before the target becomes the parent: the handle is the
  // CRC of the id alone, and the path stays the id so that both name the
  // same text.
  mbPathIsId = true;
  SetId(id);
}

TmISCSILunImp::~TmISCSILunImp() { TslySmartTimer timer("TmISCSILunImp::~TmISCSILunImp()", 300); }

ErrorStatus TmISCSILunImp::refresh(U32 /*uFlags*/) {
  TslySmartTimer timer("TmISCSILunImp::refresh()", 300);
  m_RecordRead = false;
  m_VolumesRead = false;
  return ReadRecord();
}

void TmISCSILunImp::PrintMemory(const char* szPrefix) {
  TslyString prefix;
  prefix.Format("%s::%s", szPrefix != nullptr ? szPrefix : "", "TmISCSILunImp");
  LINENO_LOG.Print("%s at address[%p - 0x%x]\r\n", prefix.GetString(), static_cast<void*>(this),
                   EndAddress(this, sizeof *this));
  TmTslyObjImp::PrintMemory(prefix.GetString());
}

// The volumes are listed on the block device the record names; a LUN
// without one has none, and no listing is run for it.
ErrorStatus TmISCSILunImp::GetISCSILunInfo(LUN_R_INFO& info) {
  ReadRecord();
  if (!m_VolumesRead) {
    m_Info.Volumes.clear();
    if (m_Info.valid != 0 && !m_Info.DeviceName.IsEmpty())
      TmUtility::PrepareVolumeList(m_Info.DeviceName.GetString(), &m_Info);
    m_VolumesRead = true;
  }
  info = m_Info;
  return eOk;
}

ErrorStatus TmISCSILunImp::GetISCSILunRecord(LUN_R_INFO& info) {
  ReadRecord();
  info = m_Info;
  info.Volumes.clear();
  return eOk;
}

ErrorStatus TmISCSILunImp::ReadRecord() {
  if (!m_RecordRead) {
    m_RecordStatus = PopulateInfo();
    m_RecordRead = true;
  }
  return m_RecordStatus;
}

ErrorStatus TmISCSILunImp::PopulateInfo() {
  m_Info.valid = 0;
  m_Info.Capacity = 0xFFFFFFFFFFFFFFFFull;
  m_Info.Volumes.clear();
  m_VolumesRead = false;
  if (!TmUtility::GetDeviceName(m_hctl, m_DeviceName, true)) {
    m_DeviceName.Empty();
    LINENO_LOG.Print(kLogFailure, "TmISCSILunImp: no SCSI generic node for %u:%u:%u:%llu\n", m_hctl.h, m_hctl.c,
                     m_hctl.t, static_cast<unsigned long long>(m_hctl.l));
  }
  if (m_DeviceName.IsEmpty()) {
    LINENO_LOG.Print(kLogFailure, "TmISCSILunImp::PopulateInfo() the LUN has no SCSI generic node\n");
    return eFailed;
  }
  // One inquiry gives the identification texts and the type.
  TslyString vendor, product, revision;
  if (TmUtility::GetInquiryData(m_DeviceName, vendor, product, revision, m_Info.DeviceType) != 0) {
    LINENO_LOG.Print(kLogFailure, "TmISCSILunImp::PopulateInfo() the inquiry of %s failed\n", m_DeviceName.GetString());
    return eFailed;
  }
  m_Info.VendorID = vendor;
  m_Info.ProductID = product;
  m_Info.ProductRevision = revision;
  // Only a disk has a capacity: a tape is never asked.
  m_Info.Capacity = 0;
  if (m_Info.DeviceType == DIRECT_ACCESS_BLOCK_DEVICE) {
    U64 capacity = 0;
    m_Info.Capacity = TmUtility::GetReadCapacity(m_DeviceName, capacity) == 0 ? capacity : 0xFFFFFFFFFFFFFFFFull;
  }
  TslyString block;
  if (!TmUtility::GetDeviceName(m_hctl, block, false)) {
    LINENO_LOG.Print(kLogProgress, "TmISCSILunImp::PopulateInfo() no block device for %s\n",
                     m_DeviceName.GetString());
    block.Empty();
  }
  m_Info.DeviceName = block;
  m_Info.valid = 1;
  return eOk;
}
