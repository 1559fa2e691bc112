// The driver statistics that stat lines of the description give a port:
// each named value replaces, in the simulated adapter's state, the value of
// the statistic of that name among the ones its driver reports (ethtool -S),
// so a reader of the counters meets the description's numbers. A name the
// port's driver does not report fails the build.
#include "HostWriters.h"

#include "SimPort.h"

#include <cstring>
#include <memory>
#include <vector>

namespace vtdm {
namespace simhost {

bool WriteAdapterStats(const std::string& stage, const HostLayout& h, const FunctionLayout& port, std::string* err) {
  std::vector<const StatDesc*> given;
  for (const StatDesc& st : h.desc->stats)
    if (st.of == StatOf::kDriver && st.ifname == port.ifname) given.push_back(&st);
  if (given.empty()) return true;
  std::unique_ptr<vtdm::sim::SimPort> p = vtdm::sim::SimPort::Open(stage, port.ifname);
  if (!p) {
    *err = "cannot open the simulated adapter";
    return false;
  }
  const vtdm::sim::NameList& names = p->family().stats;
  std::vector<uint64_t> values = p->L("stats");
  for (const StatDesc* st : given) {
    size_t i = 0;
    while (i < names.count && strcmp(names.names[i], st->name.c_str()) != 0) ++i;
    if (i == names.count || i >= values.size()) {
      *err = "line " + std::to_string(st->line) + ": the driver of " + port.ifname + " reports no statistic \"" +
             st->name + "\"";
      return false;
    }
    values[i] = st->value;
  }
  p->SetL("stats", values);
  if (!p->Commit()) {
    *err = "cannot write the statistics";
    return false;
  }
  return true;
}

}  // namespace simhost
}  // namespace vtdm
