// The displays of the FCoE side of the storage tree: an FCoE device's
// driver information, vital signs and statistics, a VN port's fabric
// information, an FCoE target's information and a LUN's information with
// its volumes. Each prints one block for a selection of its own kind and
// nothing (false) for another.
#ifndef VTDM_CLI_DISPLAY_FCOE_DISPLAYS_H
#define VTDM_CLI_DISPLAY_FCOE_DISPLAYS_H

#include "BaseCategoryItem.h"

class FCPortCxtInfo : public BaseCategoryItem {
 public:
  using BaseCategoryItem::BaseCategoryItem;
  bool Display() override;
};

class FCoEDriverInfoCxtInfo : public BaseCategoryItem {
 public:
  using BaseCategoryItem::BaseCategoryItem;
  bool Display() override;
};

class FCoEVitalSignsCxtInfo : public BaseCategoryItem {
 public:
  using BaseCategoryItem::BaseCategoryItem;
  bool Display() override;
};

class FCoEStatCxtInfo : public BaseCategoryItem {
 public:
  using BaseCategoryItem::BaseCategoryItem;
  bool Display() override;
};

class FCoETargetCxtInfo : public BaseCategoryItem {
 public:
  using BaseCategoryItem::BaseCategoryItem;
  bool Display() override;
};

class LunInfoCxtInfo : public BaseCategoryItem {
 public:
  using BaseCategoryItem::BaseCategoryItem;
  bool Display() override;
};

#endif
