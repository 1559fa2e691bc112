// The NIC-partition display of a PCI function (or of an L2 NIC's function).
#include <cstring>

#include "CliConsole.h"
#include "Function.h"
#include "FunctionDisplays.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"
#include "Utility.h"

namespace {

// Finds the PCI function behind the selection, reads its adapter's partition table in one of two
// layouts, and prints the entry with that function's number. ReadEntry converts either layout into
// one NicPartitionEntryView, so PrintNicPartitionEntry needs no knowledge of the adapter. The bits
// named here are tested on the low byte of the settings word that SettingsWord packs. All lookups
// and checks finish before the first line is printed.
enum : uint64_t { kNetwork = 0x2, kFuncPartitionIscsi = 0x4, kFuncPartitionFcoe = 0x8 };
enum : uint32_t { kFuncPartitionPartitions = 8 };

void FuncPartitionRow(const char* label, const TslyStringT<char>& value) {
  LogPrintf(kColourPlain, "%-30s : %-10s\r\n", label, value.GetString());
}

TslyStringT<char> FuncPartitionMacText(uint64_t word) {
  TslyStringT<char> text;
  gUtil.Mac48ToText(text, word);
  return text;
}

TslyStringT<char> FuncPartitionWwnText(uint64_t word) {
  TslyStringT<char> text;
  gUtil.Wwn64ToText(text, word);
  return text;
}

// The function whose partition is shown: the selection itself, or the
// parent function of a selected NIC device.
Function* PartitionFunction(DataObject* object) {
  if (object == nullptr) return nullptr;
  // Types 6 and 20 are the selections whose parent is taken instead; any other object must itself
  // be a function.
  if (object->GetType() == 6 || object->GetType() == 20) object = object->GetParent();
  if (!Function::IsFunctionKind(object)) return nullptr;
  return dynamic_cast<Function*>(object);
}

// Packs the three fields the way the printer unpacks them: flags 0x0E, weight 25 and maximum 100
// give 0x0064190E. The casts widen each field before it is shifted.
uint64_t SettingsWord(uint8_t flags, uint8_t minBw, uint16_t maxBw) {
  return static_cast<uint64_t>(flags) | (static_cast<uint64_t>(minBw) << 8) | (static_cast<uint64_t>(maxBw) << 16);
}

// Reads the partition of function number index from the configuration that
// fits the adapter; false when it cannot be read or is not valid.
bool ReadEntry(PhysicalAdapter* adapter, bool zr4, uint32_t index, NicPartitionEntryView& view) {
  if (zr4) {
    MultiFunctionCfgForZr4 cfg;
    memset(&cfg, 0, sizeof cfg);
    // The version is set after the clearing, which would wipe it, and before the call that
    // receives the record.
    cfg.version = kZr4PartCfgVersion;
    if (adapter->GetK8YXXNicPartCfg(cfg) != 0 || cfg.valid == 0) return false;
    // The index is not checked here; Display has already limited it to 0 through 7.
    const MultiFunctionFuncCfgForZr4& f = cfg.func[index];
    view.settings = SettingsWord(f.flags, f.min_bw, f.max_bw);
    // This layout has a single MAC, so whichever personality is enabled finds it in its own word.
    view.networkMac = view.iscsiMac = view.fcoeMac = f.mac_addr;
    view.fcoeNodeWwn = f.fcoe_node_wwn;
    view.fcoePortWwn = f.fcoe_port_wwn;
    return true;
  }
  MultiFunctionCfg cfg;
  memset(&cfg, 0, sizeof cfg);
  if (adapter->GetNicPartitionCfg(cfg) != 0 || cfg.valid == 0) return false;
  const MultiFunctionFuncCfg& f = cfg.func[index];
  view.settings = SettingsWord(f.flags, f.min_bw, f.max_bw);
  view.networkMac = f.net_mac_addr;
  view.iscsiMac = f.iscsi_mac_addr;
  view.fcoeMac = f.fcoe_mac_addr;
  view.fcoeNodeWwn = f.fcoe_node_wwn;
  view.fcoePortWwn = f.fcoe_port_wwn;
  return true;
}

}  // namespace

void PrintNicPartitionEntry(const NicPartitionEntryView& entry, bool fcoeShown, uint32_t osKind) {
  LogPrintf(kColourPlain, "\r\n%-30s\r\n", "Nic Partition");
  LogPrintf(kColourPlain, "-----------\r\n");
  if ((entry.settings & kNetwork) != 0) FuncPartitionRow("Physical Network MAC Address", FuncPartitionMacText(entry.networkMac));
  if ((entry.settings & kFuncPartitionIscsi) != 0) FuncPartitionRow("Physical iSCSI MAC Address", FuncPartitionMacText(entry.iscsiMac));
  // The FCoE rows need the partition's own bit and the caller's consent. The other two
  // personalities depend on their bit alone.
  if ((entry.settings & kFuncPartitionFcoe) != 0 && fcoeShown) {
    FuncPartitionRow("Physical FCoE MAC Address", FuncPartitionMacText(entry.fcoeMac));
    FuncPartitionRow("Physical FCoE Node WWN", FuncPartitionWwnText(entry.fcoeNodeWwn));
    FuncPartitionRow("Physical FCoE Port WWN", FuncPartitionWwnText(entry.fcoePortWwn));
  }
  if (osKind == 0)
    LogPrintf(kColourPlain, "%-30s : %-10u\r\n", "Relative Bandwidth Weight (%)",
              static_cast<unsigned>((entry.settings >> 8) & 0xFF));
  LogPrintf(kColourPlain, "%-30s : %-10u\r\n", "Maximum Bandwidth (%)",
            static_cast<unsigned>((entry.settings >> 16) & 0xFFFF));
}

bool FunctionNicPartitionCxtInfo::Display() {
  Function* function = PartitionFunction(GetSelectedObject());
  if (function == nullptr || !function->IsMFMode()) return false;
  const int32_t number = function->GetFunctionNumber();
  // The number indexes the partition array, so negative values and anything from 8 up are refused
  // before the table is read.
  if (number < 0 || number >= static_cast<int32_t>(kFuncPartitionPartitions)) return false;
  DataObject* port = function->GetParent();
  if (port == nullptr) return false;
  // The adapter sits two levels above the function, with the port between them.
  auto* adapter = dynamic_cast<PhysicalAdapter*>(port->GetParent());
  if (adapter == nullptr) return false;

  NicPartitionEntryView entry;
  // Reading before printing means an unreadable or invalid table produces no output.
  if (!ReadEntry(adapter, adapter->IsZr4Adapter(), static_cast<uint32_t>(number), entry)) return false;
  PrintNicPartitionEntry(entry, function->IsThisFeatureSupported(kFeatureFcoe), function->GetHostOSType());
  return true;
}
