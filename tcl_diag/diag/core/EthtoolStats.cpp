// The ethtool statistics dialogue and the three readers built on it.
#include "EthtoolStats.h"

#include "AdapterInfo.h"
#include "DriverSeam.h"
#include "EthtoolOnSocket.h"
#include "VtmapiLog.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <linux/ethtool.h>
#include <net/if.h>
#include <string>
#include <sys/socket.h>

namespace {

// A driver's statistics count sizes two buffers; a count beyond any real
// driver's is refused rather than allocated.
constexpr uint32_t kEthtoolStatsMaxStats = 1u << 16;

// Owns the buffers of one dialogue.
struct StatBuffers {
  // All three start null because the dialogue can stop before any of them is allocated, and free()
  // accepts null.
  ethtool_drvinfo* info = nullptr;
  ethtool_stats* values = nullptr;
  ethtool_gstrings* names = nullptr;
  ~StatBuffers() {
    free(info);
    free(values);
    free(names);
  }
};

// The dialogue; feeds every (name, value) pair to sink. between runs after
// the names are read and before the pairs are fed. True on success.
template <typename Between, typename Sink>
bool StatsDialogue(const _ADAPTER_INFO* adapter, const char* who, Between between, Sink sink) {
  // Three requests run in a fixed order: driver information gives the number of statistics, which
  // sizes the buffers for the values and then the names. The parameter who is the public reader's
  // name and only marks log lines. The template leaves storing to the caller's sink, so the three
  // readers share one dialogue.
  const char* ifname = adapter->service_name;
  vtdm::DriverHandle sockGuard = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
  const int sock = sockGuard.Get();
  if (sock < 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() socket() failed! %s", who, strerror(errno));
    return false;
  }
  StatBuffers b;
  std::string used;
  bool ok = false;
  // The loop body runs once; each break is a failure exit that leaves ok false, while the guards
  // release the socket and buffers.
  do {
    b.info = static_cast<ethtool_drvinfo*>(calloc(1, sizeof(ethtool_drvinfo)));
    if (b.info == nullptr) {
      LogMsg(VTMAPI_LOG_INFO, "%s: pDrvInfo out of memory\n", who);
      break;
    }
    b.info->cmd = ETHTOOL_GDRVINFO;
    if (EthtoolOnSocket(sock, ifname, b.info, sizeof *b.info, &used) < 0) {
      LogMsg(VTMAPI_LOG_DEBUG, "%s() ioctl() %s ETHTOOL_GDRVINFO failed! %d ", who, used.c_str(), errno);
      break;
    }
    uint32_t n = b.info->n_stats;
    // The check comes before the size arithmetic and both allocations, which therefore stay
    // bounded. A count of zero passes: the feed loop then runs no turns and the dialogue still
    // succeeds.
    if (n > kEthtoolStatsMaxStats) {
      LogMsg(VTMAPI_LOG_DEBUG, "%s() ioctl() %s n_stats=%u is beyond reason", who, ifname, n);
      break;
    }
    // The kernel writes one 64-bit value per statistic behind the fixed header, so the buffer must
    // hold both. With n = 3 that is 8 + 3 * 8 = 32 bytes.
    size_t valuesLen = sizeof(ethtool_stats) + 8ull * n;
    b.values = static_cast<ethtool_stats*>(calloc(1, valuesLen));
    if (b.values == nullptr) {
      LogMsg(VTMAPI_LOG_INFO, "%s: pEstats out of memory\n", who);
      break;
    }
    b.values->cmd = ETHTOOL_GSTATS;
    b.values->n_stats = n;
    int err = EthtoolOnSocket(sock, ifname, b.values, valuesLen, &used);
    if (err < 0) {
      LogMsg(VTMAPI_LOG_DEBUG, "%s() ioctl() %s ETHTOOL_GSTATS failed! %s (%d) ", who, used.c_str(),
             strerror(errno), err);
      break;
    }
    LogMsg(VTMAPI_LOG_INFO, "%s() ioctl() %s n_stats=%d", who, ifname, static_cast<int>(n));
    // Names come back in fixed slots of ETH_GSTRING_LEN (32) bytes behind a 12-byte header; with n
    // = 3 the buffer is 12 + 3 * 32 = 108 bytes.
    size_t namesLen = sizeof(ethtool_gstrings) + static_cast<size_t>(ETH_GSTRING_LEN) * n;
    b.names = static_cast<ethtool_gstrings*>(calloc(1, namesLen));
    if (b.names == nullptr) {
      LogMsg(VTMAPI_LOG_INFO, "%s: pStrSet out of memory\n", who);
      break;
    }
    b.names->cmd = ETHTOOL_GSTRINGS;
    b.names->string_set = ETH_SS_STATS;
    b.names->len = n;
    err = EthtoolOnSocket(sock, ifname, b.names, namesLen, &used);
    if (err < 0) {
      LogMsg(VTMAPI_LOG_DEBUG, "%s() ioctl() %s ETHTOOL_GSTRINGS failed! %s (%d) ", who,
             used.c_str(), strerror(errno), err);
      break;
    }
    // Reached only after all three requests succeeded, so a failed dialogue leaves whatever
    // between would reset or fill untouched.
    between();
    for (uint32_t i = 0; i < n; ++i) {
      // A name may fill its whole slot without a terminating zero; the extra byte makes it a valid
      // C string for the tables' comparisons.
      char name[ETH_GSTRING_LEN + 1];
      memcpy(name, b.names->data + static_cast<size_t>(i) * ETH_GSTRING_LEN, ETH_GSTRING_LEN);
      name[ETH_GSTRING_LEN] = '\0';
      // Values and names are two parallel arrays: index i in one belongs to index i in the other.
      sink(name, b.values->data[i]);
    }
    ok = true;
  } while (false);
  return ok;
}

uint64_t Sum3(uint64_t a, uint64_t b, uint64_t c) { return a + b + c; }

}  // namespace

// The NIC type picks the table that maps driver names to record fields. For a type without a table
// the dialogue still runs and can return 1, but no pair is stored. Both records must be non-null,
// since the code after the dialogue uses gen directly.
int EthtoolGetNicStatistics64(const _ADAPTER_INFO* adapter, Vt_GENERAL_STATISTICS64* gen,
                              Vt_ETHERNET_STATISTICS64* eth) {
  uint32_t type = adapter->adapter.nic_type;
  void (*table)(Vt_GENERAL_STATISTICS64*, Vt_ETHERNET_STATISTICS64*, const char*, uint64_t) =
      type == VT_NIC_K377 ? GetWx3EthStats64
      : (type == VT_NIC_K373 || type == VT_NIC_K8V47) ? GetZv2EthStats64
      : type == VT_NIC_K8YXX                          ? GetOzdeEthStats64
                                                      : nullptr;
  bool ok = StatsDialogue(
      adapter, "EthtoolGetNicStatistics64", [] {},
      [&](const char* name, uint64_t value) {
        if (table != nullptr) table(gen, eth, name, value);
      });
  if (ok) {
    // A total the record already holds is kept; only a zero total is built from its parts.
    // Directed 10, multicast 2 and broadcast 1 give 13.
    if (gen->xmit_ok == 0)
      gen->xmit_ok = Sum3(gen->directed_frames_xmit, gen->multicast_frames_xmit, gen->broadcast_frames_xmit);
    if (gen->rcv_ok == 0)
      gen->rcv_ok = Sum3(gen->directed_frames_rcv, gen->multicast_frames_rcv, gen->broadcast_frames_rcv);
    LogMsg(VTMAPI_LOG_INFO, "pGenStatistics = 0x%x, pEthStatistics = 0x%x\r\n",
           static_cast<unsigned>(reinterpret_cast<uintptr_t>(gen)),
           static_cast<unsigned>(reinterpret_cast<uintptr_t>(eth)));
    LogMsg(VTMAPI_LOG_DEBUG, "EthtoolGetNicStatistics64() size of pGenStatistics = 0x%x, pEthStatistics = 0x%x",
           static_cast<unsigned>(sizeof *gen), static_cast<unsigned>(sizeof *eth));
  }
  // The last argument is 0 after a good read and 1 after a failed one, the reverse of this
  // function's own result.
  SetNicStatatistics64(gen, eth, ok ? 0 : 1);
  return ok ? 1 : 0;
}

int EthtoolGetNicStatisticsV3(const _ADAPTER_INFO* adapter, Vt_GENERAL_STATISTICS_EX* gen,
                              Vt_ETHERNET_STATISTICS_EX* eth) {
  uint32_t type = adapter->adapter.nic_type;
  void (*table)(Vt_GENERAL_STATISTICS_EX*, Vt_ETHERNET_STATISTICS_EX*, const char*, uint64_t) =
      type == VT_NIC_K377 ? GetWx3EthStatsV3
      : (type == VT_NIC_K373 || type == VT_NIC_K8V47) ? GetZv2EthStatsV3
      : type == VT_NIC_K8YXX                          ? GetOzdeEthStatsV3
                                                      : nullptr;
  // The support masks are cleared only once the driver has answered everything, and before the
  // first pair arrives, so bits set while the pairs are fed survive. After a failed read the old
  // masks stay.
  bool ok = StatsDialogue(
      adapter, "EthtoolGetNicStatisticsV3",
      [&] {
        if (gen != nullptr) gen->SupportedStatistics = 0;
        if (eth != nullptr) eth->SupportedStatistics = 0;
      },
      [&](const char* name, uint64_t value) {
        if (table != nullptr) table(gen, eth, name, value);
      });
  if (!ok) return 0;
  if (gen != nullptr) {
    // Unlike the 64-bit reader, this one replaces both totals with the sum of their parts even
    // when they are already non-zero.
    gen->xmit_ok = Sum3(gen->directed_frames_xmit, gen->multicast_frames_xmit, gen->broadcast_frames_xmit);
    gen->rcv_ok = Sum3(gen->directed_frames_rcv, gen->multicast_frames_rcv, gen->broadcast_frames_rcv);
    // The totals are computed here, so their bits are added here; the two constants are bit
    // positions, not masks.
    gen->SupportedStatistics |= (1ull << kGenXmitOk) | (1ull << kGenRcvOk);
  }
  return 1;
}

int EthtoolGetStats(const _ADAPTER_INFO* adapter, Vt_TSLY_STATISTICS* stats) {
  static const struct {
    const char* driver;
    void (*table)(Vt_TSLY_STATISTICS*, const char*, uint64_t);
  } kDrivers[] = {{"wx3", GetWx3EthStats},     {"kzx2", GetK373EthStats},
                  {"kzx2x", GetK8V47EthStats}, {"ozde", GetK8YXXEthStats},
                  {"rivulet", GetRvuEthStats}};
  void (*table)(Vt_TSLY_STATISTICS*, const char*, uint64_t) = nullptr;
  // The choice rests on driver_name, not the NIC type, so that field must be filled beforehand.
  // The comparison includes the terminating zero, so "kzx2x" does not match the "kzx2" entry. An
  // unlisted driver leaves table null and gets only the packet totals.
  for (const auto& d : kDrivers)
    if (strncmp(adapter->driver_name, d.driver, sizeof adapter->driver_name) == 0) table = d.table;
  bool ok = StatsDialogue(
      adapter, "EthtoolGetStats",
      [&] {
        LogMsg(VTMAPI_LOG_INFO, "reading Rx/Tx packtes from /proc/net/dev \n");
        // These totals are stored before the pairs are fed, so a table that writes the same fields
        // has the last word.
        proc_stats ps;
        memset(&ps, 0, sizeof ps);
        int r = get_nicstats_proc(adapter->service_name, &ps);
        LogMsg(VTMAPI_LOG_INFO, "get_nicstats_proc() returns %u\n", static_cast<unsigned>(r));
        LogMsg(VTMAPI_LOG_INFO, "get_nicstats_proc() rx_packets %llu\n",
               static_cast<unsigned long long>(ps.rx_packets));
        LogMsg(VTMAPI_LOG_INFO, "get_nicstats_proc() tx_packets %llu\n",
               static_cast<unsigned long long>(ps.tx_packets));
        // An interface without a line also answers 0, and the zeroed ps then sets both totals to
        // 0. When the file cannot be opened, the totals keep their earlier values.
        if (r == 0) {
          stats->TotalPacketsReceived = ps.rx_packets;
          stats->TotalPacketsTransmitted = ps.tx_packets;
        }
      },
      [&](const char* name, uint64_t value) {
        if (table != nullptr) table(stats, name, value);
      });
  return ok ? 1 : 0;
}
