// The interface base of every object of the object model.
//
// Callers hold interface objects; each owns its implementation object
// (mpObjImp, created by the concrete interface constructor and deleted by this
// destructor) and forwards every operation to it. Without an implementation
// object an operation answers a fixed value (given per operation below).
#ifndef VTDM_TM_TSLY_OBJ_H
#define VTDM_TM_TSLY_OBJ_H

#include "ErrorStatus.h"
#include "TmObjPtrs.h"
#include "TmTypes.h"
#include "TslyString.h"
#include "VtDMObjectTypes.h"

class TmTslyObjImp;

class TmTslyObj {
 public:
  TmTslyObj(const TmTslyObj&) = delete;
  TmTslyObj& operator=(const TmTslyObj&) = delete;

  // Virtual operations, in this order.
  virtual const char* GetId();                                      // ""
  virtual void PrintMemory(const char* prefix);
  virtual eObjectType GetObjType();                                 // kTypeUnknown
  virtual ErrorStatus refresh(U32 uFlags);                          // eObjectNotThere
  virtual void GetSequenceNumberFromSM();
  virtual void SetSequenceNumber(U32 mask, U32 maskSet, U32 value);
  virtual ~TmTslyObj();
  virtual void SetObjHandle(U32 handle);
  virtual void SetId(TslyString sId);

  void SetParent(TmTslyObj* pParent);
  TmTslyObj* GetParent();                                           // null
  TmTslyObj* GetParent(eObjectType objType);                        // null
  void AddRef();
  void Release();
  U32 GetRefCount();                                                // 0
  U32 GetObjHandle();                                               // 0
  TslyString GetObjPath();                                          // ""
  TslyString GetObjStrId(eObjectType objType);                      // ""
  U32 GetObjTypeHandle(eObjectType objType);                        // 0
  U32 GetSequenceNumber(U32 mask, U32 maskSet);                     // 0

  TmTslyObjImp* impObj() { return mpObjImp; }
  const TmTslyObjImp* constImpObj() const { return mpObjImp; }

 protected:
  // Takes ownership of the implementation object.
  explicit TmTslyObj(TmTslyObjImp* pObjImp);

  TmTslyObjImp* mpObjImp;

  friend struct TmObjTestPeer;
};

#endif
