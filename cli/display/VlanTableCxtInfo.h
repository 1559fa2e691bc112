// The VLAN table of a partitioned adapter (per port a VLAN mode, per
// partition a VLAN ID, a priority and a pool of IDs): shown on the console,
// saved to an XML file and applied from one. The apply works on a copy of
// the table; a refusal anywhere stops it and nothing is written, and the
// apply leaves the status its command ends with (ApplyStatus).
#ifndef VTDM_CLI_DISPLAY_VLAN_TABLE_CXT_INFO_H
#define VTDM_CLI_DISPLAY_VLAN_TABLE_CXT_INFO_H

#include "BaseCategoryItem.h"
#include "TslyString.h"

#include <cstdint>

class PhysicalAdapterVLANTableCxtInfo : public BaseCategoryItem {
 public:
  explicit PhysicalAdapterVLANTableCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override;
  // The overwrite flag of the command's -o form changes nothing here.
  bool ApplyVlanFile(const TslyStringT<char>& path, bool overwrite);
  bool SaveVlanFile(const TslyStringT<char>& path);
  // "all" shows every port and partition; another key the port at the
  // position of the adapter's port list and its partition of that number.
  bool ShowVlanTable(const TslyStringT<char>& key, int portPosition, int function);
  // The status of the last ApplyVlanFile: 0 when the adapter took the file,
  // the commit's status when the adapter refused it, kCliOperationFailed
  // for a file refused before the commit (its message printed already).
  int ApplyStatus() const { return m_applyStatus; }

 private:
  uint32_t m_portCount = 2;
  int m_applyStatus = 0;
};

#endif
