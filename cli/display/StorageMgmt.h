// The storage personality of a PCI function: whether its storage offload
// runs FCoE or iSCSI (the resource configuration's storage enumeration,
// 1 FCoE, 2 iSCSI). Built on the stack by the storage-management commands of
// the function and NIC device contexts.
#ifndef VTDM_CLI_STORAGE_MGMT_H
#define VTDM_CLI_STORAGE_MGMT_H

#include "BaseCategoryItem.h"
#include "FunctionResource.h"
#include "TslyString.h"

class Function;

class StorageMgmt : public BaseCategoryItem {
 public:
  // Statuses of DisplayParam and SetParam.
  enum : int {
    kDone = 0,
    kRestartNeeded = 18,
    kInvalidKey = 23,
    kNotConfigurable = 28,
    kNoFunction = 45,
    kInvalidValue = 1042,
    kWriteFailed = 1057,
  };

  explicit StorageMgmt(TargetItem* target) : BaseCategoryItem(target) {}

  // Fills the record with the function's configuration; true when the
  // personality can be chosen (neither protocol prevented, one of the two set).
  bool IsConfigurable(RESOURCE_CFG& config);
  bool Display() override;
  int DisplayParam(const TslyStringT<char>& key);
  int SetParam(const TslyStringT<char>& key, const TslyStringT<char>& value);
  // The command's second word (when given): "key=value" (split at the first
  // "=") sets, a key alone shows it; no word shows the block (0).
  int Run(const TslyStringT<char>* word);

 private:
  // The selected function, or the function of the selected NIC device.
  Function* FindFunction();
};

#endif
