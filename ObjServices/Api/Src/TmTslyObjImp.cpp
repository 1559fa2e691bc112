#include "TmTslyObjImp.h"

#include "HandleMgmt.h"
#include "TmTslyObj.h"
#include "TslyDebug.h"
#include "VtSharedMem.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

unsigned TslyImpEndOf(const void* item, size_t size) {
  return static_cast<unsigned>(reinterpret_cast<uintptr_t>(item) + size);
}

// The cache of one mask set, or null for a set that does not exist.
MapSequenceNumber* MaskSet(MapSequenceNumber& set1, MapSequenceNumber& set2, U32 maskSet) {
  if (maskSet == 1) return &set1;
  if (maskSet == 2) return &set2;
  return nullptr;
}

}  // namespace

TmTslyObjImp::TmTslyObjImp(TmTslyObj* pApiObj, eObjectType objType)
    : m_nObjHandle(0),
      mpApiObj(pApiObj),
      mpParent(nullptr),
      mRefCount(0),
      mObjectType(objType),
      m_nSequenceNumber(0) {}

TmTslyObjImp::~TmTslyObjImp() {
  // The ancestors outlive their children, so the path is still readable here.
  const TslyString path = GetObjPath();
  LINENO_LOG.Print(TSLY_DBG_INFORMATION,
                   "ObjectDestructor -  m_nObjHandle: %u  objectType = %d ObjectPath = %s \n ",
                   m_nObjHandle, static_cast<int>(mObjectType), path.GetString());
  mpParent = nullptr;
  // An object that never registered is simply not found.
  unassociateHandle(m_nObjHandle);
}

ErrorStatus TmTslyObjImp::refresh(U32 /*uFlags*/) { return eFailed; }

void TmTslyObjImp::SetParent(TmTslyObj* pParent) { mpParent = pParent; }

void TmTslyObjImp::PrintMemory(const char* prefix) {
  TslyString name;
  name.Format("%s::%s", prefix != nullptr ? prefix : "", "TmTslyObjImp");
  const char* n = name.GetString();
  LINENO_LOG.Print("%s at address[%p - 0x%x]\r\n", n, static_cast<void*>(this),
                   TslyImpEndOf(this, sizeof(*this)));
  LINENO_LOG.Print("%s.%s(%p) at address[%p - 0x%x].\r\n", n, "mpApiObj",
                   static_cast<void*>(mpApiObj), static_cast<void*>(&mpApiObj),
                   TslyImpEndOf(&mpApiObj, sizeof(mpApiObj)));
  LINENO_LOG.Print("%s.%s(%p) at address[%p - 0x%x].\r\n", n, "mpParent",
                   static_cast<void*>(mpParent), static_cast<void*>(&mpParent),
                   TslyImpEndOf(&mpParent, sizeof(mpParent)));
  LINENO_LOG.Print("%s.%s at address[%p - 0x%x].\r\n", n, "mRefCount",
                   static_cast<void*>(&mRefCount), TslyImpEndOf(&mRefCount, sizeof(mRefCount)));
  mRefCount.PrintMemory(n);
}

const char* TmTslyObjImp::GetId() { return msId.GetString(); }

eObjectType TmTslyObjImp::GetObjType() { return mObjectType; }

void TmTslyObjImp::SetSequenceNumber(U32 mask, U32 maskSet, U32 value) {
  MapSequenceNumber* set = MaskSet(m_mapSequenceNumberMask1, m_mapSequenceNumberMask2, maskSet);
  if (set == nullptr) return;
  // The shared counters are single bytes that wrap to 0.
  (*set)[mask] = value >= 256 ? 0 : value;
}

void TmTslyObjImp::SetObjHandle(U32 handle) { m_nObjHandle = handle; }

void TmTslyObjImp::SetId(TslyString sId) {
  msId = sId;
  const TslyString path = GetObjPath();
  if (path.GetLength() > kMaxObjPath) {
    // A longer path would not fit the registration buffer; a cut path could
    // name another object, so the object stays unregistered instead.
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                     "TmTslyObjImp:SetId: object path of %d characters is too long\n",
                     path.GetLength());
  } else {
    char objectPath[kMaxObjPath + 1];
    snprintf(objectPath, sizeof(objectPath), "%s", path.GetString());
    VtDM_UINT32 handle = 0;
    const HandleMgmtStatus rc = associateHandle(GetObjType(), objectPath, mpApiObj, &handle);
    if (rc != OK) {
      LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                       "TmTslyObjImp:SetId: associateHandle Failed! Result: %d mpApiObj %p\n",
                       static_cast<int>(rc), static_cast<void*>(mpApiObj));
    } else {
      if (handle == 0) {
        LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Hash value of zero was ssigned to ObjectPath = %s\n",
                         objectPath);
      }
      SetObjHandle(handle);
    }
  }
  GetSequenceNumberFromSM();
}

U32 TmTslyObjImp::GetObjHandle() { return m_nObjHandle; }

void TmTslyObjImp::GetSequenceNumberFromSM() {
  // A process that never opened the shared segment has no sequence numbers to
  // read: asking for each of the 64 masks would only try, and trace, a lock
  // that does not exist 64 times for every object it builds.
  if (shMem == nullptr || gSemap == nullptr) return;
  for (U32 bit = 0; bit < 32; ++bit) {
    const U32 mask = 1u << bit;
    VtDM_UINT32 value = 0;
    if (Vt_getSequenceNumber(m_nObjHandle, &value, mask, 0) == 0)
      m_mapSequenceNumberMask1[mask] = value;
  }
  for (U32 bit = 0; bit < 32; ++bit) {
    const U32 mask = 1u << bit;
    VtDM_UINT32 value = 0;
    if (Vt_getSequenceNumber(m_nObjHandle, &value, 0, mask) == 0)
      m_mapSequenceNumberMask2[mask] = value;
  }
}

TmTslyObj* TmTslyObjImp::GetParent() { return mpParent; }

TmTslyObj* TmTslyObjImp::GetParent(eObjectType objType) {
  for (TmTslyObj* p = mpParent; p != nullptr; p = p->GetParent()) {
    if (p->GetObjType() == objType) return p;
  }
  return nullptr;
}

void TmTslyObjImp::AddRef() { mRefCount.Increment(); }

void TmTslyObjImp::Release() { mRefCount.Decrement(); }

U32 TmTslyObjImp::GetRefCount() { return mRefCount.GetCount(); }

TslyString TmTslyObjImp::GetObjPath() {
  if (mbPathIsId) return msId;
  std::string path = msId.GetString();
  for (TmTslyObj* p = mpParent; p != nullptr; p = p->GetParent()) {
    path.insert(0, "/");
    path.insert(0, p->GetId());
  }
  return TslyString(path);
}

TslyString TmTslyObjImp::GetObjStrId(eObjectType objType) {
  TmTslyObj* ancestor = GetParent(objType);
  return ancestor != nullptr ? TslyString(ancestor->GetId()) : msId;
}

U32 TmTslyObjImp::GetObjTypeHandle(eObjectType objType) {
  TmTslyObj* ancestor = GetParent(objType);
  return ancestor != nullptr ? ancestor->GetObjHandle() : 0;
}

U32 TmTslyObjImp::GetSequenceNumber(U32 mask, U32 maskSet) {
  MapSequenceNumber* set = MaskSet(m_mapSequenceNumberMask1, m_mapSequenceNumberMask2, maskSet);
  if (set == nullptr) return 0;
  return (*set)[mask];  // a kind never read is added as 0
}
