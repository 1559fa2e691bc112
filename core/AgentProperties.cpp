#include "AgentProperties.h"

#include <cctype>
#include <fcntl.h>
#include <unistd.h>
#include <cstring>
#include <utility>
#include <vector>

#include "AgentLog.h"
#include "AgentText.h"
#include "CoreLog.h"
#include "SysRoot.h"

namespace {

const char kPropertiesName[] = "vtlxagent.properties";

// The file read the way a line reader with a buffer of max + 1 bytes reads
// it: each piece ends after a newline or after max characters.
std::vector<std::string> Pieces(const std::string& text, size_t max) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    size_t len = end == std::string::npos ? text.size() - at : end - at + 1;
    if (len > max) len = max;
    out.push_back(text.substr(at, len));
    at += len;
  }
  return out;
}

// Tokens of s between runs of the separator characters (no empty tokens).
std::vector<std::string> Tokens(const std::string& s, const char* separators) {
  std::vector<std::string> out;
  size_t at = s.find_first_not_of(separators);
  while (at != std::string::npos) {
    size_t end = s.find_first_of(separators, at);
    out.push_back(s.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? end : s.find_first_not_of(separators, end);
  }
  return out;
}

// A setting line split as procedures 158 and 159 split it: the first token
// at "=" is the key; the value is what follows that "=", without leading line
// ends, up to the first carriage return or newline.
struct Setting {
  std::string key;
  std::string value;
  bool hasEquals = false;
};

Setting SplitSetting(const std::string& line) {
  Setting s;
  size_t start = line.find_first_not_of('=');
  if (start == std::string::npos) return s;
  size_t eq = line.find('=', start);
  s.key = line.substr(start, eq == std::string::npos ? std::string::npos : eq - start);
  if (eq == std::string::npos) return s;
  s.hasEquals = true;
  size_t v = line.find_first_not_of("\r\n", eq + 1);
  if (v == std::string::npos) return s;
  size_t vend = line.find_first_of("\r\n", v);
  s.value = line.substr(v, vend == std::string::npos ? std::string::npos : vend - v);
  return s;
}

// Matches key against a pattern in which "#" stands for a decimal number.
bool MatchesPattern(const char* key, const char* pattern) {
  while (*pattern != '\0') {
    if (*pattern == '#') {
      if (*key == '-') ++key;
      if (!isdigit(static_cast<unsigned char>(*key))) return false;
      while (isdigit(static_cast<unsigned char>(*key))) ++key;
      ++pattern;
    } else if (*key++ != *pattern++) {
      return false;
    }
  }
  return *key == '\0';
}

// The pieces of the file that begin a line, with whether they do: a piece
// that continues a line longer than the reader's buffer holds no key.
std::vector<std::pair<std::string, bool>> LinePieces(const std::string& text) {
  std::vector<std::pair<std::string, bool>> out;
  bool lineStart = true;
  for (std::string& piece : Pieces(text, 1023)) {
    const bool ends = piece.back() == '\n';
    out.emplace_back(std::move(piece), lineStart);
    lineStart = ends;
  }
  return out;
}

// The key of a line as readers and writers take it: its first token at "="
// and line ends, letter case counting.
bool LineHasKey(const std::string& piece, bool lineStart, const char* key, std::vector<std::string>* tokens) {
  if (!lineStart) return false;
  *tokens = Tokens(piece, "=\n");
  return !tokens->empty() && (*tokens)[0] == key;
}

}  // namespace

void getAgentConfigFilePath() {
  Log(VTLX_INFO, " Agent properties File location %s", CoreGetConfigFileName().c_str());
}

std::string CoreGetConfigFileName() { return vtdm::RootPath(std::string("/etc/") + kPropertiesName); }
std::string CoreGetInstallScriptName() { return vtdm::RootPath("/usr/local/bin/vtlxremote-install-linux.sh"); }
std::string CoreGetVersionScriptName() { return vtdm::RootPath("/usr/local/bin/get-agent-version.sh"); }

std::string CoreGetConfig1FileName() { return std::string(); }

FILE* PrefOpenPreferenceFile(const std::string& name) {
  if (name.empty()) return nullptr;
  const int fd = open(name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  FILE* stream = fd < 0 ? nullptr : fdopen(fd, "r+");
  if (stream == nullptr) {
    if (fd >= 0) close(fd);
    Log(VTLX_ERROR, " %s : %d : PrefOpenPreferenceFile: Failed to open preference file (%s).", __FILE__, __LINE__,
        name.c_str());
  }
  return stream;
}

FILE* PrefOpenPreferenceFileWriteMode(const std::string& name) {
  const int fd = name.empty() ? -1 : open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  FILE* stream = fd < 0 ? nullptr : fdopen(fd, "w");
  if (stream == nullptr) {
    if (fd >= 0) close(fd);
    CoreLogMessage(CORE_MSG_WARNING, "PrefOpenPreferenceFile: Failed to open preference file for writing (%s).",
                   name.c_str());
  }
  return stream;
}

int PrefClosePreferenceFile(FILE* stream) {
  if (stream == nullptr) return 0;
  return fclose(stream) == 0 ? 0 : -1;
}

int PrefSearchProperty(const std::string& text, const char* key) {
  std::vector<std::string> tokens;
  for (const auto& piece : LinePieces(text))
    if (LineHasKey(piece.first, piece.second, key, &tokens)) return 1;
  return 0;
}

bool PrefGetProperty(const std::string& text, const char* key, std::string* value) {
  std::vector<std::string> tokens;
  for (const auto& piece : LinePieces(text)) {
    if (!LineHasKey(piece.first, piece.second, key, &tokens)) continue;
    if (tokens.size() < 2) return false;
    *value = tokens[1];
    return true;
  }
  return false;
}

std::string PrefSetProperty(const std::string& text, const char* key, const char* value) {
  std::string out;
  bool matched = false;
  std::vector<std::string> tokens;
  for (const auto& piece : LinePieces(text)) {
    if (LineHasKey(piece.first, piece.second, key, &tokens)) {
      out += std::string(key) + "=" + value + "\n";
      matched = true;
    } else {
      out += piece.first;
    }
  }
  if (!matched) {
    if (!out.empty() && out.back() != '\n') out += '\n';
    out += std::string(key) + "=" + value + "\n";
  }
  return out;
}

bool PrefReadPreferenceFile(std::string* text) {
  if (!vtdm::ReadFile(CoreGetConfigFileName(), *text)) {
    Log(VTLX_ERROR, " %s : %d : PrefOpenPreferenceFile: Failed to open preference file (%s).", __FILE__,
        __LINE__, CoreGetConfigFileName().c_str());
    return false;
  }
  return true;
}

bool PrefRewritePreferenceFile(const std::string& text) {
  if (!vtdm::WriteFileAtomic(CoreGetConfigFileName(), text, 0600)) {
    Log(VTLX_DEBUG, "Failed to write to preference file!");
    return false;
  }
  return true;
}

int CoreGetFileProperty(const std::string& fileName, const char* key, char* buffer, size_t size) {
  std::string text, value;
  if (fileName.empty() || !vtdm::ReadFile(fileName, text)) return -1;
  if (!PrefGetProperty(text, key, &value)) return -1;
  CopyField(buffer, size, value.c_str());
  return 0;
}

int CoreGetNetAgentPropertyV2(const char* key, char* buffer, size_t size) {
  return CoreGetFileProperty(CoreGetConfigFileName(), key, buffer, size);
}

int CoreGetNetAgentProperty(const char* key, char* buffer, size_t size) {
  return CoreGetNetAgentPropertyV2(key, buffer, size);
}

int CoreSetNetAgentPropertyV2(const char* key, const char* value) {
  std::string text;
  if (!PrefReadPreferenceFile(&text)) return -1;
  return PrefRewritePreferenceFile(PrefSetProperty(text, key, value)) ? 0 : -1;
}

int CoreSetNetAgentProperty(const char* key, const char* value) { return CoreSetNetAgentPropertyV2(key, value); }

void MergeFile() {
  std::string mainText, second;
  if (!vtdm::ReadFile(CoreGetConfigFileName(), mainText)) {
    Log(VTLX_DEBUG, "PrefGetProperty: Failed to open preference file (%s).", kPropertiesName);
    return;
  }
  const std::string secondName = CoreGetConfig1FileName();
  if (secondName.empty() || !vtdm::ReadFile(secondName, second)) return;
  bool merged = false;
  for (const std::string& line : Pieces(second, 511)) {
    if (line[0] == '#' || line[0] == '\n') continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    if (PrefSearchProperty(mainText, key.c_str()) != 0) continue;
    std::string value;
    if (!PrefGetProperty(line, key.c_str(), &value)) continue;
    mainText = PrefSetProperty(mainText, key.c_str(), value.substr(0, 512).c_str());
    merged = true;
  }
  if (merged && !PrefRewritePreferenceFile(mainText)) Log(VTLX_DEBUG, "PrefSetProperty failed in merge file.\n");
}

int CoreGetStringValueFromPropertiesFile(const char* key, char* result, size_t size) {
  std::string text;
  if (!vtdm::ReadFile(CoreGetConfigFileName(), text)) {
    Log(VTLX_ERROR, "CoreGetStringValueFromPropertiesFile:Unable to open agent.properties file, returning...");
    return -1;
  }
  for (const std::string& piece : Pieces(text, 255)) {
    Setting s = SplitSetting(piece);
    if (s.key != key) continue;
    if (!s.value.empty()) CopyField(result, size, s.value.c_str());
    break;
  }
  return 0;
}

bool IsStorableSetting(const char* request) {
  const std::string text = request;
  // A control character (a line break among them) or DEL would end its line
  // or reach whoever reads the file or the log as a terminal command.
  for (const unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return false;
  const size_t key = text.find_first_not_of('=');
  const size_t equals = key == std::string::npos ? key : text.find('=', key);
  return equals == std::string::npos || text.find('=', equals + 1) == std::string::npos;
}

int CoreSetStringIntoPropertiesFile(const char* request) {
  if (!IsStorableSetting(request)) {
    Log(VTLX_ERROR, "CoreSetStringIntoPropertiesFile: a value holding \"=\" or a control character is not stored");
    return -1;
  }
  const Setting wanted = SplitSetting(request);
  // A request without a key must not cost the file its settings.
  if (wanted.key.empty()) return -1;
  std::string text;
  if (!vtdm::ReadFile(CoreGetConfigFileName(), text)) {
    Log(VTLX_ERROR, "CoreGetStringValueFromPropertiesFile:Unable to open agent.properties file, returning...");
    return -1;
  }
  std::string out;
  bool replaced = false;
  for (const std::string& piece : Pieces(text, 255)) {
    if (piece[0] == '#') {
      Log(VTLX_DEBUG, "Skipping line: %s", LogText(piece).c_str());
      continue;
    }
    Setting s = SplitSetting(piece);
    if (!s.hasEquals || s.key.empty() || s.value.empty()) continue;
    if (!replaced && s.key == wanted.key) {
      replaced = true;
      if (wanted.value.empty()) continue;  // the setting is removed
      out += wanted.key + "=" + wanted.value + "\n";
      Log(VTLX_DEBUG, "String being written: %s=%s", LogText(wanted.key).c_str(), LogText(wanted.value).c_str());
      continue;
    }
    out += s.key + "=" + s.value + "\n";
  }
  if (!replaced && !wanted.value.empty()) out += wanted.key + "=" + wanted.value + "\n";
  if (!PrefRewritePreferenceFile(out)) {
    Log(VTLX_ERROR,
        "CoreGetStringValueFromPropertiesFile:Unable to open agent.properties file for writing, returning...");
    return -1;
  }
  return 0;
}

bool IsRemotePropertyKey(const char* key) {
  static const char* const kKeys[] = {
      "host.vtlxagent.polling.interval",
      "host.vtlxagent.log.level",
      "host.vtlxagent.save.logs.file",
      "host.vtlxagent.feature.log.key",
      "node.agent.quiet.mode.enable",
      "host.cna.ethernet.hba.#.port.#.port.alias",
      "host.cna.ethernet.hba.#.serial",
      "host.cna.ethernet.hba.#.Name",
  };
  for (const char* pattern : kKeys) {
    if (MatchesPattern(key, pattern)) return true;
  }
  return false;
}
