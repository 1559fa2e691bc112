// The connection profile of one managed host: how to reach it, with which
// credentials, whether it is remembered, and once connected the host API's
// host handle and the name the host reported about itself. Every text is a
// heap copy owned by the profile, or null.
#ifndef VTDM_CLI_MODEL_CMD_SETTINGS_OBJ_H
#define VTDM_CLI_MODEL_CMD_SETTINGS_OBJ_H

#include <cstdint>

class CimInstance;

// Connection types.
enum : uint32_t { kConnTypeLocal = 0, kConnTypeRemote = 1 };

class CmdSettingsObj {
 public:
  CmdSettingsObj(const char* hostName, uint32_t port, const char* scheme, const char* userName,
                 const char* password, uint32_t connType, bool persist, const char* authMethod,
                 const char* caPath);
  CmdSettingsObj(const CmdSettingsObj& other);
  // Copies the settings and the connection state (host handle, reported name).
  CmdSettingsObj& operator=(const CmdSettingsObj& other);
  virtual ~CmdSettingsObj();

  const char* GetHostName() const { return m_hostName; }
  uint32_t GetPort() const { return m_port; }
  const char* GetScheme() const { return m_scheme; }
  const char* GetUserName() const { return m_userName; }
  const char* GetPassword() const { return m_password; }
  const char* GetReportedHostName() const { return m_reportedHostName; }
  uint32_t GetConnType() const { return m_connType; }
  bool GetPersist() const { return m_persist; }
  const char* GetAuthMethod() const { return m_authMethod; }
  const char* GetCAPath() const { return m_caPath; }
  uint64_t GetHostHandle() const { return m_hostHandle; }
  CimInstance* GetCimObject() const { return m_cimObject; }

  // True while the profile holds a host handle.
  bool IsConnected() const { return m_hostHandle != 0; }
  void SetHostHandle(uint64_t handle) { m_hostHandle = handle; }

  // Null clears the text.
  void SetHostName(const char* text);
  void SetReportedHostName(const char* text);
  void SetUserName(const char* text);
  void SetPassword(const char* text);
  void SetScheme(const char* text);

  // "localhost" exactly, or this machine's own name in any letter case.
  bool IsLocalHost() const;

 private:
  char* m_hostName = nullptr;
  uint32_t m_port = 0;
  char* m_scheme = nullptr;
  char* m_userName = nullptr;
  char* m_password = nullptr;
  char* m_reportedHostName = nullptr;
  uint32_t m_connType = 0;
  bool m_persist = false;
  // No profile of this program is ever given a CIM object; it stays null.
  CimInstance* m_cimObject = nullptr;
  uint64_t m_hostHandle = 0;
  char* m_authMethod = nullptr;
  char* m_caPath = nullptr;
};

#endif
