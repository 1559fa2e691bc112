#include "PortBootCfgCommon.h"

#include "CliConsole.h"
#include "CliIds.h"
#include "Function.h"
#include "FunctionImp.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"
#include "Utility.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace boot_cfg {

namespace {

void PortBootCommonPrint(uint16_t colour, const char* format, va_list args) {
  char text[2048];
  vsnprintf(text, sizeof text, format, args);
  LogPrintf(colour, "%s", text);
}

}  // namespace

bool PortContext::Npar() const { return AdapterZr3() && gUtil.IsArdentAdapter(entry) && adapter->IsMFMode(); }

bool PortContext::UpperPortOf1G() const { return gUtil.GAMAPI_Is_1GPortAdapter(entry) && port->GetPortNumber() >= 2; }

uint32_t PortContext::OemMode() const { return adapter->GetOEMMode(); }

bool PortContext::AdapterZr3() const { return adapter->IsZr3Adapter(); }

bool PortContext::AdapterZr4() const { return adapter->IsZr4Adapter(); }

PhysicalPort* SelectedPort(DataObject* object) {
  return object != nullptr && object->GetType() == kObjPhysicalPort ? dynamic_cast<PhysicalPort*>(object) : nullptr;
}

bool FindAdapter(PortContext& ctx) {
  ctx.adapter = ctx.port != nullptr ? dynamic_cast<PhysicalAdapter*>(ctx.port->GetParent()) : nullptr;
  if (ctx.adapter == nullptr) return false;
  memset(&ctx.entry, 0, sizeof ctx.entry);
  ctx.adapter->GetAdapterEntry(ctx.entry);
  return true;
}

uint32_t FirstFunctionFlags(PhysicalPort* port) {
  std::list<DataObject*>& functions = port->GetFunctions();
  if (functions.empty() || functions.front() == nullptr) return 0;
  FUNCTION_INFO info;
  if (static_cast<Function*>(functions.front())->GetFunctionInfo(info) != 0) return 0;
  return info.SupportedFlags;
}

bool Say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PortBootCommonPrint(kColourError, format, args);
  va_end(args);
  return false;
}

void Line(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PortBootCommonPrint(kColourPlain, format, args);
  va_end(args);
}

void ReadFailed(const char* kind) {
  Say("Failed to retrieve %s boot configuration.\r\n", kind);
  Say("This might due to the device does not support %s boot configuration.\r\n", kind);
}

const char* EnabledWord(bool on) { return on ? "Enabled" : "Disabled"; }

bool IsEnabled(const std::string& value) { return cfgxml::WordIs(value, "Enabled"); }

const char* BootToTargetWord(uint32_t value) {
  if (value == 2) return "One Time Disabled";
  return value != 0 ? "Disabled" : "Enabled";
}

uint8_t BootToTargetValue(const std::string& value) {
  if (cfgxml::WordIs(value, "One Time Disabled")) return 2;
  return cfgxml::WordIs(value, "Enabled") ? 0 : 1;
}

std::string Cut(const TslyStringT<char>& text, size_t count) { return std::string(text.GetString()).substr(0, count); }

const char* SecretShown(const TslyStringT<char>& secret) { return secret.IsEmpty() ? "" : "********"; }

const xmlNode* OpenBootFile(const TslyStringT<char>& path, cfgxml::Document& doc, const char* root, const char* kind) {
  int line = 0;
  const cfgxml::ReadResult result = cfgxml::ReadFile(path.GetString(), doc, &line);
  if (result == cfgxml::ReadResult::kUnparsable) {
    Say("Failed to open the %s configuration file.\r\n", kind);
  }
  if (result != cfgxml::ReadResult::kOk) return nullptr;
  const xmlNode* top = xmlDocGetRootElement(doc.get());
  return top != nullptr && cfgxml::NameIs(top, root) ? top : nullptr;
}

std::string ValueOr(const xmlNode* element, const char* empty) {
  return cfgxml::HasChildren(element) ? cfgxml::ValueOf(element) : std::string(empty);
}

bool StartBootFile(cfgxml::Writer& out, const char* root, const char* kind) {
  if (!out.ok()) return Say("Failed to create the %s configuration XML file.\r\n", kind);
  if (!out.StartDocument()) return Say("Failed to create the %s configuration document.\r\n", kind);
  if (!out.Start(root)) return Say("Failed to create the %s configuration element.\r\n", kind);
  WriteVersionElement(out);
  return true;
}

void WriteVersionElement(cfgxml::Writer& out) {
  out.Start("PelorCli");
  out.Element("Version", "40.0.79.0");
  out.End();
}

bool CommitBootFile(cfgxml::Writer& out, const TslyStringT<char>& path, const char* kind) {
  if (out.Commit(path.GetString(), S_IRUSR | S_IWUSR)) return true;
  return Say("Failed to create the %s configuration XML file.\r\n", kind);
}

}  // namespace boot_cfg
