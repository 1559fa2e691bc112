// The implementation base of every object of the object model.
//
// An object is a pair: the interface object (TmTslyObj) that callers hold and
// the implementation object (a TmTslyObjImp) that keeps the data. The
// implementation knows its owner (mpApiObj) and its parent's interface object;
// the path of ids from the root down gives the object's handle, under which
// SetId registers the interface object in the process-wide handle map.
//
// Handles: the handle map stores the interface object as a void* made from
// its TmTslyObj*; resolve it with static_cast<TmX*>(static_cast<TmTslyObj*>(p)).
#ifndef VTDM_TM_TSLY_OBJ_IMP_H
#define VTDM_TM_TSLY_OBJ_IMP_H

#include "ErrorStatus.h"
#include "TmTypes.h"
#include "TslyCounter.h"
#include "TslyString.h"
#include "VtDMObjectTypes.h"

#include <map>

class TmTslyObj;

// Cached shared sequence numbers of one mask set, keyed by the one-bit mask.
typedef std::map<U32, U32> MapSequenceNumber;

class TmTslyObjImp {
 public:
  // The longest path that registers (the registration buffer holds 4,096 bytes).
  static constexpr int kMaxObjPath = 4095;

  TmTslyObjImp(TmTslyObj* pApiObj, eObjectType objType);
  TmTslyObjImp(const TmTslyObjImp&) = delete;
  TmTslyObjImp& operator=(const TmTslyObjImp&) = delete;

  // Virtual operations, in this order (implementation classes extend the list).
  virtual ~TmTslyObjImp();
  // The base does nothing and answers eFailed.
  virtual ErrorStatus refresh(U32 uFlags);
  virtual void SetParent(TmTslyObj* pParent);
  virtual void PrintMemory(const char* prefix);
  // Valid while the object lives and its id is not set again.
  virtual const char* GetId();
  virtual eObjectType GetObjType();
  virtual void SetSequenceNumber(U32 mask, U32 maskSet, U32 value);
  virtual void SetObjHandle(U32 handle);
  // Sets the id, registers the object under the handle of its path and reads
  // its shared sequence numbers.
  virtual void SetId(TslyString sId);
  virtual U32 GetObjHandle();
  virtual void GetSequenceNumberFromSM();

  TmTslyObj* GetParent();
  // The nearest ancestor of that kind (never the object itself), or null.
  TmTslyObj* GetParent(eObjectType objType);
  void AddRef();
  void Release();
  U32 GetRefCount();
  // The path the object's handle was registered under: the ids from the root
  // down joined by "/", rebuilt from the live tree; the id alone for an
  // object that registers before it has a parent (mbPathIsId).
  TslyString GetObjPath();
  // The id of the nearest ancestor of that kind; the object's own id when none.
  TslyString GetObjStrId(eObjectType objType);
  // The handle of the nearest ancestor of that kind, or 0.
  U32 GetObjTypeHandle(eObjectType objType);
  // Mask set 1 or 2; a key not yet cached is added with 0. Other sets give 0.
  U32 GetSequenceNumber(U32 mask, U32 maskSet);

 protected:
  U32 m_nObjHandle;
  TmTslyObj* mpApiObj;
  TmTslyObj* mpParent;
  TslyCounter mRefCount;
  TslyString msId;
  eObjectType mObjectType;
  U32 m_nSequenceNumber;
  MapSequenceNumber m_mapSequenceNumberMask1;
  MapSequenceNumber m_mapSequenceNumberMask2;
  // Set by a class whose handle is registered under its id alone, before its
  // parent is known (an iSCSI LUN): its path stays that id.
  bool mbPathIsId = false;
};

#endif
