// The team displays: a team's information and statistics, a team virtual
// NIC's vital signs and statistics, a member NIC device's teaming counters
// and the teaming driver's state of a NIC device.
#ifndef VTDM_CLI_DISPLAY_TEAM_DISPLAYS_H
#define VTDM_CLI_DISPLAY_TEAM_DISPLAYS_H

#include <cstdint>

#include "BaseCategoryItem.h"

class TeamGeneralCxtInfo : public BaseCategoryItem {
 public:
  using BaseCategoryItem::BaseCategoryItem;
  bool Display() override;
};

class TeamStatCxtInfo : public BaseCategoryItem {
 public:
  using BaseCategoryItem::BaseCategoryItem;
  bool Display() override;
};

class VnicInfoCxtInfo : public BaseCategoryItem {
 public:
  using BaseCategoryItem::BaseCategoryItem;
  bool Display() override;
};

class VnicStatCxtInfo : public BaseCategoryItem {
 public:
  using BaseCategoryItem::BaseCategoryItem;
  bool Display() override;
};

class NdisSorbeStatCxtInfo : public BaseCategoryItem {
 public:
  using BaseCategoryItem::BaseCategoryItem;
  bool Display() override;
};

class NdisSorbeStateInfoCxtInfo : public BaseCategoryItem {
 public:
  using BaseCategoryItem::BaseCategoryItem;
  bool Display() override;
};

// The text of a team type as the team displays print it.
const char* TeamTypeText(int32_t type);

// True for 2, 4, 8, ... (0 and 1 are not powers of two here).
bool IsPowerOfTwo(uint32_t value);
// True for the PCI device ids of the maker's network controllers in the
// unit's list of 26.
bool IsListedDeviceId(uint32_t deviceId);

#endif
