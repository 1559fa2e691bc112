// TmUtility: the one runner of the object model's external programs, the
// sysfs mount point and directory listings.
//
// Programs run from an argument vector through the platform's program runner;
// no shell ever reads a command. The "| grep", "| cut" and "| wc -l" stages
// that the object model's command lines add behind a program run here, on the
// program's output, with a pipeline's result: the last stage's status.
#include "TmUtility.h"
#include "TmUtilityLog.h"

#include "ProgramRunner.h"
#include "SysRoot.h"
#include "TextFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

using tmutil::kLogFailure;
using tmutil::kLogProgress;

namespace {

// An empty text is found in every line, as with grep. Otherwise the text is compared at each
// position where it still fits, so a match may begin anywhere in the line.
bool ContainsNoCase(const std::string& line, const std::string& text) {
  if (text.empty()) return true;
  if (line.size() < text.size()) return false;
  for (size_t i = 0; i + text.size() <= line.size(); ++i)
    if (strncasecmp(line.c_str() + i, text.c_str(), text.size()) == 0) return true;
  return false;
}

// Runs one filter over the text; answers the stage's exit status.
int ApplyFilter(const SHELL_FILTER& f, std::string& text) {
  // The stage rewrites text in place, so the next filter reads this one's output. Kept lines go
  // out with a line feed each, which a following line count relies on.
  std::vector<std::string> lines = vtdm::SplitLines(text);
  std::string out;
  switch (f.kind) {
    case SHELL_FILTER::kGrep:
    case SHELL_FILTER::kGrepNoCase: {
      bool any = false;
      for (const std::string& l : lines) {
        bool hit = f.kind == SHELL_FILTER::kGrep ? l.find(f.text.GetString()) != std::string::npos
                                                 : ContainsNoCase(l, f.text.GetString());
        if (hit) {
          out += l + "\n";
          any = true;
        }
      }
      text = out;
      // As with grep, no matching line is a failure. When this is the last stage, the whole
      // command then fails.
      return any ? 0 : 1;
    }
    case SHELL_FILTER::kCut: {
      for (const std::string& l : lines) {
        if (l.find(f.delimiter) == std::string::npos) {  // cut prints such lines whole
          out += l + "\n";
          continue;
        }
        std::vector<std::string> parts;
        size_t s = 0;
        // Adjacent delimiters enclose an empty field and are not merged: "a  b" cut at a blank
        // gives "a", "" and "b", so b is field 3.
        for (;;) {
          size_t d = l.find(f.delimiter, s);
          parts.push_back(l.substr(s, d == std::string::npos ? std::string::npos : d - s));
          if (d == std::string::npos) break;
          s = d + 1;
        }
        std::string sel;
        bool first = true;
        // The walk goes over the line's parts, not the requested list, so fields come out in line
        // order and once each. From "a:b:c", both {1,3} and {3,1} give "a:c". A line with too few
        // fields gives an empty line.
        for (size_t i = 1; i <= parts.size(); ++i) {
          bool wanted = false;
          for (int n : f.fields) wanted = wanted || static_cast<size_t>(n) == i;
          if (!wanted) continue;
          if (!first) sel += f.delimiter;
          sel += parts[i - 1];
          first = false;
        }
        out += sel + "\n";
      }
      text = out;
      return 0;
    }
    case SHELL_FILTER::kCountLines: {
      size_t n = 0;
      // Line feeds are counted, not lines: "a\nb" counts as 1. Empty output gives "0" and still
      // status 0.
      for (char c : text) n += c == '\n' ? 1 : 0;
      text = std::to_string(n) + "\n";
      return 0;
    }
  }
  return 1;
}

// Words of one pipeline stage: blanks separate, quotes group and are removed.
bool SplitWords(const std::string& stage, std::vector<std::string>& words) {
  std::string cur;
  // Tells an empty quoted word from no word at all: '' sets it with cur still empty, and the empty
  // word is kept.
  bool inWord = false;
  for (size_t i = 0; i < stage.size(); ++i) {
    char c = stage[i];
    if (c == '\'' || c == '"') {
      size_t close = stage.find(c, i + 1);
      if (close == std::string::npos) return false;
      // Quoted text joins whatever touches it, so -d' ' becomes the single word "-d " whose
      // delimiter ParseFilter can take. An unclosed quote refuses the line.
      cur += stage.substr(i + 1, close - i - 1);
      i = close;
      inWord = true;
    } else if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(cur);
      cur.clear();
      inWord = false;
    } else {
      // Characters that would need a shell refuse the line. '>' and '&' pass here because
      // TakeRedirections decides on them once the words are whole, as in "2>&1".
      if (strchr(";&<>`$\\(){}", c) != nullptr && !(c == '>' || c == '&')) return false;
      cur += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(cur);
  return true;
}

// Splits a command line at "|" outside quotes.
std::vector<std::string> SplitStages(const std::string& text) {
  std::vector<std::string> stages;
  std::string cur;
  char quote = 0;
  for (char c : text) {
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '|') {
      stages.push_back(cur);
      cur.clear();
      continue;
    }
    // Quote marks stay in the stage text, since SplitWords needs them to group words and to notice
    // an unclosed quote.
    cur += c;
  }
  // The last stage is added even when empty, so "prog |" yields a second stage without words,
  // which ParseFilter refuses.
  stages.push_back(cur);
  return stages;
}

// Takes the standard-error redirections off a stage's words: "2>&1" merges,
// "2> /dev/null" (or "2>/dev/null") discards. Any other redirection is refused.
bool TakeRedirections(std::vector<std::string>& words, bool& merge) {
  std::vector<std::string> kept;
  // Words are taken left to right and the last redirection wins: "2>&1 2>/dev/null" ends with
  // merge false.
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w == "2>&1") {
      merge = true;
    } else if (w == "2>/dev/null") {
      merge = false;
    } else if (w == "2>" && i + 1 < words.size() && words[i + 1] == "/dev/null") {
      merge = false;
      ++i;
    } else if (w.find('>') != std::string::npos || w.find('&') != std::string::npos) {
      return false;
    } else {
      kept.push_back(w);
    }
  }
  words.swap(kept);
  return true;
}

// Reads a cut field list such as "1,3-5" into 1, 3, 4, 5. Open ranges ("3-"), descending ranges
// and fields below 1 are refused.
bool ParseFields(const std::string& list, std::vector<int>& fields) {
  size_t s = 0;
  // The bound includes the list's end so that an empty list or a trailing comma is still read as
  // an empty item and refused, as strtol finds no digits in it.
  while (s <= list.size()) {
    size_t comma = list.find(',', s);
    std::string item = list.substr(s, comma == std::string::npos ? std::string::npos : comma - s);
    char* end = nullptr;
    long a = strtol(item.c_str(), &end, 10);
    long b = a;
    if (end == item.c_str() || a < 1) return false;
    if (*end == '-') {
      const char* rest = end + 1;
      b = strtol(rest, &end, 10);
      if (end == rest || b < a) return false;
    }
    // The limit on the span keeps a huge range from filling memory, as each number of it becomes
    // an entry.
    if (*end != '\0' || b - a > 1024) return false;
    for (long n = a; n <= b; ++n) fields.push_back(static_cast<int>(n));
    if (comma == std::string::npos) break;
    s = comma + 1;
  }
  return !fields.empty();
}

// One filter stage from its words: "grep [-i] TEXT", "cut -dC -fLIST", "wc -l".
bool ParseFilter(const std::vector<std::string>& w, SHELL_FILTER& f) {
  if (w.empty()) return false;
  if (w[0] == "grep") {
    size_t i = 1;
    f.kind = SHELL_FILTER::kGrep;
    if (i < w.size() && w[i] == "-i") {
      f.kind = SHELL_FILTER::kGrepNoCase;
      ++i;
    }
    // Exactly one word must remain as the search text; file names or further options refuse the
    // stage.
    if (i + 1 != w.size()) return false;
    f.text = w[i].c_str();
    return true;
  }
  if (w[0] == "cut") {
    f.kind = SHELL_FILTER::kCut;
    f.delimiter = '\t';
    bool haveFields = false;
    for (size_t i = 1; i < w.size(); ++i) {
      std::string a = w[i];
      if (a.compare(0, 2, "-d") == 0) {
        // The value may be attached ("-d:") or be the next word ("-d :"). A missing value becomes
        // an empty string, which the size check refuses.
        std::string d = a.size() > 2 ? a.substr(2) : (i + 1 < w.size() ? w[++i] : std::string());
        if (d.size() != 1) return false;
        f.delimiter = d[0];
      } else if (a.compare(0, 2, "-f") == 0) {
        std::string l = a.size() > 2 ? a.substr(2) : (i + 1 < w.size() ? w[++i] : std::string());
        if (!ParseFields(l, f.fields)) return false;
        haveFields = true;
      } else {
        return false;
      }
    }
    return haveFields;
  }
  if (w[0] == "wc" && w.size() == 2 && w[1] == "-l") {
    f.kind = SHELL_FILTER::kCountLines;
    return true;
  }
  return false;
}

// The first stage becomes the program with its arguments, each later one must be a known filter.
// On false, cmd may be partly filled and must not be run. Redirections of filter stages are
// accepted but have no effect, as only the first stage's merge is stored.
bool ParseCommandLine(const std::string& text, SHELL_COMMAND& cmd) {
  std::vector<std::string> stages = SplitStages(text);
  for (size_t s = 0; s < stages.size(); ++s) {
    std::vector<std::string> words;
    if (!SplitWords(stages[s], words)) return false;
    bool merge = false;
    if (!TakeRedirections(words, merge)) return false;
    if (s == 0) {
      if (words.empty()) return false;
      cmd.argv = words;
      cmd.mergeStderr = merge;
    } else {
      SHELL_FILTER f{};
      if (!ParseFilter(words, f)) return false;
      cmd.filters.push_back(f);
    }
  }
  return true;
}

std::string Quoted(const std::string& w) {
  // An empty word must be quoted, or it would vanish from the text.
  if (!w.empty() && w.find_first_of(" \t'\"|;&<>`$\\(){}*?#~") == std::string::npos) return w;
  std::string q = "'";
  // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped quote
  // added and the quoting reopened: it's becomes 'it'\''s'.
  for (char c : w) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

// Returning the command itself lets stages be chained; they run in the order of the calls.
SHELL_COMMAND& SHELL_COMMAND::Grep(const char* text, bool noCase) {
  SHELL_FILTER f{};
  f.kind = noCase ? SHELL_FILTER::kGrepNoCase : SHELL_FILTER::kGrep;
  f.text = text;
  filters.push_back(f);
  return *this;
}

SHELL_COMMAND& SHELL_COMMAND::Cut(char delimiter, std::vector<int> fields) {
  SHELL_FILTER f{};
  f.kind = SHELL_FILTER::kCut;
  f.delimiter = delimiter;
  f.fields = std::move(fields);
  filters.push_back(f);
  return *this;
}

SHELL_COMMAND& SHELL_COMMAND::CountLines() {
  SHELL_FILTER f{};
  f.kind = SHELL_FILTER::kCountLines;
  filters.push_back(f);
  return *this;
}

// Builds the command line as a reader would type it. ExecShellCmd uses it for the log only; the
// program runs from argv and filters.
TslyString SHELL_COMMAND::Text() const {
  std::string t;
  for (const std::string& w : argv) t += (t.empty() ? "" : " ") + Quoted(w);
  if (mergeStderr) t += " 2>&1";
  for (const SHELL_FILTER& f : filters) {
    switch (f.kind) {
      case SHELL_FILTER::kGrep: t += " | grep " + Quoted(f.text.GetString()); break;
      case SHELL_FILTER::kGrepNoCase: t += " | grep -i " + Quoted(f.text.GetString()); break;
      case SHELL_FILTER::kCut: {
        // For a blank and fields {4,5} this adds " | cut -d' ' -f4,5".
        t += " | cut -d" + Quoted(std::string(1, f.delimiter)) + " -f";
        for (size_t i = 0; i < f.fields.size(); ++i) t += (i ? "," : "") + std::to_string(f.fields[i]);
        break;
      }
      case SHELL_FILTER::kCountLines: t += " | wc -l"; break;
    }
  }
  return TslyString(t);
}

namespace {

// When set, this function runs every command in place of both platform runners, whatever
// answerKept says.
TmRunProgramFn gRunProgram = nullptr;

}  // namespace

// The previous function is returned so that a caller can put it back; null selects the platform's
// runners again.
TmRunProgramFn SetTmUtilityRunProgram(TmRunProgramFn run) {
  TmRunProgramFn previous = gRunProgram;
  gRunProgram = run;
  return previous;
}

namespace {

bool RunShellCommand(SHELL_COMMAND const& cmd, const char* logText, char* pBuf, U32 bufLen, bool shouldRead) {
  TMUTIL_LOG.Print(kLogProgress, "ExecShellCmd(%s)\n", logText);
  if (pBuf == nullptr) {
    TMUTIL_LOG.Print(kLogFailure, "ExecShellCmd: output buffer is NULL.\n");
    return false;
  }
  // Only the output and its terminator are written: a caller's buffer is a
  // bound on the output, and may be far larger than it.
  if (bufLen != 0) pBuf[0] = '\0';
  // The buffer is already terminated at this point, so a failure from here on leaves at least an
  // empty string, not old contents.
  if (cmd.argv.empty()) {
    TMUTIL_LOG.Print(kLogFailure, "ExecShellCmd: popen() pipe_fp failed.\n");
    return false;
  }
  vtdm::RunResult run;
  vtdm::RunOptions options;
  options.mergeStderr = cmd.mergeStderr;
  options.readsOnly = cmd.readsOnly;
  options.untilChange = cmd.untilChange;
  if (gRunProgram != nullptr)
    gRunProgram(cmd.argv, run, options);
  else if (cmd.answerKept)
    vtdm::RunProgramOnce(cmd.argv, run, options);
  else
    vtdm::RunProgram(cmd.argv, run, options);
  // A pipeline answers its last stage's status; a program that did not start
  // answers like a shell that could not find it.
  int status = run.started ? run.exitStatus : 127;
  std::string out = run.started ? run.out : std::string();
  // Each filter overwrites the status before it: a program that exits with 2 still succeeds if a
  // later grep finds its text. The filters also run over the empty output of a program that did
  // not start, so 127 survives only without filters.
  for (const SHELL_FILTER& f : cmd.filters) status = ApplyFilter(f, out);

  // Only what is read can fail to be read: without reading the output is
  // left to the pipe.
  bool readErr = false;
  // A zero length must not get past this check, because bufLen - 1 would wrap to a huge bound.
  if (shouldRead && bufLen != 0) {
    // With 512 bytes, at most 511 are copied. Longer output is cut off, and that alone is not a
    // failure.
    size_t n = out.size() < bufLen - 1 ? out.size() : bufLen - 1;  // the last byte terminates
    memcpy(pBuf, out.data(), n);
    pBuf[n] = '\0';
    readErr = run.started && run.readFailed;
    if (readErr)
      TMUTIL_LOG.Print(kLogFailure, "ExecShellCmd: fread() error\n");
    else if (out.size() < bufLen)  // the whole output fit: the reading met its end
      TMUTIL_LOG.Print(kLogProgress, "ExecShellCmd: bytesRead = %d from fread(),remainBufLen = %u\n",
                       static_cast<int>(n), static_cast<unsigned>(bufLen - n));
  }
  if (readErr || status != 0) {
    TMUTIL_LOG.Print(kLogFailure, "ExecShellCmd: read_err: %d, ret: %d", readErr ? 1 : 0, status);
    return false;
  }
  return true;
}

}  // namespace

bool TmUtility::ExecShellCmd(SHELL_COMMAND const& cmd, char* pBuf, U32 bufLen, bool shouldRead) {
  // The temporary text lives until the call has returned, so the pointer into it stays valid
  // throughout.
  return RunShellCommand(cmd, cmd.Text().GetString(), pBuf, bufLen, shouldRead);
}

// The caller's string is rewritten into the form that is logged, while the copy taken first is
// what gets parsed. Parsing the rewritten form would change the meaning: "prog 2>&1 | grep x"
// becomes "prog 2>&1 2> /dev/null | grep x", where the later redirection would undo the merge.
bool TmUtility::ExecShellCmd(TslyString& shellCmdStr, char* pBuf, U32 bufLen, bool shouldRead) {
  std::string original = shellCmdStr.GetString();
  // Standard error of every stage but the last is discarded, and of a lone
  // program unless the line itself redirects it.
  if (shellCmdStr.Find('|') == -1) {
    if (shellCmdStr.Find("2>") == -1) shellCmdStr.Append(" 2> /dev/null");
  } else {
    shellCmdStr.Replace("|", "2> /dev/null |");
  }
  SHELL_COMMAND cmd;
  if (!ParseCommandLine(original, cmd)) {
    TMUTIL_LOG.Print(kLogProgress, "ExecShellCmd(%s)\n", shellCmdStr.GetString());
    TMUTIL_LOG.Print(kLogFailure, "ExecShellCmd: the command line cannot run without a shell: %s\n",
                     original.c_str());
    if (pBuf != nullptr) memset(pBuf, 0, bufLen);
    return false;
  }
  return RunShellCommand(cmd, shellCmdStr.GetString(), pBuf, bufLen, shouldRead);
}

// Answers the first sysfs mount point in the mount table. If the table cannot be opened, "/sys" is
// taken when its class directory exists. The answer lacks the RootPath mapping, which is applied
// when a file is opened. On false the argument is unchanged.
bool TmUtility::Find_Sysfs_RootDir(TslyString& sysfsRootDir) {
  FILE* f = fopen(vtdm::RootPath("/proc/mounts").c_str(), "re");
  if (f == nullptr) {
    DIR* d = opendir(vtdm::RootPath("/sys/class").c_str());
    if (d == nullptr) return false;
    closedir(d);
    sysfsRootDir = "/sys";
    return true;
  }
  char line[510];
  bool found = false;
  while (fgets(line, sizeof line, f) != nullptr) {
    char dev[33], mnt[257], type[33];
    // The widths are one less than the arrays, leaving room for the terminator. A line with fewer
    // than three words ends the search.
    if (sscanf(line, "%32s %256s %32s", dev, mnt, type) != 3) break;
    if (strcasecmp(type, "sysfs") == 0) {
      sysfsRootDir = mnt;
      found = true;
      break;
    }
  }
  fclose(f);
  return found;
}

namespace {

// The walk shared by both forms of EnumerateDirectories.
int EnumerateEntries(const char* pPath, const char* pPattern, U16 dirType, std::list<TslyString>& dirList) {
  DIR* d = opendir(vtdm::RootPath(pPath).c_str());
  // The list is cleared only after the directory opened, so this failure leaves the caller's list
  // as it was.
  if (d == nullptr) return errno;
  dirList.clear();
  size_t patLen = pPattern != nullptr ? strlen(pPattern) : 0;
  int rc = 0;
  for (;;) {
    // readdir returns null both at the end and on an error; only an errno cleared beforehand tells
    // them apart, giving 0 at the end.
    errno = 0;
    struct dirent* e = readdir(d);
    if (e == nullptr) {
      rc = errno;
      break;
    }
    if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
    const std::string path = vtdm::JoinPath(pPath, e->d_name);
    struct stat st;
    if (stat(vtdm::RootPath(path).c_str(), &st) != 0) {
      // A failed stat ends the walk with -1. Without a pattern the list is emptied; with one, the
      // entries found so far remain.
      if (pPattern == nullptr) dirList.clear();
      rc = -1;
      break;
    }
    // dirType may be the file-type bits of st_mode (0x4000 for a directory) or a d_type value. As
    // stat follows links, a link to a directory matches 0x4000 too.
    bool typeMatch = (st.st_mode & 0xF000) == dirType || e->d_type == dirType;
    if (!typeMatch) continue;
    // The pattern is a prefix compared without regard to case, not a wildcard; an empty one
    // accepts every name.
    if (pPattern != nullptr && strncasecmp(e->d_name, pPattern, patLen) != 0) continue;
    dirList.push_back(e->d_name);
  }
  closedir(d);
  return rc;
}

}  // namespace

int TmUtility::EnumerateDirectories(const char* pPath, U16 dirType, std::list<TslyString>& dirList) {
  if (pPath == nullptr) return -1;
  return EnumerateEntries(pPath, nullptr, dirType, dirList);
}

int TmUtility::EnumerateDirectories(const char* pPath, const char* pPattern, U16 dirType,
                                    std::list<TslyString>& dirList) {
  // A null pattern is refused here, because the shared walk takes null to mean the form without a
  // pattern.
  if (pPath == nullptr || pPattern == nullptr) return -1;
  return EnumerateEntries(pPath, pPattern, dirType, dirList);
}
