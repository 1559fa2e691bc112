// The firmware tools' text type: one standard byte string with the few
// operations their trace, timer and NVRAM code use.
#ifndef VTDM_ONDL_STRING_H
#define VTDM_ONDL_STRING_H

#include <string>

template <typename T>
class OndlStringT;

template <>
class OndlStringT<char> {
 public:
  // Format produces at most this many bytes.
  static constexpr int kFormatLimit = 1024;

  OndlStringT() = default;
  OndlStringT(const char* pcszSrc) : m_str(pcszSrc != nullptr ? pcszSrc : "") {}  // null: empty
  OndlStringT(const OndlStringT& strSrc) = default;
  ~OndlStringT() = default;

  OndlStringT& operator=(const char* pcszSrc) {
    m_str = pcszSrc != nullptr ? pcszSrc : "";
    return *this;
  }
  OndlStringT& operator=(const OndlStringT& strSrc) = default;

  const char* GetString() const { return m_str.c_str(); }
  int GetLength() const { return static_cast<int>(m_str.size()); }
  bool IsEmpty() const { return m_str.empty(); }
  void Append(const char* pcszSrc) {
    if (pcszSrc != nullptr) m_str.append(pcszSrc);
  }
  // Replaces the content with printf-style text, cut at 1024 bytes.
  void Format(const char* pcszFormat, ...) __attribute__((format(printf, 2, 3)));

 private:
  std::string m_str;
};

typedef OndlStringT<char> OndlString;

#endif
