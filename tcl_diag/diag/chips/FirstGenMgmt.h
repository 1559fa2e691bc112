// Management firmware of first-generation adapters as their NVRAM holds it:
// the header checks, the ASF configuration image (ASFCFG) with the ASF
// firmware's version text, and the per-port management enable bit of the
// manufacturing region.
//
// The NVRAM directory: eight entries of three big-endian words from byte 20
// (SRAM address; image type in the top byte and length in 32-bit words in
// the low 22 bits; NVRAM offset). Lengths and offsets come from the device
// and are checked before they size or address anything.
#ifndef VTDM_CHIPS_FIRST_GEN_MGMT_H
#define VTDM_CHIPS_FIRST_GEN_MGMT_H

#include <cstdint>

struct _ADAPTER_INFO;

// Little-endian words and the CRC-32 (zlib's) of NVRAM images.
uint32_t NvmLe32(const uint8_t* b);
void NvmPutLe32(uint8_t* b, uint32_t v);
uint32_t NvmCrc32(const uint8_t* p, uint32_t n);

// NVRAM header bytes the routines read (bootstrap, directory, manufacturing
// region).
constexpr uint32_t kNvramHeaderLen = 256;
constexpr uint32_t kNvmDirOffset = 20;
constexpr uint32_t kNvmDirEntries = 8;
// Directory image types of the management firmware.
constexpr uint32_t kNvmDirTypeAsfCfg = 0x04;
constexpr uint32_t kNvmDirTypeApeData = 0x11;
constexpr uint32_t kNvmDirTypeApeWebData = 0x12;
// The ASFCFG image buffer and the firmware's version text.
constexpr uint32_t kAsfImageMax = 1064;
constexpr uint32_t kAsfVersionTextLen = 16;

// One directory entry, decoded; found is false when no entry has the type.
struct NvmDirEntry {
  bool found = false;
  uint32_t index = 0;
  uint32_t length = 0;  // bytes
  uint32_t offset = 0;
};
NvmDirEntry FindNvmDirEntry(const uint8_t* header, uint32_t type);

// Reads NVRAM bytes 0 to 255 into header: 58 on a bad bootstrap magic value,
// bootstrap checksum or manufacturing checksum; 57 when the boot code
// revision is below 2.6 on a chip not of the K371 class; else 0 or the read's
// status.
uint32_t GetNvramAsfReady(_ADAPTER_INFO* adapter, uint8_t* header);

// GetNvramAsfReady, then the whole ASFCFG image into image (kAsfImageMax
// bytes) with its NVRAM offset and length, and the ASF firmware's version
// text (kAsfVersionTextLen bytes, untouched without an ASFCPUA image): 57
// without an ASFCFG entry; 60 when its length is below 4 or beyond the
// buffer or its end beyond the NVRAM; else 0 or a read's status.
uint32_t GetAsfInfo(_ADAPTER_INFO* adapter, uint8_t* header, uint8_t* image, char* versionText,
                    uint32_t* imageOffset, uint32_t* imageLength);

// The management enable bit of the port (bit 7 of its feature configuration
// word, big-endian, at NVRAM 196 for port 0 and 212 for port 1) in a header
// GetNvramAsfReady read: 0, or 36 for another port.
uint32_t GetMgmtEnableState(const _ADAPTER_INFO* adapter, const uint8_t* header, uint32_t* state);

// Sets or clears the port's bit in the header, recomputes the manufacturing
// checksum and writes the region back; then restarts an APE whose running
// state differs from the new state. 0, 36 for a port without a word here,
// or the failing step's status.
uint32_t CommitMgmtEnableState(_ADAPTER_INFO* adapter, uint32_t state, uint8_t* header);

// ---- Management firmware images (APE data, web data, configuration) ----

// The APE's own configuration image: a type of the maker's directory that
// is not given to us, kept here with what the simulated parts carry.
constexpr uint32_t kNvmDirTypeApeCfg = 0x16;

// GetNvramAsfReady, then the image of the type: its length in bytes (0 when
// the directory has none), its entry and the header read. 58 when the
// entry's image does not lie inside the NVRAM.
uint32_t GetMgmtImageLen(_ADAPTER_INFO* adapter, uint32_t type, uint8_t* header, NvmDirEntry* entry);
uint32_t GetMgmtWebDataLen(_ADAPTER_INFO* adapter, uint8_t* header, NvmDirEntry* entry);
uint32_t GetMgmtDataLen(_ADAPTER_INFO* adapter, uint8_t* header, NvmDirEntry* entry);
// The management configuration image: the APE configuration on chips with
// an APE, else the ASF configuration; 235 when the directory has none.
uint32_t GetMgmtCfgLen(_ADAPTER_INFO* adapter, uint8_t* header, NvmDirEntry* entry);
// The whole configuration image into buffer / from data: 3 when the buffer
// or the data is shorter than the image; 0 or an NVRAM status.
uint32_t GetMgmtCfg(_ADAPTER_INFO* adapter, uint8_t* buffer, uint32_t bufferLen);
uint32_t SetMgmtCfg(_ADAPTER_INFO* adapter, const uint8_t* data, uint32_t length);
// Creates or replaces the directory image of the type with the data: an
// image of the same length is rewritten in place; otherwise the data goes
// after the last image of the NVRAM and the entry points there (241 when
// the NVRAM has no room, 239 when the directory has no free entry).
uint32_t DirWrite(_ADAPTER_INFO* adapter, uint32_t type, const uint8_t* data, uint32_t length);

#endif
