// What a change wrote to a simulated adapter, read from its state file.
#ifndef VTDM_TESTS_CLI_COMMANDS_ADV_SIM_STATE_H
#define VTDM_TESTS_CLI_COMMANDS_ADV_SIM_STATE_H

#include <fstream>
#include <sstream>
#include <string>

namespace adv_test {

// One key of an adapter's state; "<none>" when it has no such key.
inline std::string StateOf(const std::string& root, const std::string& ifname, const std::string& key) {
  std::ifstream in(root + "/sim/" + ifname + "/state");
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
  return "<none>";
}

// The receive ring's size: the fifth number of the ring parameters (maxima
// first, then the sizes in use).
inline std::string RxRing(const std::string& root, const std::string& ifname) {
  std::stringstream ring(StateOf(root, ifname, "ring"));
  std::string field;
  for (int i = 0; i < 5 && std::getline(ring, field, ','); ++i) {
  }
  return field;
}

}  // namespace adv_test

#endif
