// What the port's boot configuration operations share: the selected port and
// its adapter with the gates they test, the console texts, and how a boot
// configuration file is opened, walked and written.
#ifndef VTDM_CLI_DISPLAY_PORT_BOOT_CFG_COMMON_H
#define VTDM_CLI_DISPLAY_PORT_BOOT_CFG_COMMON_H

#include "ConfigXmlFile.h"
#include "HostApi.h"
#include "TslyString.h"

#include <cstdint>
#include <string>

class DataObject;
class PhysicalAdapter;
class PhysicalPort;

namespace boot_cfg {

// The selected port, its adapter and the adapter's entry.
struct PortContext {
  PhysicalPort* port = nullptr;
  PhysicalAdapter* adapter = nullptr;
  GAM_AdapterEntry entry = {};

  // Partitioned Ardent Zr3 boards keep no iSCSI or FCoE boot configuration.
  bool Npar() const;
  // Ports 2 and 3 of a board with 1G ports.
  bool UpperPortOf1G() const;
  uint32_t OemMode() const;
  bool AdapterZr3() const;
  bool AdapterZr4() const;
};

// The port when the object is one; null otherwise.
PhysicalPort* SelectedPort(DataObject* object);
// Fills the adapter above the port and its entry; false when there is none.
bool FindAdapter(PortContext& ctx);
// The supported flags of the port's first PCI function (0 when unreadable).
uint32_t FirstFunctionFlags(PhysicalPort* port);
// The boot agent's wake-on-LAN setting is offered when this bit is clear.
constexpr uint32_t kNoPrebootWol = 0x2000;

// Console output: refusals and results in the error colour, the show's lines
// plain. Say answers false so a refusal can return it.
bool Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The two lines of a configuration that cannot be read ("RBX", "iSCSI",
// "FCoE").
void ReadFailed(const char* kind);

const char* EnabledWord(bool on);
// "Enabled" gives true, any other text false.
bool IsEnabled(const std::string& value);
// A boot target's word of "BoottoFCoETarget"/"BoottoiSCSITarget".
const char* BootToTargetWord(uint32_t value);
uint8_t BootToTargetValue(const std::string& value);
// Texts cut to a number of characters.
std::string Cut(const TslyStringT<char>& text, size_t count);

// A CHAP secret as the show prints it: never in clear.
const char* SecretShown(const TslyStringT<char>& secret);

// The root element of a boot configuration file of that root name; null
// (nothing committed) when the file cannot be read, does not parse (the
// kind's open-failure text is printed) or has another root.
const xmlNode* OpenBootFile(const TslyStringT<char>& path, cfgxml::Document& doc, const char* root,
                            const char* kind);
// The value of an element of a boot file, the default when it is empty.
std::string ValueOr(const xmlNode* element, const char* empty);

// Starts a boot file with its root and the version element; false after the
// kind's message.
bool StartBootFile(cfgxml::Writer& out, const char* root, const char* kind);
// The first child of a boot file's root: PelorCli holding the utility's
// Version.
void WriteVersionElement(cfgxml::Writer& out);
// Puts the file in place, readable by its owner alone (it may hold CHAP
// secrets); false after the kind's message.
bool CommitBootFile(cfgxml::Writer& out, const TslyStringT<char>& path, const char* kind);

}  // namespace boot_cfg

#endif
