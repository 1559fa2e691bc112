// A LUN as a target shows it: a LUN number of an iSCSI target (kind 16),
// named "LUN<n>" and keyed "<target handle>#<n>", whose record is asked of
// the target.
#ifndef VTDM_CLI_MODEL_LUN4_TARGET_VIEW_H
#define VTDM_CLI_MODEL_LUN4_TARGET_VIEW_H

#include <cstdint>

#include "DataObject.h"
#include "Storage.h"

class LUN4IScsiTargetViewImp : public DataObjectImp {
 public:
  // The target becomes the view's parent.
  LUN4IScsiTargetViewImp(DataObject* owner, iSCSITarget* target, uint32_t number);

  uint32_t GetLunNumber() const { return m_number; }
  uint32_t GetName(StorageText& out);
  uint32_t GetKey(StorageText& out);
  // The target's record of the LUN number (132 without a target).
  uint32_t GetLunInfo(IscsiLunInfo& out);

 private:
  uint32_t m_number;
  StorageText m_name;
  StorageText m_key;
};

class LUN4IScsiTargetView : public DataObject, public StaleMark {
 public:
  LUN4IScsiTargetView(iSCSITarget* target, uint32_t number);
  ~LUN4IScsiTargetView() override = default;

  // The LUN number; 132 without an implementation object.
  uint32_t GetLunNumber();
  uint32_t GetName(StorageText& out);
  uint32_t GetKey(StorageText& out);
  uint32_t GetLunInfo(IscsiLunInfo& out);
};

#endif
