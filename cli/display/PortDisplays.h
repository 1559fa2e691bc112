// The displays of a physical port: its vital signs, bus resources, PCI ids
// with LLDP state, transceiver data, DCBX state and statistics.
#ifndef VTDM_CLI_DISPLAY_PORT_DISPLAYS_H
#define VTDM_CLI_DISPLAY_PORT_DISPLAYS_H

#include "BaseCategoryItem.h"

// The PCI ids of the port's adapter and the port's LLDP state.
class PhysicalPortHardwareCxtInfo : public BaseCategoryItem {
 public:
  explicit PhysicalPortHardwareCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override;
};

// Bus resources, duplex, medium and transceiver identity.
class PhysicalPortResCxtInfo : public BaseCategoryItem {
 public:
  explicit PhysicalPortResCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override;
};

// Link state and speed, lockdown flags and advanced link settings.
class PhysicalPortVitalSignsCxtInfo : public BaseCategoryItem {
 public:
  explicit PhysicalPortVitalSignsCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override;
};

// The transceiver module's identification and diagnostic data (Zr4 ports).
class PhysicalPortDMIDataCxtInfo : public BaseCategoryItem {
 public:
  explicit PhysicalPortDMIDataCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override;
};

// The port's Data Center Bridging state; the brief form leaves out the local
// and remote tables.
class PhysicalPortDcbxCxtInfo : public BaseCategoryItem {
 public:
  explicit PhysicalPortDcbxCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override { return DisplayDcbxInfo(false); }
  bool DisplayDcbxInfo(bool brief);
};

// The DCBX and PFC frame counters.
class PhysicalPortDcbxStatsCxtInfo : public BaseCategoryItem {
 public:
  explicit PhysicalPortDcbxStatsCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override;
  // Whether Display printed the counters (it answers true without them when
  // they cannot be read).
  bool Shown() const { return m_shown; }

 private:
  bool m_shown = false;
};

// The port's maker-specific frame counters.
class PhysicalPortCustomStatCxtInfo : public BaseCategoryItem {
 public:
  explicit PhysicalPortCustomStatCxtInfo(TargetItem* target) : BaseCategoryItem(target) {}
  bool Display() override;
};

#endif
