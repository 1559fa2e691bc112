// The model's object base. Every object of a host's tree is a pair: a handle
// (a DataObject subclass) that commands and displays hold, and its
// implementation object (a DataObjectImp subclass) that keeps the data, knows
// its parent and its host API handle, and does the work. Operations the
// implementation does not answer itself climb the parent chain to the host.
#ifndef VTDM_CLI_MODEL_DATA_OBJECT_H
#define VTDM_CLI_MODEL_DATA_OBJECT_H

#include <cstdint>

#include "CliIds.h"
#include "CliSync.h"
#include "HostApi.h"
#include "TslyString.h"

class CmdSettingsObj;
class DataObjectImp;
class Host;

// Host OS kinds.
enum : uint32_t { kHostOSWindows = 0, kHostOSLinux = 1, kHostOSSolaris = 2, kHostOSUnknown = 3 };

// The host's operating-system record (32 bytes).
struct OSVersionInfo {
  uint32_t OSType;         // 0 Windows, 1 Linux, 2 Solaris
  uint16_t Architecture;   // 0 x86, 1 x64, 2 IA64, 3 PPC, 4 PPCLE, 5 AARCH64
  uint32_t Version1;       // Windows major version, or the Linux distribution code
  uint32_t Version2;       // Windows minor version, or the Linux major version
  uint32_t Version3;       // Windows build number, or the Linux minor version
  uint32_t PlatformId;     // Windows only
  uint16_t ServicePackMajor;
  uint16_t ServicePackMinor;
  uint16_t SuiteMask;
  uint8_t ProductType;
};
static_assert(sizeof(OSVersionInfo) == 32, "OS record layout");

// The host's name and OS record as the host hands them out.
struct HostOSInfo {
  TslyString HostName;
  OSVersionInfo OSInfo;
  uint32_t Valid;
};

class DataObject {
 public:
  DataObject() = default;
  DataObject(const DataObject&) = delete;
  DataObject& operator=(const DataObject&) = delete;

  // 268 when the last saved change needs a restart; 33 here.
  virtual uint32_t GetRestartStatus();
  virtual uint32_t GetHost(Host*& host);
  virtual uint32_t GetSystemInfo(OSVersionInfo& info);
  // State: 0 disabled, 1 enabled, 2 automatic, 3 not available on a non-English OS.
  virtual uint32_t GetTOEChimneyState(int& state);
  virtual uint32_t SetTOEChimneyState(int state);
  virtual uint32_t GetHostName(TslyString& name);
  virtual uint32_t HostQuery(int32_t number, TslyString text, void* out1, void* out2, void* out3);
  virtual bool HasAdminPrivilege();
  virtual bool IsDriverDateSupported();
  virtual bool IsConnected();
  virtual bool IsConnectedEx();
  // Deletes the implementation object.
  virtual ~DataObject();
  // Flags 0xFFFFFFFF ask for everything.
  virtual uint32_t ReInit(uint32_t flags, bool noRefresh);
  virtual uint32_t GetCmdSettingsObj(CmdSettingsObj*& profile, bool selector);
  // Applies the object's pending changes: 268 when they need a restart. No
  // kind of this model keeps changes pending, so every object answers 33.
  virtual uint32_t ApplyChanges();

  void SetImp(DataObjectImp* imp) { m_imp = imp; }
  DataObjectImp* GetImp() const { return m_imp; }
  int32_t GetType() const { return m_kind; }
  void SetHandle(uint32_t handle);
  uint32_t GetHandle() const;
  void SetParent(DataObject* parent);
  DataObject* GetParent() const;
  uint32_t GetHostOSType() const;
  uint32_t GetHandleText1(TslyString& text) const;
  uint32_t GetHandleText2(TslyString& text) const;
  uint32_t GetHandleText3(TslyString& text) const;

 protected:
  void SetKind(int32_t kind) { m_kind = kind; }

 private:
  int32_t m_kind = 0;
  DataObjectImp* m_imp = nullptr;
};

class DataObjectImp {
 public:
  explicit DataObjectImp(DataObject* owner) : m_owner(owner) {}
  DataObjectImp(const DataObjectImp&) = delete;
  DataObjectImp& operator=(const DataObjectImp&) = delete;

  // Clears the parent link; deletes nothing.
  virtual ~DataObjectImp();
  // Refreshes nothing: 30 for a negative flags word, else 0.
  virtual uint32_t ReInit(uint32_t flags, bool noRefresh);
  virtual uint32_t GetRestartStatus();
  // The climbing defaults: the parent's answer, or the value named.
  virtual uint32_t GetHost(Host*& host);                  // 30
  virtual uint32_t GetSystemInfo(OSVersionInfo& info);    // 30
  virtual uint32_t GetTOEChimneyState(int& state);        // 30
  virtual uint32_t SetTOEChimneyState(int state);         // 30
  virtual uint32_t GetHostName(TslyString& name);         // 30
  virtual uint32_t HostQuery(int32_t number, TslyString text, void* out1, void* out2,
                             void* out3);                 // 30
  virtual bool HasAdminPrivilege();                       // false
  // True when the host's system information says OS kind 0.
  virtual bool IsDriverDateSupported();
  // True when the host's profile holds a host handle.
  virtual bool IsConnected();
  virtual bool IsConnectedEx();
  virtual uint32_t GetCmdSettingsObj(CmdSettingsObj*& profile, bool selector);  // 131

  DataObject* GetOwner() const { return m_owner; }
  DataObject* GetParent() const { return m_parent; }
  void SetParent(DataObject* parent) { m_parent = parent; }
  uint32_t GetHandle() const { return m_handle; }
  void SetHandle(uint32_t handle) { m_handle = handle; }

  // The nearest ancestor (never the object itself) of kind 1, 2, 3 or 17.
  DataObject* GetParentHost() const;
  DataObject* GetParentAdapter() const;
  DataObject* GetParentPort() const;
  DataObject* GetParentTeam() const;
  // The nearest ancestor that is a PCI function: kind 4, or kind 5 on a Linux host.
  DataObject* GetParentFunction() const;

  // The adapter entry of the adapter found by GetParentAdapter; 34 when none.
  uint32_t GetAdapterEntry(GAM_AdapterEntry& entry) const;
  // Copies of the cached records of the PCI function found by
  // GetParentFunction and of the port found by GetParentPort; 34 when there
  // is none.
  uint32_t GetParentFunctionInfo(GAM_FunctionInfo& info) const;
  uint32_t GetParentPortInfo(GAM_PortInfo& info) const;

  // The OS kind of the first host up the chain that answers (then the object
  // itself when it is a host); 0 when none does.
  uint32_t GetHostOSType() const;
  // The OS kind kept in the object, refreshed when the object is re-read.
  uint32_t GetCachedHostOSType() const { return m_hostOSType; }
  void SetCachedHostOSType(uint32_t kind) { m_hostOSType = kind; }

  // The model lock.
  static CCriticalSectionPelorCli mCS;

 private:
  DataObject* FindAncestor(int32_t kind) const;

  DataObject* m_owner;
  DataObject* m_parent = nullptr;
  uint32_t m_hostOSType = 0;
  uint32_t m_handle = 0;
};

#endif
