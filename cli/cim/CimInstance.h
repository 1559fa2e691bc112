// The CIM-XML client's in-memory CIM object: an instance with its
// properties, the object path of an instance (class name and key
// properties), or the parameter set of a method call. An instance owns its
// property records and every embedded instance they hold; copies are deep.
// Property names are looked up ignoring ASCII case; a lookup takes the first
// record of the name in list order. Instances, their records and record
// lists are made on the CIM object heap (CimObjectHeap.h).
#ifndef VTDM_CLI_CIM_CIM_INSTANCE_H
#define VTDM_CLI_CIM_CIM_INSTANCE_H

#include <cstdint>
#include <map>
#include <vector>

#include "CimObjectHeap.h"
#include "TslyString.h"

// CIM type codes (the WMI numbering).
enum CimType : int32_t {
  kCimNull = 0,
  kCimSint16 = 2,
  kCimSint32 = 3,
  kCimReal32 = 4,
  kCimReal64 = 5,
  kCimString = 8,
  kCimBoolean = 11,
  kCimEmbeddedInstance = 13,
  kCimSint8 = 16,
  kCimUint8 = 17,
  kCimUint16 = 18,
  kCimUint32 = 19,
  kCimSint64 = 20,
  kCimUint64 = 21,
  kCimDateTime = 101,
  kCimReference = 102,
  kCimChar16 = 103,
};

// The name of a type code; empty for a code outside the table.
TslyString CimTypeName(int32_t type);
// The code of a type name (ASCII case ignored); 0 for a name outside the table.
int32_t CimTypeFromName(const char* name);

class CimInstance;

// One property of an instance, or one parameter of a method call. Owned by
// its instance, which deletes the embedded instances before the record.
// The flags and the type share a word: a parse makes a record for every
// property of every instance.
struct CimProperty {
  VTDM_CIM_HEAP_RECORD(CimProperty)

  bool IsArray = false;
  bool IsKey = false;
  int32_t Type = 0;
  TslyString Name;
  TslyString Value;
  std::vector<TslyString> Values;
  CimInstance* Instance = nullptr;
  std::vector<CimInstance*> Instances;
};

class CimInstance {
 public:
  VTDM_CIM_HEAP_RECORD(CimInstance)

  CimInstance() = default;
  explicit CimInstance(const TslyString& className);
  CimInstance(const TslyString& nameSpace, const TslyString& className);
  ~CimInstance();
  CimInstance(const CimInstance& other) { *this = other; }
  // Deep copy; copying an instance onto itself does nothing.
  CimInstance& operator=(const CimInstance& other);

  // Deletes every instance of the list and empties it.
  static void DeleteInstances(std::vector<CimInstance*>& instances);

  void SetNamespace(const TslyString& text) { m_namespace = text; }
  TslyString GetNamespace() const { return m_namespace; }
  void SetClassName(const TslyString& text) { m_className = text; }
  TslyString GetClassName() const { return m_className; }
  void SetPathText(const TslyString& text) { m_pathText = text; }
  TslyString GetPathText() const { return m_pathText; }
  // The records stay owned by the instance.
  std::vector<CimProperty*> GetProperties() const { return {m_properties.begin(), m_properties.end()}; }

  CimProperty* FindProperty(const char* name) const;
  // The first scalar record of the name; the output is untouched when none.
  bool GetPropertyValue(const char* name, TslyString& value) const;
  // The first array record of the name; its values replace the list.
  bool GetPropertyArray(const char* name, std::vector<TslyString>& values) const;

  // Every setter answers true. An existing record of the name keeps its
  // flags and type and changes only what the setter names.
  bool SetPropertyValue(const char* name, const TslyString& value, int32_t type, bool isKey);
  bool SetPropertyArray(const char* name, const std::vector<TslyString>& values, int32_t type,
                        bool isKey);
  bool SetPropertyInstance(const char* name, const CimInstance& instance, int32_t type, bool isKey);
  bool SetPropertyInstanceArray(const char* name, const std::vector<CimInstance*>& instances,
                                int32_t type);
  // Appends a value; a scalar record becomes an array record.
  bool AddPropertyValue(const char* name, const TslyString& value);
  void MarkKeyProperty(const char* name);

  // "<namespace>:<class>." then the key bindings, comma-separated.
  TslyString FormatObjectPath() const;

 private:
  // The room the first record makes in the list; a full list grows by half.
  static constexpr size_t kFirstRecords = 8;

  void AppendRecord(CimProperty* record);
  void DeleteProperties();

  TslyString m_namespace;
  TslyString m_className;
  TslyString m_pathText;
  std::vector<CimProperty*, CimHeapAllocator<CimProperty*>> m_properties;
};

// Splits an object-path text into namespace, class name and key bindings;
// false when it is not one (namespace and class are then not written, and
// bindings stored before the failure stay).
bool ParseObjectPath(const char* path, TslyString& nameSpace, TslyString& className,
                     std::map<TslyString, TslyString>& keys);

// The instance an object-path text names. No text makes one on this
// platform: the answer is always null, which every caller accepts.
CimInstance* InstanceFromPathText(const TslyString& path);

#endif
