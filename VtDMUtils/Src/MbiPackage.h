// Multi-image firmware packages (MBI files): the image lookup table at the
// start of the file, its image entries and the PCI-id matrix that says which
// images apply to which adapter, and the package reader that splits the
// images of one adapter into files of their own with the command line that
// programs each.
//
// Every offset, length and count read from a package is checked against the
// file before it is used: a table, an entry or a matrix that reaches past the
// end of the file makes the package unusable (code 127, the table does not
// fit the file). The parsers work on a byte buffer, so they can be driven
// without a file.
//
// Image files are written into a private folder (mode 0700) made for the
// package under the root's /var/tmp, each created exclusively and without
// following links; the folder and its files go with DeleteAllFiles or with
// the package object.
//
// The reader is present in two namespaces with the same behaviour:
// DUZazUve_External serves the upgrade front end, DUZazUve_Internal the NVRAM
// command set; each numbers its duplicate file names with its own counter.
#ifndef VTDM_UTILS_MBI_PACKAGE_H
#define VTDM_UTILS_MBI_PACKAGE_H

#include "LeRecord.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vtdm {
namespace mbi {

// Status codes of the firmware front end that the package reader reports.
constexpr uint32_t kMbiNotForDevice = 126;   // unreadable, bad signature or table version
constexpr uint32_t kMbiLengthMismatch = 127; // table length, or a table part past the end
constexpr uint32_t kMbiChecksum = 164;       // 16-bit sum of the file is not 0
constexpr uint32_t kMbiNoAdapterRow = 16;    // no matrix row for the adapter
constexpr uint32_t kMbiNoEntry = 30;         // GetFwBuffer: no such image for the adapter

// The table header at offset 0; the image entries follow it.
#define ILT_HEADER_FIELDS(FIELD, ARRAY, BITS)                                                    \
  FIELD(uint32_t, signature) /* "VILT" */                                                        \
  FIELD(uint16_t, tableVersion) FIELD(uint16_t, tableLength) FIELD(uint16_t, imageChecksum)      \
  FIELD(uint16_t, numOfEntries) FIELD(uint8_t, cardListExists) FIELD(uint8_t, versionMajor)      \
  FIELD(uint8_t, versionMinor) FIELD(uint8_t, versionSubMinor) FIELD(uint16_t, rev)              \
  FIELD(uint8_t, build_month) FIELD(uint8_t, build_date) FIELD(uint16_t, build_year)             \
  ARRAY(uint8_t, reserved, 10)
VTDM_LE_RECORD(ILT_Header_t, ILT_HEADER_FIELDS);

// One image entry: offset and length in two 16-bit halves each.
#define ILT_IMAGE_ENTRY_FIELDS(FIELD, ARRAY, BITS)                                                \
  FIELD(uint32_t, regionType) FIELD(uint16_t, offsetLo) FIELD(uint16_t, offsetHi)                \
  FIELD(uint16_t, sizeLo) FIELD(uint16_t, sizeHi) FIELD(uint32_t, rev) FIELD(uint8_t, chipRev)   \
  ARRAY(uint8_t, reserved, 15)
VTDM_LE_RECORD(ILT_Image_Entry_t, ILT_IMAGE_ENTRY_FIELDS);

// The PCI-id matrix behind the entries: this header, then its rows.
#define ILT_PCI_ID_MATRIX_HEADER_FIELDS(FIELD, ARRAY, BITS) \
  FIELD(uint16_t, noCardTypeList) FIELD(uint16_t, reserved0) FIELD(uint32_t, reserved1)
VTDM_LE_RECORD(ILT_Pci_Id_Matrix_Header_t, ILT_PCI_ID_MATRIX_HEADER_FIELDS);

// One matrix row: the adapter's four PCI ids and the entries that apply to it
// (bit i: entry i; BitMask_Ex holds bits 32 to 47 from table version 3 on).
#define ILT_PCI_ID_MATRIX_ENTRY_FIELDS(FIELD, ARRAY, BITS)                                        \
  FIELD(uint16_t, vendorID) FIELD(uint16_t, deviceID) FIELD(uint16_t, subSystemVID)              \
  FIELD(uint16_t, subSystemDID) FIELD(uint32_t, SupportBitMask) FIELD(uint16_t, ChipVersion)     \
  FIELD(uint16_t, BitMask_Ex)
VTDM_LE_RECORD(ILT_Pci_Id_Matrix_Entry_t, ILT_PCI_ID_MATRIX_ENTRY_FIELDS);

constexpr uint32_t kIltHeaderSize = ILT_Header_t::kWireSize;
constexpr uint32_t kIltEntrySize = ILT_Image_Entry_t::kWireSize;
constexpr uint32_t kIltMatrixHeaderSize = ILT_Pci_Id_Matrix_Header_t::kWireSize;
constexpr uint32_t kIltMatrixRowSize = ILT_Pci_Id_Matrix_Entry_t::kWireSize;
static_assert(kIltHeaderSize == 32 && kIltEntrySize == 32, "the table header and entries are 32 bytes");
static_assert(kIltMatrixHeaderSize == 8 && kIltMatrixRowSize == 16, "the matrix header is 8 bytes, a row 16");

// Region keys of the image entries.
constexpr uint32_t kRegionRBX = 0x78627200;
constexpr uint32_t kRegionMFW = 0x3177666D;
constexpr uint32_t kRegionL2T = 0x74326C00;
constexpr uint32_t kRegionRQK = 0x6B717200;
constexpr uint32_t kRegionIBOOT = 0x62690000;
constexpr uint32_t kRegionFBOOT = 0x62656600;
constexpr uint32_t kRegionPHY = 0x79687000;
constexpr uint32_t kRegionINIT_HW = 0x74697768;
constexpr uint32_t kRegionMETA = 0x6174656D;
constexpr uint32_t kRegionNVM_CFG = 0x6766636E;
constexpr uint32_t kRegionPK = 0x69758580;
constexpr uint32_t kRegionPLDM = 0x4D444C5D;
constexpr uint32_t kRegionPHYAQ = 0x70897280;

// One row of the region table: key, image name (names the written file),
// and the command fragment that starts the image's upgrade command line.
struct FwInfo {
  uint32_t key;
  const char* name;
  const char* command;
};
// The row of a region key; a key no row holds gets the default row (key 0,
// empty name and command).
const FwInfo& FwInfoOfKey(uint32_t key);
// The region table, the default row last.
constexpr size_t kFwInfoRows = 14;
extern const FwInfo gFwInfoList[kFwInfoRows];

// The whole package file in memory.
class ImageData {
 public:
  // Reads the file (a platform path, resolved under the root). A null path
  // or an unreadable file gives an invalid object of size 0.
  explicit ImageData(const char* path);
  // The package from a buffer (tests, fuzzing).
  ImageData(const uint8_t* data, size_t size);
  bool isValid() const { return mValid; }
  uint32_t getFileSize() const { return mSize; }
  const uint8_t* getData() const { return mData.data(); }

 private:
  bool mValid = false;
  uint32_t mSize = 0;
  std::vector<uint8_t> mData;
};

// The 32-byte table header.
class ILTHeader {
 public:
  explicit ILTHeader(const ImageData& image);
  bool isValidHeader() const { return misValidHeader; }
  uint32_t getErrorCode() const { return merrorCode; }
  uint32_t getIltHeaderLength() const { return kIltHeaderSize; }
  uint16_t getTableLength() const { return mILTHeader.tableLength; }
  uint16_t getTableVersion() const { return mILTHeader.tableVersion; }
  uint8_t getPciIdMatrixExists() const { return mILTHeader.cardListExists; }
  uint16_t getNumOfImageEntries() const { return mILTHeader.numOfEntries; }
  uint8_t getMajorVersion() const { return mILTHeader.versionMajor; }
  uint8_t getMinorVersion() const { return mILTHeader.versionMinor; }
  uint8_t getSubMinorVersion() const { return mILTHeader.versionSubMinor; }
  // major << 16 | minor << 8 | sub-minor.
  uint32_t getVersion() const;
  // month << 24 | day << 16 | the year with its two bytes exchanged.
  uint32_t getIltBuildDate() const;
  // "%d.%d.%d" and "%02d/%02d/%04d", written only when buf is not null and
  // len is above 5 (cut to len); buf is returned.
  char* getFormatedVersion(char* buf, int len) const;
  char* getFormatedDate(char* buf, int len) const;
  std::string getFormatedDate() const;
  const ILT_Header_t& header() const { return mILTHeader; }

 private:
  // Copies the header out of a package longer than the header, then validates it.
  void parseHeader();
  void validate();

  ILT_Header_t mILTHeader{};
  const ImageData& mIltImage;
  bool misValidHeader = false;
  const uint32_t mIltSignature = 0x544C4956;  // "VILT" read as a little-endian word
  const uint16_t mTableVersion = 1;           // the lowest accepted table version
  uint32_t merrorCode = kMbiNotForDevice;
};

// One 32-byte image entry.
class ILTEntry {
 public:
  ILTEntry() = default;
  ILTEntry(const uint8_t* entry, uint32_t fileSize);
  bool isValidImageEntry() const { return misValidRegion; }
  // A copy of the entry's 32 bytes as the table holds them.
  std::vector<uint8_t> getRegion() const;
  uint32_t getRegionType() const { return mILTEntry.regionType; }
  uint32_t getImageOffset() const { return static_cast<uint32_t>(mILTEntry.offsetHi) << 16 | mILTEntry.offsetLo; }
  uint32_t getImageLength() const { return static_cast<uint32_t>(mILTEntry.sizeHi) << 16 | mILTEntry.sizeLo; }
  const FwInfo& getFwInfoFromKey(uint32_t key) const { return FwInfoOfKey(key); }
  const ILT_Image_Entry_t& entry() const { return mILTEntry; }

  // The version readers of an entry's image (MbiVersions.cpp), bounded by
  // the image's length `imageLen`.
  static void read_fw_version_zr4(uint32_t nic_type, uint32_t type, uint32_t nvm_addr, const uint8_t* image,
                                  uint32_t imageLen, char* out, size_t outSize);
  static uint32_t get_romimg_vers_zr4(uint32_t nic_type, uint32_t nvm_addr, const uint8_t* image, uint32_t imageLen,
                                      uint32_t vers[9], const char* names[9]);
  static uint32_t get_new_efi_version_zr4(uint32_t nic_type, uint32_t nvm_addr, const uint8_t* image,
                                          uint32_t imageLen, uint32_t start, uint32_t length, uint32_t* version);
  static uint32_t image_read_zr4(uint32_t nvm_addr, const uint8_t* image, uint32_t imageLen, uint32_t offset,
                                 uint32_t* out, uint32_t byte_count);

 private:
  // The region key has a row with a name.
  bool validateRegionType() const;
  // Every chip revision is accepted.
  bool validateChipRev() const { return true; }

  ILT_Image_Entry_t mILTEntry{};
  bool misValidRegion = false;
};

// The PCI-id matrix.
class ILTPciMartix {
 public:
  // Reads the header and the rows from `data` (at most `avail` bytes); false
  // when the matrix does not fit. Remembers the last row with the four ids.
  bool parsePciMatrix(const uint8_t* data, uint32_t avail, uint32_t vid, uint32_t did, uint32_t svid,
                      uint32_t sdid);
  bool isValidForAdapter() const { return mPciEntryIndex >= 0; }
  // The matched row's mask: 48 bits for table version 3, else 32; 0 without a match.
  uint64_t getSupportBitMask(uint16_t tableVersion) const;
  // The matched row's 32-bit mask, 0xFFFFFFFF without a match.
  uint32_t getSupportBitMask() const;
  bool isPciEntryPresent(uint32_t vid, uint32_t did, uint32_t svid, uint32_t sdid) const;
  uint32_t getPciIdMatrixSize() const { return mSize; }
  uint32_t getNumberOfEntries() const { return static_cast<uint32_t>(mPciMatrix.size()); }
  const ILT_Pci_Id_Matrix_Header_t& matrixHeader() const { return mPciMatrixHeader; }
  const std::vector<ILT_Pci_Id_Matrix_Entry_t>& rows() const { return mPciMatrix; }

 private:
  ILT_Pci_Id_Matrix_Header_t mPciMatrixHeader{};
  std::vector<ILT_Pci_Id_Matrix_Entry_t> mPciMatrix;
  uint32_t mSize = 0;
  int mPciEntryIndex = -1;
};

// Numbering of duplicate image file names, one per reader path.
struct FwFileCounter {
  uint32_t num = 0;
};

// A package read for one adapter.
class MonolithicImage {
 public:
  // Versions only: no adapter, nothing selected.
  MonolithicImage(const char* path, FwFileCounter& counter);
  // For the adapter with these PCI ids (all four non-zero to be parsed).
  MonolithicImage(const char* path, uint32_t vid, uint32_t did, uint32_t svid, uint32_t sdid,
                  FwFileCounter& counter);
  // From a buffer (tests, fuzzing).
  MonolithicImage(const uint8_t* data, size_t size, uint32_t vid, uint32_t did, uint32_t svid,
                  uint32_t sdid, FwFileCounter& counter);
  ~MonolithicImage();
  MonolithicImage(const MonolithicImage&) = delete;
  MonolithicImage& operator=(const MonolithicImage&) = delete;

  // 0 for a package valid for the adapter, else 126, 164, 127 or 16.
  uint32_t isValidImage() const;
  // Writes the image files on first use; the number of command lines.
  uint32_t getNumImagesToUpgrade();
  void ConstructFwFiles();
  std::string getImageAtIndex(int i) const;
  std::string nvmTranslation() const { return mNvmTranslation; }
  bool isPkPresentInMBI() const { return pk_idx >= 0; }
  int reshuffle_order(bool mfw_first);
  // A copy of the first selected image whose name contains `name`: 0, 126
  // for a package not valid for the adapter, 30 when there is none. The
  // caller frees the buffer with delete[].
  uint32_t GetFwBuffer(const char* name, uint8_t** buffer, uint32_t& size) const;
  // 0 when the file does not exist, else the result of its removal.
  static int DeleteFwFile(const char* path);
  // Removes every written file and the private folder.
  void DeleteAllFiles();
  uint32_t getRegionType(uint64_t key) const;
  uint32_t getVersion() const { return mIltHeader.getVersion(); }
  bool validateVersion(uint32_t v) const { return v < getVersion(); }
  void getVersionAndDate(uint32_t& version, uint32_t& date) const;
  char* getFormatedVersion(char* buf, int len) const { return mIltHeader.getFormatedVersion(buf, len); }
  char* getFormatedDate(char* buf, int len) const { return mIltHeader.getFormatedDate(buf, len); }
  std::string getFormatedDate() const { return mIltHeader.getFormatedDate(); }

  // The image versions of the package in a family's firmware-information
  // record (MbiVersions.h): 2 for a null record, else 0.
  template <class Info>
  uint32_t getK8V47FwInfo(Info* info, uint32_t nic_type) const;
  template <class Info>
  uint32_t getK8YXXFwInfo(Info* info, uint32_t nic_type) const;

  // The adapter's support mask (0 when no row matched).
  uint64_t supportMask() const;
  // Selected entries in table order (key 1 << index).
  const std::map<uint64_t, ILTEntry>& entries() const { return mEntryMap; }
  // The files written, as platform paths.
  const std::vector<std::string>& fileList() const { return mFwFileList; }
  const ImageData& data() const { return mILTImage; }

 private:
  void parse();
  bool makeFolder();
  bool writeImage(const std::string& path, const ILTEntry& e);

  ImageData mILTImage;
  uint32_t mIltImageSize = 0;
  uint32_t mvid = 0, mdid = 0, msvid = 0, msdid = 0;
  ILTHeader mIltHeader;
  std::map<uint64_t, ILTEntry> mEntryMap;
  std::vector<std::string> mFwUpgradeCmds;
  std::string mNvmTranslation;
  std::vector<std::string> mFwFileList;
  std::string mFwPath;  // the private folder, a platform path ending in "/"
  ILTPciMartix mPciMatrix;
  const uint32_t mSizeIltHeader = kIltHeaderSize;
  uint32_t mSizeImageEntries = 0;
  uint32_t mSizePciIdMatrix = 0;
  bool isValid = false;
  bool mFits = true;  // every part of the table lies inside the file
  int pk_idx = -1;
  int mfw_idx = -1;
  bool mConstructed = false;
  FwFileCounter& mCounter;
  std::string mPackagePath;  // the package as it was named; empty for one given as bytes
};

}  // namespace mbi
}  // namespace vtdm

namespace DUZazUve_External {
using vtdm::mbi::FwInfo;
using vtdm::mbi::gFwInfoList;
extern vtdm::mbi::FwFileCounter gFileCounter;
class MonolithicImage : public vtdm::mbi::MonolithicImage {
 public:
  explicit MonolithicImage(const char* path) : vtdm::mbi::MonolithicImage(path, gFileCounter) {}
  MonolithicImage(const char* path, uint32_t vid, uint32_t did, uint32_t svid, uint32_t sdid)
      : vtdm::mbi::MonolithicImage(path, vid, did, svid, sdid, gFileCounter) {}
};
}  // namespace DUZazUve_External

namespace DUZazUve_Internal {
using vtdm::mbi::FwInfo;
using vtdm::mbi::gFwInfoList;
extern vtdm::mbi::FwFileCounter gFileCounter;
class MonolithicImage : public vtdm::mbi::MonolithicImage {
 public:
  explicit MonolithicImage(const char* path) : vtdm::mbi::MonolithicImage(path, gFileCounter) {}
  MonolithicImage(const char* path, uint32_t vid, uint32_t did, uint32_t svid, uint32_t sdid)
      : vtdm::mbi::MonolithicImage(path, vid, did, svid, sdid, gFileCounter) {}
};
}  // namespace DUZazUve_Internal

#endif
