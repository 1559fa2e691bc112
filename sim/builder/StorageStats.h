// The counters of a host's storage functions (and of its boot sessions) that
// iscsistat and fcoestat lines of its description may give, and the value a
// line gives one of them.
#ifndef VTDM_SIM_BUILDER_STORAGE_STATS_H
#define VTDM_SIM_BUILDER_STORAGE_STATS_H

#include "HostDesc.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vtdm {
namespace simhost {

// The iSCSI offload driver's counters of one SCSI host, a debugfs file each.
const std::vector<std::string>& IscsiCounterNames();
// The counters of one iSCSI session as iscsiadm prints them ("iSCSI SNMP").
const std::vector<std::string>& IscsiSessionCounterNames();
// The statistics the kernel keeps per FC host, a file each in its
// "statistics" folder.
const std::vector<std::string>& FcHostStatNames();
// The FCoE driver's per-host counters, a "<name>: <value>" line each of the
// SCSI host's "stats" file.
const std::vector<std::string>& FcDriverCounterNames();

// The value the description's stat lines of that kind give the counter of
// the port <ifname>'s function, else the fallback.
uint64_t GivenStat(const HostDesc& d, StatOf of, const std::string& ifname, const std::string& name,
                   uint64_t fallback);

}  // namespace simhost
}  // namespace vtdm

#endif
