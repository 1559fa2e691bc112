// PLDM firmware update package header (see PldmHeader.h).
#include "PldmHeader.h"

#include "NamedFile.h"
#include "SysRoot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace {

constexpr uint32_t kStatusBadPath = 2;
constexpr uint32_t kStatusOpenFailed = 159;
constexpr uint32_t kStatusNotPldm = 168;

// The descriptor types that name the four PCI ids, in record order.
constexpr uint16_t kDescriptorTypes[4] = {0x0000, 0x0100, 0x0101, 0x0102};

}  // namespace

const uint8_t PldmHeader::PLDM_PKG_ID[16] = {0xF0, 0x18, 0x87, 0x8C, 0xCB, 0x7D, 0x49, 0x43,
                                             0x98, 0x00, 0xA0, 0x2F, 0x05, 0x9A, 0xCA, 0x02};

PldmHeader::PldmHeader(const char* fileName) {
  if (fileName != nullptr) mFileName = fileName;
}

PldmHeader::PldmHeader(const uint8_t* data, size_t size) : mFromMemory(true) {
  if (data != nullptr) mMemory.assign(data, data + size);
}

bool PldmHeader::ReadBytes(std::vector<uint8_t>& out) {
  if (mFromMemory) {
    out = mMemory;
    return true;
  }
  if (mFileName.empty()) return false;
  std::string bytes;
  if (vtdm::ReadNamedFile(vtdm::RootPath(mFileName), bytes) != vtdm::NamedFileRefusal::kNone ||
      bytes.size() > UINT32_MAX)
    return false;
  out.assign(bytes.begin(), bytes.end());
  return true;
}

uint32_t PldmHeader::ParsePldmFileHeader() {
  std::vector<uint8_t> bytes;
  if (!ReadBytes(bytes)) return kStatusOpenFailed;
  mFileSize = static_cast<uint32_t>(bytes.size());
  mIsinitialized = true;
  // A short file keeps a zero header: no valid package.
  if (!PldmPackageHeader_t::decode(bytes.data(), bytes.size(), mHeader)) return 0;
  // The record area: pkg_hdr_size - 97 bytes from offset 53; the records
  // must fit it and the header must fit the file.
  uint32_t hdr = mHeader.pkg_hdr_size;
  uint32_t count = mHeader.device_id_record_count;
  mRecordsFit = false;
  if (hdr >= kRecordAreaSlack && hdr <= bytes.size()) {
    uint32_t area = hdr - kRecordAreaSlack;
    if (static_cast<uint64_t>(count) * kRecordBytes <= area) {
      mDeviceRecords.assign(bytes.begin() + kHeaderBytes, bytes.begin() + kHeaderBytes + area);
      mRecordsFit = true;
    }
  }
  memcpy(mVersion, mHeader.pkg_version_string, 16);
  mVersion[16] = '\0';
  return 0;
}

bool PldmHeader::IsValidPldmFile() {
  if (!mIsinitialized && ParsePldmFileHeader() != 0) return false;
  if (mFileSize < kHeaderBytes) return false;
  if (mHeader.pkg_hdr_size >= mFileSize) return false;
  if (memcmp(mHeader.pkg_hdr_identifier, PLDM_PKG_ID, sizeof PLDM_PKG_ID) != 0) return false;
  if (mHeader.pkg_hdr_format_revision != 1) return false;
  if (mHeader.pkg_hdr_size <= 52) return false;
  if (mHeader.device_id_record_count == 0) return false;
  return mRecordsFit;
}

bool PldmHeader::IsValidPldmFileForDevice(uint16_t vendor, uint16_t device, uint16_t subsystemVendor,
                                          uint16_t subsystemId) {
  if (!IsValidPldmFile()) return false;
  const uint16_t want[4] = {vendor, device, subsystemVendor, subsystemId};
  for (uint32_t r = 0; r < mHeader.device_id_record_count; ++r) {
    PldmDeviceIdRecord_t record{};
    const size_t at = static_cast<size_t>(r) * kRecordBytes;
    if (at > mDeviceRecords.size() ||
        !PldmDeviceIdRecord_t::decode(mDeviceRecords.data() + at, mDeviceRecords.size() - at, record))
      break;
    bool all = true;
    for (int d = 0; d < 4 && all; ++d) {
      const PldmDescriptor_t& desc = record.desc[d];
      all = (desc.type == kDescriptorTypes[d] ? desc.value : 0) == want[d];
    }
    if (all) return true;
  }
  return false;
}

const char* PldmHeader::GetPldmVersion() { return IsValidPldmFile() ? mVersion : nullptr; }

uint32_t PldmHeader::GetVersionAndDate(uint32_t& version, uint32_t& date) {
  if (!mIsinitialized) ParsePldmFileHeader();
  int a = 0, b = 0, c = 0;
  if (sscanf(mVersion, "%d.%d.%d", &a, &b, &c) >= 1)
    version = static_cast<uint32_t>(a & 0xFF) << 16 | static_cast<uint32_t>(b & 0xFF) << 8 |
              static_cast<uint32_t>(c & 0xFF);
  const PldmTimestamp_t& stamp = mHeader.pkg_release_date_and_time;
  date = static_cast<uint32_t>(stamp.month) << 24 | static_cast<uint32_t>(stamp.day_in_month) << 16 | stamp.year;
  return 0;
}

bool PldmHeader::GetMbiOffset(uint32_t& offset) {
  if (!IsValidPldmFile()) return false;
  offset = mHeader.pkg_hdr_size;
  return true;
}

uint32_t PldmHeader::ExtractMbiImage(const char* path) {
  if (path == nullptr) return kStatusBadPath;
  if (!IsValidPldmFile()) return kStatusNotPldm;
  std::vector<uint8_t> bytes;
  if (!ReadBytes(bytes)) return kStatusOpenFailed;
  uint32_t hdr = mHeader.pkg_hdr_size;
  if (hdr > bytes.size()) return kStatusNotPldm;  // the file changed under us
  std::string out = vtdm::RootPath(path);
  unlink(out.c_str());
  int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return kStatusOpenFailed;
  const uint8_t* p = bytes.data() + hdr;
  size_t left = bytes.size() - hdr;
  uint32_t rc = 0;
  while (left > 0) {
    ssize_t w = write(fd, p, left);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      rc = kStatusOpenFailed;
      break;
    }
    p += w;
    left -= static_cast<size_t>(w);
  }
  close(fd);
  return rc;
}
