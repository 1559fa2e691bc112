// Kernel link modes as the simulated drivers use them: which speed and duplex
// each mode bit stands for, and the bitmaps of a port.
#ifndef VTDM_SIM_LINK_MODES_H
#define VTDM_SIM_LINK_MODES_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vtdm {
namespace sim {

// Words of each link-mode bitmap the simulated kernel announces in the
// ETHTOOL_GLINKSETTINGS handshake.
constexpr int kLinkModeWords = 3;
using LinkModes = std::array<uint32_t, kLinkModeWords>;

constexpr int kModeAutoneg = 6;
constexpr int kModeTp = 7;
constexpr int kModeFibre = 10;
constexpr int kModePause = 13;
constexpr int kModeAsymPause = 14;

bool TestMode(const LinkModes& m, int bit);
void SetMode(LinkModes& m, int bit);

// Speed (Mbit/s) and duplex (DUPLEX_HALF/DUPLEX_FULL) of a mode bit; false for
// bits that are not speed modes.
bool ModeSpeed(int bit, uint32_t* speed, uint8_t* duplex);

// The modes of a port supporting the given speeds (port kind, autonegotiation
// and pause bits included).
LinkModes ModesForSpeeds(const std::vector<uint32_t>& speeds, bool fibre);

// The fastest speed mode set in m (full duplex preferred); false when none.
bool BestMode(const LinkModes& m, uint32_t* speed, uint8_t* duplex);
// True when some speed mode of m has this speed and duplex.
bool HasSpeed(const LinkModes& m, uint32_t speed, uint8_t duplex);
// The modes of m whose speed is at most maxSpeed (non-speed bits kept).
LinkModes ModesUpTo(const LinkModes& m, uint32_t maxSpeed);

std::string FormatModes(const LinkModes& m);
LinkModes ParseModes(const std::string& s);

}  // namespace sim
}  // namespace vtdm

#endif
