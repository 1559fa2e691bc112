// The demo host's description under a host name and serial number of its
// own: a second host, served by an agent on this machine, that PelorCli
// lists beside the demo host.
#ifndef VTDM_TESTS_CLI_COMMANDS_DEMO_HOST_NAMED_H
#define VTDM_TESTS_CLI_COMMANDS_DEMO_HOST_NAMED_H

#include <string>

#include "HostBuilder.h"

namespace clicmd_test {

inline std::string DemoHostNamed(const std::string& name, const std::string& serial) {
  std::string text = vtdm::simhost::BundledHostText("demo");
  const auto replace = [&text](const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
  };
  replace("host demo-host\n", "host " + name + "\n");
  replace("serial=OS2400-DEMO-0001", "serial=" + serial);
  return text;
}

}  // namespace clicmd_test

#endif
