// The multi-image package reader (see MbiPackage.h).
#include "MbiPackage.h"

#include "NamedFile.h"
#include "SysRoot.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

vtdm::mbi::FwFileCounter DUZazUve_External::gFileCounter;
vtdm::mbi::FwFileCounter DUZazUve_Internal::gFileCounter;

namespace vtdm {
namespace mbi {

const FwInfo gFwInfoList[kFwInfoRows] = {
    {kRegionRBX, "RBX", "upgrade -F -rbx "},
    {kRegionMFW, "MFW", "upgrade -F -mfw "},
    {kRegionL2T, "L2T", "upgrade -F -l2t "},
    {kRegionRQK, "RQK", "upgrade -F -rqk "},
    {kRegionIBOOT, "IBOOT", "upgrade -F -ib_ipv4n6 "},
    {kRegionFBOOT, "FBOOT", "upgrade -F -feb "},
    {kRegionPHY, "PHY", "phy -upg "},
    {kRegionINIT_HW, "INIT_HW", "upgrade -F -init_hw "},
    {kRegionMETA, "META", ""},
    {kRegionNVM_CFG, "NVM_CFG", "update_cfg -F "},
    {kRegionPK, "PK", "upgrade -F -pk "},
    {kRegionPLDM, "PLDM", "upgrade -F -pldm "},
    {kRegionPHYAQ, "PHYAQ", "upgrade -F -phy_aq "},
    {0, "", ""},
};

namespace {

uint16_t MbiPackageLe16(const uint8_t* p) { return le::Wire<uint16_t>::get(p); }

// The 16-bit sum of the file's little-endian words (a last odd byte left out).
uint16_t Sum16(const uint8_t* data, uint32_t size) {
  uint16_t sum = 0;
  for (uint32_t i = 0; i + 1 < size; i += 2) sum = static_cast<uint16_t>(sum + MbiPackageLe16(data + i));
  return sum;
}

constexpr const char kFolderTemplate[] = "/var/tmp/vtfwpkg.XXXXXX";

}  // namespace

const FwInfo& FwInfoOfKey(uint32_t key) {
  for (const FwInfo& row : gFwInfoList)
    if (row.key == key) return row;
  return gFwInfoList[kFwInfoRows - 1];
}

// ---- ImageData ------------------------------------------------------------------

ImageData::ImageData(const char* path) {
  if (path == nullptr) return;
  std::string bytes;
  if (ReadNamedFile(RootPath(path), bytes) != NamedFileRefusal::kNone || bytes.size() > UINT32_MAX) return;
  mData.assign(bytes.begin(), bytes.end());
  mSize = static_cast<uint32_t>(mData.size());
  mValid = true;
}

ImageData::ImageData(const uint8_t* data, size_t size) {
  if (data == nullptr || size > UINT32_MAX) return;
  mData.assign(data, data + size);
  mSize = static_cast<uint32_t>(size);
  mValid = true;
}

// ---- ILTHeader --------------------------------------------------------------------

ILTHeader::ILTHeader(const ImageData& image) : mIltImage(image) { parseHeader(); }

void ILTHeader::parseHeader() {
  if (!mIltImage.isValid() || mIltImage.getFileSize() <= kIltHeaderSize) return;
  ILT_Header_t::decode(mIltImage.getData(), mIltImage.getFileSize(), mILTHeader);
  validate();
}

void ILTHeader::validate() {
  merrorCode = kMbiNotForDevice;
  misValidHeader = false;
  if (mILTHeader.signature != mIltSignature) return;
  if (mILTHeader.tableVersion < mTableVersion) return;
  if (Sum16(mIltImage.getData(), mIltImage.getFileSize()) != 0) {
    merrorCode = kMbiChecksum;
    return;
  }
  misValidHeader = true;
  merrorCode = 0;
}

uint32_t ILTHeader::getVersion() const {
  return static_cast<uint32_t>(getMajorVersion()) << 16 | getMinorVersion() << 8 | getSubMinorVersion();
}

uint32_t ILTHeader::getIltBuildDate() const {
  uint32_t year = mILTHeader.build_year;
  uint32_t swapped = (year & 0xFF) << 8 | year >> 8;
  return static_cast<uint32_t>(mILTHeader.build_month) << 24 | static_cast<uint32_t>(mILTHeader.build_date) << 16 |
         swapped;
}

char* ILTHeader::getFormatedVersion(char* buf, int len) const {
  if (buf != nullptr && len > 5)
    snprintf(buf, static_cast<size_t>(len), "%d.%d.%d", getMajorVersion(), getMinorVersion(), getSubMinorVersion());
  return buf;
}

char* ILTHeader::getFormatedDate(char* buf, int len) const {
  if (buf != nullptr && len > 5)
    snprintf(buf, static_cast<size_t>(len), "%02d/%02d/%04d", mILTHeader.build_month, mILTHeader.build_date,
             mILTHeader.build_year);
  return buf;
}

std::string ILTHeader::getFormatedDate() const {
  char buf[32];
  return getFormatedDate(buf, sizeof buf);
}

// ---- ILTEntry ---------------------------------------------------------------------

ILTEntry::ILTEntry(const uint8_t* entry, uint32_t fileSize) {
  if (entry == nullptr || fileSize <= kIltHeaderSize) return;
  ILT_Image_Entry_t::decode(entry, kIltEntrySize, mILTEntry);
  misValidRegion = validateRegionType() && validateChipRev();
}

bool ILTEntry::validateRegionType() const { return FwInfoOfKey(mILTEntry.regionType).name[0] != '\0'; }

std::vector<uint8_t> ILTEntry::getRegion() const {
  std::vector<uint8_t> bytes(kIltEntrySize);
  mILTEntry.encode(bytes.data());
  return bytes;
}

// ---- ILTPciMartix -----------------------------------------------------------------

bool ILTPciMartix::parsePciMatrix(const uint8_t* data, uint32_t avail, uint32_t vid, uint32_t did,
                                  uint32_t svid, uint32_t sdid) {
  mPciMatrix.clear();
  mPciMatrixHeader = ILT_Pci_Id_Matrix_Header_t{};
  mPciEntryIndex = -1;
  mSize = 0;
  if (!ILT_Pci_Id_Matrix_Header_t::decode(data, avail, mPciMatrixHeader)) return false;
  uint32_t count = mPciMatrixHeader.noCardTypeList;
  uint64_t size = kIltMatrixHeaderSize + static_cast<uint64_t>(count) * kIltMatrixRowSize;
  if (size > avail) return false;
  mSize = static_cast<uint32_t>(size);
  for (uint32_t i = 0; i < count; ++i) {
    ILT_Pci_Id_Matrix_Entry_t row{};
    ILT_Pci_Id_Matrix_Entry_t::decode(data + kIltMatrixHeaderSize + i * kIltMatrixRowSize, kIltMatrixRowSize, row);
    mPciMatrix.push_back(row);
    if (row.vendorID == vid && row.deviceID == did && row.subSystemVID == svid && row.subSystemDID == sdid)
      mPciEntryIndex = static_cast<int>(i);
  }
  return true;
}

uint64_t ILTPciMartix::getSupportBitMask(uint16_t tableVersion) const {
  if (mPciEntryIndex < 0) return 0;
  const ILT_Pci_Id_Matrix_Entry_t& r = mPciMatrix[static_cast<size_t>(mPciEntryIndex)];
  if (tableVersion == 3) return static_cast<uint64_t>(r.BitMask_Ex) << 32 | r.SupportBitMask;
  return r.SupportBitMask;
}

uint32_t ILTPciMartix::getSupportBitMask() const {
  if (mPciEntryIndex < 0) return 0xFFFFFFFF;
  return mPciMatrix[static_cast<size_t>(mPciEntryIndex)].SupportBitMask;
}

bool ILTPciMartix::isPciEntryPresent(uint32_t vid, uint32_t did, uint32_t svid, uint32_t sdid) const {
  for (const ILT_Pci_Id_Matrix_Entry_t& r : mPciMatrix)
    if (r.vendorID == vid && r.deviceID == did && r.subSystemVID == svid && r.subSystemDID == sdid) return true;
  return false;
}

// ---- MonolithicImage --------------------------------------------------------------

MonolithicImage::MonolithicImage(const char* path, FwFileCounter& counter)
    : mILTImage(path), mIltImageSize(mILTImage.getFileSize()), mIltHeader(mILTImage), mCounter(counter),
      mPackagePath(path != nullptr ? path : "") {
  parse();
}

MonolithicImage::MonolithicImage(const char* path, uint32_t vid, uint32_t did, uint32_t svid, uint32_t sdid,
                                 FwFileCounter& counter)
    : mILTImage(path), mIltImageSize(mILTImage.getFileSize()), mvid(vid), mdid(did), msvid(svid), msdid(sdid),
      mIltHeader(mILTImage), mCounter(counter), mPackagePath(path != nullptr ? path : "") {
  if (path != nullptr && vid != 0 && did != 0 && svid != 0 && sdid != 0) parse();
}

MonolithicImage::MonolithicImage(const uint8_t* data, size_t size, uint32_t vid, uint32_t did, uint32_t svid,
                                 uint32_t sdid, FwFileCounter& counter)
    : mILTImage(data, size), mIltImageSize(mILTImage.getFileSize()), mvid(vid), mdid(did), msvid(svid),
      msdid(sdid), mIltHeader(mILTImage), mCounter(counter) {
  parse();
}

MonolithicImage::~MonolithicImage() { DeleteAllFiles(); }

void MonolithicImage::parse() {
  if (!mILTImage.isValid() || !mIltHeader.isValidHeader()) return;
  uint32_t n = mIltHeader.getNumOfImageEntries();
  if (n == 0 || mIltHeader.getPciIdMatrixExists() == 0) return;
  const uint8_t* data = mILTImage.getData();
  uint32_t size = mIltImageSize;
  uint64_t entriesEnd = mSizeIltHeader + static_cast<uint64_t>(n) * kIltEntrySize;
  if (entriesEnd > size) {
    mFits = false;
    return;
  }
  mSizeImageEntries = n * kIltEntrySize;
  bool anyValid = false;
  for (uint32_t i = 0; i < n; ++i) {
    ILTEntry e(data + mSizeIltHeader + i * kIltEntrySize, size);
    if (!e.isValidImageEntry()) continue;
    anyValid = true;
    uint64_t end = static_cast<uint64_t>(e.getImageOffset()) + e.getImageLength();
    if (end > size) {
      // An image that reaches past the end of the file: the table lies.
      mFits = false;
      return;
    }
    // Support masks have at most 48 bits: later entries can never apply.
    if (i < 64) mEntryMap[uint64_t{1} << i] = e;
  }
  if (anyValid) {
    if (!mPciMatrix.parsePciMatrix(data + entriesEnd, static_cast<uint32_t>(size - entriesEnd), mvid, mdid,
                                   msvid, msdid)) {
      mFits = false;
      return;
    }
    mSizePciIdMatrix = mPciMatrix.getPciIdMatrixSize();
  }
  isValid = true;
}

uint32_t MonolithicImage::isValidImage() const {
  if (!mIltHeader.isValidHeader()) return mIltHeader.getErrorCode();
  if (!mFits) return kMbiLengthMismatch;
  if (mIltHeader.getTableLength() != mSizeIltHeader + mSizeImageEntries + mSizePciIdMatrix)
    return kMbiLengthMismatch;
  if (!mPciMatrix.isValidForAdapter()) return kMbiNoAdapterRow;
  return 0;
}

uint64_t MonolithicImage::supportMask() const { return mPciMatrix.getSupportBitMask(mIltHeader.getTableVersion()); }

uint32_t MonolithicImage::getNumImagesToUpgrade() {
  if (mFwUpgradeCmds.empty() && !mConstructed) ConstructFwFiles();
  return static_cast<uint32_t>(mFwUpgradeCmds.size());
}

bool MonolithicImage::makeFolder() {
  if (!mFwPath.empty()) return true;
  std::string base = RootPath("/var/tmp");
  MakeDirs(base, 01777);
  std::string templ = RootPath(kFolderTemplate);
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) return false;  // mode 0700
  std::string made(buf.data());
  // Back to a platform path: the folder's name under the root's /var/tmp.
  mFwPath = std::string("/var/tmp/") + made.substr(made.rfind('/') + 1) + "/";
  return true;
}

bool MonolithicImage::writeImage(const std::string& path, const ILTEntry& e) {
  int fd = open(RootPath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const uint8_t* p = mILTImage.getData() + e.getImageOffset();
  size_t left = e.getImageLength();
  bool ok = true;
  while (left > 0) {
    ssize_t w = write(fd, p, left);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      ok = false;
      break;
    }
    p += w;
    left -= static_cast<size_t>(w);
  }
  close(fd);
  return ok;
}

void MonolithicImage::ConstructFwFiles() {
  mConstructed = true;
  if (isValidImage() != 0) return;
  if (!makeFolder()) return;
  uint64_t mask = supportMask();
  std::string mfwPath, metaPath, cfgPath;
  std::vector<std::string> names;  // command fragment + file name of each line
  for (const auto& kv : mEntryMap) {
    if ((kv.first & mask) == 0) continue;
    const ILTEntry& e = kv.second;
    uint32_t key = e.getRegionType();
    const FwInfo& info = FwInfoOfKey(key);
    if (info.name[0] == '\0') continue;
    std::string file = info.name;
    // Names are compared with the lines without the private folder, which
    // holds random letters of its own.
    for (const std::string& line : names) {
      if (line.find(info.name) != std::string::npos) {
        file += std::to_string(++mCounter.num);
        break;
      }
    }
    file += ".bin";
    std::string path = mFwPath + file;
    if (key == kRegionMETA || key == kRegionNVM_CFG) {
      // Configuration images keep their names: a second one replaces the first.
      unlink(RootPath(path).c_str());
    }
    writeImage(path, e);
    // An image is told to the administrator as the package it came from.
    if (!mPackagePath.empty()) ShowFileAs(path, mPackagePath);
    if (key == kRegionMFW) {
      mfwPath = path;
      mfw_idx = static_cast<int>(mFwUpgradeCmds.size());
    } else if (key == kRegionMETA) {
      metaPath = path;
    } else if (key == kRegionNVM_CFG) {
      cfgPath = path;
    } else if (key == kRegionPK) {
      pk_idx = static_cast<int>(mFwUpgradeCmds.size());
    }
    if (key != kRegionNVM_CFG && key != kRegionMETA) {
      mFwUpgradeCmds.push_back(std::string(info.command) + path);
      names.push_back(std::string(info.command) + file);
    }
    mFwFileList.push_back(path);
  }
  if (!cfgPath.empty()) {
    const std::string& second = metaPath.empty() ? mfwPath : metaPath;
    if (!second.empty()) mNvmTranslation = "update_cfg -F " + cfgPath + " " + second;
  }
}

std::string MonolithicImage::getImageAtIndex(int i) const {
  if (i < 0 || static_cast<size_t>(i) >= mFwUpgradeCmds.size()) return std::string();
  return mFwUpgradeCmds[static_cast<size_t>(i)];
}

int MonolithicImage::reshuffle_order(bool mfw_first) {
  if (pk_idx < 0 || mfw_idx < 0) return 0;
  bool swap = mfw_first ? pk_idx < mfw_idx : mfw_idx < pk_idx;
  if (swap) std::swap(mFwUpgradeCmds[static_cast<size_t>(pk_idx)], mFwUpgradeCmds[static_cast<size_t>(mfw_idx)]);
  return 0;
}

uint32_t MonolithicImage::GetFwBuffer(const char* name, uint8_t** buffer, uint32_t& size) const {
  if (buffer != nullptr) *buffer = nullptr;
  size = 0;
  if (isValidImage() != 0) return kMbiNotForDevice;
  if (name == nullptr || buffer == nullptr) return kMbiNoEntry;
  uint64_t mask = supportMask();
  for (const auto& kv : mEntryMap) {
    if ((kv.first & mask) == 0) continue;
    const ILTEntry& e = kv.second;
    if (strstr(FwInfoOfKey(e.getRegionType()).name, name) == nullptr) continue;
    uint8_t* copy = new uint8_t[e.getImageLength() == 0 ? 1 : e.getImageLength()];
    memcpy(copy, mILTImage.getData() + e.getImageOffset(), e.getImageLength());
    *buffer = copy;
    size = e.getImageLength();
    return 0;
  }
  return kMbiNoEntry;
}

int MonolithicImage::DeleteFwFile(const char* path) {
  if (path == nullptr) return 0;
  ShowFileAs(path, std::string());
  std::string p = RootPath(path);
  struct stat st;
  if (lstat(p.c_str(), &st) != 0) return 0;
  if (S_ISREG(st.st_mode)) chmod(p.c_str(), 0755);
  return unlink(p.c_str());
}

void MonolithicImage::DeleteAllFiles() {
  for (const std::string& path : mFwFileList) DeleteFwFile(path.c_str());
  mFwFileList.clear();
  if (!mFwPath.empty()) {
    rmdir(RootPath(mFwPath).c_str());
    mFwPath.clear();
  }
}

uint32_t MonolithicImage::getRegionType(uint64_t key) const {
  auto it = mEntryMap.find(key);
  return it == mEntryMap.end() ? 0 : it->second.getRegionType();
}

void MonolithicImage::getVersionAndDate(uint32_t& version, uint32_t& date) const {
  version = mIltHeader.getVersion();
  date = mIltHeader.getIltBuildDate();
}

}  // namespace mbi
}  // namespace vtdm
