// The base of every display and management class of the command line
// utility. A command handler builds one on its stack with the selected
// target item, calls Display (or a named operation) once and destroys it;
// nothing outlives the command.
#ifndef VTDM_CLI_DISPLAY_BASE_CATEGORY_ITEM_H
#define VTDM_CLI_DISPLAY_BASE_CATEGORY_ITEM_H

#include "TargetItem.h"

class BaseCategoryItem {
 public:
  // The item is referenced, never owned or copied; it outlives the display.
  explicit BaseCategoryItem(TargetItem* target) : target(target) {}
  BaseCategoryItem(const BaseCategoryItem&) = delete;
  BaseCategoryItem& operator=(const BaseCategoryItem&) = delete;
  virtual ~BaseCategoryItem() = default;

  // Prints the class's category for the selected object: true when it was
  // printed (values may read "N/A"), false when nothing or only a notice was
  // printed (no object, another kind, data that could not be read).
  virtual bool Display() = 0;

 protected:
  // The selected object; null when nothing is selected.
  DataObject* GetSelectedObject() const {
    return target != nullptr ? target->GetDataObject() : nullptr;
  }

  TargetItem* target;
};

#endif
