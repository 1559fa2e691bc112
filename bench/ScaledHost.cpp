#include "ScaledHost.h"

#include "HostBuilder.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

// A host of n adapters: the adapters of "large" in turn (the maker's
// families only), their ports renamed eth0, eth1, ... with addresses of
// their own; the header lines of "large" kept.
std::string GeneratedHost(size_t n) {
  std::istringstream in(vtdm::simhost::BundledHostText("large"));
  std::string line, header;
  std::vector<std::vector<std::string>> blocks;
  bool inAdapters = false;
  while (std::getline(in, line)) {
    if (line.compare(0, 8, "adapter ") == 0) {
      inAdapters = true;
      if (line != "adapter other") blocks.push_back({line});
      else blocks.push_back({});
      continue;
    }
    if (!inAdapters) {
      if (line.compare(0, 5, "host ") == 0) line = "host scaled-host";
      header += line + "\n";
      continue;
    }
    if (line.empty() || line[0] == '#' || line.compare(0, 5, "vlan ") == 0) continue;
    if (!blocks.back().empty()) blocks.back().push_back(line);
  }
  blocks.erase(std::remove_if(blocks.begin(), blocks.end(), [](const std::vector<std::string>& b) { return b.empty(); }),
               blocks.end());
  std::string text = header;
  size_t port = 0;
  for (size_t i = 0; i < n && !blocks.empty(); ++i) {
    for (const std::string& l : blocks[i % blocks.size()]) {
      if (l.compare(0, 5, "port ") != 0) {
        text += l + "\n";
        continue;
      }
      char buf[96];
      snprintf(buf, sizeof buf, "port eth%zu ipv4=10.%zu.%zu.11/24", port, 1 + port / 250, port % 250);
      port++;
      text += buf;
      text += "\n";
    }
  }
  return text;
}

