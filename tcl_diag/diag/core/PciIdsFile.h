// The ids files in the pci.ids text format, read whole and kept while they do
// not change: a vendor line holds the vendor id in four hex digits, two blanks
// and the name; a device line one tab, the device id, two blanks and the name;
// a subsystem line two tabs, subsystem vendor and device ids separated by a
// blank, two blanks and the name. Lookups stay inside the vendor's section:
// from its vendor line to the next line that is neither indented, a comment
// nor empty.
#ifndef VTDM_CORE_PCI_IDS_FILE_H
#define VTDM_CORE_PCI_IDS_FILE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vtinv {

struct PciIdsText {
  std::vector<std::string> lines;  // without line ends
};

// The lines of an ids file (a real path, as the Find*PciIdsFile functions
// give it), or null when it cannot be read. Kept while the file is unchanged;
// within one discovery it is looked at only the first time.
std::shared_ptr<const PciIdsText> LoadPciIds(const std::string& path);

// Index (0-based) of the first line that starts with key and is not indented,
// or -1.
int FindVendorLine(const PciIdsText& ids, const std::string& key);
// Index of the first device line of the vendor's section (after vendorLine)
// that starts with tab + key, or -1.
int FindDeviceLine(const PciIdsText& ids, int vendorLine, const std::string& key);
// The subsystem name (newline included) of subVendor/subDevice among the
// subsystem lines after deviceLine; empty when none matches.
bool FindSubsystem(const PciIdsText& ids, int deviceLine, uint16_t subVendor, uint16_t subDevice,
                   std::string* name);

}  // namespace vtinv

#endif
