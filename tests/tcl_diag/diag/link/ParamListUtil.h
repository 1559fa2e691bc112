// Reading enumeration lists and recorded parameters in the port-parameter tests.
#ifndef VTDM_TESTS_LINK_PARAM_LIST_UTIL_H
#define VTDM_TESTS_LINK_PARAM_LIST_UTIL_H

#include "LinkTestUtil.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace vtdm_test {

using EnumList = std::vector<std::pair<std::string, std::string>>;

// The (value, name) pairs of an enumeration list of len bytes; the list must
// end with its closing terminator exactly at len.
inline EnumList ParseEnumList(const char* list, uint32_t len) {
  EnumList out;
  size_t pos = 0;
  while (pos < len && list[pos] != '\0') {
    std::string value = list + pos;
    pos += value.size() + 1;
    std::string name = pos < len ? list + pos : "";
    pos += name.size() + 1;
    out.emplace_back(value, name);
  }
  EXPECT_EQ(pos + 1, len) << "closing terminator at the end";
  return out;
}

// Runs an enumeration builder with a buffer of the size it asks for.
template <typename Builder>
EnumList BuildList(Builder builder, ADAPTER_INFO* rec, int* result = nullptr) {
  uint32_t len = 0;
  int r = builder(rec, nullptr, &len);
  if (result) *result = r;
  if (r != 0) return {};
  std::vector<char> buf(len + 8, 'x');
  uint32_t have = len;
  r = builder(rec, buf.data(), &have);
  if (result) *result = r;
  EXPECT_EQ(len, have);
  return r == 0 ? ParseEnumList(buf.data(), have) : EnumList{};
}

// A getter's answer, or "<rc>" when it failed.
template <typename Getter>
std::string GetValue(Getter getter, ADAPTER_INFO* rec, int* result = nullptr) {
  char buf[64];
  uint32_t len = sizeof buf;
  int r = getter(rec, buf, &len);
  if (result) *result = r;
  if (r < 0) return "<" + std::to_string(r) + ">";
  return buf;
}

// The recorded value of a key in the adapter's parameter file, or "" when absent.
inline std::string Recorded(const ADAPTER_INFO& rec, const std::string& key) {
  std::string text = ReadText(AdvParamPath(rec.adapter.permanent_mac_addr));
  std::string needle = key + "=";
  size_t pos = text.find(needle);
  if (pos == std::string::npos || (pos > 0 && text[pos - 1] != '\n')) return "";
  size_t end = text.find('\n', pos);
  return text.substr(pos + needle.size(), end - pos - needle.size());
}

}  // namespace vtdm_test

#endif
