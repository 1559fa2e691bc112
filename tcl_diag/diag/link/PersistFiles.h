// Per-adapter files that outlive the process: the advanced-parameter file
// "advParam" (last known value of every advanced parameter read or set) and
// the DCBX file "dcbxParam" (the administrator's DCBX configuration).
//
// Layout under the root: /opt/Veltrin_Corporation/vtmapilnx/<permanent MAC>/
// (12 upper-case hex digits), every folder created with mode 0700.
// "advParam" holds "key=value" lines in the order keys were first recorded,
// one line per key; it is replaced atomically on every change.
#ifndef VTDM_LINK_PERSIST_FILES_H
#define VTDM_LINK_PERSIST_FILES_H

#include "DcbxTypes.h"

#include <cstddef>
#include <cstdint>

struct _ADAPTER_INFO;

extern const char* const OptTslyDir;             // "/opt/Veltrin_Corporation"
extern const char* const OptTslyVtmapilnxDir;    // "/opt/Veltrin_Corporation/vtmapilnx"
extern const char* const AdvParamPersistFile;    // "advParam"
extern const char* const DcbxParamPersistFile;   // "dcbxParam"

// Size of the path buffers of this module.
constexpr size_t kPersistPathSize = 256;

// Keys restored at library start, in order, each list ended by nullptr:
// Zr4 adapters (13 keys) and every other supported adapter (10 keys).
extern const char* const Zr4AdvParamKeyList[14];
extern const char* const Zr3AdvParamKeyList[11];

// Keys of the DCBX file: ids 1 to 65 with their texts, ended by {66, nullptr}.
struct DcbxCfgKey {
  uint32_t id;
  const char* key;
};
extern const DcbxCfgKey dcbxCfgKeyList[66];
// The 32-bit word of DCBX_ADMIN_CFG that a key id (1 to 65) stands for.
uint32_t DcbxCfgKeyWord(uint32_t id);

// 1 when the directory (a platform path, resolved under the root) can be
// opened, else 0.
int FindDir(const char* dir);

// Creates the install, library and adapter folders when missing and puts
// the full platform path of the file into path (kPersistPathSize bytes).
// 0, or -1 when a folder cannot be created.
int PrepareFileToOpen(const _ADAPTER_INFO* adapter, const char* file, char* path);

// Holds, for its scope, the lock of one adapter's advanced parameters that
// every process of the host takes: each read or write of a parameter together
// with its record in "advParam", and the restore at library start, run under
// it, so a restore never reads the file before a write that has already
// changed the device has recorded it. The lock is the adapter folder's flock
// (made 0700 by this user): the kernel gives it back when its holder ends. It
// is not recursive: code under it calls the unlocked dispatchers.
class AdvParamLock {
 public:
  explicit AdvParamLock(const _ADAPTER_INFO* adapter);
  ~AdvParamLock();
  AdvParamLock(const AdvParamLock&) = delete;
  AdvParamLock& operator=(const AdvParamLock&) = delete;
  // False when the folder could not be made or locked (the work goes on unlocked).
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Records a value: 0 recorded, -1 failed.
int SetAdvKeyInPersistentFile(const _ADAPTER_INFO* adapter, const char* key, const char* value);

// The recorded value of a key copied into value (valueSize bytes, the copy
// bounded and terminated): 0 found, 1 absent or file unreachable, -1 read
// failure.
int ReadAdvKeyInPersistentFile(const _ADAPTER_INFO* adapter, const char* key, char* value,
                               size_t valueSize);

// What the parameter getters ask first: always 1 (not recorded), touches nothing.
int GetAdvKeyInPersistentFile(const _ADAPTER_INFO* adapter, const char* key, char* value);

// The DCBX file: 65 "key=value" lines; 0 written / parsed, -1 failed.
int SetDcbxCfgInfoToPersistentFile(const _ADAPTER_INFO* adapter, const DCBX_ADMIN_CFG* cfg);
int GetDcbxCfgInfoFromPersistentFile(const _ADAPTER_INFO* adapter, DCBX_ADMIN_CFG* cfg);

#endif
