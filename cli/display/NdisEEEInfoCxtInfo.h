// The Energy Efficient Ethernet block of a physical port.
#ifndef VTDM_CLI_DISPLAY_NDIS_EEE_INFO_CXT_INFO_H
#define VTDM_CLI_DISPLAY_NDIS_EEE_INFO_CXT_INFO_H

#include "BaseCategoryItem.h"

class NdisEEEInfoCxtInfo : public BaseCategoryItem {
 public:
  explicit NdisEEEInfoCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override;
};

#endif
