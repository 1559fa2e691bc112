// The host's "info" display: its identity, its connection and, when the host
// has iSCSI devices, its initiator.
#ifndef VTDM_CLI_DISPLAY_HOST_DISPLAYS_H
#define VTDM_CLI_DISPLAY_HOST_DISPLAYS_H

#include "BaseCategoryItem.h"

class HostCxtInfo : public BaseCategoryItem {
 public:
  explicit HostCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  // "Host Information"; false (nothing printed) without a selected host.
  bool Display() override;
};

#endif
