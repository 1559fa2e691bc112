// The console printer and the process-wide flags of the command line utility.
#include "CliConsole.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

std::atomic<uint32_t> g_uFlags{0};
int g_hLogFile = -1;
int64_t g_hStdout = -1;

static_assert(std::atomic<uint32_t>::is_always_lock_free,
              "the flags word is set from a signal handler");

namespace {

const char kMask[] = "********";

bool CliConsoleIsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool SameNoCase(const std::string& a, const char* b) {
  return a.size() == strlen(b) && strncasecmp(a.c_str(), b, a.size()) == 0;
}

// One word as the command line splitter sees it (quotes group blanks and are
// removed, a quoted part joins what touches it): its text and, for each of
// its characters, where that character stands in the line.
struct Word {
  std::string text;
  std::vector<size_t> at;
  size_t begin = 0, end = 0;  // the word's whole extent in the line, quotes included
};

// The words of one line (no line feed inside) from `from` on; an unclosed
// quote runs to the line's end (*openQuote, when given, tells it).
std::vector<Word> SplitWords(const std::string& line, size_t from = 0, bool* openQuote = nullptr) {
  std::vector<Word> words;
  bool inQuote = false, inWord = false;
  for (size_t i = from; i < line.size(); ++i) {
    const char c = line[i];
    if (!inQuote && CliConsoleIsBlank(c)) {
      inWord = false;
      continue;
    }
    if (!inWord) {
      words.emplace_back();
      words.back().begin = i;
      inWord = true;
    }
    Word& w = words.back();
    w.end = i + 1;
    if (c == '"') {
      inQuote = !inQuote;
      continue;
    }
    w.text += c;
    w.at.push_back(i);
  }
  if (openQuote != nullptr) *openQuote = inQuote;
  return words;
}

// The option words whose next word is a secret: the agent password of a
// host (-p), the host account's password (-hp) and the CHAP secrets (-p,
// -ip). updatepassword's new and verify passwords (-n, -v) are secrets only
// in that command; elsewhere those letters name other things.
bool IsSecretOption(const std::string& word, bool passwordCommand) {
  if (SameNoCase(word, "-p") || SameNoCase(word, "-hp") || SameNoCase(word, "-ip")) return true;
  // The long forms an administrator may try: their next word is a secret
  // too, never the rest of "-p".
  if (SameNoCase(word, "-password") || SameNoCase(word, "--password")) return true;
  // "cfg iSCSISecret <secret>": the CHAP secret follows its key.
  if (SameNoCase(word, "iSCSISecret")) return true;
  return passwordCommand && (SameNoCase(word, "-n") || SameNoCase(word, "-v"));
}

// Option words that begin with a secret option's letters but are options of
// their own, whose value is no secret.
bool IsOtherOption(const std::string& word) {
  static const char* const kOthers[] = {"-pfile", "-protocol", "-persist", "-ipv4", "-ipv6"};
  for (const char* other : kOthers)
    if (SameNoCase(word, other)) return true;
  return false;
}

// Where the secret glued to a secret option starts in the word ("-psecret",
// "-P=secret", "iSCSISecret=secret"): after the option's letters and a "="
// that follows them. 0 when the word carries no glued secret: the option
// alone, "-p=" alone (its secret is the next word), another option with the
// same first letters. Only the word's first blank-separated run is taken for
// the option, so a quoted secret with blanks in it is masked whole.
size_t GluedSecretStart(const std::string& word, bool passwordCommand) {
  const std::string first = word.substr(0, word.find_first_of(" \t\r\n"));
  if (IsOtherOption(first) || IsSecretOption(first, passwordCommand)) return 0;
  for (size_t n = first.size() - (first.empty() ? 0 : 1); n > 0; --n) {
    if (!IsSecretOption(first.substr(0, n), passwordCommand)) continue;
    const size_t start = n < word.size() && word[n] == '=' ? n + 1 : n;
    return start < word.size() && !CliConsoleIsBlank(word[start]) ? start : 0;
  }
  return 0;
}

// A span of the line to be shown as the mask.
struct Span {
  size_t begin, end;
};

// Finds the secrets among a sequence of words, each a span of the line, and
// notes in *seen whether any secret option was met (with or without its
// secret). A word that holds blanks is a whole command given as one quoted
// word (the one-shot form): its own words are examined the same way, in
// place.
void FindSecrets(const std::vector<std::string>& texts, const std::vector<Span>& spans,
                 const std::vector<std::vector<size_t>>& chars, std::vector<Span>& secrets,
                 bool* pending, bool passwordCommand, bool* seen) {
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i == 0 && SameNoCase(texts[i], "updatepassword")) passwordCommand = true;
    if (*pending) {
      secrets.push_back(spans[i]);
      *pending = false;
      continue;
    }
    const std::string& t = texts[i];
    if (const size_t start = GluedSecretStart(t, passwordCommand)) {
      // The word's own characters from the secret's first to its last, with
      // any quote among them.
      secrets.push_back({chars[i][start], chars[i].back() + 1});
      *seen = true;
      continue;
    }
    if (t.find_first_of(" \t\r\n") != std::string::npos) {
      // The inner words: blank-separated runs of the word's own text.
      std::vector<std::string> innerTexts;
      std::vector<Span> innerSpans;
      std::vector<std::vector<size_t>> innerChars;
      for (size_t k = 0; k < t.size();) {
        if (CliConsoleIsBlank(t[k])) {
          ++k;
          continue;
        }
        size_t e = k;
        while (e < t.size() && !CliConsoleIsBlank(t[e])) ++e;
        innerTexts.push_back(t.substr(k, e - k));
        innerSpans.push_back({chars[i][k], chars[i][e - 1] + 1});
        innerChars.emplace_back(chars[i].begin() + static_cast<long>(k), chars[i].begin() + static_cast<long>(e));
        k = e;
      }
      FindSecrets(innerTexts, innerSpans, innerChars, secrets, pending, false, seen);
      continue;
    }
    // "-p=" alone: its secret is the next word.
    const bool equals = t.size() > 1 && t.back() == '=';
    *pending = IsSecretOption(equals ? t.substr(0, t.size() - 1) : t, passwordCommand);
    *seen = *seen || *pending;
  }
}

// What one line of typed input leaves for the next: a secret option still
// waiting for its secret, or a secret whose quote is still open.
struct Carried {
  bool pending = false;
  bool inQuote = false;
};

// Where the rest of a word that a quote left open at the end of the line
// before ends in this line: past its closing quote and whatever touches it;
// the line's end when the quote stays open (*stillOpen).
size_t QuotedRestEnd(const std::string& line, bool* stillOpen) {
  bool inQuote = true;
  size_t i = 0;
  for (; i < line.size(); ++i) {
    const char c = line[i];
    if (!inQuote && CliConsoleIsBlank(c)) break;
    if (c == '"') inQuote = !inQuote;
  }
  *stillOpen = inQuote;
  return i;
}

// The secrets of one line (without its line feed), in the line's order;
// *seen tells whether it holds a secret option at all. With `carry` the line
// continues typed input: it starts with what the line before left (a
// secret, or the rest of a quoted one), and *carry receives what this line
// leaves; a line that `endsOpen` (no line feed ended it) may leave its last
// secret option's secret to the next.
std::vector<Span> LineSecrets(const std::string& line, bool* seen, Carried* carry = nullptr, bool endsOpen = false) {
  std::vector<Span> secrets;
  *seen = false;
  size_t from = 0;
  bool pending = false;
  if (carry != nullptr && carry->inQuote) {
    bool stillOpen = false;
    from = QuotedRestEnd(line, &stillOpen);
    if (from > 0) secrets.push_back({0, from});
    *seen = true;
    if (stillOpen) return secrets;
  } else if (carry != nullptr) {
    pending = carry->pending;
  }
  bool openQuote = false;
  std::vector<Word> words = SplitWords(line, from, &openQuote);
  std::vector<std::string> texts;
  std::vector<Span> spans;
  std::vector<std::vector<size_t>> chars;
  for (const Word& w : words) {
    texts.push_back(w.text);
    spans.push_back({w.begin, w.end});
    chars.push_back(w.at);
  }
  *seen = *seen || pending;
  FindSecrets(texts, spans, chars, secrets, &pending, false, seen);
  if (carry != nullptr) {
    // A secret that runs to the line's end inside an open quote goes on in
    // the next line; so does an option's secret not yet typed, when no line
    // feed ended the line.
    carry->inQuote = openQuote && !secrets.empty() && !words.empty() && secrets.back().end == words.back().end;
    carry->pending = pending && endsOpen;
  }
  return secrets;
}

// One line (without its line feed) with each secret replaced by the mask;
// the secrets' texts, quotes left out, are added to *found when given.
std::string MaskLine(const std::string& line, Carried* carry = nullptr, bool endsOpen = false,
                     std::vector<std::string>* found = nullptr, bool* seen = nullptr) {
  bool any = false;
  const std::vector<Span> secrets = LineSecrets(line, &any, carry, endsOpen);
  if (seen != nullptr) *seen = any;
  std::string out;
  size_t from = 0;
  for (const Span& s : secrets) {
    if (s.begin < from) continue;
    out.append(line, from, s.begin - from);
    out += kMask;
    if (found != nullptr) {
      std::string text;
      for (size_t i = s.begin; i < s.end && i < line.size(); ++i)
        if (line[i] != '"' && line[i] != '\r') text += line[i];
      if (!text.empty()) found->push_back(text);
    }
    from = s.end;
  }
  out.append(line, from, std::string::npos);
  return out;
}

// The secrets typed so far, the latest last, which printed texts never show
// (a message may quote what was typed); and what the last typed line left.
constexpr size_t kSecretsKept = 32;
constexpr size_t kShortestMaskedEcho = 4;
std::vector<std::string> gTypedSecrets;
Carried gTypedCarry;

bool IsWordChar(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The printed text with each typed secret that stands in it as a word of
// its own (nothing of a word before or after it) replaced by the mask.
std::string MaskTypedSecrets(const std::string& text) {
  std::string out = text;
  for (auto it = gTypedSecrets.rbegin(); it != gTypedSecrets.rend(); ++it) {
    const std::string& secret = *it;
    // Shorter texts than these stand in every other message as words of
    // their own ("1", "on"): masking them would hide what was printed.
    if (secret.size() < kShortestMaskedEcho) continue;
    for (size_t at = out.find(secret); at != std::string::npos; at = out.find(secret, at)) {
      const size_t end = at + secret.size();
      const bool own = (at == 0 || !IsWordChar(out[at - 1])) && (end >= out.size() || !IsWordChar(out[end]));
      if (!own) {
        ++at;
        continue;
      }
      out.replace(at, secret.size(), kMask);
      at += sizeof kMask - 1;
    }
  }
  return out;
}

}  // namespace

std::string MaskPasswordsForLog(const std::string& text) {
  // Line by line: a secret is never looked for on the next line.
  std::string out;
  out.reserve(text.size());
  size_t from = 0;
  while (from <= text.size()) {
    size_t nl = text.find('\n', from);
    if (nl == std::string::npos) {
      out += MaskLine(text.substr(from));
      break;
    }
    out += MaskLine(text.substr(from, nl - from));
    out += '\n';
    from = nl + 1;
  }
  return out;
}

bool CarriesSecret(const std::string& line) {
  size_t from = 0;
  while (from <= line.size()) {
    const size_t nl = line.find('\n', from);
    bool seen = false;
    LineSecrets(line.substr(from, nl == std::string::npos ? std::string::npos : nl - from), &seen);
    if (seen) return true;
    if (nl == std::string::npos) break;
    from = nl + 1;
  }
  return false;
}

bool SetTextColor(uint16_t /*colour*/) { return g_hStdout != -1; }

void WriteLogFile(const char* text) {
  if (g_hLogFile == -1 || text == nullptr) return;
  std::string masked = MaskTypedSecrets(text);
  ssize_t written = write(g_hLogFile, masked.data(), masked.size());
  (void)written;  // errors writing the log are not reported
}

bool WriteTypedLine(const char* read) {
  if (read == nullptr) return false;
  std::string line(read);
  const bool fed = !line.empty() && line.back() == '\n';
  if (fed) line.pop_back();
  std::vector<std::string> found;
  bool seen = false;
  // A line that no line feed ended (a carriage return did) may go on in
  // the next read.
  std::string masked = MaskLine(line, &gTypedCarry, !fed, &found, &seen);
  for (std::string& secret : found) {
    gTypedSecrets.push_back(std::move(secret));
    if (gTypedSecrets.size() > kSecretsKept) gTypedSecrets.erase(gTypedSecrets.begin());
  }
  if (fed) masked += '\n';
  if (g_hLogFile != -1) {
    ssize_t written = write(g_hLogFile, masked.data(), masked.size());
    (void)written;  // errors writing the log are not reported
  }
  return seen;
}

void LogPrintf(uint16_t colour, const char* format, ...) {
  if (format == nullptr) return;
  if (colour != 0) SetTextColor(colour);
  va_list args;
  va_start(args, format);
  va_list forLog;
  va_copy(forLog, args);
  vprintf(format, args);
  va_end(args);
  if (g_hLogFile != -1) {
    // The log gets the whole text, however long.
    char small[4096];
    int n = vsnprintf(small, sizeof small, format, forLog);
    va_end(forLog);
    if (n >= static_cast<int>(sizeof small)) {
      std::vector<char> big(static_cast<size_t>(n) + 1);
      va_start(args, format);
      vsnprintf(big.data(), big.size(), format, args);
      va_end(args);
      if (colour != 0) SetTextColor(7);
      WriteLogFile(big.data());
      return;
    }
    if (colour != 0) SetTextColor(7);
    if (n >= 0) WriteLogFile(small);
    return;
  }
  va_end(forLog);
  if (colour != 0) SetTextColor(7);
}
