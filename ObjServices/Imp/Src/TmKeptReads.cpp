// The records the object model keeps of the devices between refreshes.
#include "TmKeptReads.h"

#include "TmAdvParams.h"

#include "DriverSeam.h"
#include "ProgramRunner.h"
#include "VtmapiApi.h"
#include "VtmapiService.h"
#include "VtmapiStatistics.h"
#include "VtmapiTslyTypes.h"

#include <algorithm>
#include <cstring>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace {

enum class Record { kLinkStatusEx, kPhyNic, kTslyNicInfoEx, kDriverLoaded };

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
  // The name of the handle's interface, asked at the first check of a kept
  // link status and good for as long as the record (empty: not asked yet).
  std::string interfaceName;
};

using Key = std::tuple<U32, Record, U32>;  // handle, record, version

std::mutex g_lock;
std::map<Key, Kept> g_kept;

// Whether the kept record still tells the interface's link as it is: the
// link comes and goes without a request of ours (a cable, the partner), so
// a kept link status is checked against the interface's running flag, one
// request instead of the whole record.
// The interface's name is the library's own name of the handle, which only
// a change or a refresh renews, like the record itself: it is asked once per
// kept record (*interfaceName), not at each check.
bool SameLink(U32 handle, const Vt_LINK_STATUS_EX& kept, std::string* interfaceName) {
  if (interfaceName->empty()) {
    char asked[IFNAMSIZ + 1] = {};
    if (VtmapiGetServiceName(handle, asked, sizeof asked) != 0 || asked[0] == '\0') return false;
    *interfaceName = asked;
  }
  char name[IFNAMSIZ + 1] = {};
  memcpy(name, interfaceName->data(), std::min(interfaceName->size(), sizeof name - 1));
  vtdm::DriverHandle sock = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
  if (!sock) return false;
  ifreq r;
  memset(&r, 0, sizeof r);
  memcpy(r.ifr_name, name, strnlen(name, IFNAMSIZ - 1));
  if (vtdm::GetDriver().Ioctl(sock.Get(), SIOCGIFFLAGS, &r) != 0) return false;
  const bool running = (r.ifr_flags & IFF_UP) && (r.ifr_flags & IFF_RUNNING);
  return running == (kept.link_status.link_status == 1);
}

bool StillTrue(U32, const void*, std::string*) { return true; }
bool StillTrue(U32 handle, const Vt_LINK_STATUS_EX* kept, std::string* interfaceName) {
  return SameLink(handle, *kept, interfaceName);
}

// The record of the handle in the version *record asks for, and the read's
// status: the kept ones while they are current, else read and kept. A
// refusal is kept as well: a NIC the driver does not serve, a driver not
// loaded, stays so until something changes.
template <class T, class Read>
U32 Answer(U32 handle, Record kind, T* record, Read read) {
  if (record == nullptr) return read(handle, record);
  const Key key{handle, kind, record->version};
  const Stamp before = Now();
  bool found = false;
  T kept;
  U32 status = 0;
  std::string interfaceName;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = g_kept.find(key);
    if (it != g_kept.end() && it->second.stamp == before && it->second.bytes.size() == sizeof kept) {
      memcpy(&kept, it->second.bytes.data(), sizeof kept);
      status = it->second.status;
      interfaceName = it->second.interfaceName;
      found = true;
    }
  }
  if (found && status == 0) {
    const bool asked = interfaceName.empty();
    const bool same = StillTrue(handle, &kept, &interfaceName);
    if (asked && !interfaceName.empty()) {
      // Kept with the record only while the record is still the one kept.
      std::lock_guard<std::mutex> hold(g_lock);
      auto it = g_kept.find(key);
      if (it != g_kept.end() && it->second.stamp == before && Now() == before)
        it->second.interfaceName = interfaceName;
    }
    if (same) {
      *record = kept;
      return status;
    }
  } else if (found) {
    *record = kept;
    return status;
  }
  const U32 rc = read(handle, record);
  // A read during which something changed is not kept: it may hold either.
  if (Now() == before) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_kept[key] =
        Kept{before, rc, std::string(reinterpret_cast<const char*>(record), sizeof *record), std::string()};
  }
  return rc;
}

// A handle's advanced parameters as one read left them.
struct KeptParams {
  Stamp stamp;
  ErrorStatus status;
  std::vector<ADVANCED_PARAM_INFO> params;
  std::vector<Vt_ENUM_ADVANCED_PARAM_INFO> enums;
};

std::map<U32, KeptParams> g_keptParams;  // by handle, under g_lock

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

bool DriverLoaded(U32 handle, U32 version) {
  const Key key{handle, Record::kDriverLoaded, version};
  const Stamp before = Now();
  {
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = g_kept.find(key);
    if (it != g_kept.end() && it->second.stamp == before && it->second.bytes.size() == 1)
      return it->second.status == 0 && it->second.bytes[0] != 0;
  }
  Vt_LINK_STATUS_EX link;
  memset(&link, 0, sizeof link);
  link.version = version;
  const U32 rc = VtmapiRetrieveLinkStatusEx(handle, &link);
  const bool loaded = rc == 0 && link.driver_loaded != 0;
  // A read during which something changed is not kept: it may hold either.
  if (Now() == before) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_kept[key] = Kept{before, rc, std::string(1, loaded ? '\1' : '\0'), std::string()};
  }
  return loaded;
}

ErrorStatus GetAdvancedParams(U32 handle, std::vector<ADVANCED_PARAM_INFO>& params,
                              std::vector<Vt_ENUM_ADVANCED_PARAM_INFO>& enums) {
  const Stamp before = Now();
  {
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = g_keptParams.find(handle);
    if (it != g_keptParams.end() && it->second.stamp == before) {
      params = it->second.params;
      enums = it->second.enums;
      return it->second.status;
    }
  }
  const ErrorStatus rc = ::GetAdvancedParams(handle, params, enums);
  // A read during which something changed is not kept: it may hold either.
  if (Now() == before) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_keptParams[handle] = KeptParams{before, rc, params, enums};
  }
  return rc;
}

void ForgetAll() {
  std::lock_guard<std::mutex> hold(g_lock);
  g_kept.clear();
  g_keptParams.clear();
}

}  // namespace TmKeptReads
