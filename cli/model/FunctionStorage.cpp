// The storage children of a PCI function: its iSCSI device (adapters of
// types 4 to 6) and its FCoE device (types 5 and 6), one of each at most.
#include "FunctionImp.h"

#include <vector>

#include "CliDebugLog.h"
#include "Storage.h"

namespace {

// The handles of one kind of child; false when the list cannot be read or
// is empty.
template <class List>
bool ChildHandles(List list, uint32_t function, std::vector<uint32_t>& out, const char* what, bool fcoe = false) {
  TslyDebugPelorCli::Print(kCliLogInfo, "%s with function handle %u", what, function);
  uint32_t count = 0;
  GAM_STATUS st = list(function, &count, nullptr);
  if (st != 0 || count == 0) {
    TslyDebugPelorCli::Print(kCliLogDebug, "%s failed(1) with status %d", what, static_cast<int>(st));
    if (st == 0 && fcoe) TslyDebugPelorCli::Print(kCliLogDebug, "GAM_GetFCoEHandles no fcoe handles found");
    return false;
  }
  out.assign(count, 0);
  uint32_t filled = count;
  st = list(function, &filled, out.data());
  if (st != 0) {
    TslyDebugPelorCli::Print(kCliLogDebug, "%s failed(2) with status %d", what, static_cast<int>(st));
    return false;
  }
  TslyDebugPelorCli::Print(kCliLogInfo, "%s success count %d", what, static_cast<int>(filled));
  if (filled < count) out.resize(filled);
  return true;
}

}  // namespace

void FunctionImp::DeleteStorageChildren() {
  delete m_Iscsi;
  m_Iscsi = nullptr;
  delete m_FCoE;
  m_FCoE = nullptr;
}

uint32_t FunctionImp::BuildStorageChildren(uint32_t flags, uint32_t status) {
  ScopedLock children(&mCS);
  const uint32_t type = m_AdapterEntry.AdapterType;
  std::vector<uint32_t> handles;
  if ((flags & kReInitIscsi) != 0) {
    delete m_Iscsi;
    m_Iscsi = nullptr;
    if (type == 4 || type == 5 || type == 6) {
      if (!ChildHandles(GAM_GetISCSIHandles, GetHandle(), handles, "GAM_GetISCSIHandles")) {
        status = 10;
      } else {
        // One child per kind: several handles leave the child with the last.
        for (uint32_t handle : handles) {
          if (m_Iscsi == nullptr) m_Iscsi = new iSCSI();
          m_Iscsi->SetParent(GetOwner());
          if (handle != 0) m_Iscsi->SetHandle(handle);
          m_Iscsi->ReInit(flags, false);
        }
      }
    }
  }
  if ((flags & kReInitFcoe) != 0) {
    delete m_FCoE;
    m_FCoE = nullptr;
    if (type == 5 || type == 6) {
      status = 0;
      if (!ChildHandles(GAM_GetFCoEHandles, GetHandle(), handles, "GAM_GetFCoEHandles", true)) {
        status = 10;
      } else {
        for (uint32_t handle : handles) {
          if (m_FCoE == nullptr) m_FCoE = new FCoE();
          m_FCoE->SetParent(GetOwner());
          m_FCoE->SetHandle(handle);
          m_FCoE->ReInit(flags, false);
        }
      }
    }
  }
  return status;
}

uint32_t FunctionImp::GetISCSI(iSCSI*& out) {
  out = m_Iscsi;
  if (m_Iscsi != nullptr) return kModelOk;
  TslyDebugPelorCli::Print(kCliLogDebug, "Invalid data in FunctionImp::GetISCSI()");
  return kModelNoAnswer;
}

uint32_t FunctionImp::GetFCoE(FCoE*& out) {
  out = m_FCoE;
  if (m_FCoE != nullptr) return kModelOk;
  TslyDebugPelorCli::Print(kCliLogDebug, "Invalid data in FunctionImp::GetFCoE()");
  return kModelNoAnswer;
}
