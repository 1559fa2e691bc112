// The remembered hosts: "PelorPersist.dat" written at exit and read back at
// start-up. Entries of hosts not loaded in a run limited to one host survive.
#include "PersistedHosts.h"

#include <libxml/tree.h>
#include <libxml/xmlwriter.h>
#include <openssl/crypto.h>

#include <cstring>
#include <memory>
#include <string>

#include "CliConsole.h"
#include "CliCrypto.h"
#include "CliDebugLog.h"
#include "CmdSettingsObj.h"
#include "DataContainer.h"
#include "Host.h"
#include "PersistedSettings.h"
#include "Utility.h"

namespace {

const uint32_t kUserBreak = 0x10;

ConnectHostWithProgressFn g_connect = nullptr;

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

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
  return n && n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, X(name)) == 0;
}

// True when one of the hosts answers to the name (reported or profile name).
bool IsLoaded(const std::vector<DataObject*>& hosts, const char* name) {
  for (DataObject* o : hosts) {
    Host* h = static_cast<Host*>(o);
    if (h && h->IsNamed(TslyString(name))) return true;
  }
  return false;
}

struct DocFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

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
  uint32_t rc = LoadPersistedHostsDoc(&raw);
  if (rc != 0) return rc;
  std::unique_ptr<xmlDoc, DocFree> doc(raw);
  xmlNode* root = xmlDocGetRootElement(raw);
  if (!IsElement(root, "PersistedHost") || !PersistVersionMatches(root)) return 0;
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
  if (xmlTextWriterStartElement(w, X("PersistedHost")) < 0 ||
      xmlTextWriterWriteAttribute(w, X("Version"), X("1.0")) < 0) {
    status = 125;
  }
  if (status == 0 && !filter.IsEmpty()) MergePersistedHosts(hosts, filter, w);
  for (size_t i = 0; status == 0 && i < hosts.size(); ++i) {
    CmdSettingsObj* profile = nullptr;
    if (!hosts[i] || hosts[i]->GetCmdSettingsObj(profile, false) != 0 || !profile) continue;
    if (!profile->GetPersist()) continue;
    status = WriteHostSettings(profile, w);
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
    const size_t textLength = static_cast<size_t>(xmlBufferLength(buf));
    std::unique_ptr<char[]> text(new (std::nothrow) char[textLength + 1]);
    if (!text) return 100;
    memcpy(text.get(), xmlBufferContent(buf), textLength);
    text[textLength] = 0;
    unsigned int length = static_cast<unsigned int>(textLength + 1);
    int rc = 0;
    char* cipher = aes->Encrypt(text.get(), &length, &rc);
    OPENSSL_cleanse(text.get(), textLength + 1);
    if (!cipher) {
      TslyDebugPelorCli::Print(4, "Failed to encrypted in SavePersitHost, error: %u\n",
                               static_cast<unsigned>(rc));
      return 139;
    }
    write_To_File(path, cipher, static_cast<size_t>(aes->GetEncryptedLength()));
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
  // A host that refused the password or could not be reached stays listed,
  // and so remembered, once: a failed connection may already have left it.
  if ((status == 129 || status == 2) && !IsLoaded(container->GetHosts(), profile->GetHostName())) {
    container->AddHost(profile);
  }
  return status;
}

uint32_t Dunmar::ReadPersitHost(const TslyStringT<char>& filter) {
  xmlDoc* raw = nullptr;
  uint32_t status = LoadPersistedHostsDoc(&raw);
  if (status != 0) return status;
  std::unique_ptr<xmlDoc, DocFree> doc(raw);
  xmlNode* root = xmlDocGetRootElement(raw);
  if (IsElement(root, "PersistedHost")) {
    if (!PersistVersionMatches(root)) {
      TslyDebugPelorCli::Print(1, "Dunmar::ReadPersitHost: The file contains different version");
      status = 30;
    } else {
      for (xmlNode* n = root->children; n; n = n->next) {
        if (!IsElement(n, "HostSettings")) continue;
        CmdSettingsObj* profile = nullptr;
        if (ParseHostSettings(n, profile) != 0) continue;
        if (filter.IsEmpty() || filter.CompareNoCase(profile->GetHostName()) == 0) {
          ConnectPersistedHost(profile);
        }
        delete profile;  // every host keeps its own copy
      }
    }
  }
  g_uFlags &= ~kUserBreak;
  return status;
}
