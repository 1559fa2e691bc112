// The remembered hosts: "PelorPersist.dat" written at exit and read back at
// start-up. Entries of hosts not loaded in a run limited to one host survive.
#include "PersistedHosts.h"

#include <libxml/tree.h>
#include <libxml/xmlwriter.h>
#include <openssl/crypto.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CliConsole.h"
#include "CliCrypto.h"
#include "CliDebugLog.h"
#include "CmdSettingsObj.h"
#include "DataContainer.h"
#include "Host.h"
#include "HostApi.h"
#include "PersistedSettings.h"
#include "Utility.h"

namespace {

const uint32_t kUserBreak = 0x10;
// Remembered hosts whose agents are reached at the same time.
const uint32_t kRememberedHostsAtOnce = 16;

ConnectHostWithProgressFn g_connect = nullptr;

const xmlChar* PersistedHostsX(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

bool FieldsOf(CmdSettingsObj* p, HostSettingsFields& f) {
  const char* texts[] = {p->GetHostName(), p->GetScheme(), p->GetAuthMethod(), p->GetCAPath(),
                         p->GetUserName(), p->GetPassword()};
  for (const char* t : texts) {
    if (!t) return false;  // an absent text is a failed write
  }
  f.Host = p->GetHostName();
  f.Port = p->GetPort();
  f.Scheme = p->GetScheme();
  f.AuthMethod = p->GetAuthMethod();
  f.CAPath = p->GetCAPath();
  f.UserName = p->GetUserName();
  f.Password = p->GetPassword();
  f.ConnType = p->GetConnType();
  return true;
}

void Forget(HostSettingsFields& f) {
  if (!f.Password.empty()) OPENSSL_cleanse(&f.Password[0], f.Password.size());
}

uint32_t WriteProfile(CmdSettingsObj* profile, const HostSettingsNames& names, xmlTextWriter* w) {
  HostSettingsFields f;
  if (!profile || !FieldsOf(profile, f)) return 125;
  uint32_t rc = WriteHostSettingsFields(f, names, w);
  Forget(f);
  return rc;
}

bool IsElement(xmlNode* n, const char* name) {
  return n && n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, PersistedHostsX(name)) == 0;
}

// True when one of the hosts answers to the name (reported or profile name).
bool IsLoaded(const std::vector<DataObject*>& hosts, const char* name) {
  for (DataObject* o : hosts) {
    Host* h = static_cast<Host*>(o);
    if (h && h->IsNamed(TslyString(name))) return true;
  }
  return false;
}

struct PersistedHostsDocFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

// The file in the settings folder (the one exit writes); empty when there is
// no settings folder.
std::string SettingsFilePath() {
  Utility::Text path;
  gUtil.GetPersistFilePath(path, kPersistHostsFileName, false);
  return path.IsEmpty() ? std::string() : std::string(path.GetString());
}

// Statuses of a file that is there but cannot be read as remembered hosts.
bool IsDamaged(uint32_t status) { return status == 135 || status == 139 || status == kModelNoAnswer; }

// A remembered-hosts file that cannot be read is not left for the next exit
// to replace: it is renamed beside itself (never over an earlier one) and the
// user is told where it went. Only the settings folder's own file is moved.
void KeepDamagedAside(const std::string& path) {
  if (path.empty() || path != SettingsFilePath()) return;
  for (int i = 0; i < 100; ++i) {
    std::string aside = path + ".damaged";
    if (i > 0) aside += "." + std::to_string(i);
    if (link(path.c_str(), aside.c_str()) != 0) {
      if (errno == EEXIST) continue;
      break;
    }
    unlink(path.c_str());
    LogPrintf(kColourError, "The remembered hosts file %s cannot be read; it is kept as %s.\r\n",
              path.c_str(), aside.c_str());
    return;
  }
  LogPrintf(kColourError, "The remembered hosts file %s cannot be read; it is left as it is.\r\n",
            path.c_str());
}

// LoadPersistedHostsDoc with the damaged file kept aside. The document comes
// back only when its root and version are right.
uint32_t LoadHostsDocument(xmlDoc** doc) {
  *doc = nullptr;
  if (!DataContainer::GetInstance()) return kModelNoAnswer;
  Utility::Text path;
  gUtil.GetPersistFilePath(path, kPersistHostsFileName, true);
  const std::string read = path.IsEmpty() ? std::string() : std::string(path.GetString());
  xmlDoc* raw = nullptr;
  uint32_t status = LoadPersistDocument(path, true, &raw);
  bool damaged = IsDamaged(status);
  if (status == 0) {
    // Another root is passed over (status 0), another version is 30; either
    // way no host can be read from the file.
    xmlNode* root = xmlDocGetRootElement(raw);
    if (!IsElement(root, "PersistedHost")) {
      damaged = true;
    } else if (!PersistVersionMatches(root)) {
      TslyDebugPelorCli::Print(1, "Dunmar::ReadPersitHost: The file contains different version");
      damaged = true;
      status = kModelNoAnswer;
    }
    if (damaged) {
      xmlFreeDoc(raw);
      raw = nullptr;
    }
  }
  if (damaged) KeepDamagedAside(read);
  *doc = raw;
  return status;
}

}  // namespace

void SetConnectHostWithProgress(ConnectHostWithProgressFn connect) { g_connect = connect; }

uint32_t WriteHostSettings(CmdSettingsObj* profile, xmlTextWriter* writer) {
  return WriteProfile(profile, kHostSettingsNames, writer);
}

uint32_t WriteTMSettings(CmdSettingsObj* profile, xmlTextWriter* writer) {
  return WriteProfile(profile, kTMSettingsNames, writer);
}

uint32_t ParseHostSettings(xmlNode* element, CmdSettingsObj*& profile) {
  profile = nullptr;
  HostSettingsFields f;
  uint32_t rc = ParseHostSettingsFields(element, f);
  if (rc == 0) {
    profile = new CmdSettingsObj(f.Host.c_str(), f.Port, f.Scheme.c_str(), f.UserName.c_str(),
                                 f.Password.c_str(), f.ConnType, true, f.AuthMethod.c_str(),
                                 f.CAPath.c_str());
  }
  Forget(f);
  return rc;
}

uint32_t LoadPersistedHostsDoc(xmlDoc** doc) {
  *doc = nullptr;
  if (!DataContainer::GetInstance()) return kModelNoAnswer;
  Utility::Text path;
  gUtil.GetPersistFilePath(path, kPersistHostsFileName, true);
  return LoadPersistDocument(path, true, doc);
}

uint32_t MergePersistedHosts(const std::vector<DataObject*>& hosts, const TslyStringT<char>& filter,
                             xmlTextWriter* writer) {
  xmlDoc* raw = nullptr;
  uint32_t rc = LoadHostsDocument(&raw);
  if (rc != 0 || !raw) return rc;
  std::unique_ptr<xmlDoc, PersistedHostsDocFree> doc(raw);
  xmlNode* root = xmlDocGetRootElement(raw);
  for (xmlNode* n = root->children; n; n = n->next) {
    if (!IsElement(n, "HostSettings")) continue;
    CmdSettingsObj* parsed = nullptr;
    if (ParseHostSettings(n, parsed) != 0) continue;
    std::unique_ptr<CmdSettingsObj> profile(parsed);
    const char* name = profile->GetHostName();
    if (IsLoaded(hosts, name) || filter.CompareNoCase(name) == 0) continue;
    rc = WriteHostSettings(profile.get(), writer);
    if (rc != 0) return rc;
  }
  return 0;
}

uint32_t SavePersitHost(const TslyStringT<char>& filter) {
  Utility::Text path;
  gUtil.GetPersistFilePath(path, kPersistHostsFileName, false);
  DataContainer* container = DataContainer::GetInstance();
  if (!container) return kModelNoAnswer;
  std::vector<DataObject*> hosts = container->GetHosts();
  if (path.IsEmpty()) return kModelNoAnswer;

  xmlBuffer* buf = xmlBufferCreate();
  xmlTextWriter* w = buf ? xmlNewTextWriterMemory(buf, 0) : nullptr;
  if (!w || xmlTextWriterStartDocument(w, nullptr, "UTF-8", nullptr) < 0) {
    if (w) xmlFreeTextWriter(w);
    if (buf) xmlBufferFree(buf);
    return 124;
  }
  uint32_t status = 0;
  if (xmlTextWriterStartElement(w, PersistedHostsX("PersistedHost")) < 0 ||
      xmlTextWriterWriteAttribute(w, PersistedHostsX("Version"), PersistedHostsX("1.0")) < 0) {
    status = 125;
  }
  if (status == 0 && !filter.IsEmpty()) MergePersistedHosts(hosts, filter, w);
  size_t remembered = 0;
  for (size_t i = 0; status == 0 && i < hosts.size(); ++i) {
    CmdSettingsObj* profile = nullptr;
    if (!hosts[i] || hosts[i]->GetCmdSettingsObj(profile, false) != 0 || !profile) continue;
    if (!profile->GetPersist()) continue;
    status = WriteHostSettings(profile, w);
    ++remembered;
  }
  // No file and no host to remember: nothing changed, so nothing is written
  // (neither the file nor the key it would be sealed with). A file that
  // exists is rewritten even when it now holds no host.
  if (status == 0 && remembered == 0 && !gUtil.FileExists(path.GetString())) {
    xmlFreeTextWriter(w);
    xmlBufferFree(buf);
    return 0;
  }
  if (status == 0 && (xmlTextWriterEndElement(w) < 0 || xmlTextWriterEndDocument(w) < 0)) status = 125;
  xmlFreeTextWriter(w);
  if (status == 0) status = [&]() -> uint32_t {
    std::unique_ptr<AES256CBC> aes;
    try {
      aes.reset(new AES256CBC());
    } catch (...) {
      return 139;
    }
    std::string text(reinterpret_cast<const char*>(xmlBufferContent(buf)),
                     static_cast<size_t>(xmlBufferLength(buf)));
    // A file of the current form that already holds this text is left alone;
    // one that cannot be read is kept aside before it is replaced.
    std::string stored, sealedText;
    bool sealed = false;
    const uint32_t read = ReadPersistedHostsText(path, stored, &sealed);
    const bool same = read == 0 && sealed && stored == text;
    if (IsDamaged(read)) KeepDamagedAside(path.GetString());
    int rc = same ? 0 : aes->Seal(text, sealedText);
    for (std::string* clear : {&text, &stored}) {
      if (!clear->empty()) OPENSSL_cleanse(&(*clear)[0], clear->size());
    }
    if (same) return 0;
    if (rc != 0) {
      TslyDebugPelorCli::Print(4, "Failed to encrypted in SavePersitHost, error: %u\n",
                               static_cast<unsigned>(rc));
      return 139;
    }
    write_To_File(path, sealedText.data(), sealedText.size());
    return 0;
  }();
  // The document held the passwords in the clear.
  if (xmlBufferLength(buf) > 0) {
    OPENSSL_cleanse(const_cast<xmlChar*>(xmlBufferContent(buf)), static_cast<size_t>(xmlBufferLength(buf)));
  }
  xmlBufferFree(buf);
  return status;
}

uint32_t ConnectPersistedHost(CmdSettingsObj* profile) {
  DataContainer* container = DataContainer::GetInstance();
  if (!container) return kModelNoAnswer;
  uint32_t status;
  if (g_uFlags & kUserBreak) {
    status = container->AddHost(profile);
  } else if (g_connect) {
    status = g_connect(profile);
  } else {
    status = container->ConnectHost(profile, true, false, nullptr);
  }
  if (status == kContainerSameHost) ReportSameHost(profile);
  // A remembered host that does not answer is named, so that the wait it
  // cost is explained; the run goes on with the other hosts. So is one whose
  // agent sent a reply that was refused.
  if (status == 2)
    LogPrintf(kColourError, "Unable to establish communication to host %s. Please check network communication.\r\n",
              profile->GetHostName() != nullptr ? profile->GetHostName() : "");
  if (status == kContainerReplyRefused) ReportRefusedReply(profile);
  // A host that refused the password or could not be reached stays listed,
  // and so remembered, once: a failed connection may already have left it.
  if ((status == 129 || status == 2 || status == kContainerReplyRefused) &&
      !IsLoaded(container->GetHosts(), profile->GetHostName())) {
    container->AddHost(profile);
  }
  return status;
}

uint32_t Dunmar::ReadPersitHost(const TslyStringT<char>& filter) {
  xmlDoc* raw = nullptr;
  uint32_t status = LoadHostsDocument(&raw);
  if (raw) {
    std::unique_ptr<xmlDoc, PersistedHostsDocFree> doc(raw);
    std::vector<std::unique_ptr<CmdSettingsObj>> wanted;
    for (xmlNode* n = xmlDocGetRootElement(raw)->children; n; n = n->next) {
      if (!IsElement(n, "HostSettings")) continue;
      CmdSettingsObj* profile = nullptr;
      if (ParseHostSettings(n, profile) != 0) continue;
      std::unique_ptr<CmdSettingsObj> held(profile);  // every host keeps its own copy
      if (filter.IsEmpty() || filter.CompareNoCase(profile->GetHostName()) == 0) wanted.push_back(std::move(held));
    }
    // The agents are reached a few at a time ahead of their turn; the hosts
    // are still connected, and reported, in the file's order.
    std::vector<const char*> agents;
    for (const auto& profile : wanted)
      if (profile->GetConnType() == kConnTypeRemote && profile->GetHostName() != nullptr)
        agents.push_back(profile->GetHostName());
    if (agents.size() > 1)
      GAM_ReachHostsAhead(agents.data(), static_cast<uint32_t>(agents.size()), kRememberedHostsAtOnce);
    for (const auto& profile : wanted) ConnectPersistedHost(profile.get());
    if (agents.size() > 1) GAM_DropHostsAhead();
  }
  g_uFlags &= ~kUserBreak;
  return status;
}
