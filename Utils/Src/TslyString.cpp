#include "TslyString.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

const char kOutOfRange[] = "TslyString: position out of range";

// Formats into a zeroed stack buffer: at most kFormatLimit bytes, always
// terminated, cut at the first NUL; no heap memory for the formatting itself.
void FormatCapped(char (&buf)[TslyString::kFormatLimit + 4], const char* pcszFormat, va_list args) {
  memset(buf, 0, sizeof buf);
  if (pcszFormat != nullptr) vsnprintf(buf, TslyString::kFormatLimit + 1, pcszFormat, args);
  buf[TslyString::kFormatLimit] = '\0';
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

TslyString::TslyStringT(const char* pcszSrc) {
  if (pcszSrc != nullptr) m_str = pcszSrc;
}

TslyString::TslyStringT(const unsigned char* pcszSrc) {
  if (pcszSrc != nullptr) m_str = reinterpret_cast<const char*>(pcszSrc);
}

TslyString& TslyString::operator=(const char* pcszSrc) {
  // A null text would be a caller's fault; it leaves an empty string rather than a crash.
  if (pcszSrc == nullptr)
    m_str.clear();
  else
    m_str = pcszSrc;
  return *this;
}

TslyString& TslyString::operator=(const unsigned char* pcszSrc) {
  *this = TslyString(pcszSrc);
  return *this;
}

void TslyString::Append(const char* pcszSrc) {
  if (pcszSrc != nullptr) m_str.append(pcszSrc);
}

void TslyString::Append(const TslyString& strSrc) { m_str.append(strSrc.m_str); }

TslyString& TslyString::operator+=(const char* pcszSrc) {
  Append(pcszSrc);
  return *this;
}

TslyString& TslyString::operator+=(const TslyString& strSrc) {
  Append(strSrc);
  return *this;
}

void TslyString::AppendChar(char ch) { m_str.push_back(ch); }

void TslyString::Format(const char* pcszFormat, ...) {
  char buf[kFormatLimit + 4];
  va_list args;
  va_start(args, pcszFormat);
  FormatCapped(buf, pcszFormat, args);
  va_end(args);
  m_str.assign(buf);
}

void TslyString::AppendFormat(const char* pcszFormat, ...) {
  char buf[kFormatLimit + 4];
  va_list args;
  va_start(args, pcszFormat);
  FormatCapped(buf, pcszFormat, args);
  va_end(args);
  m_str.append(buf);
}

TslyString TslyString::operator+(const TslyString& strSrc) const {
  TslyString r(*this);
  r.m_str.append(strSrc.m_str);
  return r;
}

TslyString TslyString::operator+(const char* pcszSrc) const {
  TslyString r(*this);
  r.Append(pcszSrc);
  return r;
}

bool TslyString::operator==(const char* pcsz) const {
  return pcsz != nullptr ? m_str == pcsz : m_str.empty();
}

bool TslyString::operator<(const TslyString& strSrc) const {
  return strcmp(m_str.c_str(), strSrc.m_str.c_str()) < 0;
}

int TslyString::CompareNoCase(const char* pcsz) const {
  std::string a(m_str.c_str());  // C comparison: up to the first NUL
  std::string b(pcsz != nullptr ? pcsz : "");
  for (char& c : a) c = AsciiLower(c);
  for (char& c : b) c = AsciiLower(c);
  return strcmp(a.c_str(), b.c_str());
}

int TslyString::Find(const char* pcszSub, int iStart) const {
  if (pcszSub == nullptr || iStart < 0) return -1;
  size_t pos = m_str.find(pcszSub, static_cast<size_t>(iStart));
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int TslyString::Find(char ch, int iStart) const {
  if (iStart < 0) return -1;
  size_t pos = m_str.find(ch, static_cast<size_t>(iStart));
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int TslyString::FindOneOf(const char* pcszCharSet) const {
  if (pcszCharSet == nullptr) return -1;
  size_t pos = m_str.find_first_of(pcszCharSet);
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int TslyString::ReverseFind(char ch) const {
  size_t pos = m_str.rfind(ch);
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int TslyString::ReverseFind(const char* str) const {
  if (str == nullptr) return -1;
  size_t pos = m_str.rfind(str);
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

TslyString TslyString::Left(int nCount) const {
  if (nCount < 0 || nCount >= GetLength()) return *this;
  return TslyString(m_str.substr(0, static_cast<size_t>(nCount)));
}

TslyString TslyString::Right(int nCount) const {
  if (nCount < 0 || nCount > GetLength()) throw std::out_of_range(kOutOfRange);
  return TslyString(m_str.substr(m_str.size() - static_cast<size_t>(nCount)));
}

TslyString TslyString::Mid(size_t iFirst, size_t nCount) const {
  if (iFirst > m_str.size()) throw std::out_of_range(kOutOfRange);
  return TslyString(m_str.substr(iFirst, nCount));
}

TslyString TslyString::Substr(int start, int iCount) const {
  if (start < 0 || start > GetLength()) throw std::out_of_range(kOutOfRange);
  size_t n = iCount < 0 ? std::string::npos : static_cast<size_t>(iCount);
  return TslyString(m_str.substr(static_cast<size_t>(start), n));
}

TslyString TslyString::Tokenize(const char* pcszTokens, int& iStart) const {
  if (iStart >= GetLength()) return TslyString();
  if (iStart < 0) throw std::out_of_range(kOutOfRange);
  const char* delims = pcszTokens != nullptr ? pcszTokens : "";
  // The C view of the rest of the text: it ends at the first NUL.
  const char* rest = m_str.c_str() + iStart;
  size_t skip = strspn(rest, delims);
  size_t len = strcspn(rest + skip, delims);
  if (len == 0) return TslyString();
  int tokenStart = iStart + static_cast<int>(skip);
  iStart = tokenStart + static_cast<int>(len) + 1;
  return TslyString(std::string(rest + skip, len));
}

TslyString& TslyString::MakeLower() {
  for (char& c : m_str) c = AsciiLower(c);
  return *this;
}

TslyString& TslyString::MakeUpper() {
  for (char& c : m_str) c = AsciiUpper(c);
  return *this;
}

TslyString& TslyString::Trim() {
  size_t first = m_str.find_first_not_of(' ');
  if (first == std::string::npos) {
    m_str.clear();
    return *this;
  }
  size_t last = m_str.find_last_not_of(' ');
  m_str = m_str.substr(first, last - first + 1);
  return *this;
}

int TslyString::Insert(int iIndex, const char* pcsz) {
  if (iIndex < 0 || iIndex > GetLength()) throw std::out_of_range(kOutOfRange);
  if (pcsz != nullptr) m_str.insert(static_cast<size_t>(iIndex), pcsz);
  return GetLength();
}

int TslyString::Replace(const char* pcszOld, const char* pcszNew) {
  // An empty old text would match everywhere without end: nothing to replace.
  if (pcszOld == nullptr || *pcszOld == '\0') return 0;
  const size_t oldLen = strlen(pcszOld);
  const char* repl = pcszNew != nullptr ? pcszNew : "";
  const size_t newLen = strlen(repl);
  int count = 0;
  size_t pos = m_str.find(pcszOld, 0, oldLen);
  while (pos != std::string::npos) {
    m_str.replace(pos, oldLen, repl, newLen);
    ++count;
    // Inserted text is never searched again.
    pos = m_str.find(pcszOld, pos + newLen, oldLen);
  }
  return count;
}

int TslyString::Remove(char chRemove) {
  int count = 0;
  std::string kept;
  kept.reserve(m_str.size());
  for (char c : m_str) {
    if (c == chRemove)
      ++count;
    else
      kept.push_back(c);
  }
  if (count > 0) m_str.swap(kept);
  return count;
}
