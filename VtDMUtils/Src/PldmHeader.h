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

#include "LeRecord.h"

#include <cstdint>
#include <string>
#include <vector>

// The package's release time stamp.
#define PLDM_TIMESTAMP_FIELDS(FIELD, ARRAY, BITS)                                                   \
  FIELD(int16_t, UTC_offset_in_minutes) ARRAY(uint8_t, usec_in_seconds, 3)                          \
  FIELD(uint8_t, sec_in_minute) FIELD(uint8_t, min_in_hour) FIELD(uint8_t, hour_in_day)            \
  FIELD(uint8_t, day_in_month) FIELD(uint8_t, month) FIELD(uint16_t, year)                          \
  BITS(uint8_t, time_resolution, 4, utc_resolution)
VTDM_LE_RECORD(PldmTimestamp_t, PLDM_TIMESTAMP_FIELDS);

// The fixed part of the package header; the device-identifier records follow it.
#define PLDM_PACKAGE_HEADER_FIELDS(FIELD, ARRAY, BITS)                                              \
  ARRAY(uint8_t, pkg_hdr_identifier, 16) FIELD(uint8_t, pkg_hdr_format_revision)                    \
  FIELD(uint16_t, pkg_hdr_size) FIELD(PldmTimestamp_t, pkg_release_date_and_time)                   \
  FIELD(uint16_t, comp_bitmap_bit_length) FIELD(uint8_t, pkg_version_string_type)                   \
  FIELD(uint8_t, pkg_version_string_length) ARRAY(uint8_t, pkg_version_string, 16)                  \
  FIELD(uint8_t, device_id_record_count)
VTDM_LE_RECORD(PldmPackageHeader_t, PLDM_PACKAGE_HEADER_FIELDS);

// One descriptor of a device-identifier record.
#define PLDM_DESCRIPTOR_FIELDS(FIELD, ARRAY, BITS) \
  FIELD(uint16_t, type) FIELD(uint16_t, len) FIELD(uint16_t, value)
VTDM_LE_RECORD(PldmDescriptor_t, PLDM_DESCRIPTOR_FIELDS);

// One device-identifier record; its four descriptors name the PCI ids.
#define PLDM_DEVICE_ID_RECORD_FIELDS(FIELD, ARRAY, BITS)                                            \
  FIELD(uint16_t, record_len) FIELD(uint8_t, descriptor_count)                                      \
  BITS(uint32_t, continue_update_after_failure, 1, reserved)                                        \
  FIELD(uint8_t, comp_img_set_ver_str_type) FIELD(uint8_t, comp_img_set_ver_str_len)                \
  FIELD(uint16_t, fw_device_pkg_data_len) FIELD(uint8_t, applicable_comp_bitmask)                   \
  ARRAY(uint8_t, comp_img_set_ver_str, 16) ARRAY(PldmDescriptor_t, desc, 4)
VTDM_LE_RECORD(PldmDeviceIdRecord_t, PLDM_DEVICE_ID_RECORD_FIELDS);

static_assert(PldmTimestamp_t::kWireSize == 13, "the release time stamp is 13 bytes");
static_assert(PldmPackageHeader_t::kWireSize == 53, "the fixed header is 53 bytes");
static_assert(PldmDeviceIdRecord_t::kWireSize == 52, "a device-identifier record is 52 bytes");

class PldmHeader {
 public:
  static const uint8_t PLDM_PKG_ID[16];
  static constexpr uint32_t kHeaderBytes = PldmPackageHeader_t::kWireSize;   // the fixed part read
  static constexpr uint32_t kRecordBytes = PldmDeviceIdRecord_t::kWireSize;  // one device-identifier record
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
  // The fixed header as read (all zero before or without a header).
  const PldmPackageHeader_t& header() const { return mHeader; }

 private:
  uint32_t ParsePldmFileHeader();
  bool ReadBytes(std::vector<uint8_t>& out);

  std::string mFileName;
  bool mFromMemory = false;
  std::vector<uint8_t> mMemory;
  PldmPackageHeader_t mHeader{};
  std::vector<uint8_t> mDeviceRecords;
  bool mIsinitialized = false;
  bool mRecordsFit = false;
  uint32_t mFileSize = 0;
  char mVersion[17] = {};
};

#endif
