#include "TmTslyObj.h"

#include "TmTslyObjImp.h"
#include "TslyDebug.h"

#include <cstdint>

namespace {

// The address just past an item, as the memory dump prints it.
unsigned TslyEndOf(const void* item, size_t size) {
  return static_cast<unsigned>(reinterpret_cast<uintptr_t>(item) + size);
}

}  // namespace

TmTslyObj::TmTslyObj(TmTslyObjImp* pObjImp) : mpObjImp(pObjImp) {}

TmTslyObj::~TmTslyObj() {
  delete mpObjImp;
  mpObjImp = nullptr;
}

const char* TmTslyObj::GetId() { return mpObjImp != nullptr ? mpObjImp->GetId() : ""; }

void TmTslyObj::PrintMemory(const char* prefix) {
  TslyString name;
  name.Format("%s::%s", prefix != nullptr ? prefix : "", "TmTslyObj");
  LINENO_LOG.Print("%s at address[%p - 0x%x]\r\n", name.GetString(), static_cast<void*>(this),
                   TslyEndOf(this, sizeof(*this)));
  LINENO_LOG.Print("%s.%s(%p) at address[%p - 0x%x].\r\n", name.GetString(), "mpObjImp",
                   static_cast<void*>(mpObjImp), static_cast<void*>(&mpObjImp),
                   TslyEndOf(&mpObjImp, sizeof(mpObjImp)));
  if (mpObjImp != nullptr) mpObjImp->PrintMemory(name.GetString());
}

eObjectType TmTslyObj::GetObjType() {
  return mpObjImp != nullptr ? mpObjImp->GetObjType() : kTypeUnknown;
}

ErrorStatus TmTslyObj::refresh(U32 uFlags) {
  return mpObjImp != nullptr ? mpObjImp->refresh(uFlags) : eObjectNotThere;
}

void TmTslyObj::GetSequenceNumberFromSM() {
  if (mpObjImp != nullptr) mpObjImp->GetSequenceNumberFromSM();
}

void TmTslyObj::SetSequenceNumber(U32 mask, U32 maskSet, U32 value) {
  if (mpObjImp != nullptr) mpObjImp->SetSequenceNumber(mask, maskSet, value);
}

void TmTslyObj::SetObjHandle(U32 handle) {
  if (mpObjImp != nullptr) mpObjImp->SetObjHandle(handle);
}

void TmTslyObj::SetId(TslyString sId) {
  if (mpObjImp != nullptr) mpObjImp->SetId(sId);
}

void TmTslyObj::SetParent(TmTslyObj* pParent) {
  if (mpObjImp != nullptr) mpObjImp->SetParent(pParent);
}

TmTslyObj* TmTslyObj::GetParent() {
  return mpObjImp != nullptr ? mpObjImp->GetParent() : nullptr;
}

TmTslyObj* TmTslyObj::GetParent(eObjectType objType) {
  return mpObjImp != nullptr ? mpObjImp->GetParent(objType) : nullptr;
}

void TmTslyObj::AddRef() {
  if (mpObjImp != nullptr) mpObjImp->AddRef();
}

void TmTslyObj::Release() {
  if (mpObjImp != nullptr) mpObjImp->Release();
}

U32 TmTslyObj::GetRefCount() { return mpObjImp != nullptr ? mpObjImp->GetRefCount() : 0; }

U32 TmTslyObj::GetObjHandle() { return mpObjImp != nullptr ? mpObjImp->GetObjHandle() : 0; }

TslyString TmTslyObj::GetObjPath() {
  return mpObjImp != nullptr ? mpObjImp->GetObjPath() : TslyString();
}

TslyString TmTslyObj::GetObjStrId(eObjectType objType) {
  return mpObjImp != nullptr ? mpObjImp->GetObjStrId(objType) : TslyString();
}

U32 TmTslyObj::GetObjTypeHandle(eObjectType objType) {
  return mpObjImp != nullptr ? mpObjImp->GetObjTypeHandle(objType) : 0;
}

U32 TmTslyObj::GetSequenceNumber(U32 mask, U32 maskSet) {
  return mpObjImp != nullptr ? mpObjImp->GetSequenceNumber(mask, maskSet) : 0;
}
