// The NVRAM layout the simulated adapters of the Morvik family carry: the
// bootstrap record at 0, the sixteen-entry directory at 20 with its check
// word at 252, and the extended directory named by directory entry 15, each
// image listed with its type, load code, length and start. The configuration
// blocks the images stand for start out as zeros (never written).
//
// The second generation's NVRAM opens with its own directory at the same
// place: entries of a narrower type field (0xF0000001) and length field
// (0x00FFFFFC), no extended directory; the fixed configuration regions
// follow at 0x100 to 0x5FF and the images lie from 0x600 upward.
//
// The Zr4 NVRAM, reached through the driver's secure NVRAM access, keeps
// two copies of its directory, at 0x2000 and 0x3000: a sequence number
// (the copy with the higher one is active), the entry count, a reserved
// word, entries of five words (image type, NVRAM start, byte length, SRAM
// load and run address) and a check word. Its words lie least significant
// byte first; the check word is the CRC-32 of the entry words taken most
// significant byte first, its bytes reversed.
//
// Written from the layout's own description, apart from the library's
// directory reader, so the two can be checked against each other.
#ifndef VTDM_SIM_SIM_NVM_LAYOUT_H
#define VTDM_SIM_SIM_NVM_LAYOUT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vtdm {

struct SimNvmImage {
  const char* name;    // the image kind's name
  uint32_t type;       // directory type
  uint32_t loadCode;   // 1 to 8, 0 for none
  uint32_t start;      // NVRAM byte offset
  uint32_t length;     // bytes
  bool extended;       // listed in the extended directory
};

// The images the layout lists, in directory order (directory first, then the
// extended directory), the extended directory itself left out.
const std::vector<SimNvmImage>& SimMorvikNvmImages();

// The images the second generation's directory lists, in entry order.
const std::vector<SimNvmImage>& SimZv2NvmImages();

// The second generation's first 256 bytes: the bootstrap record's signature
// and the directory with its check word.
std::vector<uint8_t> SimZv2NvmLayout();

// The VPD image's type in the extended directory.
constexpr uint32_t kSimMorvikVpdType = 0xA0000001;
// Where the extended directory lies, and its length with its check word.
constexpr uint32_t kSimNvmExtDirStart = 0xF000;
constexpr uint32_t kSimNvmExtDirLength = 780;
// The first bootcode the bootstrap record describes.
constexpr uint32_t kSimNvmBc1Start = 0x4000;
constexpr uint32_t kSimNvmBc1Length = 0x400;

// The PCI ids the adapter keeps in its NVRAM's hardware information, per
// port: vendor and device in one word, subsystem device and vendor in the
// next, the device again 52 bytes on.
struct SimMorvikIds {
  uint16_t vendor = 0, device = 0, subsysVendor = 0, subsysDevice = 0;
};

// The NVRAM's first bytes up to the end of the last image: the bootstrap
// record, the directory and the extended directory with their check words,
// the fixed regions (hardware and feature information) with the ids, the
// first bootcode and every image the adapter checks, zeros with their check
// words. Written over the start of nvram.bin.
// A VPD image given (SimVpdImage) is the one the VPD entry lists, its words
// with their bytes reversed as the NVRAM engine writes them, with its check
// word; without one the entry lists its whole room blank.
std::vector<uint8_t> SimMorvikNvmLayout(const SimMorvikIds& ids = SimMorvikIds(),
                                        const std::vector<uint8_t>& vpd = std::vector<uint8_t>());

// A VPD image as the NVRAM engines build one: a revision word (1, least
// significant byte first), the identifier tag 0x82 with the product name,
// the read-only area (tag 0x90) with the keywords in order and "RV" (the
// checksum that makes the bytes from the 0x82 tag through it sum to 0, and
// zeros), the end tag 0x78 as its last byte. Its VPD-R size is the content's
// rounded up to whole words; the image is that size + 4 bytes. Empty for
// no product name.
std::vector<uint8_t> SimVpdImage(const std::string& product,
                                 const std::vector<std::pair<std::string, std::string>>& fields);

// The images the Zr4 directory lists (type, start, length; load code and
// extended unused), in entry order.
const std::vector<SimNvmImage>& SimZr4NvmImages();
constexpr uint32_t kSimZr4DirCopy0 = 0x2000;
constexpr uint32_t kSimZr4DirCopy1 = 0x3000;
// The configuration image (NVM_CFG1, 4,240 bytes) and the text that
// describes its options (META, SimZr4MetaText in SimRequests.h, padded
// with NULs to a whole word).
constexpr uint32_t kSimZr4NvmCfgStart = 0x10C000;
constexpr uint32_t kSimZr4NvmCfgLength = 4240;
constexpr uint32_t kSimZr4MetaStart = 0x10E000;
// The Zr4 NVRAM's first 0x4000 bytes: both directory copies (copy 1, the
// newer, is active), zeros elsewhere. With a VPD image (SimVpdImage) the
// directories also list it (type 7) at kSimZr4VpdStart, its length with
// four bytes more for its check word.
std::vector<uint8_t> SimZr4NvmLayout(const std::vector<uint8_t>& vpd = std::vector<uint8_t>());
constexpr uint32_t kSimZr4VpdType = 7;
constexpr uint32_t kSimZr4VpdStart = 0x10B000;
constexpr uint32_t kSimZr4VpdRoom = 0x1000;
// Records a VPD image the management firmware received (its first word
// through the end tag) in both directory copies of `layout` (the NVRAM's
// first 0x4000 bytes): each copy's VPD entry (added after its last entry
// when it has none) names kSimZr4VpdStart and the image's length + 4, and
// the copy's check word is written again; the other entries stay.
void SimZr4ListVpd(std::vector<uint8_t>* layout, uint32_t imageLength);

// A Morvik region's check word: the CRC-32 (IEEE 802.3, reflected) of its
// first n bytes, stored least significant byte first in the four after them.
void SimNvmPutCheckWord(uint8_t* region, size_t n);

// Where the layout puts the image of `type`: its start, or 0 when it lists
// none.
uint32_t SimNvmImageStart(uint32_t type);

}  // namespace vtdm

#endif
