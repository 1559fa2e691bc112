// The iSCSI device's information displays: its driver, its default
// negotiation values, its vital signs (MAC, address blocks, session list),
// an initiator portal, a target and the sessions of a portal or a target.
// Each prints one block for a selection of its own kind and nothing (false)
// for another.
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

// "Driver Parameters": the device's default negotiation values.
class IscsiDriverParamsCxtInfo : public BaseCategoryItem {
 public:
  explicit IscsiDriverParamsCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override;
};

// "Vital Signs": the iSCSI MAC, each runtime address entry and the session
// list; true when an address entry or a session was met.
class IscsiVitalSignsCxtInfo : public BaseCategoryItem {
 public:
  explicit IscsiVitalSignsCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override;
};

// An initiator portal's address, then its sessions.
class IscsiPortalInfoCxtInfo : public BaseCategoryItem {
 public:
  explicit IscsiPortalInfoCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override;
};

// Every session of a portal or of a target; false for an empty list.
class IscsiSessionInfoCxtInfo : public BaseCategoryItem {
 public:
  explicit IscsiSessionInfoCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override;
};

// A target as the host it was listed through sees it: its type, portals,
// names, persistency and LUNs, then its sessions. "Host is not found." when
// that host has gone.
class IscsiTargetInfoCxtInfo : public BaseCategoryItem {
 public:
  explicit IscsiTargetInfoCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override;
};

#endif
