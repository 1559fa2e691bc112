// Helpers for the shared-memory segment tests.
#ifndef VTDM_TEST_SHARED_MEM_UTIL_H
#define VTDM_TEST_SHARED_MEM_UTIL_H

#include "VtSharedMem.h"

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vtdm_test {

inline bool SegmentExists() {
  int fd = shm_open(VtSMSegmentName().c_str(), O_RDONLY, 0);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// A value of the mapped segment at a byte offset.
template <typename T>
T At(size_t offset) {
  T v;
  memcpy(&v, static_cast<unsigned char*>(shMem) + offset, sizeof v);
  return v;
}

// Offsets of the sections' first records in the fixed layout.
constexpr size_t kGlobalRecords = 208;
constexpr size_t kClientRecords = 27263256;
constexpr size_t kEventRecords = 27264608;

inline Vt_GLOBAL_DATA* GlobalRecord(size_t i) {
  return reinterpret_cast<Vt_GLOBAL_DATA*>(static_cast<unsigned char*>(shMem) + kGlobalRecords) + i;
}
inline Vt_CLIENT_DATA* ClientRecord(size_t i) {
  return reinterpret_cast<Vt_CLIENT_DATA*>(static_cast<unsigned char*>(shMem) + kClientRecords) + i;
}

// Drains up to room events of a process: (handle, kind) pairs, and how many are left.
inline std::vector<std::pair<VtDM_UINT32, VtDM_UINT32>> Drain(VtDM_UINT64 pid, VtDM_UINT32 room,
                                                              VtDM_UINT32* left = nullptr,
                                                              VtDM_Status* status = nullptr) {
  std::vector<VtDM_EVENT_DATA> records(room ? room : 1);
  std::vector<VtDM_EVENT_DATA*> pointers;
  for (auto& r : records) pointers.push_back(&r);
  VtDM_UINT32 remaining = 0;
  VtDM_Status rc = Vt_getEvents(0, pid, pointers.data(), room, &remaining);
  if (status) *status = rc;
  if (left) *left = remaining;
  std::vector<std::pair<VtDM_UINT32, VtDM_UINT32>> out;
  if (rc != VtDM_eOk) return out;
  for (VtDM_UINT32 i = 0; i < room && records[i].version == 1; ++i)
    out.emplace_back(records[i].handle, records[i].uType);
  return out;
}

}  // namespace vtdm_test

#endif
