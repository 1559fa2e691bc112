// A settings object as the text of its CIM-XML request: one SIMPLEREQ
// holding the intrinsic call (IMETHODCALL, with the namespace path and the
// operation's parameters) or the extrinsic method call (METHODCALL).
#include <memory>

#include "CimInstance.h"
#include "CimOpSettings.h"
#include "CimXmlWriter.h"

namespace {

// The parts every intrinsic call shares around its parameters.
class IMethodCall {
 public:
  IMethodCall(CimXmlWriter& writer, const char* operation, const TslyString& nameSpace)
      : m_writer(writer) {
    m_writer.BeginIMethodCall(operation);
    m_writer.WriteLocalNamespacePath(nameSpace);
  }
  ~IMethodCall() { m_writer.EndElement(); }

 private:
  CimXmlWriter& m_writer;
};

void ClassParamIfGiven(CimXmlWriter& w, const char* name, const TslyString& className) {
  if (className.IsEmpty()) return;
  w.StartIParamValue();
  w.WriteName(name);
  w.WriteClassNameElement(className);
  w.EndElement();
}

void ValueParamIfGiven(CimXmlWriter& w, const char* name, const TslyString& value) {
  if (value.IsEmpty()) return;
  w.StartIParamValue();
  w.WriteName(name);
  w.WriteValue(value);
  w.EndElement();
}

// IncludeClassOrigin written only when set, as "True".
void IncludeClassOriginIfSet(CimXmlWriter& w, bool flag) {
  if (!flag) return;
  w.StartIParamValue();
  w.WriteName("IncludeClassOrigin");
  w.WriteValue("True");
  w.EndElement();
}

template <typename Settings>
bool AssociationCall(CimXmlWriter& w, const Settings& s, const TslyString& ns, const char* name,
                     const TslyString& assocClass, const TslyString& resultRole) {
  if (s.GetObjectName() == nullptr) return false;
  IMethodCall call(w, name, ns);
  w.WriteObjectNameParam(s.GetObjectName());
  ClassParamIfGiven(w, "AssocClass", assocClass);
  ClassParamIfGiven(w, "ResultClass", s.GetResultClass());
  ValueParamIfGiven(w, "Role", s.GetRole());
  ValueParamIfGiven(w, "ResultRole", resultRole);
  return true;
}

}  // namespace

bool WriteGetInstanceRequest(CimXmlWriter& w, const GetInstanceOpSettings& s, const TslyString& ns) {
  if (s.GetInstanceName() == nullptr) return false;
  IMethodCall call(w, "GetInstance", ns);
  w.WriteIncludeClassOriginParam(s.GetIncludeClassOrigin());
  w.WritePropertyListParam(s.GetPropertyList());
  w.StartIParamValue();
  w.WriteName("InstanceName");
  w.WriteInstanceName(s.GetInstanceName());
  w.EndElement();
  return true;
}

bool WriteDeleteInstanceRequest(CimXmlWriter& w, const DeleteInstanceOpSettings& s,
                                const TslyString& ns) {
  if (s.GetInstanceName() == nullptr) return false;
  IMethodCall call(w, "DeleteInstance", ns);
  w.StartIParamValue();
  w.WriteName("InstanceName");
  w.WriteInstanceName(s.GetInstanceName());
  w.EndElement();
  return true;
}

bool WriteCreateInstanceRequest(CimXmlWriter& w, const CreateInstanceOpSettings& s,
                                const TslyString& ns) {
  if (s.GetNewInstance() == nullptr) return false;
  IMethodCall call(w, "CreateInstance", ns);
  w.BeginNewInstanceParam();
  w.WriteInstance(s.GetNewInstance());
  w.EndElement();
  return true;
}

bool WriteMethodCallRequest(CimXmlWriter& w, const InvokeMethodOpSettings& s, const TslyString& ns) {
  if (s.GetTarget() == nullptr || s.GetInParameters() == nullptr) return false;
  w.BeginMethodCall(s.GetMethodName());
  if (s.GetObjectKind() == kCimTargetClass) {
    w.WriteLocalClassPath(s.GetTarget()->GetPathText(), ns);
  } else if (s.GetObjectKind() == kCimTargetInstance) {
    w.WriteLocalInstancePath(s.GetTarget(), ns);
  }
  w.WriteParamValues(s.GetInParameters()->GetProperties());
  w.EndElement();
  return true;
}

bool WriteModifyInstanceRequest(CimXmlWriter& w, const ModifyInstanceOpSettings& s,
                                const TslyString& ns) {
  if (s.GetModifiedInstance() == nullptr) return false;
  IMethodCall call(w, "ModifyInstance", ns);
  w.StartIParamValue();
  w.WriteName("ModifiedInstance");
  w.WriteValueNamedInstance(s.GetModifiedInstance());
  w.EndElement();
  w.WritePropertyListParam(s.GetPropertyList());
  return true;
}

bool WriteEnumerateClassesRequest(CimXmlWriter& w, const EnumerateClassesOpSettings& s,
                                  const TslyString& ns) {
  IMethodCall call(w, "EnumerateClasses", ns);
  ClassParamIfGiven(w, "ClassName", s.GetClassName());
  w.WriteIncludeClassOriginParam(s.GetIncludeClassOrigin());
  w.WriteIncludeQualifiersParam(s.GetIncludeQualifiers());
  w.WriteDeepInheritanceParam(s.GetDeepInheritance());
  w.WriteLocalOnlyParam(s.GetLocalOnly());
  return true;
}

bool WriteEnumerateClassNamesRequest(CimXmlWriter& w, const EnumerateClassNamesOpSettings& s,
                                     const TslyString& ns) {
  IMethodCall call(w, "EnumerateClassNames", ns);
  ClassParamIfGiven(w, "ClassName", s.GetClassName());
  w.WriteDeepInheritanceParam(s.GetDeepInheritance());
  return true;
}

bool WriteEnumerateInstancesRequest(CimXmlWriter& w, const EnumerateInstancesOpSettings& s,
                                    const TslyString& ns) {
  IMethodCall call(w, "EnumerateInstances", ns);
  w.WriteIncludeClassOriginParam(s.GetIncludeClassOrigin());
  w.WriteClassNameParam(s.GetClassName());
  w.WriteDeepInheritanceParam(s.GetDeepInheritance());
  w.WritePropertyListParam(s.GetPropertyList());
  return true;
}

bool WriteEnumerateInstanceNamesRequest(CimXmlWriter& w, const EnumerateInstanceNamesOpSettings& s,
                                        const TslyString& ns) {
  IMethodCall call(w, "EnumerateInstanceNames", ns);
  w.WriteClassNameParam(s.GetClassName());
  return true;
}

bool WriteAssociatorsRequest(CimXmlWriter& w, const AssociatorsOpSettings& s, const TslyString& ns) {
  if (s.GetObjectName() == nullptr) return false;
  {
    IMethodCall call(w, "Associators", ns);
    w.WriteObjectNameParam(s.GetObjectName());
    ClassParamIfGiven(w, "AssocClass", s.GetAssocClass());
    ClassParamIfGiven(w, "ResultClass", s.GetResultClass());
    ValueParamIfGiven(w, "Role", s.GetRole());
    ValueParamIfGiven(w, "ResultRole", s.GetResultRole());
    IncludeClassOriginIfSet(w, s.GetIncludeClassOrigin());
    w.WritePropertyListParam(s.GetPropertyList());
  }
  return true;
}

bool WriteAssociatorNamesRequest(CimXmlWriter& w, const AssociatorNamesOpSettings& s,
                                 const TslyString& ns) {
  return AssociationCall(w, s, ns, "AssociatorNames", s.GetAssocClass(), s.GetResultRole());
}

bool WriteReferencesRequest(CimXmlWriter& w, const ReferencesOpSettings& s, const TslyString& ns) {
  if (s.GetObjectName() == nullptr) return false;
  IMethodCall call(w, "References", ns);
  w.WriteObjectNameParam(s.GetObjectName());
  ClassParamIfGiven(w, "ResultClass", s.GetResultClass());
  ValueParamIfGiven(w, "Role", s.GetRole());
  IncludeClassOriginIfSet(w, s.GetIncludeClassOrigin());
  w.WritePropertyListParam(s.GetPropertyList());
  return true;
}

bool WriteReferenceNamesRequest(CimXmlWriter& w, const ReferenceNamesOpSettings& s,
                                const TslyString& ns) {
  return AssociationCall(w, s, ns, "ReferenceNames", TslyString(), TslyString());
}

namespace {

template <typename Settings>
bool WriteAs(CimXmlWriter& w, const SingleRequest& settings, const TslyString& ns,
             bool (*write)(CimXmlWriter&, const Settings&, const TslyString&)) {
  const auto* concrete = dynamic_cast<const Settings*>(&settings);
  return concrete != nullptr && write(w, *concrete, ns);
}

}  // namespace

TslyString BuildCimRequest(const SingleRequest& settings, const TslyString& defaultNamespace) {
  auto writer = std::make_unique<CimXmlWriter>();
  CimXmlWriter& w = *writer;
  const TslyString ns = settings.GetNamespace().IsEmpty() ? defaultNamespace : settings.GetNamespace();
  w.StartSimpleReq();
  bool written = false;
  switch (settings.GetOperation()) {
    case kCimOpGetInstance: written = WriteAs(w, settings, ns, &WriteGetInstanceRequest); break;
    case kCimOpDeleteInstance: written = WriteAs(w, settings, ns, &WriteDeleteInstanceRequest); break;
    case kCimOpCreateInstance: written = WriteAs(w, settings, ns, &WriteCreateInstanceRequest); break;
    case kCimOpInvokeMethod: written = WriteAs(w, settings, ns, &WriteMethodCallRequest); break;
    case kCimOpModifyInstance: written = WriteAs(w, settings, ns, &WriteModifyInstanceRequest); break;
    case kCimOpEnumerateClasses: written = WriteAs(w, settings, ns, &WriteEnumerateClassesRequest); break;
    case kCimOpEnumerateClassNames:
      written = WriteAs(w, settings, ns, &WriteEnumerateClassNamesRequest);
      break;
    case kCimOpEnumerateInstances:
      written = WriteAs(w, settings, ns, &WriteEnumerateInstancesRequest);
      break;
    case kCimOpEnumerateInstanceNames:
      written = WriteAs(w, settings, ns, &WriteEnumerateInstanceNamesRequest);
      break;
    case kCimOpAssociators: written = WriteAs(w, settings, ns, &WriteAssociatorsRequest); break;
    case kCimOpAssociatorNames: written = WriteAs(w, settings, ns, &WriteAssociatorNamesRequest); break;
    case kCimOpReferences: written = WriteAs(w, settings, ns, &WriteReferencesRequest); break;
    case kCimOpReferenceNames: written = WriteAs(w, settings, ns, &WriteReferenceNamesRequest); break;
    default: break;  // no request for this kind
  }
  if (!written) return TslyString();
  w.EndElement();
  return w.Serialize();
}
