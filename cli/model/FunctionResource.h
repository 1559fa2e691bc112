// The command line model's record of a PCI function's offload resource
// configuration (words not listed stay zero).
#ifndef VTDM_CLI_FUNCTION_RESOURCE_H
#define VTDM_CLI_FUNCTION_RESOURCE_H

#include <cstdint>

struct RESOURCE_CFG {
  uint32_t Version;  // non-zero when valid
  uint32_t Flags;    // kResChanged .. kResReserved
  uint32_t ProtocolFlags;  // kResToeIpv6, kResIscsiIpv6 (as to be written)
  uint32_t ToeReservedConnections;
  uint32_t RdmaReservedConnections;
  uint32_t IscsiReservedConnections;
  uint32_t IserReservedConnections;
  uint32_t IscsiPendingTasks;
  uint32_t MemoryConsumption;
  uint32_t ToeMaxConnections;
  uint32_t RdmaMaxConnections;
  uint32_t IscsiMaxConnections;
  uint32_t ToeConnectionLimit;
  uint32_t ToeRssPossible;
  uint32_t FcoeMaxConnections;
  uint32_t FcoePendingTasks;
  uint32_t FcoePendingTasksPerSession;
  uint32_t PreventFCoE;
  uint32_t PreventISCSI;
  uint32_t StorageEnum;  // 1 FCoE, 2 iSCSI
};

// Flags. Bits 0 and 1 are TOE and iSCSI over IPv6 as read (ProtocolFlags
// keeps them as they are to be written); the resource commands also set
// bit 0 whenever they change the protocol selection.
constexpr uint32_t kResChanged = 0x1;
constexpr uint32_t kResL2 = 0x4;
constexpr uint32_t kResIscsi = 0x8;
constexpr uint32_t kResRdma = 0x10;
constexpr uint32_t kResFcoe = 0x20;
constexpr uint32_t kResReserved = 0x80000000u;  // first come first served disabled
// ProtocolFlags.
constexpr uint32_t kResToeIpv6 = 0x1;
constexpr uint32_t kResIscsiIpv6 = 0x2;

#endif
