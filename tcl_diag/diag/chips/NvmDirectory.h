// The directory of a Morvik, Zr4 or second-generation NVRAM: the one place
// that says where each image and configuration block lives.
//
// The NVRAM opens with a bootstrap record (20 bytes, the first bootcode),
// then sixteen directory entries of three words at 20 + 12 x i and the
// directory's check word at 252. Directory entry 15, of type 0xE0000000,
// names the extended directory: a count, a byte total and up to 64 more
// entries of the same three words. An entry holds the load address, the
// attribute word (type 0xF0800003, load code 0x0F000000, length in bytes
// 0x007FFFFC) and the NVRAM start. Words are big-endian as the NVRAM holds
// them. A check word is the CRC-32 of the region before it, stored least
// significant byte first.
//
// The second generation's directory has the same place, entries and check
// word, a narrower type (0xF0000001, load code 0x0F000000, length
// 0x00FFFFFC) and no extended directory: its entry 15 is an image like the
// others.
//
// The reader takes its bytes from a callback, so chip support (through the
// driver's NVRAM requests) and the NVRAM engines (through their interface
// record) read the same directory with the same code.
#ifndef VTDM_CHIPS_NVM_DIRECTORY_H
#define VTDM_CHIPS_NVM_DIRECTORY_H

#include <cstdint>
#include <functional>

namespace vtdm {
namespace nvmdir {

constexpr uint32_t kBootstrapOffset = 0;
constexpr uint32_t kBootstrapSize = 20;
constexpr uint32_t kDirOffset = 20;
constexpr uint32_t kDirEntries = 16;
constexpr uint32_t kEntrySize = 12;
constexpr uint32_t kDirCheckWord = 252;
constexpr uint32_t kExtDirEntry = 15;
constexpr uint32_t kExtDirMaxImages = 64;
constexpr uint32_t kExtDirImageSize = 776;  // count, total, 64 entries

constexpr uint32_t kTypeMask = 0xF0800003;
constexpr uint32_t kLoadCodeMask = 0x0F000000;
constexpr uint32_t kLengthMask = 0x007FFFFC;

// Image types of the blocks chip support and the front end read.
constexpr uint32_t kTypeExtDir = 0xE0000000;
constexpr uint32_t kTypeIscsiBootCfg = 0xC0000000;   // I_B_CFG, port 0
constexpr uint32_t kTypeIscsiBootCfg2 = 0x50000000;  // I_B_CFG2, port 1
constexpr uint32_t kTypeIscsiBootCfg3 = 0x80000001;  // I_B_CFG3, port 2
constexpr uint32_t kTypeIscsiBootCfg4 = 0x90000001;  // I_B_CFG4, port 3
constexpr uint32_t kTypeFcoeBootCfg = 0x10000001;    // FEB_CFG, port 0
constexpr uint32_t kTypeFcoeBootCfg2 = 0x30000001;   // FEB_CFG2, port 1
constexpr uint32_t kTypeNicPartition = 0x50000001;   // NIC_PRTION
constexpr uint32_t kTypeVpd = 0xA0000001;            // VPD
constexpr uint32_t kTypeNiv = 0xD0000001;            // NIV
constexpr uint32_t kTypeNivProfiles = 0xD0000003;    // NIVPROFILES
constexpr uint32_t kTypeVlanTable = 0x80800001;      // VLAN_TABLE
constexpr uint32_t kTypeCfgShared = 0xE0000003;      // CFG_SHARED

// The blocks of the system's own settings, listed in the directory like the
// engine's images under types no image kind of the engine uses: the boot
// agent parameters of four ports (64 bytes each), the DCB settings of two
// ports (16 bytes each), the SR-IOV and offload resources of eight PCI
// functions (32 bytes each) and the function-level reset setting.
constexpr uint32_t kTypeBootAgentCfg = 0x90800001;
constexpr uint32_t kTypeDcbCfg = 0xA0800001;
constexpr uint32_t kTypeFunctionCfg = 0xB0800001;
constexpr uint32_t kTypeFlrCfg = 0xC0800001;
// Second generation: the iSCSI boot blocks of the first and second PCI
// function (ISB_CFG, ISB_CFG2) and the boot agent parameters of four ports.
constexpr uint32_t kZv2TypeIscsiBootCfg = 0xC0000000;
constexpr uint32_t kZv2TypeIscsiBootCfg2 = 0xE0000000;
constexpr uint32_t kZv2TypeBootAgentCfg = 0x50000001;

// How a family's directory reads.
struct Layout {
  uint32_t typeMask;
  uint32_t lengthMask;
  bool extended;  // entry 15 may name the extended directory
};
constexpr Layout kMorvikLayout{kTypeMask, kLengthMask, true};
constexpr Layout kZv2Layout{0xF0000001, 0x00FFFFFC, false};

// Reads `len` NVRAM bytes at `offset` as the NVRAM holds them; false when
// the read fails.
using ReadFn = std::function<bool(uint32_t offset, uint8_t* bytes, uint32_t len)>;

struct ImagePlace {
  uint32_t start = 0;
  uint32_t length = 0;    // bytes, the check word included where the image has one
  bool extended = false;  // listed in the extended directory
  uint32_t index = 0;     // entry index in its directory
};

// Which lists a lookup searches.
enum class Where { kAny, kDirectory, kExtended };

// Finds the image of `type`: first in the directory (an entry whose length
// is not 0), then, in a layout that has one, in the extended directory that
// entry 15 names (an entry below its count, whatever its length); `where`
// keeps the search to one of the two. False when neither lists it, when a
// read fails, or when the extended directory's count passes 64 or its
// entries pass its own length.
bool FindImage(const ReadFn& read, uint32_t type, ImagePlace* out, const Layout& layout = kMorvikLayout,
               Where where = Where::kAny);

// The check word of a region's bytes (CRC-32 over them, stored least
// significant byte first): the word value to put behind the region.
uint32_t CheckWord(const uint8_t* bytes, uint32_t len);

// True when the directory's check word matches its entries.
bool DirectoryIntact(const ReadFn& read);

}  // namespace nvmdir
}  // namespace vtdm

#endif
