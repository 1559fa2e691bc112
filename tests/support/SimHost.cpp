/*
 * Turns a bundled host's name or a description text into a host folder that the simulated driver
 * can work on. The Demo functions edit the bundled demo text and fail the test when the lines they
 * rely on are gone, so a changed demo host is noticed. ScopedHost adds the switch of the process's
 * root, and its setters change the simulated adapters under that root.
 */
#include "SimHost.h"

#include "HostBuilder.h"
#include "SimAdapter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace vtdm_test {
namespace {

// Builds into root (a path that does not exist yet); answers root.
std::string BuildAt(const std::string& nameOrText, const std::string& root, vtdm::simhost::BuildStats* stats) {
  // Null means that the argument is no bundled name and is itself the description, which is then
  // built under the name "test".
  const char* bundled = vtdm::simhost::BundledHostText(nameOrText);
  std::string err;
  vtdm::simhost::BuildStats s;
  EXPECT_TRUE(vtdm::simhost::BuildHostFromText(bundled != nullptr ? bundled : nameOrText,
                                               bundled != nullptr ? nameOrText : "test", root, &s, &err))
      << err;
  if (stats != nullptr) *stats = s;
  return root;
}

}  // namespace

std::string DemoWithoutVlanTable() {
  std::string text = vtdm::simhost::BundledHostText("demo");
  // The leading newline ties the match to the start of a line. In "a\nvlan x\nb" it is found at 1
  // and the line's own end at 8, so 7 characters from 2 on are erased and "a\nb" remains.
  const size_t line = text.find("\nvlan ");
  EXPECT_NE(std::string::npos, line) << "the demo host has no VLAN line";
  if (line != std::string::npos) text.erase(line + 1, text.find('\n', line + 1) - line);
  return text;
}

std::string SingleFunctionDemo() {
  std::string text = vtdm::simhost::BundledHostText("demo");
  const size_t line = text.find("\nadapter morvik ");
  const size_t mf = line == std::string::npos ? line : text.find(" mf", line);
  // The flag has to stand before the end of the adapter's own line; one found on a later line
  // fails the test.
  EXPECT_TRUE(mf != std::string::npos && mf < text.find('\n', line + 1)) << "the demo's Morvik runs in single-function mode";
  if (mf != std::string::npos) text.erase(mf, 3);
  return text;
}

std::string DemoWithoutMorvikStorage() {
  const std::string text = vtdm::simhost::BundledHostText("demo");
  const char* const dropped[] = {"fcoe host=host5",     "iscsi host=host4", "rport eth3 ",     "lun 0x500143800a0b0c01 ",
                                 "fcoeboot eth3 ",      "iscsistat eth4 ",  "fcoestat eth3 "};
  std::string kept;
  std::vector<bool> seen(sizeof dropped / sizeof dropped[0], false);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // end lies just past the newline, so a kept line keeps its line break; a last line without one
    // ends at the text's size.
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(at, end - at);
    at = end;
    bool drop = false;
    // Each prefix that matches is ticked off in seen, and one that matched no line fails the test
    // below.
    for (size_t i = 0; i < seen.size(); ++i)
      if (line.compare(0, strlen(dropped[i]), dropped[i]) == 0) drop = seen[i] = true;
    if (!drop) kept += line;
  }
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_TRUE(seen[i]) << "the demo host has no line " << dropped[i];
  return kept;
}

std::string BuildHost(const std::string& nameOrText, vtdm::simhost::BuildStats* stats) {
  return BuildAt(nameOrText, MakeTempDir("host") + "/root", stats);
}

// The order of the members matters: the folder is made, the host built in it, and only then does
// scope_ switch the root. Destruction runs in reverse, so the previous root is back before the
// folder is removed.
ScopedHost::ScopedHost(const std::string& nameOrText)
    : dir_("host"), root_(BuildAt(nameOrText, dir_.path() + "/root", nullptr)), scope_(root_) {}

void ScopedHost::Fault(const std::string& ifname, const std::string& request, int err) const {
  std::string why;
  // A failed ASSERT_TRUE returns from this helper only, and the calling test goes on; the same
  // holds for Set and Poke.
  ASSERT_TRUE(vtdm::SetSimFault(root_, ifname, request, err, &why)) << why;
}

void ScopedHost::Set(const std::string& ifname, const std::string& key, const std::string& value) const {
  std::string why;
  ASSERT_TRUE(vtdm::SetSimState(root_, ifname, key, value, &why)) << why;
}

void ScopedHost::Poke(const std::string& ifname, int bar, uint32_t offset, uint32_t value) const {
  std::string why;
  ASSERT_TRUE(vtdm::PokeSimRegister(root_, ifname, bar, offset, value, &why)) << why;
}

}  // namespace vtdm_test
