// The SR-IOV configuration file: root SriovConfigurations, a Mode ("MF
// Mode" or "SF Mode"), SriovEnabled and one PortCfg per port, holding the
// port's VF count (single-function form) or one FunctionCfg per partition
// (partitioned form; Zr4 adds the partition's PCI device). An apply reads
// the adapter's records, walks the file over a copy and commits it only
// when every element passed: a refused element writes nothing.
#include "SriovCfgCxtInfo.h"

#include "CliConsole.h"
#include "CliStatus.h"
#include "ConfigApplyStatus.h"
#include "ConfigXmlFile.h"
#include "DataContainer.h"
#include "Function.h"
#include "Host.h"
#include "NicPartitionCommon.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

using npar_common::Error;

namespace {

// Saves, shows and applies the virtual function settings of the selected adapter in three shapes:
// single function, partitioned and Zr4 partitioned. An operation first takes a snapshot of the
// adapter, which picks the shape for the save and the show. For an apply the file's Mode picks it,
// and the parsers check it against the snapshot. SriovCfgApply collects the values, checks them
// and commits them. The port count is the divisor that assigns function numbers to ports, so it is
// raised to 1 when the adapter reports 0.
constexpr uint32_t kPortEntries = 4;
constexpr uint32_t kStorageFlags = 0x04 | 0x08;  // iSCSI, FCoE
// Upper limit of a maximum-chains value in both the single-function and the partitioned checks: 16
// passes, 17 is refused.
constexpr uint32_t kMaxChains = 16;

// The result is false in each case, so a caller can print the warning and refuse in one return
// statement.
bool SriovCfgNotSupported() {
  LogPrintf(kColourWarning, "%s\r\n",
            "SRIOV is not supported on this device or the host operating system or the link is down.");
  return false;
}

// A decimal value of the file as an unsigned 32-bit count; one that does
// not fit (a sign included) reads as the largest, so every limit refuses it.
uint32_t Count(const xmlNode* node) {
  // With a 64-bit long, 4294967296 is caught by the second test instead of being cut to 0 by the
  // cast; -1 is caught by the first.
  const long v = cfgxml::Number(cfgxml::ValueOf(node));
  return v < 0 || static_cast<unsigned long>(v) > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(v);
}

const char* SriovCfgEnabledWord(uint32_t on) { return on != 0 ? "Enabled" : "Disabled"; }

// Copies the pointers, not the ports, in the order of the adapter's list. The file's port indexes
// are checked against the size of this vector, and partitions are assigned by position in it.
std::vector<PhysicalPort*> PortsOf(PhysicalAdapter* adapter) {
  std::vector<PhysicalPort*> ports;
  for (DataObject* p : adapter->GetPorts()) ports.push_back(static_cast<PhysicalPort*>(p));
  return ports;
}

// A null port and a port without functions both give null, so callers need one test for the two
// cases.
Function* FirstFunction(PhysicalPort* port) {
  if (port == nullptr) return nullptr;
  std::list<DataObject*>& functions = port->GetFunctions();
  return functions.empty() ? nullptr : static_cast<Function*>(functions.front());
}

// A function whose information cannot be read counts as having no driver.
bool DriverLoaded(Function* function) {
  FUNCTION_INFO info;
  return function->GetFunctionInfo(info) == 0 && info.DriverLoaded != 0;
}

bool IsArm64Host(DataObject* adapter) {
  Host* host = nullptr;
  // A host that cannot be reached, or whose system information fails below, counts as not ARM64,
  // so the apply is not refused on that ground.
  if (adapter->GetHost(host) != kModelOk || host == nullptr) return false;
  OSVersionInfo info = OSVersionInfo();
  if (host->GetSystemInfo(info) != kModelOk) return false;
  return info.OSType == kHostOSLinux && info.Architecture == 5;
}

// The adapter and what the three shapes need of it, read once per operation.
struct Adapter {
  // The parameter hides the member of the same name, so the body works on the pointer passed in.
  // The entry has to be filled before GAMAPI_Is_1GPortAdapter and the KL, KLP and JW tests, which
  // classify the adapter from it.
  explicit Adapter(PhysicalAdapter* a) : a(a), ports(PortsOf(a)) {
    a->GetAdapterEntry(entry);
    zr4 = a->IsZr4Adapter();
    multi = a->IsMFMode();
    if (zr4) {
      MultiFunctionCfgForZr4 cfg;
      memset(&cfg, 0, sizeof cfg);
      // The record goes into the read with its version set. A failed read leaves zr4Partitioned
      // false, the same as a record whose flags are 0.
      cfg.version = kZr4PartCfgVersion;
      zr4Partitioned = a->GetK8YXXNicPartCfg(cfg) == 0 && cfg.flags != 0;
    }
    oneG = gUtil.GAMAPI_Is_1GPortAdapter(entry);
  }
  // These tests work on the stored entry at each call, without fetching it again.
  bool KL() const { return gUtil.GAMAPI_IsKLAdapter(entry); }
  bool KLP() const { return gUtil.GAMAPI_IsKLPAdapter(entry); }
  bool JW() const { return gUtil.GAMAPI_IsJWAdapter(entry); }

  PhysicalAdapter* a;
  std::vector<PhysicalPort*> ports;
  GAM_AdapterEntry entry{};
  bool zr4 = false, multi = false, zr4Partitioned = false, oneG = false;
};

// The single-function work table: one entry per port index of the file.
struct SriovPortSetting {
  uint32_t numVfs;
  uint32_t maxChains;
  // Set once the file names the port. Validation and commit pass over entries where it is false,
  // so an unlisted port keeps its setting.
  bool present;
};

// A maximum-chains value of the partitioned form, written once the
// configuration itself is committed.
struct PendingChains {
  uint32_t port, position, value;
  // A copy of the port's list of function pointers, so the entry stays usable after the walk has
  // moved on to another port.
  std::list<DataObject*> functions;
};

// Carries one apply from the parsed elements to the adapter. The parse methods come first, then a
// validate method for the single-function form, then the commit of the same form. Single-function
// values collect in sf_, while partitioned values go directly into the record the caller passes,
// so the caller can compare it with its own copy and write that copy back. NeedsRestore and
// RefusalStatus are meant to be asked after a commit has returned false.
class SriovCfgApply {
 public:
  // portCount must not be 0: the partitioned checks take function positions modulo it.
  SriovCfgApply(const Adapter& adapter, uint32_t portCount, uint32_t osKind)
      : ad_(adapter), ports_(portCount), os_(osKind) {
    // Leaves the entries absent with zero counts, so a count the file does not name is 0.
    memset(sf_, 0, sizeof sf_);
  }

  // On a word it does not know, the output keeps its earlier value and the file is refused.
  bool ParseMode(const std::string& v, bool& partitioned) {
    if (cfgxml::WordIs(v, "MF Mode")) partitioned = true;
    else if (cfgxml::WordIs(v, "SF Mode")) partitioned = false;
    else return Error("Incorrect adapter mode in SRIOV configuration file.\r\n");
    return true;
  }

  // Prints no message on an unknown word; the false result alone refuses the file.
  bool ParseSriovEnabled(const std::string& v, bool& enabled) {
    if (cfgxml::WordIs(v, "Enabled")) enabled = true;
    else if (cfgxml::WordIs(v, "Disabled")) enabled = false;
    else return false;
    return true;
  }

  // Fills the sf_ entry of one port. Port has to come before the settings in the element, because
  // they go to the entry that index selects, which is 0 until a Port is read. Ranges of the counts
  // are left to the validate methods, which see the ports together.
  bool ParsePortCfgSingleFunction(const xmlNode* element) {
    if (ad_.multi || ad_.zr4Partitioned)
      return Error("Adapter is in NPAR mode but the SRIOV configuration file is for single function mode.\r\n");
    uint32_t index = 0;
    for (const xmlNode* c = element->children; c != nullptr; c = c->next) {
      // Text nodes, such as the line breaks between elements, and elements without content are
      // passed over.
      if (c->type != XML_ELEMENT_NODE || !cfgxml::HasChildren(c)) continue;
      if (cfgxml::NameIs(c, "Port")) {
        index = Count(c);
        // The table has an entry for each of at most four ports.
        if (index >= ad_.ports.size() || index >= kPortEntries)
          return Error("Incorrect physical port index %lu in SRIOV configuration file.\r\n",
                       static_cast<unsigned long>(index));
        // A second PortCfg for the same port would otherwise overwrite the counts of the first.
        if (sf_[index].present)
          return Error("Duplicated physical port index %lu in SRIOV configuration file.\r\n",
                       static_cast<unsigned long>(index));
        sf_[index].present = true;
      } else if (cfgxml::NameIs(c, "NumOfVF")) {
        const uint32_t value = Count(c);
        if (!ad_.zr4) {
          sf_[index].numVfs = value;
          continue;
        }
        // The count of a Zr4 adapter is not changed here; the file must
        // name the one the port has.
        if (index == 0) LogPrintf(kColourWarning, "Note: Number of VFs cannot be set on this adapter in Single Function Mode.\r\n");
        for (PhysicalPort* port : ad_.ports) {
          Function* first = FirstFunction(port);
          // The port is matched by its own number here, not by its place in the list.
          if (port == nullptr || port->GetPortNumber() != static_cast<int32_t>(index) || first == nullptr) continue;
          uint8_t supported = 0, enabled = 0;
          uint32_t count = 0;
          if (first->GetSriovSetting(supported, enabled, count) != 0) continue;
          // With 16 VFs on the port, a file value of 16 goes on and 32 refuses the whole file.
          if (count != value) return false;
          sf_[index].numVfs = count;
          break;
        }
      } else if (cfgxml::NameIs(c, "MaxChains")) {
        // On other systems the value is ignored and stays 0, which passes the limit check.
        if (os_ == kHostOSWindows) sf_[index].maxChains = Count(c);
      }
    }
    return true;
  }

  // Edits cfg in place, so settings the file does not mention keep the values read from the
  // adapter. The count limits are checked in CommitMultiFunction, once the whole file has been
  // read, because they depend on sums over several functions.
  bool ParsePortCfgMultiFunction(const xmlNode* element, MultiFunctionCfg& cfg, bool enabled) {
    if (!ad_.multi)
      return Error("Adapter is in single function mode but the SRIOV configuration file is for multiple function mode.\r\n");
    if (cfg.flags == 0)
      return Error("The dapter's NPAR is not enabled but the SRIOV configuration file is for multiple function mode.\r\n");
    cfg.sriov = enabled ? 1 : 0;
    // Set by the first lambda at a Function element and read by the second, which ties a MaxChains
    // value to the functions of its port. Capturing by reference holds because WalkFunctions makes
    // its calls before it returns.
    const std::list<DataObject*>* functions = nullptr;
    return WalkFunctions(
        element, [&](uint32_t index, uint32_t) { functions = &ad_.ports[index]->GetFunctions(); },
        [&](const xmlNode* f, uint32_t index, uint32_t position) {
          // position is the function's number on the adapter, not its place within the port: with
          // two ports, port 1 owns entries 1, 3, 5 and 7.
          if (cfgxml::NameIs(f, "NumOfVF")) cfg.func[position].pf_allocation = Count(f);
          else if (cfgxml::NameIs(f, "MaxChains") && os_ == kHostOSWindows)
            return ApplyMaxChains(cfg, functions, Count(f), index, position);
          return true;
        });
  }

  // Works like ParsePortCfgMultiFunction, but on a record whose entries are chosen by device as
  // well as by function, and with the size of a count checked here already.
  bool ParsePortCfgForZr4(const xmlNode* element, MultiFunctionCfgForZr4& cfg, bool enabled) {
    if (!ad_.zr4Partitioned)
      return Error("Adapter is in single function mode but the SRIOV configuration file is for multiple function mode.\r\n");
    if (cfg.flags == 0)
      return Error("The adapter's NPAR is not enabled but the SRIOV configuration file is for multiple function mode.\r\n");
    // Device has to come before NumOfVF in a FunctionCfg, since it decides which entry the count
    // goes to.
    uint32_t device = 0;
    // On these adapters a count is accepted when it equals the one in the record, so a file may
    // still list it; a different count refuses the file.
    const bool countsFixed = ad_.KL() || ad_.KLP() || gUtil.GAMAPI_IsZr4CorrinAdapter(ad_.entry) ||
                             (gUtil.GAMAPI_IsZr4STAVROAdapter(ad_.entry) && ad_.a->GetOEMMode() == 4);
    // The switch reaches the adapter through port 0, function 0.
    const auto sw = [&](uint32_t index, uint32_t position) {
      if (index == 0 && position == 0) cfg.sriov = enabled ? 1 : 0;
    };
    return WalkFunctions(element, sw, [&](const xmlNode* f, uint32_t index, uint32_t position) {
      if (cfgxml::NameIs(f, "Device")) {
        device = Count(f);
      } else if (cfgxml::NameIs(f, "NumOfVF")) {
        // Entries 0 to 7 hold the functions of device 0 and entries 8 to 15 those of a non-zero
        // device: Device 1 with Function 3 gives entry 11.
        const uint32_t slot = device != 0 ? position + 8 : position;
        const uint32_t value = Count(f);
        if (countsFixed && value != cfg.func[slot].pf_allocation) return Error("NOTE: VFs per PF cannot be changed \r\n");
        // Bounds the single value. That it is a multiple of 8 is checked at the commit, so 12
        // passes this line and is refused there.
        if (value > 16) return Error("Number of VFs per PF cannot exceed 16.\r\n");
        cfg.func[slot].pf_allocation = value;
      }
      sw(index, position);
      return true;
    });
  }

  bool ValidateSingleFunction() const {
    const uint32_t listed = static_cast<uint32_t>(ad_.ports.size());
    // The second bound keeps the loop inside sf_ on an adapter with more than four ports. Of the
    // values, 64 passes, 72 is too large and 12 is refused as not being a multiple of 8.
    for (uint32_t i = 0; i < listed && i < kPortEntries; ++i)
      if (sf_[i].present && (sf_[i].numVfs > 64 || sf_[i].numVfs % 8 != 0))
        return Error("The total number of VFs per PF of port %lu exceeds 64.\r\n", static_cast<unsigned long>(i));
    for (uint32_t i = 0; i < listed && i < kPortEntries; ++i)
      if (sf_[i].present && sf_[i].maxChains > kMaxChains)
        return Error("Max chains per vf=%lu on port %lu is invalid.\r\n", static_cast<unsigned long>(sf_[i].maxChains),
                     static_cast<unsigned long>(i));
    // On a four-port adapter of this chip, ports 0 and 2 share one budget of 64 VFs and ports 1
    // and 3 another: 48 on port 0 with 24 on port 2 makes 72 and is refused, while 48 on port 0
    // with 24 on port 1 passes.
    if (ad_.a->IsChipNum168D() && listed == 4) {
      for (uint32_t i = 0; i < kPortEntries; ++i) {
        if (!sf_[i].present) continue;
        for (uint32_t j = 0; j < kPortEntries; ++j) {
          if (j == i || !sf_[j].present || j % 2 != i % 2) continue;
          const unsigned long sum = static_cast<unsigned long>(sf_[i].numVfs) + sf_[j].numVfs;
          if (sum > 64)
            return Error("Number of VF per PF exceeds limitation of 64:\r\n%lu (Port %lu) + %lu(Port %lu) = %lu. Please "
                         "adjust values accordingly.\r\n",
                         static_cast<unsigned long>(sf_[i].numVfs), static_cast<unsigned long>(i),
                         static_cast<unsigned long>(sf_[j].numVfs), static_cast<unsigned long>(j), sum);
          // Among four ports a port has a single partner of the same parity, so nothing is left to
          // compare.
          break;
        }
      }
    }
    return true;
  }

  // JW is limited per port, KL and KLP by the sum over the listed ports. On KL, 96 on each of two
  // ports makes 192 and passes, while 104 and 96 make 200 and are refused.
  bool ValidateSingleFunctionForZr4() const {
    unsigned long total = 0;
    for (uint32_t i = 0; i < ad_.ports.size() && i < kPortEntries; ++i) {
      if (!sf_[i].present) continue;
      total += sf_[i].numVfs;
      if (ad_.JW() && (sf_[i].numVfs > 120 || sf_[i].numVfs % 8 != 0))
        return Error("The total number of VFs per PF of port %lu exceeds 120.\r\n", static_cast<unsigned long>(i));
    }
    if (ad_.KL() && total > 192) return Error("The total number of VFs per PF of adapter exceeds 192.\r\n");
    if (ad_.KLP() && total > 240) return Error("The total number of VFs per PF of adapter exceeds 240.\r\n");
    return true;
  }

  // One call per present port; a port that fails does not stop the others.
  bool CommitSingleFunction(bool enabled) {
    // Becomes true as soon as one port has accepted its setting, so an apply that fails on one
    // port and succeeds on another still counts as taken.
    bool any = false;
    for (uint32_t i = 0; i < ad_.ports.size() && i < kPortEntries; ++i) {
      if (!sf_[i].present) continue;
      Function* first = FirstFunction(ad_.ports[i]);
      // A port without a function or without SR-IOV support is passed over without a message and
      // does not count as written.
      if (first == nullptr || !first->IsThisFeatureSupported(kFeatureSriov)) continue;
      const uint32_t status = first->SetSriovForSF(enabled ? 1 : 0, static_cast<int>(sf_[i].numVfs));
      // A restart answer is a success here: the port counts as written and the reboot flag is
      // raised.
      if (status == 0 || status == kModelRestartNeeded) {
        LogPrintf(kColourPlain,
                  "Configure SRIOV on port %lu successfully. Please reboot the host for the configuration to take "
                  "effect.\r\n",
                  static_cast<unsigned long>(i));
        if (status == kModelRestartNeeded) DataContainer::GetInstance()->SetRebootRequired(true);
        any = true;
      } else {
        Error("Configure SRIOV on port %lu failed.\r\n", static_cast<unsigned long>(i));
        // When several ports fail, the status of the last one is kept.
        refusal_ = status;
      }
    }
    return any;
  }

  // Checks the whole record, including functions the file did not list, and then writes it in one
  // call. A refusal by these checks leaves restore_ false, because nothing has been sent to the
  // adapter yet.
  bool CommitMultiFunction(MultiFunctionCfg& cfg) {
    uint32_t sums[kPortEntries] = {};
    for (uint32_t p = 0; p < 8; ++p) {
      // With two ports, functions 0, 2, 4 and 6 add up for port 0, so 32 + 32 just fits the limit
      // of 64 and 8 more on function 4 is refused.
      const uint32_t port = p % ports_;
      const uint32_t vfs = cfg.func[p].pf_allocation;
      if (vfs % 8 != 0 || vfs > 64)
        return Error("Number of VFs per PF of port %lu function %lu is invalid.\r\n", static_cast<unsigned long>(port),
                     static_cast<unsigned long>(p));
      // Keeps the index inside sums. Functions of a fifth or later port have had their single
      // value checked above but take no part in a sum.
      if (port >= kPortEntries) continue;
      sums[port] += vfs;
      if (sums[port] > 64)
        return Error("The total number of VFs per PF of port %lu exceeds 64.\r\n", static_cast<unsigned long>(port));
    }
    const uint32_t status = ad_.a->SetNicPartitionCfg(cfg, false);
    if (status == kModelRestartNeeded || status == 0) {
      LogPrintf(kColourPlain, status == 0 ? "Configure SRIOV successfully.\r\n"
                                          : "Configure SRIOV successfully. Please reboot the host for the "
                                            "configuration to take effect.\r\n");
      return Committed(status);
    }
    // 188 and 190 put a specific cause ahead of the general failure text.
    if (status == 188) Error("Number of VFs per PF exceeds 64 per port/path.");
    if (status == 190) Error("%s", kStorageText);
    Error("Configure SRIOV failed.\r\n");
    restore_ = true;
    refusal_ = status;
    return false;
  }

  // Follows CommitMultiFunction over 16 entries, eight functions for each half of the record, with
  // limits that depend on the adapter family in place of the common 64 per port.
  bool CommitMultiFunctionForZr4(MultiFunctionCfgForZr4& cfg) {
    uint32_t sums[kPortEntries] = {};
    unsigned long total = 0;
    for (uint32_t slot = 0; slot < 16; ++slot) {
      // With one port the odd entries are left out of the checks and of the sums, so eight entries
      // count.
      if (ports_ == 1 && slot % 2 != 0) continue;
      const uint32_t port = slot % ports_;
      const uint32_t vfs = cfg.func[slot].pf_allocation;
      // Leaves 0, 8 and 16 as the accepted counts.
      if (vfs % 8 != 0 || vfs > 16)
        return Error("Number of VFs per PF of port %lu function %lu is invalid.\r\n", static_cast<unsigned long>(port),
                     static_cast<unsigned long>(slot));
      total += vfs;
      if (port >= kPortEntries) continue;
      sums[port] += vfs;
      // Can be exceeded with two ports, where eight entries of 16 make 128. With four ports a port
      // has four entries and stays at 64 or less.
      if (ad_.JW() && sums[port] > 120)
        return Error("The total number of VFs per PF of port %lu exceeds 120.\r\n", static_cast<unsigned long>(port));
    }
    // Sixteen entries of 16 make 256, so the sum can pass the adapter-wide limit although each
    // entry was accepted.
    if (ad_.KL() && total > 192) return Error("The total number of VFs per PF of adapter exceeds 192.\r\n");
    if (ad_.KLP() && total > 240) return Error("The total number of VFs per PF of adapter exceeds 240.\r\n");
    const uint32_t status = ad_.a->SetNicPartitionCfgForZr4(cfg, false);
    if (status == kModelRestartNeeded) {
      LogPrintf(kColourHeading,
                "Configure SRIOV successfully. Please reboot the host for the configuration to take effect.\r\n");
      return Committed(status);
    }
    if (status == 0) {
      LogPrintf(kColourPlain, "Configure SRIOV successfully.\r\n");
      return Committed(status);
    }
    if (status == 188) Error("Number of VFs per PF exceeds 120 per port/path.");
    if (status == 190) Error("%s", kStorageText);
    Error(" Configure SRIOV failed.\r\n");
    restore_ = true;
    refusal_ = status;
    return false;
  }

  // Whether a refused commit may have changed the adapter, so the records
  // read at the start are to be written back.
  bool NeedsRestore() const { return restore_; }
  // The status the apply ends with when it was refused: the adapter's own
  // when a commit was refused, kCliOperationFailed when the file was.
  int RefusalStatus() const { return ApplyStatusOfCommit(refusal_); }

 private:
  static constexpr const char* kStorageText =
      "iSCSI or FCoE is enabled on some function.\r\niSCSI and FCoE need to be disabled before setting non-zero VFs "
      "per PF on a function.\r\n";

  // Walks a partitioned PortCfg element: its Port (the index checked) and
  // the children of each FunctionCfg. A Function child of a listed port sets
  // the position (above 7 refused) and goes to onFunction with the port index
  // and position; every other child goes to onSetting with the same. False at
  // the first refusal.
  template <class OnFunction, class OnSetting>
  bool WalkFunctions(const xmlNode* element, OnFunction onFunction, OnSetting onSetting) {
    // Both keep their value from one child to the next, so Port has to precede the FunctionCfg
    // elements, and Function the settings inside each of them.
    uint32_t index = 0, position = 0;
    for (const xmlNode* c = element->children; c != nullptr; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || !cfgxml::HasChildren(c)) continue;
      if (cfgxml::NameIs(c, "Port")) {
        if (!PortIndex(c, index)) return false;
      } else if (cfgxml::NameIs(c, "FunctionCfg")) {
        for (const xmlNode* f = c->children; f != nullptr; f = f->next) {
          if (f->type != XML_ELEMENT_NODE || !cfgxml::HasChildren(f)) continue;
          if (cfgxml::NameIs(f, "Function")) {
            if (index >= ad_.ports.size() || ad_.ports[index] == nullptr) continue;
            position = Count(f);
            // The bound keeps position, and position + 8 on Zr4, within 0 to 15. It is tested
            // ahead of onFunction, so the callback can use the port index and the position without
            // checking them again.
            if (position > 7) return Error("Incorrect function index in SRIOV configuration file.\r\n");
            onFunction(index, position);
          } else if (!onSetting(f, index, position)) {
            return false;
          }
        }
      }
    }
    return true;
  }

  // The walk ends on a refusal, so an out-of-range value left in index is not used.
  bool PortIndex(const xmlNode* node, uint32_t& index) {
    index = Count(node);
    if (index >= ad_.ports.size()) return Error("Incorrect physical port index in SRIOV configuration file.\r\n");
    return true;
  }

  // Checks a maximum-chains value; it is written after the commit.
  bool ApplyMaxChains(const MultiFunctionCfg& cfg, const std::list<DataObject*>* functions, uint32_t value, uint32_t port,
                 uint32_t position) {
    // For an iSCSI or FCoE function the value is dropped without refusing the file.
    if ((cfg.func[position].flags & kStorageFlags) != 0) return true;
    if (value > kMaxChains)
      return Error("Max chains per vf on port %lu function %lu is invalid.\r\n", static_cast<unsigned long>(port),
                   static_cast<unsigned long>(position));
    // The function has to belong to the port that names it: with two ports, function 3 is accepted
    // under port 1 (3 modulo 2) and refused under port 0.
    if (position % ports_ != port)
      return Error("Port %lu and function %lu are invalid parameters.\r\n", static_cast<unsigned long>(port),
                   static_cast<unsigned long>(position));
    PendingChains pending{port, position, value, {}};
    // The pointer is null until a Function element has been read; an entry made before that has no
    // functions and writes nothing.
    if (functions != nullptr) pending.functions = *functions;
    chains_.push_back(pending);
    return true;
  }

  // Runs after the adapter has taken the record. The result is true even when a chains value
  // fails, since the configuration itself is already written; the failure is reported by its
  // message. On the Zr4 path chains_ is empty, because it is filled through
  // ParsePortCfgMultiFunction.
  bool Committed(uint32_t status) {
    if (status == kModelRestartNeeded) DataContainer::GetInstance()->SetRebootRequired(true);
    for (const PendingChains& p : chains_) {
      for (DataObject* f : p.functions) {
        auto* function = static_cast<Function*>(f);
        // The list holds the functions of the whole port, so the pending one is found by its
        // number.
        if (function == nullptr || function->GetFunctionNumber() != static_cast<int32_t>(p.position)) continue;
        if (function->SetMaxChainsPerVF(p.value) != 0)
          Error("Configure SRIOV max chains per vf on port %lu function %lu failed.\r\n",
                static_cast<unsigned long>(p.port), static_cast<unsigned long>(p.position));
      }
    }
    return true;
  }

  // Held by reference, so the Adapter has to outlive this object; ApplyFile declares it first for
  // that lifetime to hold.
  const Adapter& ad_;
  uint32_t ports_;
  uint32_t os_;
  SriovPortSetting sf_[kPortEntries];
  std::vector<PendingChains> chains_;
  bool restore_ = false;
  // Keeps this value when a check refuses before the adapter has answered, or when no listed port
  // could be written.
  uint32_t refusal_ = kCliOperationFailed;  // the status of a refused commit
};

// ---- save -------------------------------------------------------------------

void WriteSingleFunction(const Adapter& ad, cfgxml::Writer& out) {
  out.Element("Mode", "SF Mode");
  for (size_t i = 0; i < ad.ports.size(); ++i) {
    Function* first = FirstFunction(ad.ports[i]);
    // A port without SR-IOV support gets no PortCfg, so applying the saved file does not touch it.
    if (first == nullptr || !first->IsThisFeatureSupported(kFeatureSriov)) continue;
    uint8_t supported = 0, enabled = 0;
    uint32_t count = 0;
    first->GetSriovSetting(supported, enabled, count);
    // The file has one switch for the whole adapter, taken from the port at position 0.
    if (i == 0) out.Element("SriovEnabled", SriovCfgEnabledWord(enabled));
    const int32_t number = ad.ports[i]->GetPortNumber();
    out.Start("PortCfg");
    out.Element("Port", static_cast<unsigned long>(static_cast<uint32_t>(number)));
    // On a oneG adapter, ports numbered 2 and up are listed without a VF count.
    if (!(ad.oneG && number >= 2)) out.Element("NumOfVF", static_cast<unsigned long>(count));
    out.End();
  }
}

// Calls each(p, function) for the functions numbered p of the port at
// position i, p = 0..7 with p modulo the port count equal to i.
template <class Each>
void ForPartitions(PhysicalPort* port, uint32_t i, uint32_t portCount, Each each) {
  for (uint32_t p = 0; p < 8; ++p) {
    if (p % portCount != i) continue;
    for (DataObject* f : port->GetFunctions()) {
      auto* function = static_cast<Function*>(f);
      // The callback runs on a number match alone, and false from it ends the search for this p;
      // the next p is still tried. With two ports and i = 1, the numbers visited are 1, 3, 5 and
      // 7.
      if (function != nullptr && function->GetFunctionNumber() == static_cast<int32_t>(p) && !each(p, function)) break;
    }
  }
}

// Writes the partitioned form from the adapter's record. Flags of 0 mean that partitioning is off;
// then, as after a failed read, the warning is printed and no ports are written.
bool WriteMultiFunction(const Adapter& ad, uint32_t portCount, cfgxml::Writer& out) {
  out.Element("Mode", "MF Mode");
  MultiFunctionCfg cfg;
  memset(&cfg, 0, sizeof cfg);
  if (ad.a->GetNicPartitionCfg(cfg) != 0 || cfg.flags == 0) return SriovCfgNotSupported();
  out.Element("SriovEnabled", SriovCfgEnabledWord(cfg.sriov));
  for (uint32_t i = 0; i < ad.ports.size(); ++i) {
    PhysicalPort* port = ad.ports[i];
    if (port == nullptr || !port->IsNparSupported()) continue;
    const int32_t number = port->GetPortNumber();
    out.Start("PortCfg");
    out.Element("Port", static_cast<unsigned long>(static_cast<uint32_t>(number)));
    ForPartitions(port, i, portCount, [&](uint32_t p, Function*) {
      // iSCSI and FCoE functions are left out of the file. An apply keeps the record's count for a
      // function that is not listed.
      if ((ad.oneG && number >= 2) || (cfg.func[p].flags & kStorageFlags) != 0) return true;
      out.Start("FunctionCfg");
      out.Element("Function", static_cast<unsigned long>(p));
      out.Element("NumOfVF", static_cast<unsigned long>(cfg.func[p].pf_allocation));
      out.End();
      return true;
    });
    out.End();
  }
  return true;
}

// Differs from WriteMultiFunction in the record, whose version is set before the read, and in
// naming the device of each function.
bool WriteMultiFunctionForZr4(const Adapter& ad, uint32_t portCount, cfgxml::Writer& out) {
  out.Element("Mode", "MF Mode");
  MultiFunctionCfgForZr4 cfg;
  memset(&cfg, 0, sizeof cfg);
  cfg.version = kZr4PartCfgVersion;
  if (ad.a->GetK8YXXNicPartCfg(cfg) != 0 || cfg.flags == 0) return SriovCfgNotSupported();
  out.Element("SriovEnabled", SriovCfgEnabledWord(cfg.sriov));
  for (uint32_t i = 0; i < ad.ports.size(); ++i) {
    PhysicalPort* port = ad.ports[i];
    if (port == nullptr || !port->IsNparSupported()) continue;
    out.Start("PortCfg");
    out.Element("Port", static_cast<unsigned long>(static_cast<uint32_t>(port->GetPortNumber())));
    ForPartitions(port, i, portCount, [&](uint32_t p, Function* function) {
      if ((cfg.func[p].flags & kStorageFlags) != 0) return true;
      uint32_t device = UINT32_MAX;
      if (function->GetDevice(device) != 0) device = UINT32_MAX;
      const uint32_t slot = device != 0 ? p + 8 : p;
      out.Start("FunctionCfg");
      out.Element("Function", static_cast<unsigned long>(p));
      // Written ahead of NumOfVF because the parser picks the record entry from the device before
      // it stores the count.
      out.Element("Device", static_cast<unsigned long>(device));
      out.Element("NumOfVF", static_cast<unsigned long>(cfg.func[slot].pf_allocation));
      out.End();
      return true;
    });
    out.End();
  }
  return true;
}

// ---- show -------------------------------------------------------------------

void SriovLine(uint32_t on) { LogPrintf(kColourPlain, "%-35s%-5s\r\n", "SRIOV", SriovCfgEnabledWord(on)); }
void VfsLine(uint32_t count) {
  LogPrintf(kColourPlain, "%-35s%-5lu\r\n", "SRIOV VFs per PF", static_cast<unsigned long>(count));
}

// The position of the first listed port numbered j (that supports
// partitioning when asked); -1 when none.
int PositionOf(const Adapter& ad, uint32_t j, bool partitioned) {
  // A port's number and its place in the list are kept apart: the caller counts through numbers
  // for the output and uses the position returned here to reach the port and its functions.
  for (size_t i = 0; i < ad.ports.size(); ++i) {
    PhysicalPort* port = ad.ports[i];
    if (port != nullptr && port->GetPortNumber() == static_cast<int32_t>(j) && (!partitioned || port->IsNparSupported()))
      return static_cast<int>(i);
  }
  return -1;
}

bool ShowSingleFunction(const Adapter& ad) {
  for (uint32_t j = 0; j < ad.ports.size(); ++j) {
    // Walking the numbers rather than the list prints the ports in ascending order, whatever order
    // the list has; a number no port carries is passed over.
    const int i = PositionOf(ad, j, false);
    if (i < 0) continue;
    if ((ad.a->IsChipNum168A() || ad.oneG) && i > 1) return false;
    Function* first = FirstFunction(ad.ports[static_cast<size_t>(i)]);
    if (first == nullptr || !first->IsThisFeatureSupported(kFeatureSriov)) continue;
    if (!DriverLoaded(first)) return true;
    uint8_t supported = 0, enabled = 0;
    uint32_t count = 0;
    first->GetSriovSetting(supported, enabled, count);
    // Printed once, with the state of port 0, ahead of the port blocks.
    if (j == 0) SriovLine(enabled);
    LogPrintf(kColourPlain, "\r\n%-5s%-5u\r\n", "Port", j);
    VfsLine(count);
  }
  return false;
}

// Reads the record once and prints each port from it. False means that the record could not be
// read or that partitioning is off, and the warning has been printed.
bool ShowMultiFunction(const Adapter& ad, uint32_t portCount) {
  MultiFunctionCfg cfg;
  memset(&cfg, 0, sizeof cfg);
  if (ad.a->GetNicPartitionCfg(cfg) != 0 || cfg.flags == 0) return SriovCfgNotSupported();
  SriovLine(cfg.sriov);
  for (uint32_t j = 0; j < portCount; ++j) {
    const int i = PositionOf(ad, j, true);
    if (i < 0) continue;
    LogPrintf(kColourPlain, "\r\n%-5s%-5lu\r\n", "Port", static_cast<unsigned long>(j));
    PhysicalPort* port = ad.ports[static_cast<size_t>(i)];
    const int32_t number = port->GetPortNumber();
    // The functions are selected by the list position i, not by the port number j, as in the save.
    ForPartitions(port, static_cast<uint32_t>(i), portCount, [&](uint32_t p, Function* function) {
      if (ad.oneG && number >= 2) return true;
      LogPrintf(kColourPlain, "\r\n%-5s%-5lu\r\n", "Function", static_cast<unsigned long>(p));
      // The function's heading is already printed at this point; false skips its count and the
      // next function number is still tried.
      if (!DriverLoaded(function)) return false;
      // An iSCSI or FCoE function shows its heading without a VF count.
      if ((cfg.func[p].flags & kStorageFlags) == 0) VfsLine(cfg.func[p].pf_allocation);
      return true;
    });
  }
  return true;
}

bool ShowMultiFunctionForZr4(const Adapter& ad, uint32_t portCount) {
  MultiFunctionCfgForZr4 cfg;
  memset(&cfg, 0, sizeof cfg);
  cfg.version = kZr4PartCfgVersion;
  if (ad.a->GetK8YXXNicPartCfg(cfg) != 0 || cfg.flags == 0) return SriovCfgNotSupported();
  SriovLine(cfg.sriov);
  // The second bound matters when the port count is larger than the list, for instance a count
  // raised to 1 with an empty list.
  for (uint32_t j = 0; j < portCount && j < ad.ports.size(); ++j) {
    const int i = PositionOf(ad, j, true);
    if (i < 0) continue;
    LogPrintf(kColourPlain, "\r\n%-5s%-5lu\r\n", "Port", static_cast<unsigned long>(j));
    ForPartitions(ad.ports[static_cast<size_t>(i)], static_cast<uint32_t>(i), portCount,
                  [&](uint32_t p, Function* function) {
                    uint32_t device = 0;
                    const bool known = function->GetDevice(device) == 0;
                    if (known)
                      LogPrintf(kColourPlain, "\r\n%-5s%-5lu%-5s%-5lu\r\n", "Device ", static_cast<unsigned long>(device),
                                "Function ", static_cast<unsigned long>(p));
                    else
                      LogPrintf(kColourPlain, "\r\n%-5s%-5lu\r\n", "Function", static_cast<unsigned long>(p));
                    if (!DriverLoaded(function)) return false;
                    // A function whose device cannot be read is taken as on device 0.
                    const uint32_t slot = known && device != 0 ? p + 8 : p;
                    // Flags and count come from the same entry: function 2 on device 1 uses entry
                    // 10 for both.
                    if ((cfg.func[slot].flags & kStorageFlags) == 0) VfsLine(cfg.func[slot].pf_allocation);
                    return true;
                  });
  }
  return true;
}

// The adapter of the selection, feature 20 and the mode checks shared by
// the save and the show; null after the refusal's message.
PhysicalAdapter* Checked(DataObject* object, const char* oemText) {
  PhysicalAdapter* adapter = npar_common::SelectedAdapter(object);
  if (adapter == nullptr) {
    Error("Failed to get the apater object.\r\n");
    return nullptr;
  }
  if (!adapter->IsThisFeatureSupported(kFeatureSriov)) {
    SriovCfgNotSupported();
    return nullptr;
  }
  const uint32_t oem = adapter->GetOEMMode();
  // Both modes are refused for the save and the show alike; the caller supplies the text because
  // it names the operation.
  if (oem == 6 || oem == 7) {
    Error("%s", oemText);
    return nullptr;
  }
  return adapter;
}

}  // namespace

bool PhysicalAdapterSriovCxtInfo::ApplySriovFile(const TslyStringT<char>& path) {
  m_applyStatus = kCliOperationFailed;  // until the adapter takes the file
  const bool taken = ApplyFile(path);
  // After a refusal m_applyStatus keeps what ApplyFile left there: the general failure set above,
  // the unsupported-feature status or the status of the refused commit.
  if (taken) m_applyStatus = 0;
  return taken;
}

// Reads first and writes last: the adapter checks, the file, the adapter's record, the walk over
// the elements and then the commit. The working record is edited during the walk, while its
// untouched copy serves to detect that nothing changed and to restore after a refused commit.
bool PhysicalAdapterSriovCxtInfo::ApplyFile(const TslyStringT<char>& path) {
  PhysicalAdapter* adapter = npar_common::SelectedAdapter(GetSelectedObject());
  if (adapter == nullptr) return Error("Failed to get the adapter object.\r\n");
  // Tested ahead of the feature check, so a Zr4 adapter on an ARM64 host gets this text and not
  // the general warning.
  if (adapter->IsZr4Adapter() && IsArm64Host(adapter)) return Error("SRIOV Config not supported for ARM64.\r\n");
  if (!adapter->IsThisFeatureSupported(kFeatureSriov)) {
    m_applyStatus = kCliStatusFeatureNotSupported;
    return SriovCfgNotSupported();
  }
  const uint32_t oem = adapter->GetOEMMode();
  if (oem == 6 || oem == 7) return Error("SRIOV cannot be Configured when Adapter is in GX/MF_Allowed Mode\r\n");
  m_portCount = adapter->GetMaxPhyPorts();
  if (m_portCount == 0) m_portCount = 1;  // a partition position is taken modulo the count
  OSVersionInfo system = OSVersionInfo();
  // Falls back to the host type the adapter reports when the system information cannot be read.
  // The kind decides whether MaxChains values are used.
  const uint32_t osKind = adapter->GetSystemInfo(system) == 0 ? system.OSType : adapter->GetHostOSType();

  cfgxml::Document doc;
  int line = 0;
  const cfgxml::ReadResult read = cfgxml::ReadFile(path.GetString(), doc, &line);
  if (read == cfgxml::ReadResult::kUnreadable) return false;
  if (read == cfgxml::ReadResult::kUnparsable) {
    Error("Failed to open SRIOV configuration file.\r\n");
    // line stays 0 unless the reader supplied a position, and then the second message is left out.
    if (line > 0) Error("The file is not well-formed XML at line %d.\r\n", line);
    return false;
  }
  // root and the nodes below it belong to doc and are valid until it is reset after the walk.
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (root == nullptr || !cfgxml::NameIs(root, "SriovConfigurations"))
    return Error("Invalid SRIOV configuration file.\r\n");

  const Adapter ad(adapter);
  MultiFunctionCfgForZr4 zr4, zr4Copy;
  MultiFunctionCfg mf, mfCopy;
  memset(&zr4, 0, sizeof zr4);
  memset(&mf, 0, sizeof mf);
  uint32_t s1 = 0, s2 = 0;
  // Reads the one record that fits the adapter; the other stays zeroed. For an adapter in
  // single-function mode neither is read, and the table in apply holds the values.
  if (ad.zr4Partitioned) {
    zr4.version = kZr4PartCfgVersion;
    adapter->GetActiveMFCfgForZr4(zr4, s1, s2);
  } else if (ad.multi) {
    adapter->GetActiveMFCfg(mf, s1, s2);
  }
  // Byte copies include the padding, which a plain assignment need not preserve, so the memcmp
  // before the commit does not report a difference that no field has.
  memcpy(&zr4Copy, &zr4, sizeof zr4);
  memcpy(&mfCopy, &mf, sizeof mf);

  SriovCfgApply apply(ad, m_portCount, osKind);
  bool partitioned = false, enabled = false, result = false;
  // Elements take effect in file order. Mode picks the PortCfg parser and SriovEnabled supplies
  // the switch passed to it, so both have to precede the PortCfg elements, as they do in the files
  // the save writes. Until they are read, the file counts as single-function and disabled.
  for (const xmlNode* c = root->children; c != nullptr; c = c->next) {
    if (c->type != XML_ELEMENT_NODE || !cfgxml::HasChildren(c)) continue;
    bool ok = true;
    if (cfgxml::NameIs(c, "Mode")) {
      ok = apply.ParseMode(cfgxml::ValueOf(c), partitioned);
    } else if (cfgxml::NameIs(c, "SriovEnabled")) {
      ok = apply.ParseSriovEnabled(cfgxml::ValueOf(c), enabled);
    } else if (cfgxml::NameIs(c, "PortCfg")) {
      // The file's Mode separates the single-function parser from the partitioned ones, and the
      // adapter decides between those two. Each parser then refuses a file whose mode does not fit
      // the adapter.
      ok = !partitioned ? apply.ParsePortCfgSingleFunction(c) : ad.zr4 ? apply.ParsePortCfgForZr4(c, zr4, enabled) : apply.ParsePortCfgMultiFunction(c, mf, enabled);
      // Stays false for a file without a PortCfg, which is then refused after the loop although no
      // element failed.
      result = ok;
    }
    // A refused element anywhere refuses the whole file: nothing is written.
    if (!ok) return false;
  }
  // What is needed from the file is now held as numbers in apply, zr4 and mf, so the tree can be
  // released before the commit. root must not be used from here on.
  doc.reset(nullptr);
  if (!result) return false;

  if (!partitioned) {
    // The single-function form writes port by port from its table, so there is no record to
    // compare or to restore.
    if (!(ad.zr4 ? apply.ValidateSingleFunctionForZr4() : apply.ValidateSingleFunction())) return false;
    if (apply.CommitSingleFunction(enabled)) return true;
    m_applyStatus = apply.RefusalStatus();
    return false;
  }
  if (ad.zr4) {
    // A file that matches the adapter ends here as a success, without a write.
    if (memcmp(&zr4, &zr4Copy, sizeof zr4) == 0) {
      LogPrintf(kColourWarning, "There are no changes to apply.\r\n");
      return true;
    }
    if (apply.CommitMultiFunctionForZr4(zr4)) return true;
    m_applyStatus = apply.RefusalStatus();
    // The status of the refused commit is stored first, so it is what the apply reports whatever
    // this write-back does.
    if (apply.NeedsRestore()) adapter->SetNicPartitionCfgForZr4(zr4Copy, false);
    return false;
  }
  if (memcmp(&mf, &mfCopy, sizeof mf) == 0) {
    LogPrintf(kColourWarning, "There are no changes to apply.\r\n");
    return true;
  }
  // The same sequence as for Zr4, on the other record: commit, keep the status, then restore if
  // the adapter itself refused.
  if (apply.CommitMultiFunction(mf)) return true;
  m_applyStatus = apply.RefusalStatus();
  if (apply.NeedsRestore()) adapter->SetNicPartitionCfg(mfCopy, false);
  return false;
}

// path is used by the final Commit alone, so a refusal before it leaves a file already at that
// path as it was.
bool PhysicalAdapterSriovCxtInfo::SaveSriovFile(const TslyStringT<char>& path) {
  PhysicalAdapter* adapter =
      Checked(GetSelectedObject(), "SRIOV-Config cannot be Saved when Adapter is configured in GX/MF_Allowed Mode\r\n");
  if (adapter == nullptr) return false;
  m_portCount = adapter->GetMaxPhyPorts();
  // Keeps the modulo in ForPartitions defined when the adapter reports no ports.
  if (m_portCount == 0) m_portCount = 1;
  cfgxml::Writer out;
  if (!out.ok()) return Error("Failed to create the adapter SRIOV configuration XML file.\r\n");
  if (!out.StartDocument()) return Error("Failed to create the adapter SRIOV configuration document.\r\n");
  out.Start("SriovConfigurations");
  LogPrintf(kColourHighlight, "Please wait while configurations are being saved...\r\n");
  const Adapter ad(adapter);
  // Zr4 is tested first because its partitions are kept in a record of their own, with entries for
  // a second device.
  if (ad.zr4Partitioned) WriteMultiFunctionForZr4(ad, m_portCount, out);
  else if (ad.multi) WriteMultiFunction(ad, m_portCount, out);
  else WriteSingleFunction(ad, out);
  out.End();
  if (!out.Commit(path.GetString())) return Error("Failed to create the adapter SRIOV configuration XML file.\r\n");
  return true;
}

// Goes through the same checks as the save and returns the result of the show function it chose.
bool PhysicalAdapterSriovCxtInfo::Display() {
  PhysicalAdapter* adapter =
      Checked(GetSelectedObject(), "SRIOV-Config cannot be Displayed  when Adapter is configured in GX/MF_Allowed Mode\r\n");
  if (adapter == nullptr) return false;
  LogPrintf(kColourPlain, "\r\n%-35s\r\n", "SRIOV Configurations");
  LogPrintf(kColourPlain, "------------------------------------\r\n");
  m_portCount = adapter->GetMaxPhyPorts();
  if (m_portCount == 0) m_portCount = 1;
  const Adapter ad(adapter);
  if (ad.zr4Partitioned) return ShowMultiFunctionForZr4(ad, m_portCount);
  if (ad.multi) return ShowMultiFunction(ad, m_portCount);
  return ShowSingleFunction(ad);
}
