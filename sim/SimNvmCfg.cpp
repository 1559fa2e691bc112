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
//
// The options that have a place in the adapter's configuration image
// (NVM_CFG1, listed in the NVRAM directory, SimNvmLayout.h) are also seen
// there: a read of the image's bytes through the secure NVRAM access finds
// their values in their fields, and a write of a whole field's word through
// it changes the option. The adapter's META image describes those places
// (SimZr4MetaText). The partitioning options (400 to 411) have no place:
// the management firmware keeps them apart from the image.
#include "SimNvmLayout.h"
#include "SimRequests.h"
#include "VendorIds.h"

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

namespace vtdm {
namespace sim {
namespace {

// Where an option lies in NVM_CFG1: the field of `width` bits from bit
// `low` of the word at byte `word` of its entity's block (none: no place).
enum class Block : uint8_t { kNone, kGlob, kPort, kFunc };
struct Place {
  Block block;
  uint16_t word;
  uint8_t low, width;
  const char* name;
};

struct NvmOption {
  uint32_t id;
  uint32_t size;  // bytes of the value
  uint32_t dflt;
  Place place;
};

constexpr Place kNoPlace = {Block::kNone, 0, 0, 0, nullptr};

// Options of the simulated NVRAM configuration.
constexpr NvmOption kOptions[] = {
    {14, 1, 0, {Block::kFunc, 0x1C, 0, 1, "SR-IOV enabled"}},         // entity: the PCI function
    {15, 2, 0, {Block::kFunc, 0x20, 0, 16, "Number of VFs"}},         // entity: the PCI function
    {20, 1, 0, {Block::kPort, 0x08, 8, 8, "RoCE priority"}},
    {26, 1, 0, {Block::kPort, 0x08, 16, 4, "DCBX mode"}},
    {27, 1, 0, {Block::kPort, 0x14, 0, 16, "Speed capability mask"}},  // auto-negotiated speeds, first copy
    {28, 1, 0, {Block::kPort, 0x14, 16, 16, "Speed capability mask 2"}},
    {29, 1, 0, {Block::kPort, 0x18, 0, 4, "Driver link speed"}},       // NVM link speed
    {31, 1, 0, {Block::kPort, 0x18, 7, 4, "MFW link speed"}},          // its second copy
    {34, 4, 0, {Block::kPort, 0x1C, 0, 16, "FEC features"}},  // bit 0x10: FEC auto-negotiation disabled
    {38, 1, 0, {Block::kGlob, 0x02C, 0, 8, "Port mode"}},              // entity 0
    {145, 1, 0, {Block::kPort, 0x18, 17, 3, "FEC force mode"}},
    {212, 1, 0, {Block::kPort, 0x18, 20, 3, "FEC auto-negotiation mode"}},
    {239, 1, 0, {Block::kPort, 0x18, 23, 1, "BriskAN"}},
    {272, 1, 0, {Block::kPort, 0x50, 0, 8, "FEC override"}},
    // NIC partitioning (entity 0 for the adapter, else the port or the
    // partition's function index)
    {400, 1, 0, kNoPlace},  // multi-function mode: 0 default, 1 partitioned
    {401, 4, 0, kNoPlace},  // SR-IOV of the partitions
    {402, 4, 0, kNoPlace},  // default-mode device capabilities
    {403, 1, 0, kNoPlace},  // port flow control
    {404, 4, 0, kNoPlace},  // port default-mode protocol
    {405, 8, 0, kNoPlace},  // port LLDP MAC address
    {406, 4, 0, kNoPlace},  // partition flags | min_bw << 8 | max_bw << 16
    {407, 8, 0, kNoPlace},  // partition MAC address
    {408, 8, 0, kNoPlace},  // partition FCoE node WWN
    {409, 8, 0, kNoPlace},  // partition FCoE port WWN
    {410, 4, 0, kNoPlace},  // partition PF allocation
    {411, 4, 0, kNoPlace},  // partition capabilities
};

// The port split a board of an edition that can split its ports starts in:
// the split its PCI ids name (vendor and subsystem vendor both the Zr4's),
// one of the splits the board offers. Other boards start at the option's
// default.
struct BoardSplit {
  uint16_t device, subsystem;
  uint32_t mode;
};
constexpr uint32_t kPortModeOption = 38;
constexpr BoardSplit kBoardSplits[] = {
    {0x1634, 0xE4F3, 0},  {0x1634, 0xE4F4, 11}, {0x1666, 0xE4F3, 3}, {0x1666, 0xE4F4, 3},
    {0x1644, 0xE4F8, 2},  {0x1656, 0xE4F8, 14}, {0x1666, 0xE4F8, 3},
};

uint64_t StartValue(const SimPort& p, const NvmOption& o) {
  const SimAdapterDesc& d = p.desc();
  if (o.id != kPortModeOption || d.vendorId != kVendorPartnerA || d.subsysVendorId != kVendorPartnerA)
    return o.dflt;
  for (const BoardSplit& b : kBoardSplits)
    if (b.device == d.deviceId && b.subsystem == d.subsysId) return b.mode;
  return o.dflt;
}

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

// NVM_CFG1's blocks: the global block, four ports, sixteen functions.
constexpr uint32_t kPortBase = 0x230, kPortSize = 600, kFuncBase = 0xB90, kFuncSize = 80;

uint32_t BlockBase(Block b, uint32_t index) {
  return b == Block::kPort ? kPortBase + kPortSize * index : b == Block::kFunc ? kFuncBase + kFuncSize * index : 0;
}
uint32_t Instances(Block b) { return b == Block::kPort ? 4 : b == Block::kFunc ? 16 : 1; }

// The option entity a block stands for: a port's block is the port; the
// firmware of a 0x16xx chip keeps PCI function f in block ((f & 1) << 3) |
// (f >> 1), the others in block f.
uint32_t EntityOf(const SimPort& p, Block b, uint32_t index) {
  if (b != Block::kFunc || (p.desc().deviceId >> 8) != 0x16) return index;
  return ((index & 7) << 1) | (index >> 3);
}

uint32_t FieldMask(const Place& pl) { return pl.width >= 32 ? 0xFFFFFFFFu : ((1u << pl.width) - 1) << pl.low; }

// Calls f(option, entity, byte offset of the field's word in the image)
// for every field of every option with a place.
template <typename F>
void EachField(const SimPort& p, F f) {
  for (const NvmOption& o : kOptions) {
    if (o.place.block == Block::kNone) continue;
    for (uint32_t i = 0; i < Instances(o.place.block); ++i)
      f(o, EntityOf(p, o.place.block, i), BlockBase(o.place.block, i) + o.place.word);
  }
}

uint32_t GetLe(const uint8_t* b) { return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24; }
void PutLe(uint8_t* b, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[k] = static_cast<uint8_t>(v >> (8 * k));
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
    *answer = Hex(it == values.end() ? StartValue(p, *o) : it->second) + "\n";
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

namespace vtdm {
namespace sim {

std::string SimZr4MetaText() {
  std::string t = "array set nvm_cfg {\\\n";
  for (const NvmOption& o : kOptions) {
    const Place& pl = o.place;
    if (pl.block == Block::kNone) continue;
    const char* entity = pl.block == Block::kGlob ? "glob" : pl.block == Block::kPort ? "port" : "func";
    const std::string n = std::to_string(o.id);
    t += "  " + n + ",name \"" + pl.name + "\" " + n + ",offset " + std::to_string(pl.word * 8 + pl.low) + " " + n +
         ",size " + std::to_string(pl.width) + " " + n + ",entity_name " + entity + " \\\n";
  }
  return t + "}\n";
}

void SimNvmCfgView(const SimPort& p, uint32_t offset, uint8_t* data, uint32_t len) {
  if (p.desc().family != SimFamily::kZr4) return;
  const std::map<Key, uint64_t> values = Stored(p);
  EachField(p, [&](const NvmOption& o, uint32_t entity, uint32_t word) {
    const uint32_t at = kSimZr4NvmCfgStart + word;
    if (at < offset || at + 4 > uint64_t{offset} + len) return;
    auto it = values.find({o.id, entity});
    const uint64_t v = it == values.end() ? StartValue(p, o) : it->second;
    uint8_t* w = data + (at - offset);
    PutLe(w, (GetLe(w) & ~FieldMask(o.place)) | (static_cast<uint32_t>(v << o.place.low) & FieldMask(o.place)));
  });
}

void SimNvmCfgTake(SimPort& p, uint32_t offset, const uint8_t* data, uint32_t len) {
  if (p.desc().family != SimFamily::kZr4) return;
  const std::map<Key, uint64_t> values = Stored(p);
  std::map<Key, uint64_t> next = values;
  EachField(p, [&](const NvmOption& o, uint32_t entity, uint32_t word) {
    const uint32_t at = kSimZr4NvmCfgStart + word;
    if (at < offset || at + 4 > uint64_t{offset} + len) return;
    const uint64_t v = (GetLe(data + (at - offset)) & FieldMask(o.place)) >> o.place.low;
    auto it = values.find({o.id, entity});
    if ((it == values.end() ? StartValue(p, o) : it->second) != v) next[{o.id, entity}] = v;
  });
  if (next != values) Store(p, next);
}

void SimNvmCfgPublish(SimPort& p) {
  if (p.desc().family != SimFamily::kZr4 || p.family().cfgSize < kSimZr4NvmCfgStart + kSimZr4NvmCfgLength) return;
  std::vector<uint8_t> image(kSimZr4NvmCfgLength);
  if (!p.ReadImage("bootcfg.bin", kSimZr4NvmCfgStart, image.data(), image.size())) return;
  SimNvmCfgView(p, kSimZr4NvmCfgStart, image.data(), kSimZr4NvmCfgLength);
  p.WriteImage("bootcfg.bin", kSimZr4NvmCfgStart, image.data(), image.size());
}

void SimZr4VpdReceive(SimPort& p, const uint8_t* data, uint32_t len) {
  if (p.desc().family != SimFamily::kZr4 || len == 0 || len + 4 > kSimZr4VpdRoom ||
      p.family().cfgSize < kSimZr4VpdStart + kSimZr4VpdRoom)
    return;
  std::vector<uint8_t> image(data, data + len);
  image.resize(len + 4, 0);
  SimNvmPutCheckWord(image.data(), len);
  std::vector<uint8_t> layout(0x4000);
  if (!p.ReadImage("bootcfg.bin", 0, layout.data(), layout.size())) return;
  SimZr4ListVpd(&layout, len);
  if (!p.WriteImage("bootcfg.bin", kSimZr4VpdStart, image.data(), image.size())) return;
  if (p.WriteImage("bootcfg.bin", kSimZr4DirCopy0, layout.data() + kSimZr4DirCopy0, 2 * 0x1000))
    SimZr4VpdPublish(p);
}

void SimZr4VpdPublish(SimPort& p) {
  if (p.desc().family != SimFamily::kZr4) return;
  const std::string& bdf = p.desc().busInfo;
  const size_t dot = bdf.rfind('.');
  if (dot == std::string::npos) return;
  const std::string folder = p.root() + "/sys/bus/pci/devices/" + bdf.substr(0, dot) + ".0";
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  // The active directory copy (the higher sequence number) names the image.
  uint8_t dir[2][0x1000];
  if (!p.ReadImage("bootcfg.bin", kSimZr4DirCopy0, dir[0], sizeof dir[0]) ||
      !p.ReadImage("bootcfg.bin", kSimZr4DirCopy1, dir[1], sizeof dir[1]))
    return;
  const auto le = [](const uint8_t* b) {
    return static_cast<uint32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
  };
  const uint8_t* active = le(dir[1]) >= le(dir[0]) ? dir[1] : dir[0];
  const uint32_t count = le(active + 4);
  uint32_t start = 0, length = 0;
  for (uint32_t i = 0; i < count && 12 + 20 * (i + 1) <= sizeof dir[0]; ++i) {
    const uint8_t* e = active + 12 + 20 * i;
    if (le(e) == kSimZr4VpdType) start = le(e + 4), length = le(e + 8);
  }
  if (start == 0 || length <= 8 || length > kSimZr4VpdRoom) return;
  std::vector<uint8_t> image(length);
  if (!p.ReadImage("bootcfg.bin", start, image.data(), length)) return;
  std::ofstream(folder + "/vpd", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(image.data() + 4), static_cast<std::streamsize>(length - 8));
}

void SimNvmCfgReceive(SimPort& p, const uint8_t* data, uint32_t len) {
  if (p.desc().family != SimFamily::kZr4 || p.family().cfgSize < kSimZr4NvmCfgStart + kSimZr4NvmCfgLength) return;
  if (len > kSimZr4NvmCfgLength) len = kSimZr4NvmCfgLength;
  if (!p.WriteImage("bootcfg.bin", kSimZr4NvmCfgStart, data, len)) return;
  SimNvmCfgTake(p, kSimZr4NvmCfgStart, data, len);
}

}  // namespace sim
}  // namespace vtdm
