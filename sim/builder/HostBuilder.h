// The simulated-host builder: writes a complete host root from a host
// description (HostDesc.h), then creates one simulated adapter per network
// function (SimAdapter.h).
//
// The root is written into a temporary folder beside it and renamed into
// place only when everything was written, so a failed build leaves no half
// root behind. An existing root is replaced only when it is empty or was
// written by the builder (it holds the marker file ".vtsim-host").
#ifndef VTDM_SIM_BUILDER_HOST_BUILDER_H
#define VTDM_SIM_BUILDER_HOST_BUILDER_H

#include "HostDesc.h"

#include <cstddef>
#include <string>

namespace vtdm {
namespace simhost {

// Marker file at the top of a built root; it holds the description.
constexpr const char* kHostMarker = ".vtsim-host";

struct BuildStats {
  size_t adapters = 0;
  size_t networkFunctions = 0;
  size_t storageFunctions = 0;
  size_t pciFunctions = 0;      // endpoints and bridges
};

// The text of a bundled description ("demo", "large"), or null.
const char* BundledHostText(const std::string& name);

// The description named on the command line: a bundled name or a file path.
// On failure *err says why.
bool LoadHostText(const std::string& nameOrPath, std::string* text, std::string* source, std::string* err);

// Builds the root from a parsed description.
bool BuildHost(const HostDesc& desc, const std::string& descText, const std::string& root, BuildStats* stats,
               std::string* err);

// Parses, checks and builds; nothing is written when the description is wrong.
bool BuildHostFromText(const std::string& text, const std::string& source, const std::string& root,
                       BuildStats* stats, std::string* err);

}  // namespace simhost
}  // namespace vtdm

#endif
