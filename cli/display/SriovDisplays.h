// The SR-IOV displays of a PCI function (or of an L2 NIC's function): the
// switch and virtual-function information for "info", the switch and
// virtual-function statistics for "stats".
#ifndef VTDM_CLI_DISPLAY_SRIOV_DISPLAYS_H
#define VTDM_CLI_DISPLAY_SRIOV_DISPLAYS_H

#include "BaseCategoryItem.h"

class FunctionSriovSwitchCxtInfo : public BaseCategoryItem {
 public:
  explicit FunctionSriovSwitchCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override;
};

class FunctionSriovVFCxtInfo : public BaseCategoryItem {
 public:
  explicit FunctionSriovVFCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override;
};

class SriovSwitchStatCxtInfo : public BaseCategoryItem {
 public:
  explicit SriovSwitchStatCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override;
};

class SriovVFStatCxtInfo : public BaseCategoryItem {
 public:
  explicit SriovVFStatCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override;
};

#endif
