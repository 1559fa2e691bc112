// The text of every status code, built from the one list of codes.
#include "VtDMStatus.h"

#include <algorithm>
#include <iterator>

namespace {
struct StatusText {
  VtDM_UINT32 code;
  const char* body;
};

const StatusText kStatusTexts[] = {
#define VTDM_STATUS(code, name, body) {code, body},
#define VTDM_STATUS_NOTEXT(code, name)
#include "VtDMStatusList.h"
#undef VTDM_STATUS
#undef VTDM_STATUS_NOTEXT
};
}  // namespace

const char* VtStatusBody(VtDM_UINT32 code) {
  const StatusText* end = std::end(kStatusTexts);
  const StatusText* it = std::lower_bound(
      std::begin(kStatusTexts), end, code,
      [](const StatusText& row, VtDM_UINT32 c) { return row.code < c; });
  return (it != end && it->code == code) ? it->body : nullptr;
}
