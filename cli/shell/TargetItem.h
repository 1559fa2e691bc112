// One selectable target of the command line utility: a row of the current
// target list and the value stored as the selection of a target type. It
// pairs the model object it stands for with the texts the prompt and the
// lists show. A plain value: copied in and out of the context, compared to
// find a selection in a list.
#ifndef VTDM_CLI_SHELL_TARGET_ITEM_H
#define VTDM_CLI_SHELL_TARGET_ITEM_H

#include "TslyString.h"

class DataObject;

class TargetItem {
 public:
  TargetItem() = default;
  TargetItem(const TslyStringT<char>& name, const TslyStringT<char>& label);
  // The kind, role and index forms. The index is kept only for kind 1.
  TargetItem(int role, int kind, unsigned index, int auxIndex, const TslyStringT<char>& name);
  TargetItem(int role, int kind, unsigned index, const TslyStringT<char>& name);
  TargetItem(const TargetItem& other) = default;
  TargetItem& operator=(const TargetItem& other) = default;

  // Kind, role, first number, both texts (exactly, case counts) and the data
  // object; the second number takes no part, nor does the build when either
  // item was made outside a list build.
  bool operator==(const TargetItem& other) const;
  bool operator!=(const TargetItem& other) const { return !(*this == other); }

  int GetKind() const { return mKind; }
  int GetRole() const { return mRole; }
  int GetIndex() const { return mIndex; }
  int GetAuxIndex() const { return mAuxIndex; }
  TslyStringT<char> GetName() const { return mName; }
  TslyStringT<char> GetLabel() const { return mLabel; }
  DataObject* GetDataObject() const { return mpDataObject; }
  void SetDataObject(DataObject* object) { mpDataObject = object; }

  // The list build that made the item (0: made elsewhere). Items of two
  // different builds never compare equal, so a selection kept from an older
  // build cannot match a new object that reuses a discarded one's memory.
  unsigned GetBuild() const { return mBuild; }
  void SetBuild(unsigned build) { mBuild = build; }

  // The display word of the object's kind; the item must hold an object.
  TslyStringT<char> GetTypeName() const;
  // The display word of the role.
  TslyStringT<char> GetRoleName() const;

 private:
  int mKind = 0;
  int mRole = 0;
  TslyStringT<char> mName;
  TslyStringT<char> mLabel;
  int mIndex = -1;
  int mAuxIndex = -1;
  DataObject* mpDataObject = nullptr;
  unsigned mBuild = 0;
};

#endif
