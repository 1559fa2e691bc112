// The VLAN table file: root VLAN_Configuration, a Version, and per port its
// number, its VLAN mode (Normal, Filtering or QinQ) and per partition its
// VLAN ID, priority and ID pool. Partition position q (0-7) belongs to port
// q modulo the adapter's port count.
#include "VlanTableCxtInfo.h"

#include "CliConsole.h"
#include "CliStatus.h"
#include "ConfigApplyStatus.h"
#include "ConfigXmlFile.h"
#include "Function.h"
#include "NicPartitionCommon.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"
#include "VlanIdPool.h"

#include <bitset>
#include <cstring>
#include <string>

using npar_common::Error;

namespace {

constexpr uint32_t kVlanTablePartitions = 8;
// ParseVlanPort's highest PortNumber, 3, follows from this count, so the two have to change
// together.
constexpr uint32_t kTablePorts = 4;
// Counts different IDs, not items: it is applied to one port's set and again to the joined set of
// the adapter's Filtering ports.
constexpr uint32_t kMaxIdsFiltering = 256;
enum : uint8_t { kModeNormal = 0, kModeFiltering = 1, kModeQinQ = 2 };

// Gives nullptr for a mode value without a word; save and show then leave out the mode instead of
// printing a number.
const char* ModeWord(uint8_t mode) {
  switch (mode) {
    case kModeNormal: return "Normal";
    case kModeFiltering: return "Filtering";
    case kModeQinQ: return "QinQ";
    default: return nullptr;
  }
}

typedef std::bitset<4096> IdSet;

// Adds the partition's pool and its VLAN ID (when not 0) to the set.
void AddPartition(const GAM_NIC_VLAN_TABLE_CFG& table, uint32_t q, IdSet& ids) {
  const uint8_t* pool = table.FuncCfg[q].VlanIdPool;
  for (uint32_t id = 0; id < 4096; ++id)
    if ((pool[id / 8] >> (id % 8) & 1u) != 0) ids.set(id);
  const uint16_t vlan = table.FuncCfg[q].VlanID;
  // bitset::set throws for a position of 4096 or more, so a larger VlanID from the table must not
  // reach it.
  if (vlan != 0 && vlan < 4096) ids.set(vlan);
}

// Empties the partition's pool; idAndPriority decides whether its VLAN ID and priority go back to
// 0 as well. QinQ needs them kept, the other callers do not.
void ClearPartition(GAM_NIC_VLAN_TABLE_CFG& table, uint32_t q, bool idAndPriority) {
  memset(table.FuncCfg[q].VlanIdPool, 0, sizeof table.FuncCfg[q].VlanIdPool);
  if (idAndPriority) {
    table.FuncCfg[q].VlanID = 0;
    table.FuncCfg[q].VlanPriority = 0;
  }
}

// The walk of one file over the work table.
class VlanTableApply {
 public:
  // Keeps a reference, so the work table must outlive this object. portCount must not be 0,
  // because each partition is matched to its port by q % ports_.
  VlanTableApply(GAM_NIC_VLAN_TABLE_CFG& work, uint32_t portCount, bool multi) : w_(work), ports_(portCount), multi_(multi) {}

  // Takes the port's children in file order and writes each value straight into the work table.
  // VLAN_MODE has to stand before the Function elements, since those are checked against the mode
  // the table holds at that moment; without a VLAN_MODE that is the adapter's present mode. On
  // false the table may be half changed, and the caller must drop it.
  bool ParseVlanPort(const xmlNode* element) {
    const long number = cfgxml::Number(cfgxml::ValueOf(cfgxml::FirstChild(element, "PortNumber")));
    if (number < 0 || number > 3) return false;
    const uint32_t port = static_cast<uint32_t>(number);
    for (const xmlNode* c = element->children; c != nullptr; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || !cfgxml::HasChildren(c)) continue;
      if (cfgxml::NameIs(c, "VLAN_MODE")) {
        const std::string v = cfgxml::ValueOf(c);
        if (cfgxml::WordIs(v, "Normal")) {
          w_.PortCfg[port].VlanMode = kModeNormal;
          // With two ports, port 1 owns partitions 1, 3, 5 and 7, and Normal mode wipes all four,
          // pools included.
          for (uint32_t q = 0; q < kVlanTablePartitions; ++q)
            if (q % ports_ == port) ClearPartition(w_, q, true);
        } else if (cfgxml::WordIs(v, "Filtering")) {
          w_.PortCfg[port].VlanMode = kModeFiltering;
        } else if (cfgxml::WordIs(v, "QinQ")) {
          w_.PortCfg[port].VlanMode = kModeQinQ;
          // QinQ works with one VLAN ID per partition, so only the pools are emptied; IDs and
          // priorities from the adapter stay unless the file replaces them.
          for (uint32_t q = 0; q < kVlanTablePartitions; ++q)
            if (q % ports_ == port) ClearPartition(w_, q, false);
        } else {
          return Error("Invalid VLAN_MODE value. It should be[Normal/Filtering/QinQ]\r\n");
        }
      } else if (cfgxml::NameIs(c, "Function") && w_.PortCfg[port].VlanMode != kModeNormal) {
        // Under a Normal port the Function elements are passed over, so the values SaveVlanFile
        // writes for such a port do no harm when the file is applied.
        if (!ParseVlanFunction(c, port)) return false;
      }
    }
    // Checked after the port's last child, because the union of its pools and VLAN IDs is known
    // only then. An ID named by two partitions counts once.
    if (w_.PortCfg[port].VlanMode == kModeFiltering && PortIds(port).count() > kMaxIdsFiltering)
      return Error(" VLAN_IDPool is out of range\r\n");
    // Outside multi-function mode a port has just the partition with its own number. With two
    // ports, port 0 keeps partition 0, and partitions 2, 4 and 6 are cleared.
    if (!multi_)
      for (uint32_t q = 0; q < kVlanTablePartitions; ++q)
        if (q % ports_ == port && q != port) ClearPartition(w_, q, true);
    return true;
  }

  // The IDs of every Filtering port, counted together.
  bool WithinAdapterLimit() const {
    // Port sets are merged before counting: two ports that both use 1-200 make 200 IDs, not 400.
    // Ports the file does not mention take part with the values read from the adapter.
    IdSet all;
    for (uint32_t p = 0; p < ports_ && p < kTablePorts; ++p)
      if (w_.PortCfg[p].VlanMode == kModeFiltering) all |= PortIds(p);
    return all.count() <= kMaxIdsFiltering;
  }

 private:
  // Collects the distinct IDs of one port: from every partition that maps to it in multi-function
  // mode, otherwise from the partition with the port's number alone.
  IdSet PortIds(uint32_t port) const {
    IdSet ids;
    for (uint32_t q = 0; q < kVlanTablePartitions; ++q)
      if (multi_ ? q % ports_ == port : q == port) AddPartition(w_, q, ids);
    return ids;
  }

  // Reads one partition's values under the mode already set for the port. The children are checked
  // as they come, so VLAN_ID has to stand before VLAN_IDPool for the pool's checks to see the new
  // ID.
  bool ParseVlanFunction(const xmlNode* element, uint32_t port) {
    const long number = cfgxml::Number(cfgxml::ValueOf(cfgxml::FirstChild(element, "FunctionNumber")));
    // The table's partitions of this command are 0-7; another number has
    // no entry to take the values.
    if (number < 0 || number >= static_cast<long>(kVlanTablePartitions))
      return Error("Invalid function index for port %d.\r\n", static_cast<int>(port));
    const uint32_t f = static_cast<uint32_t>(number);
    const uint8_t mode = w_.PortCfg[port].VlanMode;
    for (const xmlNode* c = element->children; c != nullptr; c = c->next) {
      if (c->type != XML_ELEMENT_NODE) continue;
      if (cfgxml::NameIs(c, "VLAN_ID") && cfgxml::HasChildren(c)) {
        const long id = cfgxml::Number(cfgxml::ValueOf(c));
        // Filtering takes 0 (no ID of its own); neither mode takes an ID
        // the table cannot hold.
        if (id < (mode == kModeQinQ ? 1 : 0) || id > static_cast<long>(vlan_pool::kMaxVlanId))
          return Error(" VLANID should be in range 1-4094\r\n");
        w_.FuncCfg[f].VlanID = static_cast<uint16_t>(id);
        // The new ID is compared with the port's other partitions as the work table holds them
        // now: those read earlier have the file's IDs, later ones still the adapter's.
        if (mode == kModeQinQ)
          for (uint32_t q = 0; q < kVlanTablePartitions; ++q)
            if (q != f && q % ports_ == port && w_.FuncCfg[q].VlanID == w_.FuncCfg[f].VlanID)
              return Error("Duplicate VLANID cannot be used for same Port. Check Function:%d\r\n", static_cast<int>(f));
      } else if (cfgxml::NameIs(c, "VLAN_Priority") && cfgxml::HasChildren(c)) {
        const long priority = cfgxml::Number(cfgxml::ValueOf(c));
        if (priority < 0 || priority > 7)
          return Error(" Incorrect VLAN_Priority ! Valid Range is 0-7 - Check function:%d\r\n", static_cast<int>(f));
        w_.FuncCfg[f].VlanPriority = static_cast<uint8_t>(priority);
      } else if (cfgxml::NameIs(c, "VLAN_IDPool")) {
        // Unlike its neighbours, this branch does not ask for children, so an empty VLAN_IDPool
        // element is handled too and can empty the pool.
        const std::string text = cfgxml::ValueOf(c);
        const uint32_t count = vlan_pool::PoolEntryCount(text);
        // Refuses a long list before it is expanded. This is a count over the text; the exact
        // number of different IDs is tested at the end of ParseVlanPort.
        if (count > kMaxIdsFiltering) return Error(" VLAN_IDPool is out of range\r\n");
        // A Filtering partition needs something to filter by: an ID of its own or a pool. VlanID 0
        // with a pool of "10 20" passes, VlanID 0 with an empty pool does not.
        if (mode == kModeFiltering && w_.FuncCfg[f].VlanID == 0 && count == 0)
          return Error(" For Filtering Mode, Either valid VLAN_ID[1-4094] or VLAN_IDPool values should be present. "
                       "Check :function:%d\r\n",
                       static_cast<int>(f));
        if (mode == kModeQinQ && count != 0)
          return Error(" For this Mode, VLAN_IDPool be cannot set. Check :function:%d\r\n", static_cast<int>(f));
        // The parser clears the old pool first, so the file's pool replaces the adapter's instead
        // of adding to it.
        if (!vlan_pool::ParseVlanIdPool(text, w_.FuncCfg[f].VlanIdPool))
          return Error("Invalid values for VLAN_IDPool [valid values are numbers from 1-4094]:function:%d val:%s\r\n",
                       static_cast<int>(f), text.c_str());
      }
    }
    return true;
  }

  GAM_NIC_VLAN_TABLE_CFG& w_;
  uint32_t ports_;
  bool multi_;
};

// What apply, save and show first need: the adapter, its configuration in
// force, and SR-IOV off.
PhysicalAdapter* Start(DataObject* object) {
  PhysicalAdapter* adapter = npar_common::SelectedAdapter(object);
  if (adapter == nullptr) {
    Error("Failed to get the apater object.\r\n");
    return nullptr;
  }
  MultiFunctionCfg cfg;
  memset(&cfg, 0, sizeof cfg);
  // The call needs both as outputs; only its result and cfg.sriov decide here.
  uint32_t partStatus = 0, nivStatus = 0;
  if (!adapter->GetActiveMFCfg(cfg, partStatus, nivStatus)) {
    Error("Failed to get the active multi-function.\r\n");
    return nullptr;
  }
  if (cfg.sriov != 0) {
    Error("Feature not supported if SRIOV is enabled\r\n");
    return nullptr;
  }
  return adapter;
}

// GetVLANCfg answers 0 for success. The callers leave the table uninitialised, so they must not
// read it when this returns false.
bool ReadTable(PhysicalAdapter* adapter, GAM_NIC_VLAN_TABLE_CFG& table) {
  if (adapter->GetVLANCfg(table) == 0) return true;
  return Error("Failed to get the VLAN Config\r\n");
}

}  // namespace

// Reads the adapter's table, lays the file's values over it, checks the limits and commits the
// whole table once. Whatever the file leaves out therefore keeps its present value, apart from
// what a mode change clears.
bool PhysicalAdapterVLANTableCxtInfo::ApplyVlanFile(const TslyStringT<char>& path, bool) {
  m_applyStatus = kCliOperationFailed;  // until the commit answers
  PhysicalAdapter* adapter = Start(GetSelectedObject());
  if (adapter == nullptr) return false;
  const bool multi = adapter->IsMFMode();
  GAM_NIC_VLAN_TABLE_CFG work;
  if (!ReadTable(adapter, work)) return false;
  m_portCount = adapter->GetMaxPhyPorts();
  // This must come before VlanTableApply is built, which divides by the port count.
  if (m_portCount == 0) return Error("Failed to configure NIC partition, device is DOWN and needs to be UP.\r\n");

  cfgxml::Document doc;
  if (npar_common::ReadConfigFile(path.GetString(), doc) != cfgxml::ReadResult::kOk) return false;
  VlanTableApply apply(work, m_portCount, multi);
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (root != nullptr && cfgxml::NameIs(root, "VLAN_Configuration")) {
    for (const xmlNode* c = root->children; c != nullptr; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || !cfgxml::HasChildren(c)) continue;
      if (cfgxml::NameIs(c, "Version")) {
        work.Version = static_cast<uint32_t>(cfgxml::Number(cfgxml::ValueOf(c)));
      } else if (cfgxml::NameIs(c, "Port") && !apply.ParseVlanPort(c)) {
        // work is a local copy, so leaving here drops the ports already parsed and the adapter
        // keeps its table.
        return Error("Failed to save VLAN Config\r\n");
      }
    }
  }
  // The walk has copied its values into work and nothing below reads a node, so the document can
  // go before the commit.
  doc.reset(nullptr);

  // Needs every port in its final state, so it cannot be tested while the ports are still being
  // read.
  if (!apply.WithinAdapterLimit())
    return Error("Invalid VLANID pool Range. NOTE: Max 256 VLANIDs allowed per Adapter in Filtering mode!\r\n");
  const uint32_t status = adapter->SetVLANCfg(work);
  m_applyStatus = ApplyStatusOfCommit(status);
  // kModelRestartNeeded is a success as well: the commit was taken, and ReportCommitted gets the
  // status to tell the two apart.
  if (status != 0 && status != kModelRestartNeeded) return Error("Failed to commit VLAN Config.\r\n");
  npar_common::ReportCommitted(status);
  return true;
}

// Writes the table in the element order ApplyVlanFile depends on. The path is used only by the
// final Commit, so an earlier failure does not touch it.
bool PhysicalAdapterVLANTableCxtInfo::SaveVlanFile(const TslyStringT<char>& path) {
  PhysicalAdapter* adapter = Start(GetSelectedObject());
  if (adapter == nullptr) return false;
  GAM_NIC_VLAN_TABLE_CFG table;
  if (!ReadTable(adapter, table)) return false;
  m_portCount = adapter->GetMaxPhyPorts();
  std::list<DataObject*>& ports = adapter->GetPorts();
  if (ports.empty()) return false;

  cfgxml::Writer out;
  if (!out.ok()) return Error("Failed to create the adapter VLAN configuration XML file.\r\n");
  if (!out.StartDocument()) return Error("Failed to create the adapter VLAN configuration document.\r\n");
  out.Start("VLAN_Configuration");
  LogPrintf(kColourHighlight, "Please wait while configurations are being saved...\r\n");
  out.Element("Version", static_cast<unsigned long>(table.Version));
  uint32_t position = 0;
  for (DataObject* object : ports) {
    auto* port = static_cast<PhysicalPort*>(object);
    const uint32_t i = position++;
    // The null test has to come first, as the port number is read through the pointer.
    if (port == nullptr || port->GetPortInfoNumber() >= m_portCount) continue;
    out.Start("Port");
    out.Element("PortNumber", static_cast<unsigned long>(port->GetPortInfoNumber()));
    const char* mode = i < kTablePorts ? ModeWord(table.PortCfg[i].VlanMode) : nullptr;
    // The mode goes ahead of the Function elements because ParseVlanPort judges them by it.
    if (mode != nullptr) out.Element("VLAN_MODE", mode);
    for (DataObject* fo : port->GetFunctions()) {
      if (fo == nullptr) continue;
      const int32_t m = static_cast<Function*>(fo)->GetFunctionNumber();
      // FuncCfg has entries for partitions 0-7 only, so another function number must not index it.
      if (m < 0 || m >= static_cast<int32_t>(kVlanTablePartitions)) continue;
      out.Start("Function");
      out.Element("FunctionNumber", static_cast<unsigned long>(m));
      // Written before the pool, since ParseVlanFunction checks the pool against the VLAN ID it
      // has already read.
      out.Element("VLAN_ID", static_cast<unsigned long>(table.FuncCfg[m].VlanID));
      out.Element("VLAN_Priority", static_cast<unsigned long>(table.FuncCfg[m].VlanPriority));
      out.Element("VLAN_IDPool", vlan_pool::FormatVlanIdPool(table.FuncCfg[m].VlanIdPool).c_str());
      out.End();
    }
    out.End();
  }
  out.End();
  if (!out.Commit(path.GetString())) return Error("Failed to create the adapter VLAN configuration XML file.\r\n");
  return true;
}

// For a key other than "all", portPosition counts from 0 in the adapter's port list, while
// function is compared with the function's own number, not with its place under the port.
bool PhysicalAdapterVLANTableCxtInfo::ShowVlanTable(const TslyStringT<char>& key, int portPosition, int function) {
  PhysicalAdapter* adapter = Start(GetSelectedObject());
  if (adapter == nullptr) return false;
  const bool all = key.CompareNoCase("all") == 0;
  m_portCount = adapter->GetMaxPhyPorts();
  GAM_NIC_VLAN_TABLE_CFG table;
  if (!ReadTable(adapter, table)) return false;
  std::list<DataObject*>& ports = adapter->GetPorts();
  if (ports.empty()) return false;
  LogPrintf(kColourPlain, "\r\n%-35s\r\n", "VLAN Table Info");
  LogPrintf(kColourPlain, "------------------------------------\r\n");
  int position = 0;
  for (DataObject* object : ports) {
    auto* port = static_cast<PhysicalPort*>(object);
    // Counted before any port is skipped, so a null or out-of-range entry still takes up its
    // position.
    const int i = position++;
    if (port == nullptr) continue;
    const uint32_t n = port->GetPortInfoNumber();
    if (n >= m_portCount || !(all || i == portPosition)) continue;
    LogPrintf(kColourPlain, "%-5s%-5u\r\n", "Port", n);
    const char* mode = i < static_cast<int>(kTablePorts) ? ModeWord(table.PortCfg[i].VlanMode) : nullptr;
    if (mode != nullptr) LogPrintf(kColourPlain, "%-35s%-5s\r\n", "VLAN_MODE", mode);
    for (DataObject* fo : port->GetFunctions()) {
      if (fo == nullptr) continue;
      const int32_t m = static_cast<Function*>(fo)->GetFunctionNumber();
      if (m < 0 || m >= static_cast<int32_t>(kVlanTablePartitions)) continue;
      if (!(all || (i == portPosition && m == function))) continue;
      LogPrintf(kColourPlain, "  %-35s%-5u\r\n", "Function", static_cast<unsigned>(m));
      LogPrintf(kColourPlain, "  %-35s%-5u\r\n", "VLAN_ID", static_cast<unsigned>(table.FuncCfg[m].VlanID));
      LogPrintf(kColourPlain, "  %-35s%-5u\r\n", "VLAN_PRIORITY", static_cast<unsigned>(table.FuncCfg[m].VlanPriority));
      LogPrintf(kColourPlain, "  %-35s%-5s\r\n", "VLAN_ID_POOL", vlan_pool::FormatVlanIdPool(table.FuncCfg[m].VlanIdPool).c_str());
    }
  }
  return true;
}

bool PhysicalAdapterVLANTableCxtInfo::Display() {
  // With "all" the two positions are not looked at, so the zeros select nothing.
  ShowVlanTable(TslyStringT<char>("all"), 0, 0);
  return true;
}
