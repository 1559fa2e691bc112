// The records the object model keeps of the devices between refreshes.
#include "TmKeptReads.h"

#include "DriverSeam.h"
#include "ProgramRunner.h"
#include "VtmapiApi.h"
#include "VtmapiStatistics.h"
#include "VtmapiTslyTypes.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace {

enum class Record { kLinkStatusEx, kPhyNic, kTslyNicInfoEx };

// When a record was read: it is current while neither has moved since.
struct Stamp {
  unsigned long operation;
  uint64_t changes;
  bool operator==(const Stamp& o) const { return operation == o.operation && changes == o.changes; }
};

Stamp Now() { return Stamp{vtdm::KeptAnswersOperation(), vtdm::DeviceChangeCount()}; }

struct Kept {
  Stamp stamp;
  U32 status;
  std::string bytes;  // the record as the read left it
};

using Key = std::tuple<U32, Record, U32>;  // handle, record, version

std::mutex g_lock;
std::map<Key, Kept> g_kept;

// The record of the handle in the version *record asks for, and the read's
// status: the kept ones while they are current, else read and kept. A
// refusal is kept as well: a NIC the driver does not serve, a driver not
// loaded, stays so until something changes.
template <class T, class Read>
U32 Answer(U32 handle, Record kind, T* record, Read read) {
  if (record == nullptr) return read(handle, record);
  const Key key{handle, kind, record->version};
  const Stamp before = Now();
  {
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = g_kept.find(key);
    if (it != g_kept.end() && it->second.stamp == before && it->second.bytes.size() == sizeof *record) {
      memcpy(record, it->second.bytes.data(), sizeof *record);
      return it->second.status;
    }
  }
  const U32 rc = read(handle, record);
  // A read during which something changed is not kept: it may hold either.
  if (Now() == before) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_kept[key] = Kept{before, rc, std::string(reinterpret_cast<const char*>(record), sizeof *record)};
  }
  return rc;
}

}  // namespace

namespace TmKeptReads {

U32 RetrieveLinkStatusEx(U32 handle, Vt_LINK_STATUS_EX* record) {
  return Answer(handle, Record::kLinkStatusEx, record, VtmapiRetrieveLinkStatusEx);
}

U32 GetPhyNic(U32 handle, Vt_ADAPTER_INFO_EX* record) {
  return Answer(handle, Record::kPhyNic, record, VtmapiGetPhyNic);
}

U32 GetTSLYNicInfoEx(U32 handle, Vt_TSLY_ADAPTER_INFO_EX* record) {
  return Answer(handle, Record::kTslyNicInfoEx, record, VtmapiGetTSLYNicInfoEx);
}

void ForgetAll() {
  std::lock_guard<std::mutex> hold(g_lock);
  g_kept.clear();
}

}  // namespace TmKeptReads
