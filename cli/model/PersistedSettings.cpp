// The settings folder and its files, the settings file and the suite's
// configuration flags.
#include "PersistedSettings.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlwriter.h>
#include <openssl/crypto.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "CliConsole.h"
#include "CliCrypto.h"
#include "CliDebugLog.h"
#include "CliIds.h"
#include "DataObject.h"
#include "Host.h"
#include "NamedFile.h"
#include "SysRoot.h"
#include "Utility.h"

const char kPersistHostsFileName[] = "PelorPersist.dat";
const char kPersistSettingsFileName[] = "PelorSettings.xml";

const HostSettingsNames kHostSettingsNames = {
    "HostSettings",
    {"Host", "Port", "Scheme", "AuthMethod", "CAPath", "UserName", "Password", "ConnType"}};
const HostSettingsNames kTMSettingsNames = {
    "TMSettings",
    {"TMTarget", "TMPort", "TMScheme", "TMAuthMethod", "TMCAPath", "TMUserName", "TMPassword",
     "TMConnType"}};

namespace {

const int kParseOptions = XML_PARSE_NOBLANKS | XML_PARSE_NOWARNING | XML_PARSE_NOERROR | XML_PARSE_NOCDATA;
const char kSuiteConfigPath[] = "/opt/Veltrin_Corporation/Pelor/config.xml";
const long long kMaxInputFileSize = 2000000;

const xmlChar* PersistedSettingsX(const char* text) { return reinterpret_cast<const xmlChar*>(text); }
const char* C(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

// The home folder of the real user id in the user database (the root's
// etc/passwd under a simulated root); empty when the user has no entry. An
// entry whose strings need more than 260 bytes ends the walk.
std::string UserHome() {
  const uid_t uid = getuid();
  std::string home;
  char buf[260];
  struct passwd entry;
  struct passwd* found = nullptr;
  if (vtdm::SysRootIsHost()) {
    setpwent();
    while (getpwent_r(&entry, buf, sizeof buf, &found) == 0 && found) {
      if (found->pw_uid == uid) {
        home = found->pw_dir ? found->pw_dir : "";
        break;
      }
    }
    endpwent();
    return home;
  }
  FILE* db = vtdm::FOpenNoFollow(vtdm::RootPath("/etc/passwd"), "r");
  if (!db) return home;
  while (fgetpwent_r(db, &entry, buf, sizeof buf, &found) == 0 && found) {
    if (found->pw_uid == uid) {
      home = found->pw_dir ? found->pw_dir : "";
      break;
    }
  }
  fclose(db);
  return home;
}

// The settings folder with its closing "/", made (mode 0700) when missing.
// Empty when the name is taken by something that is not this user's own
// folder: the files holding passwords are never written where another user
// could reach them.
std::string SettingsFolder() {
  std::string home = UserHome();
  if (home.empty()) home = "/tmp";
  // Examined without the closing "/", so that a link in its place is seen.
  const std::string name = vtdm::RootPath(home + "/Pelor");
  struct stat st;
  if (lstat(name.c_str(), &st) != 0) {
    mkdir(name.c_str(), 0700);
    if (lstat(name.c_str(), &st) != 0) return name + "/";  // writes there fail and say so
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != getuid()) return std::string();
  if ((st.st_mode & 077) != 0) chmod(name.c_str(), 0700);
  return name + "/";
}

struct PersistedSettingsDocFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
typedef std::unique_ptr<xmlDoc, PersistedSettingsDocFree> DocPtr;

// The element's text; empty when it has none.
std::string TextOf(xmlNode* node) {
  xmlChar* t = xmlNodeGetContent(node);
  std::string text = t ? C(t) : "";
  xmlFree(t);
  return text;
}

void CopyLimited(std::string& field, const std::string& text, size_t limit) {
  field = text.substr(0, limit);
}

}  // namespace

// ---- Paths and files ----

void Utility::GetPersistFilePath(Text& path, const char* fileName, bool fallback) const {
  std::string folder = SettingsFolder();
  if (folder.empty()) {
    path.Empty();
    return;
  }
  path = (folder + fileName).c_str();
  if (!fallback || FileExists(path)) return;
  char exe[261];
  char link[64];
  snprintf(link, sizeof link, "/proc/%d/exe", static_cast<int>(getpid()));
  ssize_t n = readlink(vtdm::RootPath(link).c_str(), exe, 260);
  if (n <= 0) return;
  std::string dir(exe, static_cast<size_t>(n));
  size_t slash = dir.rfind('/');
  if (slash == std::string::npos) return;
  path = (dir.substr(0, slash + 1) + fileName).c_str();
}

long long Utility::GetFileSize(const char* path) const {
  struct stat st;
  if (!path || stat(path, &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

bool Utility::FileExists(const char* path) const {
  struct stat st;
  return path && stat(path, &st) == 0;
}

uint32_t read_from_file(const char* path, char* buffer, size_t size) {
  FILE* f = vtdm::FOpenNoFollow(path, "r");
  if (!f) return 140;
  size_t got = fread(buffer, 1, size, f);
  (void)got;  // a shorter file is not an error
  fclose(f);
  return 0;
}

uint32_t write_To_File(const char* path, const char* buffer, size_t length) {
  if (!vtdm::WriteFileAtomic(path, std::string(buffer, length), 0600)) {
    TslyDebugPelorCli::Print(4, "Failed to write inwrite_To_File.\n");
    return 140;
  }
  return 0;
}

uint32_t Utility::ReadInputFile(Text& text, const char* path) const {
  if (!FileExists(path)) {
    LogPrintf(kColourError, "Input file does not exists.\n");
    return 1007;
  }
  std::string data;
  switch (const vtdm::NamedFileRefusal why = vtdm::ReadNamedFile(path, data, static_cast<size_t>(kMaxInputFileSize))) {
    case vtdm::NamedFileRefusal::kNone:
      text = data.c_str();  // up to the first zero byte
      return 0;
    case vtdm::NamedFileRefusal::kTooLarge:
      return 1059;
    case vtdm::NamedFileRefusal::kReadFailed:
      return 1060;
    case vtdm::NamedFileRefusal::kCannotOpen:
      LogPrintf(kColourError, "Cannot open file (%s).\n", path);
      return 1011;
    default:
      // A FIFO, a device or another user's link: named, and never read.
      LogPrintf(kColourError, "%s\n", vtdm::NamedFileRefusalText(path, why).c_str());
      return 1011;
  }
}

// ---- XML documents of the settings folder ----

bool PersistVersionMatches(xmlNode* root) {
  xmlAttr* first = root ? root->properties : nullptr;
  if (!first || xmlStrcmp(first->name, PersistedSettingsX("Version")) != 0) return false;
  xmlChar* value = xmlNodeListGetString(root->doc, first->children, 1);
  bool ok = value && xmlStrcmp(value, PersistedSettingsX("1.0")) == 0;
  xmlFree(value);
  return ok;
}

uint32_t ReadPersistedHostsText(const char* path, std::string& text, bool* sealed) {
  text.clear();
  if (sealed) *sealed = false;
  if (!path || !*path) return kModelNoAnswer;
  long long size = gUtil.GetFileSize(path);
  if (size < 0) return 140;
  if (size > kPersistMaxFileSize) return 135;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[size + 1]());
  if (!buffer) return 100;
  if (read_from_file(path, buffer.get(), static_cast<size_t>(size)) != 0) return 140;
  std::unique_ptr<AES256CBC> aes;
  try {
    aes.reset(new AES256CBC());
  } catch (...) {
    OPENSSL_cleanse(buffer.get(), static_cast<size_t>(size));
    return 139;
  }
  uint32_t status = 0;
  if (AES256CBC::IsSealed(buffer.get(), static_cast<size_t>(size))) {
    if (aes->Open(buffer.get(), static_cast<size_t>(size), text) != 0) status = 139;
    if (sealed) *sealed = status == 0;
  } else {
    // The first form: CBC under a fixed IV, no integrity check.
    int length = static_cast<int>(size);
    int rc = 0;
    char* plain = aes->Decrypt(buffer.get(), &length, &rc);
    if (plain) {
      text = plain;
    } else {
      status = 139;
    }
  }
  OPENSSL_cleanse(buffer.get(), static_cast<size_t>(size));
  return status;
}

uint32_t LoadPersistDocument(const char* path, bool encrypted, xmlDoc** doc) {
  *doc = nullptr;
  if (!path || !*path) return kModelNoAnswer;
  if (encrypted) {
    std::string text;
    uint32_t status = ReadPersistedHostsText(path, text, nullptr);
    if (status != 0) return status;
    *doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, kParseOptions);
    if (!text.empty()) OPENSSL_cleanse(&text[0], text.size());
    return *doc ? 0 : 30;
  }
  long long size = gUtil.GetFileSize(path);
  if (size < 0) return 140;
  if (size > kPersistMaxFileSize) return 135;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[size + 1]());
  if (!buffer) return 100;
  if (read_from_file(path, buffer.get(), static_cast<size_t>(size)) != 0) return 140;
  *doc = xmlReadMemory(buffer.get(), static_cast<int>(size), nullptr, nullptr, kParseOptions);
  return *doc ? 0 : 30;
}

uint32_t WriteHostSettingsFields(const HostSettingsFields& f, const HostSettingsNames& names,
                                 xmlTextWriter* w) {
  char port[260], connType[260];
  snprintf(port, sizeof port, "%d", static_cast<int>(f.Port));
  snprintf(connType, sizeof connType, "%d", static_cast<int>(f.ConnType));
  const char* values[8] = {f.Host.c_str(),   port,
                           f.Scheme.c_str(), f.AuthMethod.c_str(),
                           f.CAPath.c_str(), f.UserName.c_str(),
                           f.Password.c_str(), connType};
  if (xmlTextWriterStartElement(w, PersistedSettingsX(names.Entry)) < 0) return 125;
  for (int i = 0; i < 8; ++i) {
    if (xmlTextWriterWriteElement(w, PersistedSettingsX(names.Field[i]), PersistedSettingsX(values[i])) < 0) return 125;
  }
  if (xmlTextWriterEndElement(w) < 0) return 125;
  return 0;
}

uint32_t ParseHostSettingsFields(xmlNode* element, HostSettingsFields& f) {
  f = HostSettingsFields();
  static const struct {
    const char* name;
    std::string HostSettingsFields::*field;
    size_t limit;
  } kTexts[] = {
      {"Host", &HostSettingsFields::Host, 49},
      {"Scheme", &HostSettingsFields::Scheme, 19},
      {"UserName", &HostSettingsFields::UserName, 127},
      {"Password", &HostSettingsFields::Password, 127},
      {"AuthMethod", &HostSettingsFields::AuthMethod, 19},
      {"CAPath", &HostSettingsFields::CAPath, 4095},
  };
  for (xmlNode* n = element ? element->children : nullptr; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    std::string text = TextOf(n);
    if (text.empty()) continue;
    const char* name = C(n->name);
    if (strcmp(name, "Port") == 0) {
      f.Port = static_cast<uint32_t>(atol(text.c_str()));
    } else if (strcmp(name, "ConnType") == 0) {
      f.ConnType = static_cast<uint32_t>(atol(text.c_str()));
    } else {
      for (const auto& t : kTexts) {
        if (strcmp(name, t.name) == 0) CopyLimited(f.*(t.field), text, t.limit);
      }
    }
  }
  if (f.Host.empty()) return 19;
  if (f.Scheme.empty()) f.Scheme = "http";
  if (f.AuthMethod.empty()) f.AuthMethod = "basic";
  return 0;
}

// ---- The settings file ----

uint32_t Utility::SavePersistedSettings() const {
  Text path;
  GetPersistFilePath(path, kPersistSettingsFileName, false);
  if (path.IsEmpty()) return kModelNoAnswer;
  // Without a file the settings are their defaults: a run that left them so
  // changed nothing and writes nothing.
  if (!mbEnableDCBXConfig && !FileExists(path.GetString())) return 0;
  xmlBuffer* buf = xmlBufferCreate();
  xmlTextWriter* w = buf ? xmlNewTextWriterMemory(buf, 0) : nullptr;
  if (!w || xmlTextWriterSetIndent(w, 1) < 0 ||
      xmlTextWriterStartDocument(w, nullptr, "UTF-8", nullptr) < 0) {
    if (w) xmlFreeTextWriter(w);
    if (buf) xmlBufferFree(buf);
    return 124;
  }
  uint32_t status = 0;
  if (xmlTextWriterStartElement(w, PersistedSettingsX("Pelor_Settings")) < 0 ||
      xmlTextWriterWriteAttribute(w, PersistedSettingsX("Version"), PersistedSettingsX("1.0")) < 0 ||
      xmlTextWriterStartElement(w, PersistedSettingsX("Pelor_OPTIONS")) < 0 ||
      xmlTextWriterStartElement(w, PersistedSettingsX("DCBX_CONFIG")) < 0 ||
      xmlTextWriterWriteAttribute(w, PersistedSettingsX("ENABLED"), PersistedSettingsX(mbEnableDCBXConfig ? "YES" : "NO")) < 0 ||
      xmlTextWriterEndElement(w) < 0 || xmlTextWriterEndElement(w) < 0 ||
      xmlTextWriterEndElement(w) < 0 || xmlTextWriterEndDocument(w) < 0) {
    status = 125;
  }
  xmlFreeTextWriter(w);
  if (status == 0) {
    std::string text(C(xmlBufferContent(buf)), static_cast<size_t>(xmlBufferLength(buf)));
    // An unchanged file is not written again (no new file, no flush to disk).
    std::string stored;
    if (!vtdm::ReadRegularFile(path.GetString(), stored) || stored != text) {
      write_To_File(path, text.data(), text.size());
    }
  }
  xmlBufferFree(buf);
  return status;
}

uint32_t Utility::LoadPersistedSettingsDoc(xmlDoc** doc) const {
  Text path;
  GetPersistFilePath(path, kPersistSettingsFileName, true);
  return LoadPersistDocument(path, false, doc);
}

uint32_t Utility::ReadPersistedSettings() const {
  xmlDoc* raw = nullptr;
  uint32_t status = LoadPersistedSettingsDoc(&raw);
  if (status != 0) return status;
  DocPtr doc(raw);
  xmlNode* root = xmlDocGetRootElement(raw);
  if (!root) {
    TslyDebugPelorCli::Print(1, "Utility::ReadPersistedSettings: XML Element is NULL");
    return kModelNoAnswer;
  }
  if (xmlStrcmp(root->name, PersistedSettingsX("Pelor_Settings")) != 0) {
    TslyDebugPelorCli::Print(
        1, "Utility::ReadPersistedSettings: The file is not a correct Pelor Settings formatted file");
    return kModelNoAnswer;
  }
  if (!PersistVersionMatches(root)) {
    TslyDebugPelorCli::Print(1, "Utility::ReadPersistedSettings: The file contains different version");
    return kModelNoAnswer;
  }
  for (xmlNode* opts = root->children; opts; opts = opts->next) {
    if (opts->type != XML_ELEMENT_NODE || xmlStrcmp(opts->name, PersistedSettingsX("Pelor_OPTIONS")) != 0) continue;
    for (xmlNode* n = opts->children; n; n = n->next) {
      if (n->type != XML_ELEMENT_NODE || xmlStrcmp(n->name, PersistedSettingsX("DCBX_CONFIG")) != 0) continue;
      xmlAttr* first = n->properties;
      if (!first || xmlStrcmp(first->name, PersistedSettingsX("ENABLED")) != 0) continue;
      mbEnableDCBXConfig = false;
      xmlChar* value = xmlNodeListGetString(raw, first->children, 1);
      if (value && xmlStrcmp(value, PersistedSettingsX("YES")) == 0) mbEnableDCBXConfig = true;
      xmlFree(value);
    }
  }
  return 0;
}

// ---- The suite's configuration flags ----

bool Utility::ReadSuiteConfigFlag(const char* key) const {
  std::string path = vtdm::RootPath(kSuiteConfigPath);
  long long size = GetFileSize(path.c_str());
  if (size < 0 || !key) return false;
  std::string data;
  if (!vtdm::ReadRegularFile(path, data)) return false;
  DocPtr doc(xmlReadMemory(data.data(), static_cast<int>(data.size()), nullptr, nullptr, kParseOptions));
  if (!doc) return false;
  xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!root || strcasecmp(C(root->name), "TSLY_Config") != 0) return false;
  for (xmlNode* n = root->children; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE || !n->children) continue;
    if (strcasecmp(C(n->name), key) != 0) continue;
    return strcasecmp(TextOf(n).c_str(), "1") == 0;
  }
  return false;
}

bool Utility::IsAsfEnabled() const { return ReadSuiteConfigFlag("AsfEnabled"); }
bool Utility::IsSeraMgmtEnabled() const { return ReadSuiteConfigFlag("SeraMgmt"); }

bool Utility::IsFOFBStatEnabled(Host* host) const {
  if (host == nullptr) return false;
  OSVersionInfo system;
  memset(&system, 0, sizeof system);
  if (host->GetSystemInfo(system) != 0 || system.OSType != 0) return false;
  const Text option = ReadRegistryValue("EnableFOFBStat");
  if (option.IsEmpty()) return false;
  const bool on = strcasecmp(option.GetString(), "1") == 0;
  // Teaming drivers before 6.1.11 keep no fail-over counters on the older
  // Windows releases.
  unsigned major = 0, minor = 0, build = 0;
  const Text version = host->GetTeamDriverVersion();
  if (!IsVistaOrLater(system) && sscanf(version.GetString() == nullptr ? "" : version.GetString(), "%u.%u.%u",
                                        &major, &minor, &build) == 3) {
    if (major <= 5 || (major == 6 && minor == 0) || (major == 6 && minor == 1 && build <= 10)) return false;
  }
  return on;
}
