#include "NicPartitionCommon.h"

#include "CliConsole.h"
#include "DataContainer.h"
#include "PhysicalPort.h"

#include <cstdarg>
#include <cstdio>

namespace npar_common {

const char kVfsPerPfText[] =
    "Failed to commit NIC partitioning. VFs per PF on some function is not 0.\r\n"
    "VFs per PF needs to be 0 to enable iSCSI or FCoE on a function.\r\n"
    "Use option -o to overwrite SRIOV configuration.\r\n";

namespace {

void PartitionCommonPrint(uint16_t colour, const char* format, va_list args) {
  char text[1024];
  vsnprintf(text, sizeof text, format, args);
  LogPrintf(colour, "%s", text);
}

}  // namespace

bool Error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PartitionCommonPrint(kColourError, format, args);
  va_end(args);
  return false;
}

bool Note(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PartitionCommonPrint(kColourWarning, format, args);
  va_end(args);
  return false;
}

PhysicalAdapter* SelectedAdapter(DataObject* object) {
  if (object == nullptr || object->GetType() != kObjPhysicalAdapter) return nullptr;
  return static_cast<PhysicalAdapter*>(object);
}

cfgxml::ReadResult ReadConfigFile(const char* path, cfgxml::Document& doc) {
  int line = 0;
  const cfgxml::ReadResult result = cfgxml::ReadFile(path, doc, &line);
  if (result == cfgxml::ReadResult::kUnparsable) {
    Error("Failed to open NicPartition configuration file.\r\n");
    if (line > 0) Error("The file is not well-formed XML at line %d.\r\n", line);
  }
  return result;
}

bool SetProtocol(uint8_t& flags, uint32_t bit, const std::string& value, const char* invalidText) {
  if (cfgxml::WordIs(value, "Enable")) {
    flags = static_cast<uint8_t>(flags | kFnEnabled | bit);
  } else if (cfgxml::WordIs(value, "Disable")) {
    flags = static_cast<uint8_t>(flags & ~bit);
    if ((flags & (kFnEth | kFnIscsi | kFnFcoe)) == 0) flags = static_cast<uint8_t>(flags & ~kFnEnabled);
  } else {
    Error("%s", invalidText);
    return false;
  }
  return true;
}

bool SetRelativeBandwidth(uint8_t& minBw, const std::string& value) {
  const uint32_t v = static_cast<uint32_t>(cfgxml::Number(value));
  if (v > 100) return Error("Invalid Relative Bandwidth parameter. Value should be [0, 100].\r\n");
  minBw = static_cast<uint8_t>(v);
  return true;
}

bool SetMaxBandwidth(uint8_t minBw, uint16_t& maxBw, const std::string& value) {
  const uint32_t v = static_cast<uint32_t>(cfgxml::Number(value));
  if (v > 100) return Error("Invalid Maximum Bandwidth parameter. Value should be [0, 100].\r\n");
  if (v < minBw)
    return Error("Invalid Relative Bandwidth parameter. Value range should be [0,max_bw (for the same function) ].\r\n");
  maxBw = static_cast<uint16_t>(v);
  return true;
}

const char* EnableWord(uint32_t flags, uint32_t bit) { return (flags & bit) != 0 ? "Enable" : "Disable"; }

const char* EeeWord(uint32_t value) {
  switch (value) {
    case 1: return "Optimal Power and Performance";
    case 2: return "Maximum Power Saving";
    case 3: return "Maximum Performance";
    default: return "Disabled";
  }
}

void ParseEEEMode(const std::string& value, uint32_t& out) {
  const char* const words[] = {"Disabled", "Optimal Power and Performance", "Maximum Power Saving", "Maximum Performance"};
  for (uint32_t i = 0; i < 4; ++i)
    if (cfgxml::WordIs(value, words[i])) out = i;
}

const char* FlowWordShown(uint8_t value, bool windowsHost) {
  switch (value) {
    case 0: return "Auto";
    case 1: return windowsHost ? "Rx Enabled" : "Tx On";
    case 2: return windowsHost ? "Tx Enabled" : "Rx On";
    case 3: return "Rx & Tx Enabled";
    default: return "Disabled";
  }
}

bool ArdentMfwNewEnough(const char* version) {
  int major = 0, minor = 0, build = 0;
  sscanf(version, "%*s %d.%d.%d", &major, &minor, &build);
  return static_cast<unsigned>(major) > 6 && static_cast<unsigned>(minor) > 14 && build != 0;
}

bool StartPartitionFile(cfgxml::Writer& out, uint32_t version) {
  if (!out.ok()) return Error("Failed to create the adapter Multi-Function configuration XML file.\r\n");
  if (!out.StartDocument()) return Error("Failed to create the adapter nMulti-Function configuration document.\r\n");
  out.Start("MultiFunctionConfiguration");
  LogPrintf(kColourHighlight, "Please wait while configurations are being saved...\r\n");
  out.Element("Version", static_cast<unsigned long>(version));
  return true;
}

void PrintHeader(const char* mode) {
  LogPrintf(kColourPlain, "\r\n%-35s\r\n", "Multi-Function Info");
  LogPrintf(kColourPlain, "------------------------------------\r\n");
  LogPrintf(kColourPlain, "%-35s%s\r\n\n", "Multi-Function mode", mode);
}

void ReportCommitted(uint32_t status) {
  DataContainer::GetInstance()->SetRebootRequired(status == kModelRestartNeeded);
  if (status == kModelRestartNeeded) Error("You have to reboot the system for the settings to take effect.\r\n");
  else Error("You have to refresh host to see the new settings.\r\n");
}

void ApplyEee(PhysicalAdapter* adapter, uint32_t portCount, const uint32_t eee[4], uint32_t commitStatus) {
  std::list<DataObject*>& ports = adapter->GetPorts();
  for (uint32_t n = 0; n < portCount; ++n) {
    uint32_t position = 0;
    for (DataObject* object : ports) {
      auto* port = static_cast<PhysicalPort*>(object);
      if (port != nullptr && port->GetPortNumber() == static_cast<int32_t>(n) && port->IsNparSupported()) {
        const uint32_t status = port->SetEEEMode(position < 4 ? eee[position] : 0);
        if (status == kModelRestartNeeded) {
          if (commitStatus != 0 && commitStatus != kModelRestartNeeded) {
            DataContainer::GetInstance()->SetRebootRequired(false);
            Error("You have to refresh host to see the new settings.\r\n");
          }
        } else {
          Error("Faile to configure EEE.\r\n");
        }
        break;
      }
      ++position;
    }
  }
}

}  // namespace npar_common
