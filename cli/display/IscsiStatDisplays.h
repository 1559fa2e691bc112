// The iSCSI statistics displays: an iSCSI device's initiator counters (the
// login, custom and instance views) and the counters of the sessions of a
// device, a portal or a target, each relative to the baseline the context's
// reset took.
#ifndef VTDM_CLI_DISPLAY_ISCSI_STAT_DISPLAYS_H
#define VTDM_CLI_DISPLAY_ISCSI_STAT_DISPLAYS_H

#include "BaseCategoryItem.h"
#include "TslyString.h"

class IscsiGeneralStatCxtInfo : public BaseCategoryItem {
 public:
  explicit IscsiGeneralStatCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  // The three views in order; always true.
  bool Display() override;
  // Each view: false with nothing printed for another kind than a device.
  bool DisplayLoginStats();
  bool DisplayCustomStats();
  bool DisplayInstanceStats();
};

class IscsiSessionStatCxtInfo : public BaseCategoryItem {
 public:
  explicit IscsiSessionStatCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override;
  // The session of that identifier (letter case ignored), or every session
  // for an empty one; false for an identifier no session has.
  bool DisplaySessionStats(const TslyStringT<char>& sessionId);
};

#endif
