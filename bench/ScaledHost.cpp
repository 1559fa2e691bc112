/*
 * Makes the text of a host of n adapters from the bundled "large" text. ReadLarge cuts that text
 * into header lines and a block of lines per adapter; the two public functions differ in the order
 * they list the blocks, and HostOf repeats that order until n are written. The order holds
 * pointers into the parsed blocks, so the LargeHost must stay alive and unchanged until HostOf
 * returns.
 */
#include "ScaledHost.h"

#include "HostBuilder.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

namespace {

using Block = std::vector<std::string>;

struct LargeHost {
  std::string header;
  std::vector<Block> blocks;  // the maker's adapters, in the file's order
};

LargeHost ReadLarge() {
  LargeHost large;
  std::istringstream in(vtdm::simhost::BundledHostText("large"));
  std::string line;
  bool inAdapters = false;
  while (std::getline(in, line)) {
    if (line.compare(0, 8, "adapter ") == 0) {
      inAdapters = true;
      // The empty block for "adapter other" swallows the lines after it, which would otherwise
      // join the adapter before; empty blocks are erased at the end.
      if (line != "adapter other") large.blocks.push_back({line});
      else large.blocks.push_back({});
      continue;
    }
    if (!inAdapters) {
      if (line.compare(0, 5, "host ") == 0) line = "host scaled-host";
      large.header += line + "\n";
      continue;
    }
    if (line.empty() || line[0] == '#' || line.compare(0, 5, "vlan ") == 0) continue;
    if (!large.blocks.back().empty()) large.blocks.back().push_back(line);
  }
  large.blocks.erase(std::remove_if(large.blocks.begin(), large.blocks.end(),
                                    [](const Block& b) { return b.empty(); }),
                     large.blocks.end());
  return large;
}

// The header, then n adapters taken from the order given, in turn.
std::string HostOf(const LargeHost& large, const std::vector<const Block*>& order, size_t n) {
  std::string text = large.header;
  size_t port = 0;
  for (size_t i = 0; i < n && !order.empty(); ++i) {
    for (const std::string& l : *order[i % order.size()]) {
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

// The family of an adapter block: the word after "adapter".
std::string FamilyOf(const Block& b) {
  std::istringstream words(b.front());
  std::string adapter, family;
  words >> adapter >> family;
  return family;
}

}  // namespace

std::string GeneratedHost(size_t n) {
  const LargeHost large = ReadLarge();
  std::vector<const Block*> order;
  for (const Block& b : large.blocks) order.push_back(&b);
  return HostOf(large, order, n);
}

std::string MixedHost(size_t n) {
  const LargeHost large = ReadLarge();
  std::vector<std::string> families;
  std::map<std::string, std::vector<const Block*>> byFamily;
  for (const Block& b : large.blocks) {
    const std::string f = FamilyOf(b);
    // Keeps the families in order of first appearance; the map sorts them by name.
    if (byFamily[f].empty()) families.push_back(f);
    byFamily[f].push_back(&b);
  }
  // One of each family per deal; a family with fewer adapters starts again.
  size_t most = 0;
  for (const auto& f : byFamily) most = std::max(most, f.second.size());
  std::vector<const Block*> order;
  for (size_t i = 0; i < most; ++i) {
    // With blocks a1, a2, a3 and b1, most is 3 and the order is a1 b1 a2 b1 a3 b1.
    for (const std::string& f : families) order.push_back(byFamily[f][i % byFamily[f].size()]);
  }
  return HostOf(large, order, n);
}
