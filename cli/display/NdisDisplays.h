// The NIC device displays of the "info" and "stats" commands: driver
// information, vital signs and the general, IEEE 802.3 and maker-specific
// statistics. Each accepts a NIC device (kind 6 or 20); any other selection
// prints nothing and answers false.
#ifndef VTDM_CLI_DISPLAY_NDIS_DISPLAYS_H
#define VTDM_CLI_DISPLAY_NDIS_DISPLAYS_H

#include <cstdint>
#include <vector>

#include "BaseCategoryItem.h"
#include "TslyString.h"

class NdisDriverInfoCxtInfo : public BaseCategoryItem {
 public:
  using BaseCategoryItem::BaseCategoryItem;
  bool Display() override;
};

class NdisVitalSignsCxtInfo : public BaseCategoryItem {
 public:
  using BaseCategoryItem::BaseCategoryItem;
  bool Display() override;
};

class NdisGeneralStatCxtInfo : public BaseCategoryItem {
 public:
  using BaseCategoryItem::BaseCategoryItem;
  bool Display() override;
};

class NdisIEEE8023StatCxtInfo : public BaseCategoryItem {
 public:
  using BaseCategoryItem::BaseCategoryItem;
  bool Display() override;
};

class NdisCustomStatCxtInfo : public BaseCategoryItem {
 public:
  using BaseCategoryItem::BaseCategoryItem;
  bool Display() override;
};

// The flow-control text of a NIC device: on a Windows host (OS kind 0) one of
// "Disabled", "Tx Enabled", "Rx Enabled", "Rx, Tx Enabled"; on any other
// host the three words "Auto On/Off", "Rx On/Off", "Tx On/Off" joined by
// ", ". Values other than 0 to 3, with or without bit 31, give an empty text.
TslyStringT<char> NdisFlowControlText(uint32_t value, uint32_t osKind);

// The address rows of the vital signs: one row per address that is neither
// empty nor "0.0.0.0", in list order; a single "N/A" row when the list is
// empty or its first entry is one of those.
void PrintNdisAddressRows(const char* label, const std::vector<TslyStringT<char>>& list);

#endif
