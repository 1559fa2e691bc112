// An adapter's SR-IOV configuration (SR-IOV on or off, the virtual
// functions each physical function offers, on Windows hosts the maximum
// chains per virtual function): shown on the console, saved to an XML file
// and applied from one. Three shapes of adapter, decided in this order: a
// partitioned Zr4 adapter, another adapter in multi-function mode, and a
// single-function adapter configured port by port through each port's first
// function. The apply leaves the status its command ends with (ApplyStatus).
#ifndef VTDM_CLI_DISPLAY_SRIOV_CFG_CXT_INFO_H
#define VTDM_CLI_DISPLAY_SRIOV_CFG_CXT_INFO_H

#include "BaseCategoryItem.h"
#include "TslyString.h"

#include <cstdint>

class PhysicalAdapterSriovCxtInfo : public BaseCategoryItem {
 public:
  explicit PhysicalAdapterSriovCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override;
  bool ApplySriovFile(const TslyStringT<char>& path);
  bool SaveSriovFile(const TslyStringT<char>& path);
  // The status of the last ApplySriovFile: 0 when the adapter took the file
  // (or nothing had to change), 16 for an adapter without SR-IOV, the
  // adapter's status when it refused the commit, kCliOperationFailed for a
  // file refused before the commit (its message printed already, if any).
  int ApplyStatus() const { return m_applyStatus; }

 private:
  bool ApplyFile(const TslyStringT<char>& path);

  uint32_t m_portCount = 2;
  int m_applyStatus = 0;
};

#endif
