// The NPIV ports of a simulated host, as it keeps them: the port names of
// its vport folders, in name order.
#ifndef VTDM_TESTS_CLI_COMMANDS_FCOE_VPORTS_H
#define VTDM_TESTS_CLI_COMMANDS_FCOE_VPORTS_H

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fcoe_test {

inline std::vector<std::string> VportNames(const std::string& root) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(root + "/sys/class/fc_vports", ec)) {
    std::ifstream in(e.path() / "port_name");
    std::string line;
    std::getline(in, line);
    out.push_back(line);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace fcoe_test

#endif
