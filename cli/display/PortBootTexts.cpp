#include "PortBootTexts.h"

#include "AdvancedParam.h"
#include "PhysicalPort.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <vector>

namespace boot_cfg {

namespace {

// Link speed codes 0-18; 12, 14 and 15 are the 50G forms, 13 and 16-18 the
// 100G forms.
const char* const kLinkSpeeds[] = {"AutoNeg", "10M Half", "10M Full", "100M Half", "100M Full", "1000M Half",
                                   "1000M Full", "2.5G", "10G", "20G", "25G", "40G", "50G", "100G", "50G", "50G",
                                   "100G", "100G", "100G"};
// What a restore accepts: the first fourteen.
constexpr uint32_t kLinkSpeedsAccepted = 14;

const char* const kBootStraps[] = {"Auto", "BBS", "Int 18h", "Int 19h"};

}  // namespace

const char* BootProtocolWord(uint32_t code, bool zr4) {
  switch (code) {
    case 0: return "None";
    case 1: return "PXE";
    case 2: return zr4 ? "" : "RPL";
    case 4: return zr4 ? "iBFT" : "iSCSI Boot";
    case 5: return zr4 ? "" : "FCoE Boot";
    default: return "";
  }
}

const char* BootStrapWord(uint32_t code) { return code < 4 ? kBootStraps[code] : ""; }

const char* LinkSpeedWord(uint32_t code) {
  return code < sizeof kLinkSpeeds / sizeof kLinkSpeeds[0] ? kLinkSpeeds[code] : "";
}

bool LinkSpeedCode(const std::string& text, uint32_t* code) {
  for (uint32_t i = 0; i < kLinkSpeedsAccepted; ++i)
    if (strcasecmp(text.c_str(), kLinkSpeeds[i]) == 0) {
      *code = i;
      return true;
    }
  return false;
}

std::string WwnText(const uint8_t* wwn8) {
  char text[17] = {};
  for (int i = 0; i < 8; ++i) snprintf(text + 2 * i, 3, "%02x", wwn8[i]);
  return text;
}

void ReadWwn(const std::string& text, uint8_t* wwn8) {
  for (int i = 0; i < 8; ++i) wwn8[i] = 0;
  for (size_t at = 0, i = 0; at < text.size() && i < 8; at += 2, ++i)
    wwn8[i] = static_cast<uint8_t>(strtoul(text.substr(at, 2).c_str(), nullptr, 16));
}

bool BriskAnCapable(const PhysicalPortInfo& info) { return ((info.Reserved2 >> 8) & 0xFF) != 0; }

bool BriskAnOn(PhysicalPort* port) {
  std::vector<AdvancedParamInfo> params;
  if (port->GetAdvConfig(params) != 0) return false;
  for (const AdvancedParamInfo& p : params)
    if (strcasecmp(p.Name, "BriskAN(TM)") == 0) return p.IntCurrentValue != 0;
  return false;
}

bool ExtendedSpeedValue(PhysicalPort* port, uint32_t* value) {
  std::vector<AdvancedParamInfo> params;
  if (port->GetAdvConfig(params) != 0) return false;
  for (const AdvancedParamInfo& p : params)
    if (strcasecmp(p.Name, "ExtendedSpeed") == 0) {
      *value = p.EnumCurrentValue;
      return true;
    }
  return false;
}

const char* ExtendedSpeedWord(uint32_t value) {
  static const struct {
    uint32_t value;
    const char* text;
  } kSpeeds[] = {{1, "AutoNeg"},    {2, "1G"},         {4, "10G"},         {8, "20G"},
                 {16, "25G"},       {32, "40G"},       {64, "50G_R"},      {128, "50G_R2"},
                 {256, "100G_R2"},  {512, "100G_R4"},  {1024, "100G_P4"}};
  for (const auto& s : kSpeeds)
    if (s.value == value) return s.text;
  return "Unknown";
}

}  // namespace boot_cfg
