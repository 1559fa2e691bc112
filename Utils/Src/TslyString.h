// The text type of the whole library: one standard byte string with the
// operation set the rest of the system is written against (printf-style
// formatting capped at 1024 bytes, searches that answer -1, ASCII case
// folding, trimming of blanks, tokenizing).
//
// Lengths and positions count bytes. Operations that hand the text to C
// functions (GetString, the conversion to const char*, operator<,
// CompareNoCase, Tokenize) see it only up to its first NUL byte.
// Positions and counts outside the documented limits raise std::out_of_range.
#ifndef VTDM_TSLY_STRING_H
#define VTDM_TSLY_STRING_H

#include <cstddef>
#include <string>

template <typename T>
class TslyStringT;

// Only the byte instantiation exists.
template <>
class TslyStringT<char> {
 public:
  // Format and AppendFormat produce at most this many bytes per call.
  static constexpr int kFormatLimit = 1024;

  TslyStringT() = default;
  TslyStringT(const char* pcszSrc);                // null gives an empty string
  TslyStringT(const unsigned char* pcszSrc);       // null gives an empty string
  TslyStringT(const std::string& strSrc) : m_str(strSrc) {}
  TslyStringT(const TslyStringT& strSrc) = default;
  TslyStringT(TslyStringT&& strSrc) noexcept = default;
  ~TslyStringT() = default;

  TslyStringT& operator=(const TslyStringT& strSrc) = default;
  TslyStringT& operator=(TslyStringT&& strSrc) noexcept = default;
  TslyStringT& operator=(const char* pcszSrc);
  TslyStringT& operator=(const unsigned char* pcszSrc);

  int GetLength() const { return static_cast<int>(m_str.size()); }
  bool IsEmpty() const { return m_str.empty(); }
  const char* GetString() const { return m_str.c_str(); }
  operator const char*() const { return m_str.c_str(); }
  void Empty() { m_str.clear(); }

  // Appending and formatting. Formats follow printf; "%hs" is written "%s".
  void Append(const char* pcszSrc);
  void Append(const TslyStringT& strSrc);
  TslyStringT& operator+=(const char* pcszSrc);
  TslyStringT& operator+=(const TslyStringT& strSrc);
  void AppendChar(char ch);
  void Format(const char* pcszFormat, ...) __attribute__((format(printf, 2, 3)));
  void AppendFormat(const char* pcszFormat, ...) __attribute__((format(printf, 2, 3)));
  TslyStringT operator+(const TslyStringT& strSrc) const;
  TslyStringT operator+(const char* pcszSrc) const;

  // Comparing.
  bool operator==(const TslyStringT& strSrc) const { return m_str == strSrc.m_str; }
  bool operator!=(const TslyStringT& strSrc) const { return m_str != strSrc.m_str; }
  bool operator==(const char* pcsz) const;
  bool operator!=(const char* pcsz) const { return !(*this == pcsz); }
  bool operator<(const TslyStringT& strSrc) const;  // strcmp order: the key order of maps
  int CompareNoCase(const char* pcsz) const;

  // Searching: a position or -1.
  int Find(const char* pcszSub, int iStart = 0) const;
  int Find(char ch, int iStart = 0) const;
  int FindOneOf(const char* pcszCharSet) const;
  int ReverseFind(char ch) const;
  int ReverseFind(const char* str) const;

  // Extracting: new strings; this one is unchanged.
  TslyStringT Left(int nCount) const;
  TslyStringT Right(int nCount) const;
  TslyStringT Mid(size_t iFirst, size_t nCount) const;
  TslyStringT Substr(int start, int iCount) const;
  // The next token after iStart; iStart moves past it and one delimiter.
  // An empty result ends the sequence (iStart is then left alone).
  TslyStringT Tokenize(const char* pcszTokens, int& iStart) const;

  // Changing in place.
  TslyStringT& MakeLower();
  TslyStringT& MakeUpper();
  TslyStringT& Trim();  // blanks (0x20) only
  int Insert(int iIndex, const char* pcsz);
  int Replace(const char* pcszOld, const char* pcszNew);
  int Remove(char chRemove);

 private:
  std::string m_str;
};

typedef TslyStringT<char> TslyString;
typedef TslyStringT<char> TslyStringA;

#endif
