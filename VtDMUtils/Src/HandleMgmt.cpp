#include "HandleMgmt.h"

#include "TslyDebug.h"

#include <cstdlib>
#include <cstring>
#include <zlib.h>

HashMap gHashMap;
cmutex* ghVtMutex = nullptr;

namespace {
VtDM_UINT32 HandleOfPath(const char* objectPath) {
  const char* path = objectPath != nullptr ? objectPath : "";
  return static_cast<VtDM_UINT32>(
      crc32(0xFFFFFFFFUL, reinterpret_cast<const Bytef*>(path), static_cast<uInt>(strlen(path))));
}

// Takes the map's lock: CREATE_MUTEX_FAILED, LOCK_MUTEX_FAILED or OK.
HandleMgmtStatus LockMap() {
  if (ghVtMutex == nullptr) return CREATE_MUTEX_FAILED;
  return cmutex_lock(ghVtMutex, INFINITE) ? OK : LOCK_MUTEX_FAILED;
}

bool UnlockMap() { return cmutex_unlock(ghVtMutex); }

void DumpMap(const HashMap& hashMap, const char* prefix) {
  LINENO_LOG.Print(TSLY_DBG_INFORMATION, "*****Begin dump of HandlesMap*****\n");
  LINENO_LOG.Print(TSLY_DBG_INFORMATION, "%sTotal Handles Count = %u\n", prefix,
                   static_cast<unsigned>(hashMap.size()));
  for (const auto& entry : hashMap)
    LINENO_LOG.Print(TSLY_DBG_INFORMATION, "%sHash = %u, \t Object Type = %d\n", prefix,
                     entry.second.hash, static_cast<int>(entry.second.objType));
  LINENO_LOG.Print(TSLY_DBG_INFORMATION, "*****End dump of HandlesMap*****\n");
}
}  // namespace

eVtDM_ObjectType convertObjectTypeToVtDMObjectType(eObjectType objType) {
  return static_cast<eVtDM_ObjectType>(objType);
}

HandleMgmtStatus associateHandle(eObjectType objType, const char* objectPath, void* object,
                                 VtDM_UINT32* hash) {
  return associateHandle(convertObjectTypeToVtDMObjectType(objType), objectPath, object, hash,
                         nullptr);
}

HandleMgmtStatus associateHandle(eVtDM_ObjectType objType, const char* objectPath, void* object,
                                 VtDM_UINT32* hash, void* /*reserved*/) {
  if (object == nullptr) {
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "associateHandle() - Object Pointer is NULL\n");
    return NULL_PTR;
  }
  HandleMgmtStatus rc = LockMap();
  if (rc != OK) return rc;
  VtDM_UINT32 handle = HandleOfPath(objectPath);
  const char* path = objectPath != nullptr ? objectPath : "";
  if (gHashMap.count(handle) != 0) {
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                     "associateHandle(): - **DUPLICATE HANDLE** object address = %p - Computed "
                     "Hash: %u objectType = %d objectPath = %s\n",
                     object, handle, static_cast<int>(objType), path);
    if (!UnlockMap())
      LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                       "associateHandle(): - **DUPLICATE HANDLE** UNLOCK_MUTEX_FAILED object "
                       "address = %p - Computed Hash: %u objectType = %d objectPath = %s\n",
                       object, handle, static_cast<int>(objType), path);
    return DUPLICATE_HANDLE;
  }
  if (hash != nullptr) *hash = handle;
  gHashMap[handle] = handle_info{object, objType, handle};
  return UnlockMap() ? OK : UNLOCK_MUTEX_FAILED;
}

HandleMgmtStatus lookupHandle(eVtDM_ObjectType objType, VtDM_UINT32 hash, void** handle) {
  HandleMgmtStatus rc = LockMap();
  if (rc != OK) return rc;
  void* object = nullptr;
  HashMap::const_iterator it = gHashMap.find(hash);
  if (it == gHashMap.end()) {
    LINENO_LOG.Print(TSLY_DBG_DEBUG, "lookupHandle(): - **HASH_NOT_FOUND** Hash: %u \n", hash);
    rc = HASH_NOT_FOUND;
  } else if (it->second.objType != objType) {
    rc = HASH_NOT_FOUND;
  } else {
    object = it->second.handle;
  }
  if (handle != nullptr) *handle = object;
  if (!UnlockMap()) return UNLOCK_MUTEX_FAILED;
  if (rc == OK)
    LINENO_LOG.Print(TSLY_DBG_INFORMATION,
                     "lookupHandle(): Success - object address = %p - Computed Hash: %u "
                     "objectType = %d.\n",
                     object, hash, static_cast<int>(objType));
  else
    LINENO_LOG.Print(TSLY_DBG_DEBUG, "lookupHandle(): **HASH_NOT_FOUND** - Hash: %u objectType = %d\n",
                     hash, static_cast<int>(objType));
  return rc;
}

HandleMgmtStatus getHandleAndType(eVtDM_ObjectType* objType, VtDM_UINT32 hash, void** handle) {
  HandleMgmtStatus rc = LockMap();
  if (rc != OK) return rc;
  HashMap::const_iterator it = gHashMap.find(hash);
  if (it == gHashMap.end()) {
    LINENO_LOG.Print(TSLY_DBG_DEBUG, "getHandleAndType(): - **HASH_NOT_FOUND** Hash: %u objType %d\n",
                     hash, objType != nullptr ? static_cast<int>(*objType) : 0);
    rc = HASH_NOT_FOUND;
  } else {
    if (objType != nullptr) *objType = it->second.objType;
    if (handle != nullptr) *handle = it->second.handle;
  }
  if (!UnlockMap()) return UNLOCK_MUTEX_FAILED;
  return rc;
}

HandleMgmtStatus unassociateHandle(VtDM_UINT32 hash) {
  HandleMgmtStatus rc = LockMap();
  if (rc != OK) return rc;
  if (gHashMap.erase(hash) == 0) {
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "unassociateHandle(): - **HASH_NOT_FOUND** Hash: %u \n",
                     hash);
    rc = HASH_NOT_FOUND;
  }
  if (!UnlockMap()) return UNLOCK_MUTEX_FAILED;
  return rc;
}

bool initMutex() {
  if (ghVtMutex != nullptr) return true;
  ghVtMutex = new_cmutex();
  if (ghVtMutex == nullptr) {
    LINENO_LOG.Print(TSLY_DBG_DEBUG, "initMutex(): CreateMutex ghVtMutex failed\n");
    return false;
  }
  return true;
}

void dllInit_lnx() { TslyDebug::Initialize(); }

void initHandleMgmt() {
  initMutex();
  gHashMap.clear();
  dllInit_lnx();
}

void cleanupHandleMgmt() {
  if (!gHashMap.empty()) {
    LINENO_LOG.Print(TSLY_DBG_DEBUG, "cleanupHandleMgmt(): HashMap is non-Empty\n");
    AutoCompareHandles::PrintHandleInformations(gHashMap);
  }
  gHashMap.clear();
  delete_cmutex(ghVtMutex);
  ghVtMutex = nullptr;
}

void PrintHashInformations() { DumpMap(gHashMap, "PrintHandleInformations(): "); }

char* getRandString(VtDM_UINT32 length) {
  static const char kChars[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789,.-#'?!";
  if (length == 0) return nullptr;
  char* text = static_cast<char*>(malloc(static_cast<size_t>(length) + 1));
  if (text == nullptr) return nullptr;
  for (VtDM_UINT32 i = 0; i < length; ++i) text[i] = kChars[rand() % 69];
  text[length] = '\0';
  return text;
}

AutoCompareHandles::AutoCompareHandles(const TslyStringA& sFunction)
    : mHdlsBefore(gHashMap), msFunction(sFunction) {
  PrintHandleInformations(mHdlsBefore);
}

AutoCompareHandles::~AutoCompareHandles() {
  mHdlsAfter = gHashMap;
  PrintHandleInformations(mHdlsAfter);
  if (mHdlsBefore.size() != mHdlsAfter.size()) {
    LINENO_LOG.Print(TSLY_DBG_DEBUG,
                     "AutoCompareHandles(): Number of handles don't match: Before %u, After %u\n",
                     static_cast<unsigned>(mHdlsBefore.size()),
                     static_cast<unsigned>(mHdlsAfter.size()));
    return;
  }
  for (const auto& entry : mHdlsBefore) {
    if (mHdlsAfter.count(entry.first) == 0) {
      LINENO_LOG.Print(TSLY_DBG_DEBUG, "AutoCompareHandles(): Lost Hash: %u\n", entry.first);
      return;
    }
  }
  for (const auto& entry : mHdlsAfter) {
    if (mHdlsBefore.count(entry.first) == 0) {
      LINENO_LOG.Print(TSLY_DBG_DEBUG, "AutoCompareHandles(): New Hash: %u\n", entry.first);
      return;
    }
  }
  LINENO_LOG.Print(TSLY_DBG_INFORMATION, "%s : AutoCompareHandles(): Handles match!\n",
                   msFunction.GetString());
}

void AutoCompareHandles::PrintHandleInformations(const HashMap& hashMap) {
  DumpMap(hashMap, "AutoCompareHandles::PrintHandleInformations(): ");
}
