// Firmware update packages of the PLDM for Firmware Update format (package
// header format revision 1) that wrap a multi-image package: the fixed part
// of the package header, the device-identifier records that name adapters by
// their four PCI ids, the package version and release date, and the
// extraction of the component image (the multi-image package) that follows
// the header.
//
// The header is read once; every size and count in it is checked against the
// file: records that do not fit the header, or a header that does not fit
// the file, make the file no valid package.
#ifndef VTDM_UTILS_PLDM_HEADER_H
#define VTDM_UTILS_PLDM_HEADER_H

#include <cstdint>
#include <string>
#include <vector>

class PldmHeader {
 public:
  static const uint8_t PLDM_PKG_ID[16];
  static constexpr uint32_t kHeaderBytes = 53;     // the fixed part read
  static constexpr uint32_t kRecordBytes = 52;     // one device-identifier record
  static constexpr uint32_t kRecordAreaSlack = 97; // header bytes outside the record area

  // A package file (a platform path, resolved under the root); read on first use.
  explicit PldmHeader(const char* fileName);
  // A package held in memory (tests, fuzzing).
  PldmHeader(const uint8_t* data, size_t size);

  bool IsValidPldmFile();
  bool IsValidPldmFileForDevice(uint16_t vendor, uint16_t device, uint16_t subsystemVendor, uint16_t subsystemId);
  // The version text (at most 16 characters) of a valid package, else null.
  const char* GetPldmVersion();
  // version = major << 16 | minor << 8 | sub (left unchanged when the text
  // holds no number); date = month << 24 | day << 16 | year. Always 0.
  uint32_t GetVersionAndDate(uint32_t& version, uint32_t& date);
  bool GetMbiOffset(uint32_t& offset);
  // Writes the component image into `path` (a platform path), replacing a
  // file there, created exclusively without following links: 0, 2 for a null
  // path, 168 for no valid package, 159 when a file cannot be opened or
  // created, 34 without memory.
  uint32_t ExtractMbiImage(const char* path);
  uint32_t GetFileSize() const { return mFileSize; }

 private:
  uint32_t ParsePldmFileHeader();
  bool ReadBytes(std::vector<uint8_t>& out);
  uint16_t HeaderSize() const;

  std::string mFileName;
  bool mFromMemory = false;
  std::vector<uint8_t> mMemory;
  uint8_t mHeader[kHeaderBytes] = {};
  std::vector<uint8_t> mDeviceRecords;
  bool mIsinitialized = false;
  bool mRecordsFit = false;
  uint32_t mFileSize = 0;
  char mVersion[17] = {};
};

#endif
