// The iSCSI device's information displays.
#ifndef VTDM_CLI_DISPLAY_ISCSI_DISPLAYS_H
#define VTDM_CLI_DISPLAY_ISCSI_DISPLAYS_H

#include "BaseCategoryItem.h"

// "Driver Information" of the device's iSCSI driver; false (nothing
// printed) for another kind of object or a device that cannot be read.
class IscsiDriverInfoCxtInfo : public BaseCategoryItem {
 public:
  explicit IscsiDriverInfoCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override;
};

#endif
