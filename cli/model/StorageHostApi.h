// The host API reads shared by the storage objects: a child-handle list
// (a counting call, then the filling call) and a record list for handles
// (zeroed records of version 1, one per handle). Failures are traced.
#ifndef VTDM_CLI_MODEL_STORAGE_HOST_API_H
#define VTDM_CLI_MODEL_STORAGE_HOST_API_H

#include <cstring>
#include <memory>
#include <vector>

#include "CliDebugLog.h"
#include "HostApi.h"

namespace storage_api {

// A failed read's trace: `what` is either the whole line, with the status
// written "%lu" or "%d", or the name of the read, which gets the common
// ending.
inline void TraceStatus(const char* what, GAM_STATUS rc) {
  if (what == nullptr) return;
  if (strchr(what, '%') == nullptr)
    TslyDebugPelorCli::Print(kCliLogDebug, "%s failed with status %d\r\n", what, static_cast<int>(rc));
  else if (strstr(what, "%lu") != nullptr)
    TslyDebugPelorCli::Print(kCliLogDebug, what, static_cast<unsigned long>(static_cast<uint32_t>(rc)));
  else
    TslyDebugPelorCli::Print(kCliLogDebug, what, static_cast<int>(rc));
}

// The handles below a parent: an empty list answers GAM_STATUS_FAILED
// (traced with `none` when given).
template <class List>
GAM_STATUS ListHandles(List list, uint32_t parent, std::vector<uint32_t>& out, const char* what,
                       const char* none = nullptr) {
  out.clear();
  uint32_t count = 0;
  GAM_STATUS rc = list(parent, &count, nullptr);
  if (rc == 0 && count == 0) {
    if (none != nullptr) TslyDebugPelorCli::Print(kCliLogDebug, "%s", none);
    rc = GAM_STATUS_FAILED;
  }
  if (rc == 0) {
    std::vector<uint32_t> handles(count, 0);
    uint32_t filled = count;
    rc = list(parent, &filled, handles.data());
    if (rc == 0) {
      handles.resize(filled < count ? filled : count);
      out.swap(handles);
    }
  }
  if (rc != 0) TraceStatus(what, rc);
  return rc;
}

// The records of the handles, one per handle, each zeroed with Version 1.
template <class R, class Read>
GAM_STATUS ReadRecords(Read read, uint32_t hostId, const std::vector<uint32_t>& handles, std::vector<R>& out,
                       const char* what) {
  out.clear();
  if (handles.empty()) return GAM_STATUS_FAILED;
  std::unique_ptr<R[]> records(new R[handles.size()]);
  std::vector<R*> pointers(handles.size());
  for (size_t i = 0; i < handles.size(); ++i) {
    memset(&records[i], 0, sizeof(R));
    records[i].Version = 1;
    pointers[i] = &records[i];
  }
  std::vector<uint32_t> ids = handles;
  const GAM_STATUS rc = read(hostId, static_cast<uint32_t>(ids.size()), ids.data(), pointers.data());
  if (rc != 0) {
    TraceStatus(what, rc);
    return rc;
  }
  out.assign(records.get(), records.get() + handles.size());
  return rc;
}

// A counted list of one object: the number first, then that many records.
template <class R, class Read>
GAM_STATUS Counted(Read read, uint32_t handle, std::vector<R>& out) {
  out.clear();
  uint32_t count = 0;
  GAM_STATUS rc = read(handle, &count, nullptr);
  if (rc != 0) return rc;
  if (count == 0) return GAM_STATUS_FAILED;
  std::unique_ptr<R[]> records(new R[count]);
  std::vector<R*> pointers(count);
  for (uint32_t i = 0; i < count; ++i) {
    memset(&records[i], 0, sizeof(R));
    records[i].Version = 1;
    pointers[i] = &records[i];
  }
  uint32_t filled = count;
  rc = read(handle, &filled, pointers.data());
  if (rc != 0) return rc;
  out.assign(records.get(), records.get() + (filled < count ? filled : count));
  return 0;
}

// One record of one handle.
template <class R, class Read>
GAM_STATUS ReadRecord(Read read, uint32_t hostId, uint32_t handle, R& out, const char* what) {
  std::vector<R> records;
  const GAM_STATUS rc = ReadRecords<R>(read, hostId, std::vector<uint32_t>{handle}, records, what);
  if (rc == 0) out = records[0];
  return rc;
}

// A text of a fixed byte field that need not be terminated.
template <size_t N>
TslyStringT<char> FieldText(const char (&field)[N]) {
  return TslyStringT<char>(std::string(field, strnlen(field, N)));
}

// The host ID of the host above an object; 0 without one.
inline uint32_t HostIdOf(const DataObjectImp& imp) {
  DataObject* host = imp.GetParentHost();
  return host == nullptr ? 0 : host->GetHandle();
}

}  // namespace storage_api

#endif
