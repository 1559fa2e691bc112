/*
 * Converts between link-mode bitmaps, speed and duplex pairs, and the text form of a bitmap, with
 * no state beyond two constant tables. ModesForSpeeds builds a bitmap from kSpeedModes through
 * SetMode, while BestMode, HasSpeed and ModesUpTo walk kModes and look at a bitmap through its
 * rows. A bit without a row in kModes, such as autonegotiation, is therefore invisible to those
 * three, so a speed bit added to kSpeedModes needs a row in kModes too.
 */
#include "SimLinkModes.h"

#include "SimStore.h"

#include <cstring>
#include <linux/ethtool.h>

namespace vtdm {
namespace sim {
namespace {

struct ModeRow {
  int bit;
  uint32_t speed;
  uint8_t duplex;
};

// The kernel's link-mode bits that carry a speed.
constexpr ModeRow kModes[] = {
    {0, 10, DUPLEX_HALF},       {1, 10, DUPLEX_FULL},       {2, 100, DUPLEX_HALF},
    {3, 100, DUPLEX_FULL},      {4, 1000, DUPLEX_HALF},     {5, 1000, DUPLEX_FULL},
    {12, 10000, DUPLEX_FULL},   {15, 2500, DUPLEX_FULL},    {17, 1000, DUPLEX_FULL},
    {18, 10000, DUPLEX_FULL},   {19, 10000, DUPLEX_FULL},   {20, 10000, DUPLEX_FULL},
    {21, 20000, DUPLEX_FULL},   {22, 20000, DUPLEX_FULL},   {23, 40000, DUPLEX_FULL},
    {24, 40000, DUPLEX_FULL},   {25, 40000, DUPLEX_FULL},   {26, 40000, DUPLEX_FULL},
    {27, 56000, DUPLEX_FULL},   {28, 56000, DUPLEX_FULL},   {29, 56000, DUPLEX_FULL},
    {30, 56000, DUPLEX_FULL},   {31, 25000, DUPLEX_FULL},   {32, 25000, DUPLEX_FULL},
    {33, 25000, DUPLEX_FULL},   {34, 50000, DUPLEX_FULL},   {35, 50000, DUPLEX_FULL},
    {36, 100000, DUPLEX_FULL},  {37, 100000, DUPLEX_FULL},  {38, 100000, DUPLEX_FULL},
    {39, 100000, DUPLEX_FULL},  {40, 50000, DUPLEX_FULL},   {41, 1000, DUPLEX_FULL},
    {42, 10000, DUPLEX_FULL},   {43, 10000, DUPLEX_FULL},   {44, 10000, DUPLEX_FULL},
    {45, 10000, DUPLEX_FULL},   {46, 10000, DUPLEX_FULL},   {47, 2500, DUPLEX_FULL},
    {48, 5000, DUPLEX_FULL},
};

// The modes a port of each speed offers: twisted pair, fibre.
struct SpeedRow {
  uint32_t speed;
  int tp[2];
  int fibre[2];
};

// A -1 fills the unused second slot; SetMode ignores it, so the loop in ModesForSpeeds needs no
// test for it.
constexpr SpeedRow kSpeedModes[] = {
    {10, {0, 1}, {0, 1}},          {100, {2, 3}, {2, 3}},      {1000, {5, -1}, {41, -1}},
    {2500, {47, -1}, {15, -1}},    {5000, {48, -1}, {48, -1}}, {10000, {12, -1}, {43, -1}},
    {20000, {22, -1}, {22, -1}},   {25000, {31, -1}, {33, -1}}, {40000, {24, -1}, {25, -1}},
    {50000, {34, -1}, {40, -1}},   {100000, {38, -1}, {37, -1}},
};

}  // namespace

bool TestMode(const LinkModes& m, int bit) {
  // Three words give bits 0 to 95, and a bit outside them reads as unset. Bit 43, for example, is
  // bit 11 of word 1.
  if (bit < 0 || bit >= kLinkModeWords * 32) return false;
  return (m[bit / 32] >> (bit % 32)) & 1u;
}

void SetMode(LinkModes& m, int bit) {
  if (bit < 0 || bit >= kLinkModeWords * 32) return;
  m[bit / 32] |= 1u << (bit % 32);
}

bool ModeSpeed(int bit, uint32_t* speed, uint8_t* duplex) {
  for (const ModeRow& r : kModes) {
    if (r.bit == bit) {
      *speed = r.speed;
      *duplex = r.duplex;
      return true;
    }
  }
  return false;
}

LinkModes ModesForSpeeds(const std::vector<uint32_t>& speeds, bool fibre) {
  LinkModes m{};
  for (uint32_t s : speeds) {
    for (const SpeedRow& r : kSpeedModes) {
      // A speed without a row adds no mode bit, and a repeated speed sets the same bits again.
      if (r.speed != s) continue;
      for (int b : fibre ? r.fibre : r.tp) SetMode(m, b);
    }
  }
  SetMode(m, kModeAutoneg);
  SetMode(m, fibre ? kModeFibre : kModeTp);
  SetMode(m, kModePause);
  SetMode(m, kModeAsymPause);
  return m;
}

bool BestMode(const LinkModes& m, uint32_t* speed, uint8_t* duplex) {
  bool found = false;
  for (const ModeRow& r : kModes) {
    if (!TestMode(m, r.bit)) continue;
    // Testing found first keeps *speed and *duplex from being read before they are set, so callers
    // may pass them uninitialised. With bits 4 and 5 set, 1000 half is taken first and 1000 full
    // then replaces it, as DUPLEX_FULL is the larger value.
    if (!found || r.speed > *speed || (r.speed == *speed && r.duplex > *duplex)) {
      *speed = r.speed;
      *duplex = r.duplex;
      found = true;
    }
  }
  return found;
}

bool HasSpeed(const LinkModes& m, uint32_t speed, uint8_t duplex) {
  for (const ModeRow& r : kModes)
    if (TestMode(m, r.bit) && r.speed == speed && r.duplex == duplex) return true;
  return false;
}

LinkModes ModesUpTo(const LinkModes& m, uint32_t maxSpeed) {
  LinkModes out = m;
  // With maxSpeed 10000, bit 31 (25000) is cleared and bit 12 (10000) stays.
  for (const ModeRow& r : kModes)
    if (r.speed > maxSpeed && TestMode(m, r.bit)) out[r.bit / 32] &= ~(1u << (r.bit % 32));
  return out;
}

std::string FormatModes(const LinkModes& m) {
  return FormatList(std::vector<uint64_t>(m.begin(), m.end()), true);
}

LinkModes ParseModes(const std::string& s) {
  // The words of ParseList, read in place: a request asks for the modes of
  // its port several times, and each list made and dropped cost more than
  // the answer.
  LinkModes m{};
  if (s.empty()) return m;
  const char* p = s.c_str();
  const char* const end = p + s.size();
  // Words absent from a short list stay zero, and items past the last word are ignored.
  for (size_t i = 0; i < m.size(); ++i) {
    const char* comma = static_cast<const char*>(memchr(p, ',', static_cast<size_t>(end - p)));
    const char* stop = comma != nullptr ? comma : end;
    m[i] = static_cast<uint32_t>(ParseU64(p, stop, 0));
    if (comma == nullptr) break;
    p = comma + 1;
  }
  return m;
}

}  // namespace sim
}  // namespace vtdm
