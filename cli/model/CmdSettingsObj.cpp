#include "CmdSettingsObj.h"

#include <cstring>
#include <strings.h>
#include <unistd.h>

namespace {

char* CmdSettingsObjCopyText(const char* text) {
  if (text == nullptr) return nullptr;
  size_t len = strlen(text);
  char* copy = new char[len + 1]();
  memcpy(copy, text, len);
  return copy;
}

void ReplaceText(char*& field, const char* text) {
  if (field == text) return;
  char* copy = CmdSettingsObjCopyText(text);
  delete[] field;
  field = copy;
}

}  // namespace

CmdSettingsObj::CmdSettingsObj(const char* hostName, uint32_t port, const char* scheme,
                               const char* userName, const char* password, uint32_t connType,
                               bool persist, const char* authMethod, const char* caPath)
    : m_hostName(CmdSettingsObjCopyText(hostName)),
      m_port(port),
      m_scheme(CmdSettingsObjCopyText(scheme)),
      m_userName(CmdSettingsObjCopyText(userName)),
      m_password(CmdSettingsObjCopyText(password)),
      m_connType(connType),
      m_persist(persist),
      m_authMethod(CmdSettingsObjCopyText(authMethod)),
      m_caPath(CmdSettingsObjCopyText(caPath)) {}

CmdSettingsObj::CmdSettingsObj(const CmdSettingsObj& other) { *this = other; }

CmdSettingsObj& CmdSettingsObj::operator=(const CmdSettingsObj& other) {
  if (this == &other) return *this;
  m_port = other.m_port;
  ReplaceText(m_hostName, other.m_hostName);
  ReplaceText(m_scheme, other.m_scheme);
  ReplaceText(m_userName, other.m_userName);
  ReplaceText(m_password, other.m_password);
  ReplaceText(m_reportedHostName, other.m_reportedHostName);
  m_connType = other.m_connType;
  m_hostHandle = other.m_hostHandle;
  m_persist = other.m_persist;
  ReplaceText(m_authMethod, other.m_authMethod);
  ReplaceText(m_caPath, other.m_caPath);
  return *this;
}

CmdSettingsObj::~CmdSettingsObj() {
  delete[] m_hostName;
  delete[] m_scheme;
  delete[] m_authMethod;
  delete[] m_userName;
  delete[] m_password;
  delete[] m_reportedHostName;
  delete[] m_caPath;
}

void CmdSettingsObj::SetHostName(const char* text) { ReplaceText(m_hostName, text); }
void CmdSettingsObj::SetReportedHostName(const char* text) { ReplaceText(m_reportedHostName, text); }
void CmdSettingsObj::SetUserName(const char* text) { ReplaceText(m_userName, text); }
void CmdSettingsObj::SetPassword(const char* text) { ReplaceText(m_password, text); }
void CmdSettingsObj::SetScheme(const char* text) { ReplaceText(m_scheme, text); }

bool CmdSettingsObj::IsLocalHost() const {
  if (m_hostName == nullptr) return false;
  if (strcmp(m_hostName, "localhost") == 0) return true;
  char own[260] = {0};
  if (gethostname(own, sizeof own - 1) != 0) return false;
  return strcasecmp(m_hostName, own) == 0;
}
