// Image files checked against the selected device before an upgrade: the
// file is read (under the root) and its format checked when the object is
// made; one device check per image kind says whether it fits the adapter.
// Every offset and length read from a file is checked against the file: what
// lies outside it is refused with the check's own code.
//
// Served here: the boot agent ROM, PHY, L2, NCSI, NVRAM dump (format),
// multi-image package (also in a PLDM wrapper) and the kinds that need no
// engine; format detection of the second-generation and Morvik images asks
// the engine facade, and refuses (26) while no engine serves it.
#ifndef VTDM_FWUPG_FWUPG_FILTER_H
#define VTDM_FWUPG_FWUPG_FILTER_H

#include "NvmInterface.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace FwupgZv2 {

enum eFwFileType : uint32_t {
  kBootCode = 0, kRBX, kIPMI, kUMP, kNCSI, kISCSI, kDump, kPHY, kL2T, kMPN, kMFW, kFCOE, kVPD, kTsly, kRQK, kMBI,
  kHWIN, kNVM_CFG, kISCSI_CFG, kFCOE_CFG, kPK, kRecovery, kMeta, kPLDM, kAQPHY, kUnknownFw,
};

// A buffer whose 32-bit words are byte-reversed for as long as the object
// lives (when asked to swap): a dump is read in its file's word order.
class SwapBufHelp {
 public:
  SwapBufHelp(char* data, uint32_t length, bool swap);
  ~SwapBufHelp();
  SwapBufHelp(const SwapBufHelp&) = delete;
  SwapBufHelp& operator=(const SwapBufHelp&) = delete;

 private:
  void Reverse();
  char* mpFwFileData;
  uint32_t muFwFileData;
  bool mbSwap;
};

class FilterDevices {
 public:
  // With bUseMap the file's bytes and size are taken from, or left in, the
  // process's buffer cache under the file name, until FreeFwUpgBuffers.
  FilterDevices(Tcl_Interp* interp, const char* file, eFwFileType type, bool bUseMap = false);
  ~FilterDevices();
  FilterDevices(const FilterDevices&) = delete;
  FilterDevices& operator=(const FilterDevices&) = delete;
  // Empties the buffer cache.
  static void FreeFwUpgBuffers();
  bool isValid() const { return mbValid; }
  uint32_t errorCode() const { return muErrorCode; }
  const uint8_t* getDataBuf() const { return mData.data(); }
  uint32_t getBufLen() const { return static_cast<uint32_t>(mLength); }

  bool Validate();
  bool isBootCodeValidForDevice(uint32_t dev = 0);
  bool isRBXValidForDevice(uint32_t dev = 0);
  bool isISCSIValidForDevice(uint32_t dev = 0);
  bool isDumpValidForDevice(uint32_t dev = 0);
  bool isMFWValidForDevice(uint32_t dev = 0);
  bool isFCOEValidForDevice(uint32_t dev = 0);
  bool isRQKValidForDevice(uint32_t dev = 0);
  bool isNCSIValidForDevice(uint32_t dev = 0);
  bool isPHYValidForDevice(uint32_t dev = 0);
  bool isL2TValidForDevice(uint32_t dev = 0);
  bool isMBIValidForDevice(uint32_t dev = 0);
  bool isTslyValidForDevice(uint32_t dev = 0);
  bool isMPNValidForDevice(uint32_t dev = 0);
  bool isVPDValidForDevice(uint32_t dev = 0);
  bool isHWInitValidForDevice(uint32_t dev = 0);
  bool isFirmwareUpgradeAllowed(uint32_t dev = 0);
  bool getMBIVersionAndDate(uint32_t& version, uint32_t& date);
  // A dump lists the images the adapter's NVRAM lists (boot agent 81, UMP
  // 82, IPMI 83, iSCSI 84, FCoE 116, NCSI 114, configuration utility 123)
  // and was taken from a board of the same kind (48).
  bool doImagesMatchWithDumpFile();
  bool hasIscsiCprgForCurrentDevice();
  bool hasFcoeCprgForCurrentDevice();
  bool isDirEntryThere(uint32_t type);
  // True when the file's management firmware is not newer than the
  // adapter's (or either version cannot be read).
  bool isMFWDowngrade();
  bool extractMFGKITVersion(uint32_t& version);
  bool isValidCLPFile();
  // Device index 0 when the kind's device check passes; false for the
  // wrong kind (with its code) or a kind without a list.
  bool getDevices(std::vector<uint32_t>& list);
  // The same for one kind each: false with the kind's code when the object
  // is of another kind (any kind is asked for the vendor list).
  bool getBCSupportedDevList(std::vector<uint32_t>& list);
  bool getRBXSupportedDevList(std::vector<uint32_t>& list);
  bool getIPMISupportedDevList(std::vector<uint32_t>& list);
  bool getUMPSupportedDevList(std::vector<uint32_t>& list);
  bool getNCSISupportedDevList(std::vector<uint32_t>& list);
  bool getISCSISupportedDevList(std::vector<uint32_t>& list);
  bool getDumpSupportedDevList(std::vector<uint32_t>& list);
  bool getL2TSupportedDevList(std::vector<uint32_t>& list);
  bool getMPNSupportedDevList(std::vector<uint32_t>& list);
  bool getMFWSupportedDevList(std::vector<uint32_t>& list);
  bool getFCOESupportedDevList(std::vector<uint32_t>& list);
  bool getVPDSupportedDevList(std::vector<uint32_t>& list);
  bool getTslySupportedDevList(std::vector<uint32_t>& list);
  bool getRQKSupportedDevList(std::vector<uint32_t>& list);
  bool getMBISupportedDevList(std::vector<uint32_t>& list);

 private:
  bool Refuse(uint32_t code);
  uint32_t Word(size_t at) const;  // little-endian; 0 outside the data
  bool Inside(size_t at, size_t n) const { return at <= mLength && n <= mLength - at; }
  bool isValidRBXFile();
  bool isValidNCSIFile(bool forDevice);
  bool isNCSIFileFormat2();
  bool isValidDumpFile();
  bool isValidMBIFile();
  bool isValidImageFormat(uint32_t& uType);
  // A second-generation or Morvik image: the magic word first, format 1 or 2.
  bool isZr2orZr3ImageFile();
  // The object's own kind passes its format check; another kind is refused
  // with `code`.
  bool IsFileOfKind(eFwFileType kind, uint32_t code);
  bool DumpLists(uint32_t type) const;
  bool NvramLists(uint32_t type);
  bool BoardTypeMatches();
  bool ToeIds(uint32_t ids[4]);
  void SetDeviceFields();
  typedef bool (FilterDevices::*DeviceCheck)(uint32_t);
  bool SupportedDevList(eFwFileType kind, uint32_t code, DeviceCheck check, std::vector<uint32_t>& list);
  bool LoadFile(const char* file, bool bUseMap);

  // The buffer cache: each file's bytes and size, by name.
  static std::map<std::string, std::vector<uint8_t>> AllFwBuffers;
  static std::map<std::string, uint32_t> AllFwBufferSizes;

  std::string mszFwFile;
  bool mbValid = false;
  std::vector<uint8_t> mData;
  size_t mLength = 0;
  Tcl_Interp* mpInterp;
  _NVM_INTERFACE_ mNvm;
  eFwFileType mFwFileType;
  std::unique_ptr<SwapBufHelp> mpSwapBufHlp;  // a dump's words, reversed
  uint32_t muErrorCode = 0;
  bool mbUseMap = false;
};

// Set, a dump's vendor and subsystem ids must match the adapter's too;
// nothing sets it.
extern bool g_bIdMatchFlag;

// The device ids of the fibre boards.
bool IsGorseMediaTypeFiber(uint16_t device_id);

// The PHY type that a PHY image's tag (its word at byte 8) names; 0xFF00 for
// a tag of no known PHY. The image check and the "phy" command both ask it.
uint32_t PhyTypeOfTag(uint32_t tag);
// The PHY type of the selected adapter's external PHY (index 0 or 1) as a
// PHY image must name it; 0 for another index. The device number is not
// looked at: the adapter is always the selected one.
uint32_t GetExtPhyType(uint32_t device, uint32_t phy_index);
// Whether a PHY type is that of one of the selected adapter's external PHYs.
bool CheckExtPhyType(uint32_t device, uint32_t type);

// The flash-page padding of a dump: each full 256-byte block followed by two
// words 0x57105710 or 0x57095709 loses those 8 bytes. False without memory.
bool atmel_8B_strip(uint8_t* buf, uint32_t length, uint32_t* bytes_written);

}  // namespace FwupgZv2

#endif
