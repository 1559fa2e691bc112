// The parameters of one WBEM operation before it is written: one class per
// operation, each holding what the operation takes plus the target
// namespace. The settings hold values only; the instances they point to stay
// the caller's (never freed here).
#ifndef VTDM_CLI_CIM_CIM_OP_SETTINGS_H
#define VTDM_CLI_CIM_CIM_OP_SETTINGS_H

#include <cstdint>
#include <vector>

#include "TslyString.h"

class CimInstance;

// Which operation a settings object describes.
enum CimOperationKind : int32_t {
  kCimOpGetInstance = 0,
  kCimOpDeleteInstance = 1,
  kCimOpCreateInstance = 2,
  kCimOpInvokeMethod = 3,
  kCimOpModifyInstance = 4,
  kCimOpEnumerateClasses = 5,
  kCimOpEnumerateLeafClasses = 6,  // no request is written for it
  kCimOpEnumerateClassNames = 7,
  kCimOpEnumerateInstances = 8,
  kCimOpEnumerateInstanceNames = 9,
  kCimOpAssociators = 10,
  kCimOpAssociatorNames = 11,
  kCimOpReferences = 12,
  kCimOpReferenceNames = 13,
};

// What a method call targets.
enum : int32_t { kCimTargetInstance = 0, kCimTargetClass = 1 };

// A field with its getter and setter.
#define CIM_SETTING(Type, Name, Init)                  \
 public:                                               \
  Type Get##Name() const { return m_##Name; }          \
  void Set##Name(Type const& value) { m_##Name = value; } \
                                                       \
 private:                                              \
  Type m_##Name = Init;

// A property list handed out by reference.
#define CIM_PROPERTY_LIST_BY_REF                                          \
 public:                                                                  \
  std::vector<TslyString>& GetPropertyList() { return m_PropertyList; }   \
  const std::vector<TslyString>& GetPropertyList() const { return m_PropertyList; } \
  void SetPropertyList(const std::vector<TslyString>& list) { m_PropertyList = list; } \
                                                                          \
 private:                                                                 \
  std::vector<TslyString> m_PropertyList;

class SingleRequest {
 public:
  virtual ~SingleRequest() = default;
  CIM_SETTING(TslyString, Namespace, TslyString())
  CIM_SETTING(int32_t, Operation, 0)
  CIM_SETTING(int32_t, ObjectKind, kCimTargetInstance)
 protected:
  explicit SingleRequest(int32_t operation) : m_Operation(operation) {}
};

class GetInstanceOpSettings : public SingleRequest {
 public:
  explicit GetInstanceOpSettings(CimInstance* instanceName)
      : SingleRequest(kCimOpGetInstance), m_InstanceName(instanceName) {}
  CIM_SETTING(CimInstance*, InstanceName, nullptr)
  CIM_SETTING(bool, LocalOnly, false)
  CIM_SETTING(bool, IncludeQualifiers, false)
  CIM_SETTING(bool, IncludeClassOrigin, false)
  CIM_PROPERTY_LIST_BY_REF
};

class DeleteInstanceOpSettings : public SingleRequest {
 public:
  explicit DeleteInstanceOpSettings(CimInstance* instanceName)
      : SingleRequest(kCimOpDeleteInstance), m_InstanceName(instanceName) {}
  CIM_SETTING(CimInstance*, InstanceName, nullptr)
};

class CreateInstanceOpSettings : public SingleRequest {
 public:
  explicit CreateInstanceOpSettings(CimInstance* newInstance)
      : SingleRequest(kCimOpCreateInstance), m_NewInstance(newInstance) {}
  CIM_SETTING(CimInstance*, NewInstance, nullptr)
};

class InvokeMethodOpSettings : public SingleRequest {
 public:
  InvokeMethodOpSettings(CimInstance* target, const TslyString& methodName,
                         CimInstance* inParameters)
      : SingleRequest(kCimOpInvokeMethod),
        m_Target(target),
        m_MethodName(methodName),
        m_InParameters(inParameters) {
    SetObjectKind(kCimTargetInstance);
  }
  CIM_SETTING(CimInstance*, Target, nullptr)
  CIM_SETTING(TslyString, MethodName, TslyString())
  CIM_SETTING(CimInstance*, InParameters, nullptr)
};

class ModifyInstanceOpSettings : public SingleRequest {
 public:
  explicit ModifyInstanceOpSettings(CimInstance* modifiedInstance)
      : SingleRequest(kCimOpModifyInstance), m_ModifiedInstance(modifiedInstance) {}
  CIM_SETTING(CimInstance*, ModifiedInstance, nullptr)
  CIM_SETTING(bool, IncludeQualifiers, false)
  CIM_SETTING(std::vector<TslyString>, PropertyList, std::vector<TslyString>())
};

class EnumerateLeafClassesOpSettings : public SingleRequest {
 public:
  EnumerateLeafClassesOpSettings() : SingleRequest(kCimOpEnumerateLeafClasses) {}
  CIM_SETTING(TslyString, ClassName, TslyString())
  CIM_SETTING(bool, LocalOnly, true)
  CIM_SETTING(bool, IncludeQualifiers, true)
  CIM_SETTING(bool, IncludeClassOrigin, false)
 protected:
  explicit EnumerateLeafClassesOpSettings(int32_t operation) : SingleRequest(operation) {}
};

class EnumerateClassesOpSettings : public EnumerateLeafClassesOpSettings {
 public:
  explicit EnumerateClassesOpSettings(const TslyString& className)
      : EnumerateLeafClassesOpSettings(kCimOpEnumerateClasses) {
    SetClassName(className);
  }
  explicit EnumerateClassesOpSettings(const EnumerateLeafClassesOpSettings& leaf)
      : EnumerateLeafClassesOpSettings(kCimOpEnumerateClasses), m_DeepInheritance(true) {
    SetClassName(leaf.GetClassName());
    SetLocalOnly(leaf.GetLocalOnly());
    SetIncludeQualifiers(leaf.GetIncludeQualifiers());
    SetIncludeClassOrigin(leaf.GetIncludeClassOrigin());
  }
  CIM_SETTING(bool, DeepInheritance, false)
};

class EnumerateClassNamesOpSettings : public SingleRequest {
 public:
  explicit EnumerateClassNamesOpSettings(const TslyString& className)
      : SingleRequest(kCimOpEnumerateClassNames), m_ClassName(className) {}
  CIM_SETTING(TslyString, ClassName, TslyString())
  CIM_SETTING(bool, DeepInheritance, false)
};

class EnumerateInstancesOpSettings : public SingleRequest {
 public:
  explicit EnumerateInstancesOpSettings(const TslyString& className)
      : SingleRequest(kCimOpEnumerateInstances), m_ClassName(className) {}
  CIM_SETTING(TslyString, ClassName, TslyString())
  CIM_SETTING(bool, DeepInheritance, true)
  CIM_SETTING(bool, IncludeQualifiers, true)
  CIM_SETTING(bool, IncludeClassOrigin, false)
  CIM_PROPERTY_LIST_BY_REF
};

class EnumerateInstanceNamesOpSettings : public SingleRequest {
 public:
  explicit EnumerateInstanceNamesOpSettings(const TslyString& className)
      : SingleRequest(kCimOpEnumerateInstanceNames), m_ClassName(className) {}
  CIM_SETTING(TslyString, ClassName, TslyString())
};

class AssociatorsOpSettings : public SingleRequest {
 public:
  AssociatorsOpSettings() : SingleRequest(kCimOpAssociators) {}
  explicit AssociatorsOpSettings(CimInstance* objectName)
      : SingleRequest(kCimOpAssociators), m_ObjectName(objectName) {}
  CIM_SETTING(CimInstance*, ObjectName, nullptr)
  CIM_SETTING(TslyString, AssocClass, TslyString())
  CIM_SETTING(TslyString, ResultClass, TslyString())
  CIM_SETTING(TslyString, Role, TslyString())
  CIM_SETTING(TslyString, ResultRole, TslyString())
  CIM_SETTING(bool, IncludeQualifiers, false)
  CIM_SETTING(bool, IncludeClassOrigin, false)
  CIM_SETTING(std::vector<TslyString>, PropertyList, std::vector<TslyString>())
};

class AssociatorNamesOpSettings : public SingleRequest {
 public:
  AssociatorNamesOpSettings() : SingleRequest(kCimOpAssociatorNames) {}
  explicit AssociatorNamesOpSettings(CimInstance* objectName)
      : SingleRequest(kCimOpAssociatorNames), m_ObjectName(objectName) {}
  CIM_SETTING(CimInstance*, ObjectName, nullptr)
  CIM_SETTING(TslyString, AssocClass, TslyString())
  CIM_SETTING(TslyString, ResultClass, TslyString())
  CIM_SETTING(TslyString, Role, TslyString())
  CIM_SETTING(TslyString, ResultRole, TslyString())
};

class ReferencesOpSettings : public SingleRequest {
 public:
  ReferencesOpSettings() : SingleRequest(kCimOpReferences) {}
  explicit ReferencesOpSettings(CimInstance* objectName)
      : SingleRequest(kCimOpReferences), m_ObjectName(objectName) {}
  CIM_SETTING(CimInstance*, ObjectName, nullptr)
  CIM_SETTING(TslyString, ResultClass, TslyString())
  CIM_SETTING(TslyString, Role, TslyString())
  CIM_SETTING(bool, IncludeQualifiers, false)
  CIM_SETTING(bool, IncludeClassOrigin, false)
  CIM_PROPERTY_LIST_BY_REF
};

class ReferenceNamesOpSettings : public SingleRequest {
 public:
  ReferenceNamesOpSettings() : SingleRequest(kCimOpReferenceNames) {}
  explicit ReferenceNamesOpSettings(CimInstance* objectName)
      : SingleRequest(kCimOpReferenceNames), m_ObjectName(objectName) {}
  CIM_SETTING(CimInstance*, ObjectName, nullptr)
  CIM_SETTING(TslyString, ResultClass, TslyString())
  CIM_SETTING(TslyString, Role, TslyString())
};

#undef CIM_SETTING
#undef CIM_PROPERTY_LIST_BY_REF

// The CIM-XML request text of a settings object, in its own namespace or
// else the default one; empty for an operation without a request, for
// settings whose class does not match their operation, for a missing
// instance the operation needs, and when libxml2 fails.
TslyString BuildCimRequest(const SingleRequest& settings, const TslyString& defaultNamespace);

class CimXmlWriter;

// The per-operation writers: the call with its parameters, recorded on the
// writer. False (and possibly a partial record) when an instance the
// operation needs is missing.
bool WriteGetInstanceRequest(CimXmlWriter& w, const GetInstanceOpSettings& s, const TslyString& ns);
bool WriteDeleteInstanceRequest(CimXmlWriter& w, const DeleteInstanceOpSettings& s, const TslyString& ns);
bool WriteCreateInstanceRequest(CimXmlWriter& w, const CreateInstanceOpSettings& s, const TslyString& ns);
bool WriteMethodCallRequest(CimXmlWriter& w, const InvokeMethodOpSettings& s, const TslyString& ns);
bool WriteModifyInstanceRequest(CimXmlWriter& w, const ModifyInstanceOpSettings& s, const TslyString& ns);
bool WriteEnumerateClassesRequest(CimXmlWriter& w, const EnumerateClassesOpSettings& s, const TslyString& ns);
bool WriteEnumerateClassNamesRequest(CimXmlWriter& w, const EnumerateClassNamesOpSettings& s,
                                     const TslyString& ns);
bool WriteEnumerateInstancesRequest(CimXmlWriter& w, const EnumerateInstancesOpSettings& s,
                                    const TslyString& ns);
bool WriteEnumerateInstanceNamesRequest(CimXmlWriter& w, const EnumerateInstanceNamesOpSettings& s,
                                        const TslyString& ns);
bool WriteAssociatorsRequest(CimXmlWriter& w, const AssociatorsOpSettings& s, const TslyString& ns);
bool WriteAssociatorNamesRequest(CimXmlWriter& w, const AssociatorNamesOpSettings& s, const TslyString& ns);
bool WriteReferencesRequest(CimXmlWriter& w, const ReferencesOpSettings& s, const TslyString& ns);
bool WriteReferenceNamesRequest(CimXmlWriter& w, const ReferenceNamesOpSettings& s, const TslyString& ns);

#endif
