// The NIC partitioning (multi-function) configuration of an adapter: shown
// on the console, saved to an XML file and applied from one. One class per
// generation: the second and third generation (eight functions, flow
// control, TRELMO profiles) and the Zr4 generation (sixteen functions,
// default-mode protocols, RDMA personalities). Every message goes to the
// console; the results only say whether the operation got through, and the
// apply leaves the status its command ends with (ApplyStatus).
#ifndef VTDM_CLI_DISPLAY_NIC_PARTITION_CXT_INFO_H
#define VTDM_CLI_DISPLAY_NIC_PARTITION_CXT_INFO_H

#include "BaseCategoryItem.h"
#include "TslyString.h"

#include <cstdint>

class PhysicalAdapterNicPartitionCxtInfo : public BaseCategoryItem {
 public:
  explicit PhysicalAdapterNicPartitionCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override;
  bool ApplyNicPartitionFile(const TslyStringT<char>& path, bool overwriteSriov);
  bool SaveNicPartitionFile(const TslyStringT<char>& path);
  bool ShowNicPartition(const TslyStringT<char>& item, int port, int function);
  // The status of the last ApplyNicPartitionFile: 0 when the adapter took
  // the file, 16 for an adapter without partitioning, the commit's status
  // when the adapter refused it, kCliOperationFailed for a file refused
  // before the commit (its message printed already).
  int ApplyStatus() const { return m_applyStatus; }

 private:
  uint32_t m_portCount = 2;
  int m_applyStatus = 0;
};

class PhysicalAdapterNicPartitionCxtInfoForZr4 : public BaseCategoryItem {
 public:
  explicit PhysicalAdapterNicPartitionCxtInfoForZr4(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override;
  bool ApplyNicPartitionFile(const TslyStringT<char>& path, bool overwriteSriov);
  bool SaveNicPartitionFile(const TslyStringT<char>& path);
  bool ShowNicPartition(const TslyStringT<char>& item, int port, int function);
  // The status of the last ApplyNicPartitionFile: 0 when the adapter took
  // the file, 16 for an adapter without partitioning, the commit's status
  // when the adapter refused it, kCliOperationFailed for a file refused
  // before the commit (its message printed already).
  int ApplyStatus() const { return m_applyStatus; }

 private:
  uint32_t m_portCount = 2;
  int m_applyStatus = 0;
};

#endif
