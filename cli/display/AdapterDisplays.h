// The adapter's "info" displays: its bus resources, and its port mode, image
// versions, vital product data and temperature.
#ifndef VTDM_CLI_DISPLAY_ADAPTER_DISPLAYS_H
#define VTDM_CLI_DISPLAY_ADAPTER_DISPLAYS_H

#include "BaseCategoryItem.h"

class PhysicalAdapterResCxtInfo : public BaseCategoryItem {
 public:
  explicit PhysicalAdapterResCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  // "Resource"; false (nothing printed) without a selected adapter.
  bool Display() override;
};

class PhysicalAdapterHardwareCxtInfo : public BaseCategoryItem {
 public:
  explicit PhysicalAdapterHardwareCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  // "Hardware"; false (nothing printed) without a selected adapter.
  bool Display() override;
};

#endif
