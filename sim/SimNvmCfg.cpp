// NVRAM configuration options of a simulated Zr4 port, reached through the
// core driver's debugfs "tests" file (commands listed in DriverSeam.h).
//
// A Zr4 adapter keeps numbered configuration options in NVRAM, each with a
// fixed value length, per port (the entity). The simulated adapter knows the
// options the library reads and writes (kOptions); their values start at the
// defaults of the table and the ones written are kept in the state key
// "nvm_cfg" as "<option>:<entity>:<value>" items, comma-separated, so that a
// test can see or preset them with SetSimState. Restoring the default
// configuration empties that key.
#include "SimRequests.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

namespace vtdm {
namespace sim {
namespace {

struct NvmOption {
  uint32_t id;
  uint32_t size;  // bytes of the value
  uint32_t dflt;
};

// Options of the simulated NVRAM configuration.
constexpr NvmOption kOptions[] = {
    {14, 1, 0},   // SR-IOV on (entity: the PCI function)
    {15, 2, 0},   // number of SR-IOV VFs (entity: the PCI function)
    {20, 1, 0},   // RoCE priority
    {26, 1, 0},   // DCBX mode
    {27, 1, 0},   // auto-negotiated speed set, first copy
    {28, 1, 0},   // auto-negotiated speed set, second copy
    {29, 1, 0},   // NVM link speed
    {31, 1, 0},   // NVM link speed, second copy
    {34, 4, 0},   // feature bits (bit 0x10: FEC auto-negotiation disabled)
    {38, 1, 0},   // port mode
    {145, 1, 0},  // FEC force mode
    {212, 1, 0},  // FEC auto-negotiation mode
    {239, 1, 0},  // BriskAN auto-negotiation
    {272, 1, 0},  // FEC override
    // NIC partitioning (entity 0 for the adapter, else the port or the
    // partition's function index)
    {400, 1, 0},  // multi-function mode: 0 default, 1 partitioned
    {401, 4, 0},  // SR-IOV of the partitions
    {402, 4, 0},  // default-mode device capabilities
    {403, 1, 0},  // port flow control
    {404, 4, 0},  // port default-mode protocol
    {405, 8, 0},  // port LLDP MAC address
    {406, 4, 0},  // partition flags | min_bw << 8 | max_bw << 16
    {407, 8, 0},  // partition MAC address
    {408, 8, 0},  // partition FCoE node WWN
    {409, 8, 0},  // partition FCoE port WWN
    {410, 4, 0},  // partition PF allocation
    {411, 4, 0},  // partition capabilities
};

const NvmOption* FindOption(uint64_t id) {
  for (const NvmOption& o : kOptions)
    if (o.id == id) return &o;
  return nullptr;
}

bool Number(const std::string& w, uint64_t* v) {
  if (w.empty()) return false;
  char* end = nullptr;
  errno = 0;
  unsigned long long x = strtoull(w.c_str(), &end, 0);
  if (errno != 0 || *end != '\0') return false;
  *v = x;
  return true;
}

using Key = std::pair<uint32_t, uint32_t>;  // option, entity

std::map<Key, uint64_t> Stored(const SimPort& p) {
  std::map<Key, uint64_t> out;
  std::istringstream in(p.Get("nvm_cfg"));
  for (std::string item; std::getline(in, item, ',');) {
    unsigned long opt = 0, ent = 0;
    unsigned long long val = 0;
    if (sscanf(item.c_str(), "%lu:%lu:%llx", &opt, &ent, &val) == 3)
      out[{static_cast<uint32_t>(opt), static_cast<uint32_t>(ent)}] = val;
  }
  return out;
}

void Store(SimPort& p, const std::map<Key, uint64_t>& values) {
  std::string s;
  for (const auto& kv : values) {
    if (!s.empty()) s += ',';
    s += std::to_string(kv.first.first) + ":" + std::to_string(kv.first.second) + ":" +
         Hex(kv.second);
  }
  p.Set("nvm_cfg", s);
}

// A value must fit the option's length.
bool Fits(const NvmOption& o, uint64_t value) {
  return o.size >= 8 || value < (uint64_t{1} << (8 * o.size));
}

}  // namespace

int SimNvmCfgCommand(SimPort& p, const std::vector<std::string>& w, std::string* answer) {
  if (p.desc().family != SimFamily::kZr4) return EINVAL;
  if (w[0] == "nvm_cfg_restore") {
    p.Set("nvm_cfg", "");
    *answer = "0\n";
    return 0;
  }
  uint64_t id = 0, entity = 0;
  const NvmOption* o = nullptr;
  if (w.size() < 2 || !Number(w[1], &id) || (o = FindOption(id)) == nullptr) return EINVAL;
  if (w[0] == "nvm_cfg_len") {
    *answer = std::to_string(o->size) + "\n";
    return 0;
  }
  if (w[0] == "nvm_cfg_get") {
    if (w.size() != 3 || !Number(w[2], &entity) || entity > 0xFFFFFFFFull) return EINVAL;
    std::map<Key, uint64_t> values = Stored(p);
    auto it = values.find({o->id, static_cast<uint32_t>(entity)});
    *answer = Hex(it == values.end() ? o->dflt : it->second) + "\n";
    return 0;
  }
  if (w[0] != "nvm_cfg_set") return EINVAL;
  // "nvm_cfg_set <option> <entity> <value> [<option> <entity> <value> ...]":
  // every triple is checked before any is written, so a refused list changes
  // nothing.
  if ((w.size() - 1) % 3 != 0) return EINVAL;
  std::map<Key, uint64_t> values = Stored(p);
  std::map<Key, uint64_t> next = values;
  for (size_t i = 1; i + 2 < w.size(); i += 3) {
    uint64_t value = 0;
    if (!Number(w[i], &id) || (o = FindOption(id)) == nullptr || !Number(w[i + 1], &entity) ||
        entity > 0xFFFFFFFFull || !Number(w[i + 2], &value) || !Fits(*o, value))
      return EINVAL;
    next[{o->id, static_cast<uint32_t>(entity)}] = value;
  }
  if (next != values) Store(p, next);
  *answer = "0\n";
  return 0;
}

}  // namespace sim
}  // namespace vtdm
