// What a driver of each family reports: versions, counts, statistic and
// self-test names, private flags, ring and coalescing defaults. One
// descriptor per family; the simulated adapters read nothing else about
// family differences.
#ifndef VTDM_SIM_FAMILY_DATA_H
#define VTDM_SIM_FAMILY_DATA_H

#include "SimAdapter.h"

#include <cstddef>
#include <cstdint>

namespace vtdm {
namespace sim {

struct SelfTestDef {
  const char* name;
  bool offline;
};

struct NameList {
  const char* const* names;
  size_t count;
};

struct FamilyInfo {
  SimFamily family;
  const char* driverVersion;
  const char* firmwareVersion;
  uint32_t nvramSize;          // eedump_len
  uint32_t regdumpLen;
  uint32_t speeds[4];          // default speeds (Mbit/s), 0 ends
  bool fibre;                  // default port kind
  NameList stats;
  const SelfTestDef* tests;
  size_t nTests;
  const SelfTestDef* mfTests;  // multi-function mode (Morvik), else null
  size_t nMfTests;
  NameList privFlags;
  uint32_t ring[8];            // rx_max, rx_mini_max, rx_jumbo_max, tx_max, rx, rx_mini, rx_jumbo, tx
  uint32_t coalesce[22];       // the coalescing words of struct ethtool_coalesce, in order
  uint32_t wolSupported;
  uint16_t phyId[2];           // MII registers 2 and 3
  uint32_t mtuMax;
  bool mii;                    // serves the MII ioctls
  bool privateIoctl;           // serves SIOCDEVPRIVATE + 7
  bool dcb;                    // serves DCB netlink
  bool fec;                    // serves ETHTOOL_G/SFECPARAM
  uint32_t eepromMagic;        // magic of ETHTOOL_G/SEEPROM (0: no EEPROM requests)
  // A family without raw EEPROM requests may still serve parts of its NVRAM
  // through its driver's secure access: requests with cfgMagic that lie
  // inside one of cfgWindows reach the adapter's "bootcfg.bin" (NVRAM bytes
  // 0 to cfgSize, at their own offsets); cfgSize 0: none.
  struct CfgWindow {
    uint32_t base, size;  // size 0: unused
  };
  uint32_t cfgMagic;
  uint32_t cfgSize;
  CfgWindow cfgWindows[2];
};

const FamilyInfo& GetFamilyInfo(SimFamily family);

// Statistic names per driver (SimStatNames.cpp).
NameList Wx3StatNames();
NameList Kzx2StatNames();
NameList Kzx2xStatNames();
NameList OzdeStatNames();
NameList OtherStatNames();

}  // namespace sim
}  // namespace vtdm

#endif
