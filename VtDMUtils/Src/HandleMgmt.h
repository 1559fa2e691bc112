// The process-wide map from object handle to object.
//
// A handle is the CRC-32 of the object's path text (zlib crc32 seeded with
// 0xFFFFFFFF), so every process that sees the same hardware computes the same
// handle for the same object; the shared-memory records are keyed by it too.
// Register, look-up, get-kind and remove take ghVtMutex; start-up, shutdown,
// the dumps and AutoCompareHandles do not, and run when no other thread uses
// the map.
#ifndef VTDM_HANDLE_MGMT_H
#define VTDM_HANDLE_MGMT_H

#include "SyncObjects.h"
#include "TslyString.h"
#include "VtDMObjectTypes.h"
#include "VtDMTypes.h"

#include <map>

typedef enum {
  OK = 0,
  INVALID_INDEX = 1,
  NULL_PTR = 2,
  MALLOC_FAILED = 3,
  DUPLICATE_HANDLE = 4,
  MAX_HANDLES = 5,
  HASH_NOT_FOUND = 6,
  TYPE_MISMATCH = 7,
  CLEAR_FAILED = 8,
  TABLE_IS_FULL = 9,
  CREATE_MUTEX_FAILED = 10,
  LOCK_MUTEX_FAILED = 11,
  UNLOCK_MUTEX_FAILED = 12,
} HandleMgmtStatus;

struct handle_info {
  void* handle;  // the object; never owned by the map
  eVtDM_ObjectType objType;
  VtDM_UINT32 hash;
};

typedef std::map<VtDM_UINT32, handle_info> HashMap;

extern HashMap gHashMap;
extern cmutex* ghVtMutex;

// Registers object under the handle of objectPath and writes the handle to *hash.
HandleMgmtStatus associateHandle(eObjectType objType, const char* objectPath, void* object,
                                 VtDM_UINT32* hash);
HandleMgmtStatus associateHandle(eVtDM_ObjectType objType, const char* objectPath, void* object,
                                 VtDM_UINT32* hash, void* reserved);
// The object registered under hash with that kind; HASH_NOT_FOUND (and a null
// *handle) when unknown or of another kind.
HandleMgmtStatus lookupHandle(eVtDM_ObjectType objType, VtDM_UINT32 hash, void** handle);
// The object and its kind, whatever the kind.
HandleMgmtStatus getHandleAndType(eVtDM_ObjectType* objType, VtDM_UINT32 hash, void** handle);
HandleMgmtStatus unassociateHandle(VtDM_UINT32 hash);

void initHandleMgmt();
void cleanupHandleMgmt();
void PrintHashInformations();

eVtDM_ObjectType convertObjectTypeToVtDMObjectType(eObjectType objType);
bool initMutex();
void dllInit_lnx();
// A new heap text of length random characters (the caller frees it); null for 0.
char* getRandString(VtDM_UINT32 length);

// Debugging aid: checks that the code between construction and destruction
// leaves the set of registered handles unchanged, and traces the difference.
class AutoCompareHandles {
 public:
  explicit AutoCompareHandles(const TslyStringA& sFunction);
  virtual ~AutoCompareHandles();
  AutoCompareHandles(const AutoCompareHandles&) = delete;
  AutoCompareHandles& operator=(const AutoCompareHandles&) = delete;

  static void PrintHandleInformations(const HashMap& hashMap);

 private:
  HashMap mHdlsBefore;
  HashMap mHdlsAfter;
  TslyStringA msFunction;
};

#endif
