// One VPD field shown by name (see VpdShow.h).
#include "VpdShow.h"

#include "FwUpgInterp.h"

#include <cstring>
#include <string>

namespace {

constexpr u8_t kVpdShowIdTag = 0x82, kVpdShowReadOnlyTag = 0x90, kWritableTag = 0x91;
constexpr u32_t kWritableAt = 512, kWritableSpan = 127, kReadOnlyRoom = 506;

// Walks the fields from `at` to `end` (or the `stop` field) and prints
// those named `name` whose data is not empty.
void ShowFields(const u8_t* v, u32_t at, u32_t end, const char* stop, const char* name, const char* format) {
  while (at + 3 <= end) {
    if (v[at] == stop[0] && v[at + 1] == stop[1]) return;
    const u32_t n = v[at + 2];
    const u32_t take = at + 3 + n <= end ? n : end - (at + 3);
    const std::string data(reinterpret_cast<const char*>(v) + at + 3,
                           strnlen(reinterpret_cast<const char*>(v) + at + 3, take));
    if (v[at] == name[0] && v[at + 1] == name[1] && !data.empty()) printfWrapper(format, v[at], v[at + 1], data.c_str());
    at += 3 + n;
  }
}

}  // namespace

void dg_show_vpd_info(const u8_t* image, u32_t size, const char* name) {
  if (image == nullptr || name == nullptr || name[0] == '\0' || size < 3 || image[0] != kVpdShowIdTag) return;
  const u32_t nameLength = image[1] | u32_t{image[2]} << 8;
  const u32_t readOnly = 3 + nameLength;
  if (readOnly + 3 <= size && image[readOnly] == kVpdShowReadOnlyTag && nameLength <= kReadOnlyRoom &&
      (image[readOnly + 1] | u32_t{image[readOnly + 2]} << 8) <= kReadOnlyRoom - nameLength) {
    const u32_t end = size < kWritableAt ? size : kWritableAt;
    ShowFields(image, readOnly + 3, end, "RV", name, "VPD (%c%c): %s\n");
  }
  if (size > kWritableAt && image[kWritableAt] == kWritableTag) {
    const u32_t end = size < kWritableAt + 3 + kWritableSpan ? size : kWritableAt + 3 + kWritableSpan;
    ShowFields(image, kWritableAt + 3, end, "RW", name, "VPD (%c%c): %s");
  }
}
