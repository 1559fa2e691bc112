// Port self tests through ethtool and the first-generation private ioctl.
#include "SelfTest.h"

#include "AdapterInfo.h"
#include "ChipFamily.h"
#include "DriverSeam.h"
#include "EthtoolOnSocket.h"
#include "RegAccess.h"
#include "VtmapiLog.h"
#include "VtmapiStatus.h"

#include <cerrno>
#include <cstring>
#include <linux/ethtool.h>
#include <linux/mii.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <string>
#include <vector>

namespace {

// Which column of the slot table a driver uses.
enum class SlotTable { kWx3, kMorvikMf, kOther, kOzde };

// Where a test type's result lies in the driver's result array, and whether
// the test runs offline. slot -1: the driver cannot run it.
struct Slot {
  int slot;
  bool offline;
};

struct SlotRow {
  uint32_t type;
  Slot wx3, morvikMf, other, ozde;
  const char* ozdeText;
};

constexpr SlotRow kSlots[] = {
    {kDiagRegisterTest, {2, true}, {-1, true}, {0, true}, {3, false},
     "K8YXX DIAG_MAC_REG_TEST OfflineDiag %d result_idx %d\n"},
    {kDiagEepromTest, {0, false}, {0, false}, {4, false}, {5, false},
     "K8YXX DIAG_EEPROM_TEST OfflineDiag %d result_idx %d\n"},
    {kDiagMemoryTest, {3, true}, {-1, true}, {1, true}, {2, false},
     "K8YXX DIAG_INT_MEM_TEST OfflineDiag %d result_idx %d\n"},
    {kDiagInterruptTest, {5, false}, {1, false}, {5, false}, {1, false},
     "K8YXX DIAG_INTERRUPT_TEST OfflineDiag %d result_idx %d\n"},
    {kDiagMacLoopbackTest, {4, true}, {-1, true}, {2, true}, {0, true},
     "K8YXX OZDE_OFFLINE_INT_LOOPBACK OfflineDiag %d result_idx %d\n"},
    {kDiagPhyLoopbackTest, {4, true}, {-1, true}, {2, true}, {0, true},
     "K8YXX OZDE_OFFLINE_INT_LOOPBACK OfflineDiag %d result_idx %d\n"},
};

const SlotRow* FindSlotRow(uint32_t type) {
  for (const SlotRow& r : kSlots)
    if (r.type == type) return &r;
  return nullptr;
}

Slot SlotOf(const SlotRow& r, SlotTable t) {
  switch (t) {
    case SlotTable::kWx3: return r.wx3;
    case SlotTable::kMorvikMf: return r.morvikMf;
    case SlotTable::kOzde: return r.ozde;
    default: return r.other;
  }
}

bool IsMorvikMf(const ADAPTER_INFO* a) { return FamilyOf(a)->Serves(kFamilyMultiFunction) && a->mf_mode != 0; }

// The test's result from its slot value: the loopback slot carries a MAC
// (bit 0) and a PHY (bit 1) failure.
uint64_t ResultOf(uint32_t type, uint64_t value) {
  if (type == kDiagMacLoopbackTest) return value == 1 || value == 3 ? 1 : 0;
  if (type == kDiagPhyLoopbackTest) return value == 2 || value == 3 ? 1 : 0;
  return value;
}

// An MII request on the diagnostics socket (no "p" retry); 0 or -1.
int SelfTestMiiRequest(int sock, const char* ifname, unsigned long request, mii_ioctl_data* mii) {
  ifreq ifr;
  memset(&ifr, 0, sizeof ifr);
  if (strlen(ifname) >= sizeof ifr.ifr_name) {
    errno = ENODEV;
    return -1;
  }
  memcpy(ifr.ifr_name, ifname, strlen(ifname));
  memcpy(&ifr.ifr_ifru, mii, sizeof *mii);
  int rc = vtdm::GetDriver().Ioctl(sock, request, &ifr);
  if (rc >= 0) memcpy(mii, &ifr.ifr_ifru, sizeof *mii);
  return rc < 0 ? -1 : 0;
}

// LED test on each function of a multi-function Morvik port until one blinks.
int LedOnPortFunctions(ADAPTER_INFO* a, uint32_t seconds) {
  for (ADAPTER_INFO* f = tmapi.phy_list; f != nullptr; f = f->next) {
    if (f->bus_no != a->bus_no || f->device_no != a->device_no || f->domain_no != a->domain_no ||
        f->port_id != a->port_id)
      continue;
    if (EthtoolTestLED(f, seconds, a->diag_fd)) return 1;
  }
  return 0;
}

// Fills the private block of the first-generation driver; false when the
// interface name does not fit the request.
bool PrivateRequest(const ADAPTER_INFO* a, uint32_t sub, ifreq* ifr) {
  memset(ifr, 0, sizeof *ifr);
  size_t n = strlen(a->service_name);
  if (n >= sizeof ifr->ifr_name) return false;
  memcpy(ifr->ifr_name, a->service_name, n);
  memcpy(reinterpret_cast<uint8_t*>(&ifr->ifr_ifru), &sub, sizeof sub);
  return true;
}

uint8_t* Union(ifreq* ifr) { return reinterpret_cast<uint8_t*>(&ifr->ifr_ifru); }

}  // namespace

int PerformEthtoolTest(_ADAPTER_INFO* adapter, uint32_t type, uint32_t ledSeconds, uint64_t* result) {
  if (adapter == nullptr || result == nullptr) return 0;
  *result = 1;
  // A Morvik port's test needs its multi-function mode, read with its
  // permanent MAC address.
  auto readMac = FamilyOf(adapter)->hooks.perm_mac;
  if (FamilyOf(adapter)->Serves(kFamilyMultiFunction) && (readMac == nullptr || readMac(adapter) != 0)) {
    LogMsg(VTMAPI_LOG_INFO, "PerformEthtoolTest: Failed to get mf_mode\n");
    return 0;
  }
  ethtool_drvinfo info;
  memset(&info, 0, sizeof info);
  info.cmd = ETHTOOL_GDRVINFO;
  std::string used;
  if (EthtoolOnSocket(adapter->diag_fd, adapter->service_name, &info, sizeof info, &used) != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "PerformEthtoolTest: ioctl() %s ETHTOOL_GDRVINFO failed! %d ", used.c_str(), errno);
    return 0;
  }
  const uint32_t n = info.testinfo_len;
  LogMsg(VTMAPI_LOG_INFO, "PerformEthtoolTest: ioctl() %s num_tests = %d type: %d", used.c_str(),
         static_cast<int>(n), static_cast<int>(type));
  const std::string driver(adapter->driver_name, strnlen(adapter->driver_name, sizeof adapter->driver_name));
  const bool ozde = driver == "ozde";
  SlotTable table = driver == "wx3"        ? SlotTable::kWx3
                    : ozde                 ? SlotTable::kOzde
                    : IsMorvikMf(adapter)  ? SlotTable::kMorvikMf
                                           : SlotTable::kOther;

  if (type == kDiagMiiTest) {
    if (ozde) return 0;
    if (EthtoolTestThinMIIReg(adapter)) *result = 0;
    return 1;
  }
  if (type == kDiagLedTest) {
    int done = adapter->mf_mode == 0 ? EthtoolTestLED(adapter, ledSeconds, adapter->diag_fd)
                                     : LedOnPortFunctions(adapter, ledSeconds);
    if (done) *result = 0;
    return 1;
  }
  const SlotRow* row = FindSlotRow(type);
  if (row == nullptr) return 0;
  const Slot s = SlotOf(*row, table);
  if (ozde) LogMsg(VTMAPI_LOG_INFO, row->ozdeText, s.offline ? 1 : 0, s.slot);
  if (s.offline && IsMorvikMf(adapter)) {
    LogMsg(VTMAPI_LOG_INFO,
           "PerformEthtoolTest: Offline diagnostic test is not supported for ZV2 10G NIC in MF mode\n");
    return 0;
  }
  if (s.slot < 0) return 0;

  std::vector<uint8_t> buf(sizeof(ethtool_test) + static_cast<size_t>(n) * sizeof(uint64_t), 0);
  ethtool_test t;
  memset(&t, 0, sizeof t);
  t.cmd = ETHTOOL_TEST;
  t.flags = s.offline ? ETH_TEST_FL_OFFLINE : 0;
  t.len = n;
  memcpy(buf.data(), &t, sizeof t);
  if (EthtoolOnSocket(adapter->diag_fd, adapter->service_name, buf.data(), buf.size(), &used) != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "PerformEthtoolTest() ioctl() %s ETHTOOL_TEST failed! %s ", used.c_str(),
           strerror(errno));
    return 0;
  }
  if (static_cast<uint32_t>(s.slot) >= n) return 0;
  uint64_t value;
  memcpy(&value, buf.data() + sizeof t + static_cast<size_t>(s.slot) * sizeof value, sizeof value);
  LogMsg(VTMAPI_LOG_INFO, "PerformEthtoolTest: TestType = 0x%x, uData = 0x%x\n", type,
         static_cast<unsigned>(value));
  *result = ResultOf(type, value);
  return 1;
}

int EthtoolTestThinMIIReg(_ADAPTER_INFO* adapter) {
  if (adapter == nullptr) return 0;
  mii_ioctl_data mii;
  memset(&mii, 0, sizeof mii);
  if (SelfTestMiiRequest(adapter->diag_fd, adapter->service_name, SIOCGMIIPHY, &mii) != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "EthtoolTestThinMIIReg() ioctl() %s SIOCGMIIPHYfailed! %s ", adapter->service_name,
           strerror(errno));
    return 0;
  }
  LogMsg(VTMAPI_LOG_DEBUG, "EthtoolTestThinMIIReg() uPhyId=%d phy_id=%d\n", mii.phy_id,
         static_cast<int>(adapter->phy_id));
  mii.reg_num = MII_BMCR;
  if (SelfTestMiiRequest(adapter->diag_fd, adapter->service_name, SIOCGMIIREG, &mii) != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "EthtoolTestThinMIIReg() ioctl() %s SIOCGMIIREGfailed! %s ", adapter->service_name,
           strerror(errno));
    return 0;
  }
  if (mii.val_out & BMCR_RESET) {
    LogMsg(VTMAPI_LOG_DEBUG, "EthtoolTestThinMIIReg() %s invalid reset bit.", adapter->service_name);
    return 0;
  }
  return 1;
}

int EthtoolTestLED(_ADAPTER_INFO* adapter, uint32_t seconds, int sock) {
  if (adapter == nullptr) return 0;
  if (seconds == 0) seconds = kDefaultLedSeconds;
  LogMsg(VTMAPI_LOG_DEBUG, "LED Test Duration = %d\n", static_cast<int>(seconds));
  ethtool_value v;
  memset(&v, 0, sizeof v);
  v.cmd = ETHTOOL_PHYS_ID;
  v.data = seconds;
  std::string used;
  if (EthtoolOnSocket(sock, adapter->service_name, &v, sizeof v, &used) != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "PerformEthLEDTest() ioctl() %s ETHTOOL_PHYS_IDfailed! %s ", used.c_str(),
           strerror(errno));
    return 0;
  }
  return 1;
}

uint32_t DoNicLpbkTest(_ADAPTER_INFO* adapter, uint8_t kind, uint8_t speed) {
  if (adapter == nullptr) return VTMAPI_INVALID_PARAMETER;
  LogMsg(VTMAPI_LOG_INFO, "Enter DoNicLpbkTest()");
  LogMsg(VTMAPI_LOG_INFO, "Sending DoNicLpbkTest\n");
  ifreq ifr;
  int err = 0;
  uint32_t s = VTMAPI_DRIVER_COMMUNICATE_ERROR;
  if (PrivateRequest(adapter, kWt3PrivLoopbackTest, &ifr)) {
    Union(&ifr)[8] = kind;
    Union(&ifr)[9] = speed;
    s = DoNicIOCTL(adapter, kWt3PrivateIoctl, &ifr, &err);
  }
  if (s != 0) LogMsg(VTMAPI_LOG_DEBUG, "DoNicLpbkTest(%u) failed! uRet=%u err=%d", kind, s, err);
  return s;
}

uint32_t TestDrvInt(_ADAPTER_INFO* adapter) {
  if (adapter == nullptr) return VTMAPI_INVALID_PARAMETER;
  ifreq ifr;
  int err = 0;
  uint32_t s = VTMAPI_DRIVER_COMMUNICATE_ERROR;
  if (PrivateRequest(adapter, kWt3PrivIntTest, &ifr)) s = DoNicIOCTL(adapter, kWt3PrivateIoctl, &ifr, &err);
  if (s != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "TestDrvInt() failed %u", s);
    return s;
  }
  uint32_t answer;
  memcpy(&answer, Union(&ifr) + 8, sizeof answer);
  if (answer == 1) {
    LogMsg(VTMAPI_LOG_DEBUG, "TestDrvInt() test passed");
    return VTMAPI_OK;
  }
  LogMsg(VTMAPI_LOG_DEBUG, "TestDrvInt() test failed");
  return VTMAPI_TEST_INTERRUPT_FAILED;
}

uint32_t SetLoopback(_ADAPTER_INFO* adapter, uint32_t mode, uint32_t value) {
  if (adapter == nullptr) return VTMAPI_INVALID_PARAMETER;
  ifreq ifr;
  int err = 0;
  uint32_t s = VTMAPI_DRIVER_COMMUNICATE_ERROR;
  if (PrivateRequest(adapter, mode, &ifr)) {
    if (mode == kLoopbackModeWithValue) memcpy(Union(&ifr) + 8, &value, sizeof value);
    s = DoNicIOCTL(adapter, kWt3PrivateIoctl, &ifr, &err);
  }
  if (s != 0) LogMsg(VTMAPI_LOG_DEBUG, "SetLoopback() cmd %u failed %u", mode, s);
  return s;
}
