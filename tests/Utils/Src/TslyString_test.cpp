// The string class: formatting cap, searches, extraction limits, tokenizing
// and in-place changes.
#include "TslyString.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <string>

namespace {

// Lets a row of the table expect an exception in the same column as ordinary text.
const char kThrows[] = "<out_of_range>";

// Runs one operation; an out-of-range error becomes kThrows.
std::string Outcome(const std::function<std::string()>& op) {
  try {
    return op();
  } catch (const std::out_of_range&) {
    return kThrows;
  }
}

// One row of the table: a label for the failure message, the operation to run, and its result as
// text.
struct Case {
  const char* what;
  std::function<std::string()> op;
  std::string expect;
};

// Copies by length and not up to the first NUL, so bytes behind an embedded NUL take part in the
// comparison.
std::string S(const TslyString& s) { return std::string(s.GetString(), s.GetLength()); }

}  // namespace

// Rows that change a string return "text/number" to check both at once. The number from Insert is
// the new length ("abcd/4"), while Replace and Remove give the count of changes: "aaa" with a->aa
// becomes six letters but counts 3. The lambdas hold abc by reference, which is valid as the table
// is run inside this test.
TEST(TslyString, EditAndExtractTable) {
  const TslyString abc("abc");
  const Case cases[] = {
      // Left: negative or too large counts give the whole text.
      {"Left -1", [&] { return S(abc.Left(-1)); }, "abc"},
      {"Left 10", [&] { return S(abc.Left(10)); }, "abc"},
      {"Left 0", [&] { return S(abc.Left(0)); }, ""},
      {"Left 2", [&] { return S(abc.Left(2)); }, "ab"},
      // Right: 0..length, else out of range.
      {"Right 2", [&] { return S(abc.Right(2)); }, "bc"},
      {"Right 0", [&] { return S(abc.Right(0)); }, ""},
      {"Right 3", [&] { return S(abc.Right(3)); }, "abc"},
      {"Right 4", [&] { return S(abc.Right(4)); }, kThrows},
      {"Right -1", [&] { return S(abc.Right(-1)); }, kThrows},
      // Mid: from the length gives empty, beyond it throws; the count is cut at the end.
      {"Mid 3,1", [&] { return S(abc.Mid(3, 1)); }, ""},
      {"Mid 4,1", [&] { return S(abc.Mid(4, 1)); }, kThrows},
      {"Mid 1,10", [&] { return S(abc.Mid(1, 10)); }, "bc"},
      {"Mid 0,2", [&] { return S(abc.Mid(0, 2)); }, "ab"},
      // Substr: a negative count means to the end; a bad start throws.
      {"Substr 1,-1", [&] { return S(abc.Substr(1, -1)); }, "bc"},
      {"Substr 1,1", [&] { return S(abc.Substr(1, 1)); }, "b"},
      {"Substr 3,5", [&] { return S(abc.Substr(3, 5)); }, ""},
      {"Substr 4,1", [&] { return S(abc.Substr(4, 1)); }, kThrows},
      {"Substr -1,1", [&] { return S(abc.Substr(-1, 1)); }, kThrows},
      // Trim: blanks only.
      {"Trim blanks", [] { return S(TslyString("  a b  ").Trim()); }, "a b"},
      {"Trim tab", [] { return S(TslyString("\ta ").Trim()); }, "\ta"},
      {"Trim all blanks", [] { return S(TslyString("   ").Trim()); }, ""},
      {"Trim line end", [] { return S(TslyString(" a\n").Trim()); }, "a\n"},
      // Insert: at the length appends; outside throws and leaves the text.
      {"Insert end", [] { TslyString s("abc"); int n = s.Insert(3, "d"); return S(s) + "/" + std::to_string(n); }, "abcd/4"},
      {"Insert front", [] { TslyString s("abc"); int n = s.Insert(0, "xy"); return S(s) + "/" + std::to_string(n); }, "xyabc/5"},
      {"Insert 4", [] { TslyString s("abc"); return std::to_string(s.Insert(4, "d")); }, kThrows},
      {"Insert -1", [] { TslyString s("abc"); return std::to_string(s.Insert(-1, "d")); }, kThrows},
      // Replace: inserted text is never searched again.
      {"Replace a->aa", [] { TslyString s("aaa"); int n = s.Replace("a", "aa"); return S(s) + "/" + std::to_string(n); }, "aaaaaa/3"},
      {"Replace ab->x", [] { TslyString s("abcabab"); int n = s.Replace("ab", "x"); return S(s) + "/" + std::to_string(n); }, "xcxx/3"},
      {"Replace to empty", [] { TslyString s("a-b-c"); int n = s.Replace("-", ""); return S(s) + "/" + std::to_string(n); }, "abc/2"},
      {"Replace none", [] { TslyString s("abc"); int n = s.Replace("z", "y"); return S(s) + "/" + std::to_string(n); }, "abc/0"},
      {"Replace empty old", [] { TslyString s("abc"); int n = s.Replace("", "y"); return S(s) + "/" + std::to_string(n); }, "abc/0"},
      // Remove: every occurrence of the byte.
      {"Remove -", [] { TslyString s("a-b-c"); int n = s.Remove('-'); return S(s) + "/" + std::to_string(n); }, "abc/2"},
      {"Remove none", [] { TslyString s("abc"); int n = s.Remove('-'); return S(s) + "/" + std::to_string(n); }, "abc/0"},
      {"Remove all", [] { TslyString s("---"); int n = s.Remove('-'); return S(s) + "/" + std::to_string(n); }, "/3"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expect, Outcome(c.op)) << c.what;
}

// Results are positions from the beginning of the text, not from the start position: "bc" from 2
// in "abcabc" is found at 4, as the match at 1 lies before the start. A start that is negative or
// beyond the end gives -1 here, where Substr and Mid throw. An empty search text is found at the
// length itself, 3 for "abc", but not at 4.
TEST(TslyString, FindTable) {
  struct FindCase {
    const char* text;
    std::function<int(const TslyString&)> op;
    int expect;
    const char* what;
  };
  const FindCase cases[] = {
      {"abc", [](const TslyString& s) { return s.Find('b', 0); }, 1, "byte from 0"},
      {"abc", [](const TslyString& s) { return s.Find('b', -1); }, -1, "byte from -1"},
      {"abc", [](const TslyString& s) { return s.Find('a', 1); }, -1, "byte before start"},
      {"abc", [](const TslyString& s) { return s.Find('c', 3); }, -1, "byte from the end"},
      {"abc", [](const TslyString& s) { return s.Find('c', 99); }, -1, "byte beyond the end"},
      {"abcabc", [](const TslyString& s) { return s.Find("bc", 2); }, 4, "text from 2"},
      {"abc", [](const TslyString& s) { return s.Find("bc", -5); }, -1, "text from negative"},
      {"abc", [](const TslyString& s) { return s.Find("", 3); }, 3, "empty text at the length"},
      {"abc", [](const TslyString& s) { return s.Find("", 4); }, -1, "empty text beyond"},
      {"abc", [](const TslyString& s) { return s.Find("x", 0); }, -1, "text missing"},
      {"abc", [](const TslyString& s) { return s.FindOneOf("xc"); }, 2, "one of"},
      {"abc", [](const TslyString& s) { return s.FindOneOf("xyz"); }, -1, "none of"},
      {"abca", [](const TslyString& s) { return s.ReverseFind('a'); }, 3, "last byte"},
      {"abca", [](const TslyString& s) { return s.ReverseFind('z'); }, -1, "last byte missing"},
      {"abab", [](const TslyString& s) { return s.ReverseFind("ab"); }, 2, "last text"},
  };
  for (const FindCase& c : cases) EXPECT_EQ(c.expect, c.op(TslyString(c.text))) << c.what;
}

// The limit is 1024 bytes of text, without counting a closing NUL, so a result of exactly 1024 is
// kept whole. Format replaces the old text and cuts silently.
TEST(TslyString, FormatCapsAt1024Bytes) {
  const std::string k1024(1024, 'x'), k1500(1500, 'y');
  TslyString s;
  s.Format("%s", k1024.c_str());
  EXPECT_EQ(1024, s.GetLength());
  s.Format("%s", k1500.c_str());
  EXPECT_EQ(1024, s.GetLength());
  EXPECT_EQ(k1500.substr(0, 1024), S(s));

  TslyString t("0123456789");
  t.AppendFormat("%s", k1500.c_str());
  // The cap holds for the formatted piece, not for the whole string: 10 bytes already there plus
  // 1024 give 1034.
  EXPECT_EQ(1034, t.GetLength());
  EXPECT_EQ("0123456789" + k1500.substr(0, 1024), S(t));

  // Formatted output ends at an embedded NUL.
  s.Format("ab%cde", 0);
  EXPECT_EQ("ab", S(s));
  s.Format("%d-%s", 42, "x");
  EXPECT_EQ("42-x", S(s));
}

// Tokenize first skips delimiters at pos, then takes bytes up to the next one and moves pos just
// behind it. Since runs are skipped, an empty token means that the end is reached, not that a
// field was empty.
TEST(TslyString, TokenizeSkipsRunsOfDelimiters) {
  TslyString s("a,b,,c");
  int pos = 0;
  // In "a,b,,c" the comma at 1 sets pos to 2 and the one at 3 sets it to 4. The third call skips
  // the comma at 4, takes "c" at 5 and, with no delimiter left, sets pos to 7, one beyond the
  // length of 6. A further call returns empty text and leaves pos alone.
  const std::pair<const char*, int> expected[] = {{"a", 2}, {"b", 4}, {"c", 7}, {"", 7}};
  for (const auto& e : expected) {
    TslyString tok = s.Tokenize(",", pos);
    EXPECT_EQ(e.first, S(tok));
    EXPECT_EQ(e.second, pos);
  }

  TslyString t("a,,");
  pos = 0;
  EXPECT_EQ("a", S(t.Tokenize(",", pos)));
  EXPECT_EQ(2, pos);
  EXPECT_EQ("", S(t.Tokenize(",", pos)));
  // Only a delimiter is left from position 2 on, so the token is empty and pos does not move. A
  // caller's loop has to stop on the empty token, as pos need not reach the end.
  EXPECT_EQ(2, pos);

  // Leading delimiters and several delimiter bytes.
  TslyString u(" ;x y;");
  pos = 0;
  EXPECT_EQ("x", S(u.Tokenize("; ", pos)));
  // The blank and the semicolon at 0 and 1 are skipped, "x" is taken at 2, and the blank at 3 ends
  // it, so pos becomes 4. Each byte of the delimiter text counts by itself.
  EXPECT_EQ(4, pos);
  EXPECT_EQ("y", S(u.Tokenize("; ", pos)));
  EXPECT_EQ(6, pos);

  // A negative position is an error, unlike one beyond the end, which gives an empty token.
  pos = -1;
  EXPECT_THROW(s.Tokenize(",", pos), std::out_of_range);
}

// Bytes above 0x7F pass through both conversions unchanged, whatever letter they may be in some
// character set. The sign of CompareNoCase follows the folded letters: "abc" sorts before "ABD"
// although 'a' is greater than 'A' as a byte.
TEST(TslyString, CaseFoldingIsAsciiOnly) {
  EXPECT_EQ(0, TslyString("ABC").CompareNoCase("abc"));
  EXPECT_LT(TslyString("abc").CompareNoCase("ABD"), 0);
  EXPECT_GT(TslyString("b").CompareNoCase("A"), 0);
  TslyString s("aZ\xe4\xc4-");
  s.MakeUpper();
  EXPECT_EQ("AZ\xe4\xc4-", S(s));
  s.MakeLower();
  EXPECT_EQ("az\xe4\xc4-", S(s));
  // CompareNoCase leaves the string alone.
  TslyString m("MiXed");
  m.CompareNoCase("mixed");
  EXPECT_EQ("MiXed", S(m));
}

TEST(TslyString, ConstructionComparisonAndConcatenation) {
  // Typed null pointers are needed to choose between the constructors for char and for unsigned
  // char text. Null gives an empty string, and assigning it empties one that had text.
  const char* nullText = nullptr;
  const unsigned char* nullBytes = nullptr;
  EXPECT_TRUE(TslyString(nullText).IsEmpty());
  EXPECT_TRUE(TslyString(nullBytes).IsEmpty());
  TslyString u(reinterpret_cast<const unsigned char*>("bytes"));
  EXPECT_EQ("bytes", S(u));
  u = nullBytes;
  EXPECT_TRUE(u.IsEmpty());
  u = std::string("std");
  EXPECT_EQ(3, u.GetLength());

  TslyString a("a"), b("b");
  TslyString ab = a + b;
  EXPECT_EQ("ab", S(ab));
  // operator+ builds a new string and leaves its left side alone, whereas += and AppendChar change
  // a in place.
  EXPECT_EQ("a", S(a));
  EXPECT_EQ("ac", S(a + "c"));
  a += "x";
  a += b;
  a.AppendChar('!');
  EXPECT_EQ("axb!", S(a));
  EXPECT_TRUE(a == "axb!");
  EXPECT_TRUE(a != "axb");
  EXPECT_TRUE(a == TslyString("axb!"));
  a.Empty();
  EXPECT_TRUE(a.IsEmpty());

  // Equality counts every byte; the C-text views stop at the first NUL.
  TslyString withNul(std::string("ab\0c", 4));
  EXPECT_EQ(4, withNul.GetLength());
  EXPECT_FALSE(withNul == TslyString("ab"));
  EXPECT_STREQ("ab", withNul.GetString());
  EXPECT_EQ(0, withNul.CompareNoCase("AB"));

  // The order of maps keyed by the string is the C order.
  std::map<TslyString, int> m{{"b", 2}, {"a", 1}, {"B", 3}};
  std::string order;
  for (const auto& kv : m) order += kv.first.GetString();
  EXPECT_EQ("Bab", order);
}
