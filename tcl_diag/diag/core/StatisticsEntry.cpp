// The NIC statistics entry points.
#include "VtmapiStatistics.h"

#include "AdapterInfo.h"
#include "ChipPredicates.h"
#include "EthtoolStats.h"
#include "OsUtil.h"
#include "Vtmapi.h"
#include "VtmapiLock.h"
#include "VtmapiLog.h"
#include "ChipFamily.h"

#include <cstring>

namespace {

constexpr uint64_t kStatisticsEntryAllOnes = ~0ull;

// Under the library lock: the initialisation test and the search along
// phy_list (then aux_list when withAux). 0 with the copy, 39 or 4.
VTMAPI_STATUS FindNic(uint32_t handle, bool withAux, ADAPTER_INFO* copy) {
  LibraryLock lock(tmapi.lock_id);
  VTMAPI_STATUS st = VTMAPI_OK;
  if (VtmapiIsInitialized() != VTMAPI_OK)
    st = VTMAPI_VTMAPI_NOT_INITIALIZED;
  else if (FindAdapter(handle, tmapi.phy_list, copy) == nullptr &&
           (!withAux || FindAdapter(handle, tmapi.aux_list, copy) == nullptr))
    st = VTMAPI_INVALID_HANDLE;
  return st;
}

// The FCoE counters of a Zr4 FCoE storage function (its service name is
// its FC host).
VTMAPI_STATUS ReadFcoe(const ADAPTER_INFO& nic, Vt_TSLY_STATISTICS_EX* s) {
  LogMsg(VTMAPI_LOG_DEBUG, "VALID handle FCoE device %d service name %s\n", nic.handle, nic.service_name);
  FCoEK8YxxStats fc;
  memset(&fc, 0, sizeof fc);
  VTMAPI_STATUS st = GetK8YxxFcoEStats(nic.service_name, &fc);
  if (st != VTMAPI_OK) return st;
  uint64_t* first = &s->FCoEDumpedFrames;
  for (uint32_t i = 0; i <= 23; ++i) first[i] = fc.slot[i];
  uint64_t* tail = &s->FCoERxFrames;
  for (uint32_t i = 25; i <= 29; ++i) tail[i - 25] = fc.slot[i];
  return VTMAPI_OK;
}

void ReadZr4Groups(ADAPTER_INFO* nic, Vt_TSLY_STATISTICS_EX* s) {
  const ChipFamilyHooks& chip = FamilyOf(nic)->hooks;
  uint64_t version = s->version;
  if (version >= 4) {
    uint32_t mode = 0, corrected = 0, uncorrected = 0;
    if (chip.fec_data != nullptr && chip.fec_data(nic, &mode, &corrected, &uncorrected) == 0) {
      s->FecMode = mode;
      s->FecCoreErrCnt = corrected;
      s->FecUnCoreErrCnt = uncorrected;
      LogMsg(VTMAPI_LOG_INFO, "get_fec_data() Populated\n");
    } else {
      LogMsg(VTMAPI_LOG_DEBUG, "get_fec_data Failed\n");
    }
  }
  if (version >= 6) {
    bool pre2 = (nic->flags & VTMAPI_VTMK8YXX_KLPDEVICE) && version >= 8;
    uint64_t* link = &s->ChipMode;
    for (uint32_t i = 0; i < 19; ++i) link[i] = kStatisticsEntryAllOnes;
    if (pre2) s->TxPre2Fir = kStatisticsEntryAllOnes;
    uint64_t slots[kFamilyLinkDataSlots] = {};
    if (chip.link_data != nullptr && chip.link_data(nic, slots) == 0) {
      for (uint32_t i = 0; i <= 7; ++i) link[i] = slots[i];        // ChipMode .. FlowControl
      for (uint32_t i = 9; i <= 19; ++i) link[i - 1] = slots[i];   // Autoneg .. MfwRawLinkState
      if (pre2) s->TxPre2Fir = slots[22];
      LogMsg(VTMAPI_LOG_INFO, "get_link_data() Populated\n");
    } else {
      LogMsg(VTMAPI_LOG_DEBUG, "get_link_data Failed\n");
    }
  }
  if (version >= 5) {
    uint64_t slots[kFamilyRoceStatSlots] = {};
    if (chip.roce_stats != nullptr && chip.roce_stats(nic, slots) == 0)
      memcpy(&s->rdma_sent_bytes, slots, sizeof slots);
    else
      LogMsg(VTMAPI_LOG_DEBUG, "get_K8Yxx_roce_stats() Failed\n");
  }
}

}  // namespace

VTMAPI_STATUS VtmapiGetNicStatistics64Ex(uint32_t handle, Vt_GENERAL_STATISTICS64* gen,
                                         Vt_ETHERNET_STATISTICS64* eth) {
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiGetNicStatistics64Ex()\r\n");
  LogMsg(VTMAPI_LOG_INFO, "pGenStatistics = 0x%x, pEthStatistics = 0x%x\r\n",
         static_cast<unsigned>(reinterpret_cast<uintptr_t>(gen)),
         static_cast<unsigned>(reinterpret_cast<uintptr_t>(eth)));
  if (gen == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetNicStatistics64Ex() pGenStatistics == NULL\r\n");
    return VTMAPI_INVALID_PARAMETER;
  }
  if (eth == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetNicStatistics64Ex() pEthStatistics == NULL\r\n");
    return VTMAPI_INVALID_PARAMETER;
  }
  ADAPTER_INFO nic;
  VTMAPI_STATUS st = FindNic(handle, true, &nic);
  if (st == VTMAPI_VTMAPI_NOT_INITIALIZED) {
    LogMsg(VTMAPI_LOG_INFO, "VtmapiGetNicStatistics64Ex() return VTMAPI_VTMAPI_NOT_INITIALIZED\r\n");
    return st;
  }
  if (st != VTMAPI_OK) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetNicStatistics64Ex(): invald adapter handle\r\n");
    return st;
  }
  // A failed read shows only as counters marked not supported.
  if (!EthtoolGetNicStatistics64(&nic, gen, eth))
    LogMsg(VTMAPI_LOG_INFO, "VtmapiGetNicStatistics64Ex(): Ethtool did not get statistics successfully\r\n");
  LogMsg(VTMAPI_LOG_INFO, "VtmapiGetNicStatistics64Ex() return VTMAPI_OK\r\n");
  return VTMAPI_OK;
}

VTMAPI_STATUS VtmapiGetNicStatisticsV3(uint32_t handle, Vt_GENERAL_STATISTICS_EX* gen,
                                       Vt_ETHERNET_STATISTICS_EX* eth) {
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiGetNicStatisticsV3()\r\n");
  if (gen == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetNicStatisticsV3() pGenStatistics == NULL\r\n");
    return VTMAPI_INVALID_PARAMETER;
  }
  if (eth == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetNicStatisticsV3() pEthStatistics == NULL\r\n");
    return VTMAPI_INVALID_PARAMETER;
  }
  ADAPTER_INFO nic;
  VTMAPI_STATUS st = FindNic(handle, true, &nic);
  if (st == VTMAPI_VTMAPI_NOT_INITIALIZED) {
    LogMsg(VTMAPI_LOG_INFO, "VtmapiGetNicStatisticsV3() return VTMAPI_VTMAPI_NOT_INITIALIZED\r\n");
    return st;
  }
  if (st != VTMAPI_OK) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetNicStatisticsV3(): invald adapter handle\r\n");
    return st;
  }
  if (gen->version != 1) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetNicStatisticsV3() unsupported version, pGenStatistics->version %lu\r\n",
           static_cast<unsigned long>(gen->version));
    return VTMAPI_UNSUPPORTED_VERSION;
  }
  if (!EthtoolGetNicStatisticsV3(&nic, gen, nullptr)) return VTMAPI_NOT_SUPPORTED_NIC;
  if (eth->version != 1) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetNicStatisticsV3() unsupported version, pEthStatistics->version %lu\r\n",
           static_cast<unsigned long>(eth->version));
    return VTMAPI_UNSUPPORTED_VERSION;
  }
  if (!EthtoolGetNicStatisticsV3(&nic, nullptr, eth)) return VTMAPI_NOT_SUPPORTED_NIC;
  LogMsg(VTMAPI_LOG_INFO, "VtmapiGetNicStatisticsV3() return VTMAPI_OK\r\n");
  return VTMAPI_OK;
}

VTMAPI_STATUS VtmapiGetTSLYNicStatistics(uint32_t handle, Vt_TSLY_STATISTICS* stats) {
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiGetTSLYNicStatistics()");
  ADAPTER_INFO nic;
  VTMAPI_STATUS st = FindNic(handle, false, &nic);
  if (st == VTMAPI_VTMAPI_NOT_INITIALIZED) {
    LogMsg(VTMAPI_LOG_INFO, "VtmapiGetTSLYNicStatistics() return VTMAPI_VTMAPI_NOT_INITIALIZED");
    return st;
  }
  if (st != VTMAPI_OK) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetTSLYNicStatistics(): invald adapter handle");
    return st;
  }
  if (stats == nullptr) return VTMAPI_INVALID_PARAMETER;
  if (nic.flags & VTMAPI_NO_MINIPORT) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetTSLYNicStatistics(): miniport driver is not installed");
    return VTMAPI_DRIVER_NOT_INSTALLED;
  }
  if (!IsNicSupported(&nic)) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetTSLYNicStatistics(): return VTMAPI_NOT_SUPPORTED_DRV");
    return VTMAPI_NOT_SUPPORTED_DRV;
  }
  return EthtoolGetStats(&nic, stats) ? VTMAPI_OK : VTMAPI_NOT_SUPPORTED_NIC;
}

VTMAPI_STATUS VtmapiGetTSLYNicStatisticsEx(uint32_t handle, Vt_TSLY_STATISTICS_EX* stats) {
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiGetTSLYNicStatisticsEx()\r\n");
  if (stats == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetTSLYNicStatisticsEx() pTslyStatisticsEx == NULL\r\n");
    return VTMAPI_INVALID_PARAMETER;
  }
  ADAPTER_INFO nic;
  VTMAPI_STATUS st = FindNic(handle, false, &nic);
  if (st == VTMAPI_VTMAPI_NOT_INITIALIZED) {
    LogMsg(VTMAPI_LOG_INFO, "VtmapiGetTSLYNicStatisticsEx() return VTMAPI_VTMAPI_NOT_INITIALIZED\r\n");
    return st;
  }
  if (st != VTMAPI_OK) {
    LogMsg(VTMAPI_LOG_INFO, "VtmapiGetTSLYNicStatisticsEx(): invald adapter handle\r\n");
    return st;
  }
  if (nic.flags & VTMAPI_NO_MINIPORT) {
    LogMsg(VTMAPI_LOG_INFO, "VtmapiGetTSLYNicStatisticsEx(): miniport driver is not installed\r\n");
    return VTMAPI_DRIVER_NOT_INSTALLED;
  }
  uint32_t type = nic.adapter.nic_type;
  bool supported = (type == VT_NIC_K377 && !IsK274(&nic)) || type == VT_NIC_K373 ||
                   type == VT_NIC_K8V47 || type == VT_NIC_K8YXX || type == VT_NIC_RIVULET;
  if (!supported) {
    LogMsg(VTMAPI_LOG_INFO, "VtmapiGetTSLYNicStatisticsEx() not supported NIC card\r\n");
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  if (stats->version == 0 || stats->version > 8) {
    LogMsg(VTMAPI_LOG_INFO, "VtmapiGetTSLYNicStatisticsEx() unsupported Vt_TSLY_STATISTICS_EX version %u\r\n",
           static_cast<unsigned>(stats->version));
    return VTMAPI_UNSUPPORTED_VERSION;
  }
  if (stats->version >= 3) {
    // A Zr4 FCoE function has only its FC host's counters.
    if (type == VT_NIC_K8YXX && stats->version >= 7 && (nic.flags & VTMAPI_FCOE_FUNC))
      return ReadFcoe(nic, stats);
    if (type == VT_NIC_RIVULET || type == VT_NIC_K8YXX) {
      bool ok = (type == VT_NIC_RIVULET ? GetRvuStats(&nic, stats) : GetK8YXXAdditionalStats(&nic, stats)) == 0;
      if (ok)
        LogMsg(VTMAPI_LOG_INFO, "GetK8YXXAdditionalStats() Populated\n");
      else
        LogMsg(VTMAPI_LOG_DEBUG, "GetK8YXXAdditionalStats() Failed\n");
    }
    if (type == VT_NIC_K8YXX) ReadZr4Groups(&nic, stats);
  }
  stats->tsly_statistics.version = 2;
  st = VtmapiGetTSLYNicStatistics(handle, &stats->tsly_statistics);
  if (st != VTMAPI_OK) {
    LogMsg(VTMAPI_LOG_INFO, "VtmapiGetTSLYNicStatisticsEx() return %lu\r\n", static_cast<unsigned long>(st));
    return st;
  }
  stats->TxLargeSendFrames = kStatisticsEntryAllOnes;
  LogMsg(VTMAPI_LOG_INFO, "VtmapiGetTSLYNicStatisticsEx() return VTMAPI_OK\r\n");
  return VTMAPI_OK;
}

VTMAPI_STATUS VtmapiGetOffloadStackInfo(uint32_t, uint32_t, void*) { return VTMAPI_FEATURE_NOT_AVAILABLE; }

VTMAPI_STATUS VtmapiGetISCSIRuntimeStatistics(void) { return VTMAPI_FEATURE_NOT_AVAILABLE; }
