// Fuzz target over the multi-image package reader: the table header, the
// entries and the matrix of any bytes, read for the adapter named by the
// first matrix row, a copy of each selected image and the version text of
// every image the table lists.
#include "MbiPackage.h"
#include "MbiVersions.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The adapter: the first row of the matrix (behind the 32-byte header and
  // the table's 32-byte entries, whose count is at offset 10), so that a
  // valid package selects images; 1s where the input ends before.
  uint32_t ids[4] = {1, 1, 1, 1};
  if (size >= 12) {
    const size_t row = 32 + 32 * static_cast<size_t>(data[10] | data[11] << 8) + 8;
    for (size_t i = 0; i < 4 && row + 2 * i + 1 < size; ++i) ids[i] = data[row + 2 * i] | data[row + 2 * i + 1] << 8;
  }
  vtdm::mbi::FwFileCounter counter;
  vtdm::mbi::MonolithicImage img(data, size, ids[0], ids[1], ids[2], ids[3], counter);
  uint32_t version = 0, date = 0;
  img.getVersionAndDate(version, date);
  char text[16];
  img.getFormatedVersion(text, sizeof text);
  img.getFormatedDate(text, sizeof text);
  for (const auto& kv : img.entries()) {
    const vtdm::mbi::ILTEntry& e = kv.second;
    char out[80] = {};
    for (uint32_t nicType : {5u, 6u})
      vtdm::mbi::read_fw_version_zr4(nicType, e.getRegionType(), 0, img.data().getData() + e.getImageOffset(),
                                     e.getImageLength(), out, sizeof out);
  }
  if (img.isValidImage() != 0) return 0;
  for (const char* name : {"RBX", "MFW", "PHY", "NVM_CFG", "META", "PK"}) {
    uint8_t* buf = nullptr;
    uint32_t len = 0;
    if (img.GetFwBuffer(name, &buf, len) == 0 && len > 0) {
      volatile uint8_t sink = buf[len - 1];
      (void)sink;
    }
    delete[] buf;
  }
  return 0;
}
