// The configuration upgrade's merge on hand-laid images: the adapter's
// NVM_CFG1, DEFAULT_CFG and META, a new NVM_CFG1 and META, and the outgoing
// NVM_CFG1 and DEFAULT_CFG written out word by word by hand from the rules:
// a value the user changed is kept, one left at its default takes the new
// value, a new option its new value, a gone option keeps its bits, a moved
// option is read where the adapter's META puts it, names with "mac" keep
// their value in both images, "hw" options take the new value but id 69,
// an option excluded on the chip is left alone, elements merge one by one,
// and paths, ports (from the port mode) and functions each once.
#include "UpdateCfg.h"

#include "TestRoot.h"
#include "Zr4OptionDevice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using vtdm_test::Zr4OptionDevice;

// The adapter's META. Offsets are bits within the option's entity section.
const char kUcOldMeta[] =
    "array set nvm_cfg {\\\n"
    "  30,name \"Link speed\" 30,offset 0 30,size 8 30,entity_name glob \\\n"
    "  40,name \"VLAN id\" 40,offset 32 40,size 12 40,entity_name glob \\\n"
    "  60,name \"Old thing\" 60,offset 128 60,size 32 60,entity_name glob \\\n"
    "  70,name \"Board config\" 70,offset 160 70,size 8 70,entity_name glob 70,configType hw \\\n"
    "  69,name \"Board kind\" 69,offset 192 69,size 8 69,entity_name glob 69,configType hw \\\n"
    "  90,name \"Priorities\" 90,offset 224 90,size 16 90,elementSize 4 90,entity_name glob \\\n"
    "  80,name \"Lane swap\" 80,offset 256 80,size 8 80,entity_name glob 80,exChipNumAttrs K8Y27 \\\n"
    "  110,name \"Path option\" 110,offset 0 110,size 8 110,entity_name path \\\n"
    "  1,name \"MAC Address\" 1,offset 0 1,size mac 1,entity_name port \\\n"
    "  26,name \"DCBX mode\" 26,offset 64 26,size 4 26,entity_name port \\\n"
    "  100,name \"Function flag\" 100,offset 0 100,size 1 100,entity_name func \\\n"
    "}\n";
// The new META: option 40 moved from word 1 to word 2, option 60 gone,
// option 50 new.
const char kUcNewMeta[] =
    "array set nvm_cfg {\\\n"
    "  30,name \"Link speed\" 30,offset 0 30,size 8 30,entity_name glob \\\n"
    "  40,name \"VLAN id\" 40,offset 64 40,size 12 40,entity_name glob \\\n"
    "  50,name \"New feature\" 50,offset 96 50,size 3 50,entity_name glob \\\n"
    "  70,name \"Board config\" 70,offset 160 70,size 8 70,entity_name glob 70,configType hw \\\n"
    "  69,name \"Board kind\" 69,offset 192 69,size 8 69,entity_name glob 69,configType hw \\\n"
    "  90,name \"Priorities\" 90,offset 224 90,size 16 90,elementSize 4 90,entity_name glob \\\n"
    "  80,name \"Lane swap\" 80,offset 256 80,size 8 80,entity_name glob 80,exChipNumAttrs K8Y27 \\\n"
    "  110,name \"Path option\" 110,offset 0 110,size 8 110,entity_name path \\\n"
    "  1,name \"MAC Address\" 1,offset 0 1,size mac 1,entity_name port \\\n"
    "  26,name \"DCBX mode\" 26,offset 64 26,size 4 26,entity_name port \\\n"
    "  100,name \"Function flag\" 100,offset 0 100,size 1 100,entity_name func \\\n"
    "}\n";

constexpr uint32_t kUcWords = 4240 / 4;
constexpr uint32_t UcPath(uint32_t p) { return (552 + 4 * p) / 4; }
constexpr uint32_t UcPort(uint32_t p) { return (560 + 600 * p) / 4; }
constexpr uint32_t UcFunc(uint32_t f) { return (2960 + 80 * f) / 4; }

struct UcImages {
  std::vector<uint32_t> cfg, def, fresh;
};

// The three input images; the port mode (word 11) is 4: four ports.
UcImages UcInputs() {
  UcImages in{std::vector<uint32_t>(kUcWords), std::vector<uint32_t>(kUcWords), std::vector<uint32_t>(kUcWords)};
  auto put = [&](uint32_t word, uint32_t cfg, uint32_t def, uint32_t fresh) {
    in.cfg[word] = cfg;
    in.def[word] = def;
    in.fresh[word] = fresh;
  };
  put(0, 0xAB05, 0x05, 0x07);           // 30 at its default 5, other bits of the word kept
  put(1, 0x123, 0, 0);                  // 40's old place: the user's 0x123
  put(2, 0, 0, 0x456);                  // 40's new place
  put(3, 0xFFFFFFFF, 0, 5);             // 50: new
  put(4, 0xCAFEF00D, 0, 0);             // 60: gone
  put(5, 9, 1, 4);                      // 70: hw, changed by the user
  put(6, 9, 1, 4);                      // 69: hw, changed by the user
  put(7, 0x1234, 0x1034, 0x5678);       // 90: four elements, the third changed
  put(8, 3, 3, 6);                      // 80: at its default, excluded on JW
  put(11, 4, 4, 4);                     // port mode 4
  put(UcPath(0), 7, 3, 4);              // 110 path 0: changed
  put(UcPath(1), 3, 3, 4);              // 110 path 1: at its default
  for (uint32_t p = 0; p < 4; ++p) {
    put(UcPort(p), 0x0010 + p, 0x0010 + p, 0);          // 1: MAC upper word, at its default
    put(UcPort(p) + 1, 0x18000000 + p, 0x18000000 + p, 0);
    put(UcPort(p) + 2, p == 0 ? 2 : 0, 0, 1);           // 26: port 0 changed
  }
  put(UcFunc(3), 1, 0, 0);  // 100 function 3: changed
  put(UcFunc(5), 1, 1, 0);  // 100 function 5: at its default
  return in;
}

struct UcResult {
  int status;
  uint32_t cfgLen, defLen;
  std::vector<uint32_t> cfg, def;
};

UcResult UcMerge(const UcImages& in, const char* oldMeta, const char* newMeta) {
  UcResult r{0, 0, 0, std::vector<uint32_t>(kUcWords), std::vector<uint32_t>(kUcWords)};
  r.status = nvmcfg_update_cfg(in.def.data(), 4240, in.cfg.data(), 4240, oldMeta,
                               oldMeta != nullptr ? static_cast<uint32_t>(strlen(oldMeta)) : 0, in.fresh.data(), 4240,
                               newMeta, newMeta != nullptr ? static_cast<uint32_t>(strlen(newMeta)) : 0, r.cfg.data(),
                               &r.cfgLen, r.def.data(), &r.defLen);
  return r;
}

// The outgoing images on a JW adapter, by hand.
UcImages UcExpectedOnJw() {
  const UcImages in = UcInputs();
  std::vector<uint32_t> cfg = in.cfg, def = in.fresh;
  cfg[0] = 0xAB07;
  cfg[2] = 0x123;
  cfg[3] = 0xFFFFFFFD;
  cfg[5] = 4;
  cfg[6] = 9;
  cfg[7] = 0x5278;
  cfg[UcPath(1)] = 4;
  for (uint32_t p = 1; p < 4; ++p) cfg[UcPort(p) + 2] = 1;
  cfg[UcFunc(5)] = 0;
  for (uint32_t p = 0; p < 4; ++p) {
    def[UcPort(p)] = 0x0010 + p;
    def[UcPort(p) + 1] = 0x18000000 + p;
  }
  return {cfg, def, {}};
}

void UcExpectImages(const UcImages& want, const UcResult& got) {
  for (uint32_t i = 0; i < kUcWords; ++i) {
    EXPECT_EQ(want.cfg[i], got.cfg[i]) << "NVM_CFG1 byte " << 4 * i;
    EXPECT_EQ(want.def[i], got.def[i]) << "DEFAULT_CFG byte " << 4 * i;
  }
}

TEST(UpdateCfgMerge, CasesOnAJwAdapter) {
  Zr4OptionDevice d(vtdm_test::kChipJw, 2);
  const UcResult r = UcMerge(UcInputs(), kUcOldMeta, kUcNewMeta);
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(4240u, r.cfgLen);
  EXPECT_EQ(4240u, r.defLen);
  UcExpectImages(UcExpectedOnJw(), r);
  EXPECT_EQ("", d.Printed());
}

// A Vk7 adapter has one path, and option 80 is not excluded on it.
TEST(UpdateCfgMerge, AVk7AdapterHasOnePathAndItsOwnExclusions) {
  Zr4OptionDevice d(vtdm_test::kChipVk7, 2);
  UcImages want = UcExpectedOnJw();
  want.cfg[UcPath(1)] = 3;
  want.cfg[8] = 6;
  UcExpectImages(want, UcMerge(UcInputs(), kUcOldMeta, kUcNewMeta));
}

// In port mode 2 only port 0 is merged; ports 1 to 3 keep the adapter's
// words in NVM_CFG1 and the new ones in DEFAULT_CFG.
TEST(UpdateCfgMerge, APortOptionIsMergedForThePortsOfThePortMode) {
  Zr4OptionDevice d(vtdm_test::kChipJw, 2);
  UcImages in = UcInputs();
  in.cfg[11] = 2;
  UcImages want = UcExpectedOnJw();
  want.cfg[11] = 2;
  for (uint32_t p = 1; p < 4; ++p) {
    want.cfg[UcPort(p) + 2] = 0;
    want.def[UcPort(p)] = 0;
    want.def[UcPort(p) + 1] = 0;
  }
  UcExpectImages(want, UcMerge(in, kUcOldMeta, kUcNewMeta));
}

// One readable META stands for both: with the adapter's unreadable the new
// one places every option, so the moved option's value is read at its new
// place (where the adapter holds 0, its default).
TEST(UpdateCfgMerge, OneReadableMetaStandsForBothAndNoneIs143) {
  Zr4OptionDevice d(vtdm_test::kChipJw, 2);
  UcImages want = UcExpectedOnJw();
  want.cfg[2] = 0x456;
  want.cfg[3] = 0xFFFFFFFF;  // 50 now "on the adapter" too: 7 there, 0 its default
  UcExpectImages(want, UcMerge(UcInputs(), "set {", kUcNewMeta));
  EXPECT_EQ("ERROR: Failed to parse onboard nvm_meta buffer.\n", d.Printed());
  EXPECT_EQ(143, UcMerge(UcInputs(), "set {", "array set other {}\n").status);
  EXPECT_EQ("ERROR: Failed to parse the meta options array from incoming meta image.\n"
            "ERROR: Failed to parse onboard nvm_meta buffer.\n",
            d.Printed());
}

TEST(UpdateCfgMerge, EntityOffsetsPortCountsAndPreservedNames) {
  Zr4OptionDevice d(vtdm_test::kChipJw, 2);
  EXPECT_EQ(5u, add_entity_offset("glob", 5, 1, 2, 3));
  EXPECT_EQ(5u + 32 + 4416, add_entity_offset("path", 5, 1, 2, 3));
  EXPECT_EQ(5u + 2 * 4800 + 4480, add_entity_offset("port", 5, 1, 2, 3));
  EXPECT_EQ(5u + 3 * 640 + 23680, add_entity_offset("func", 5, 1, 2, 3));
  EXPECT_EQ(0u, add_entity_offset("lane", 5, 1, 2, 3));
  EXPECT_EQ("Bad entity type lane, must be glob/path/port/func.\n", d.Printed());
  struct Mode {
    uint32_t word11, ports;
  };
  const Mode modes[] = {{0, 2}, {1, 2}, {2, 1}, {3, 4}, {4, 4}, {5, 4}, {6, 2}, {10, 2}, {11, 1}, {12, 2},
                        {13, 1}, {14, 4}, {15, 2}, {16, 2}, {0xFF02, 1}};
  for (const Mode& m : modes) {
    std::vector<uint32_t> image(12);
    image[11] = m.word11;
    uint32_t ports = 0;
    EXPECT_EQ(0, read_num_ports_from_nvm(image.data(), &ports));
    EXPECT_EQ(m.ports, ports) << "word 11 " << m.word11;
  }
  for (const char* kept : {"port mac address", "mbi version", "Serial Number", "manufacturing ID", "69"})
    EXPECT_TRUE(preserve_option(kept)) << kept;
  for (const char* merged : {"serial number 2", "70", "link speed", "MAC"}) EXPECT_FALSE(preserve_option(merged)) << merged;
}

}  // namespace

namespace {

// An adapter whose directory lists NVM_CFG1 (type 10 at 0x4000) and no
// META: the command reads its images from the NVRAM.
struct UcNoMetaDevice {
  explicit UcNoMetaDevice(uint32_t ssid)
      : d(vtdm_test::kChipJw, 2, {vtdm::kVendorPartnerA, 0x1656, vtdm::kVendorPartnerA, ssid}) {
    std::string nvm(reinterpret_cast<const char*>(d.device().nvram.data()), d.device().nvram.size());
    const uint32_t dir[] = {1, 2, 0, 12, 0x2000, 56, 0, 0, 10, 0x4000, 4240, 0, 0};
    for (uint32_t i = 0; i < 13; ++i) vtdm_test::SetZr4Word(&nvm, 0x2000 + 4 * i, dir[i]);
    vtdm_test::FixZr4DirCheckWord(&nvm, 0x2000);
    memcpy(d.device().nvram.data(), nvm.data(), nvm.size());
    d.device().log.clear();
  }
  int Run(const std::vector<std::string>& words) {
    std::vector<Tcl_Obj*> objs;
    for (const std::string& w : words) {
      objs.push_back(Tcl_NewStringObj(w.c_str(), -1));
      Tcl_IncrRefCount(objs.back());
    }
    const int rc = tcl_al_nvm_cfg_upgrade_cmd(nullptr, d.interp(), static_cast<int>(objs.size()), objs.data());
    for (Tcl_Obj* o : objs) Tcl_DecrRefCount(o);
    return rc;
  }
  Zr4OptionDevice d;
};

std::string UcFile(const vtdm_test::ScopedTempDir& dir, const char* name, const std::string& bytes) {
  const std::string path = dir.path() + "/" + name;
  FILE* f = fopen(path.c_str(), "wb");
  if (f != nullptr) {
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  return path;
}

// Without a META on the adapter only the boards that get one written first
// are upgraded; any other adapter is left unchanged and the command
// succeeds.
TEST(UpdateCfgCommand, AnAdapterWithoutMetaIsSkippedUnlessItsBoardGetsOneFirst) {
  vtdm_test::ScopedTempDir dir;
  const std::string cfg = UcFile(dir, "new.bin", std::string(4240, '\0'));
  const std::string meta = UcFile(dir, "new.txt", kUcNewMeta);
  {
    UcNoMetaDevice other(0x1656);
    EXPECT_EQ(0, other.Run({"_update_cfg", "-F", cfg, meta}));
    EXPECT_EQ("Skipping NVM_CFG upgrade as, META image is not present on adapter.\n", other.d.Printed());
    EXPECT_TRUE(other.d.device().Writes().empty());
  }
  UcNoMetaDevice board(0x0223);
  EXPECT_EQ(0, board.Run({"_update_cfg", "-F", cfg, meta}));
  // META first, then NVM_CFG1, DEFAULT_CFG and META: each a header and the
  // image, written where the management firmware takes them.
  const uint32_t metaLength = (sizeof kUcNewMeta - 1 + 3) / 4 * 4;
  std::vector<uint32_t> sizes;
  for (const vtdm_test::NvmTestDevice::Call& c : board.d.device().Writes()) {
    EXPECT_EQ(0u, c.addr);
    sizes.push_back(c.bytes);
  }
  EXPECT_EQ((std::vector<uint32_t>{32, metaLength, 32, 4240, 32, 4240, 32, metaLength}), sizes);
}

}  // namespace
