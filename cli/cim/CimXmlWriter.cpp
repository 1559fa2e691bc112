/*
 * Builds a CIM-XML request by turning each writing call into a token in m_tokens, which Serialize
 * later plays into a memory buffer. The trial run and the final run share WriteStep, which maps a
 * token kind to one libxml2 writer call, so both treat a step alike. Higher operations are
 * compositions of token steps and pass CimInstance and CimProperty data down to names, types and
 * values. Order is the contract throughout: a start comes first, then its attributes, then its
 * content, then one EndElement. A rejected step in Serialize costs the whole document, not just
 * that step.
 */
#include "CimXmlWriter.h"

#include <libxml/xmlerror.h>
#include <libxml/globals.h>

namespace {

// The element a start token opens, or the attribute an attribute token
// writes; null for the other kinds.
const char* ElementOf(int32_t kind) {
  // Indexed directly by token kind, so the order must match CimXmlTokenKind: kind 9 gives INSTANCE
  // and kind 26 the last entry. The null at 16 keeps the later entries in place.
  static const char* const kElements[] = {
      "MULTIREQ", "SIMPLEREQ", "METHODCALL", "IMETHODCALL", "LOCALINSTANCEPATH",
      "LOCALNAMESPACEPATH", "NAMESPACE", "IPARAMVALUE", "CLASSNAME", "INSTANCE",
      "INSTANCENAME", "VALUE.NAMEDINSTANCE", "KEYBINDING", "KEYVALUE", "VALUE.ARRAY",
      "VALUE.REFERENCE", nullptr /* VALUE, a whole element */, "CLASS", "LOCALCLASSPATH",
      "METHOD", "PARAMETER", "PARAMVALUE", "PROPERTY", "PROPERTY.ARRAY", "PROPERTY.REFERENCE",
      "QUALIFIER", "QUALIFIER.DECLARATION"};
  if (kind < 0 || kind > kTokQualifierDeclaration) return nullptr;
  return kElements[kind];
}

const char* AttributeOf(int32_t kind) {
  // Attribute kinds start at kTokPropagated, 27, which is subtracted to get the index:
  // kTokClassNameAttribute is 31, so 31 - 27 = 4 gives CLASSNAME.
  static const char* const kAttributes[] = {
      "PROPAGATED", "NAME", "VALUETYPE", "PARAMTYPE", "CLASSNAME", "CLASSORIGIN",
      "SUPERCLASS", "OVERRIDABLE", "TRANSLATABLE", "TOSUBCLASS", "TOINSTANCE", "ISARRAY",
      "TYPE"};
  if (kind < kTokPropagated || kind > kTokType) return nullptr;
  return kAttributes[kind - kTokPropagated];
}

// libxml2 reports the trial run's complaints (a scratch document with
// several roots, or none) on standard error; they are the trial run's only,
// so they are kept quiet while it runs.
void QuietGeneric(void*, const char*, ...) {}
void QuietStructured(void*, xmlErrorPtr) {}

// Swaps libxml2's error handlers for silent ones while in scope and puts the earlier ones back on
// every way out. Serialize does not use it, so errors there still reach the handlers the program
// installed.
class QuietLibxml {
 public:
  QuietLibxml()
      : m_generic(xmlGenericError),
        m_genericContext(xmlGenericErrorContext),
        m_structured(xmlStructuredError),
        m_structuredContext(xmlStructuredErrorContext) {
    xmlSetGenericErrorFunc(nullptr, QuietGeneric);
    xmlSetStructuredErrorFunc(nullptr, QuietStructured);
  }
  ~QuietLibxml() {
    // The setters take the context first and the handler second; each pair must be restored
    // together, since a handler is called with its own context.
    xmlSetGenericErrorFunc(m_genericContext, m_generic);
    xmlSetStructuredErrorFunc(m_structuredContext, m_structured);
  }
  QuietLibxml(const QuietLibxml&) = delete;
  QuietLibxml& operator=(const QuietLibxml&) = delete;

 private:
  xmlGenericErrorFunc m_generic;
  void* m_genericContext;
  xmlStructuredErrorFunc m_structured;
  void* m_structuredContext;
};

const xmlChar* CimXmlWriterX(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// One step on a libxml2 text writer; its status.
int WriteStep(xmlTextWriterPtr writer, int32_t kind, const TslyString& text) {
  // VALUE is handled before the element table, where its entry is null. The "%s" format keeps a
  // percent sign in the text from being read as a conversion.
  if (kind == kTokValue) return xmlTextWriterWriteFormatElement(writer, CimXmlWriterX("VALUE"), "%s", text.GetString());
  if (kind == kTokText) return xmlTextWriterWriteString(writer, CimXmlWriterX(text));
  if (kind == kTokEndElement) return xmlTextWriterEndElement(writer);
  if (const char* element = ElementOf(kind)) return xmlTextWriterStartElement(writer, CimXmlWriterX(element));
  if (const char* attribute = AttributeOf(kind)) {
    return xmlTextWriterWriteAttribute(writer, CimXmlWriterX(attribute), CimXmlWriterX(text));
  }
  return -1;
}

}  // namespace

int32_t CimXmlWriter::_nextMessageID = 1;

// The id is taken before any libxml2 call, so it is used up even when the scratch tree cannot be
// built. In that case m_replayWriter stays null, recording still works and the last status stays
// 0.
CimXmlWriter::CimXmlWriter() : m_messageId(_nextMessageID++) {
  QuietLibxml quiet;
  m_scratchDocument = xmlNewDoc(CimXmlWriterX("1.0"));
  if (m_scratchDocument == nullptr) return;
  m_scratchRoot = xmlNewDocNode(m_scratchDocument, nullptr, CimXmlWriterX("VERIFY"), nullptr);
  if (m_scratchRoot == nullptr) return;
  xmlDocSetRootElement(m_scratchDocument, m_scratchRoot);
  m_replayWriter = xmlNewTextWriterTree(m_scratchDocument, m_scratchRoot, 0);
  if (m_replayWriter != nullptr) xmlTextWriterStartDocument(m_replayWriter, "1.0", "utf-8", nullptr);
}

// The writer goes first because it still refers to the scratch tree. The root node belongs to the
// document and is freed with it.
CimXmlWriter::~CimXmlWriter() {
  QuietLibxml quiet;
  if (m_replayWriter != nullptr) xmlFreeTextWriter(m_replayWriter);
  if (m_scratchDocument != nullptr) xmlFreeDoc(m_scratchDocument);
}

void CimXmlWriter::Record(int32_t kind, const TslyString& text) {
  m_tokens.push_back(std::make_unique<CimXmlToken>(kind, text));
  Replay(kind, text, false);
}

// Bypasses Record because the two runs differ here: the token holds text only, so in the request
// it lands inside whatever element is open at that point.
void CimXmlWriter::WriteKeyValueText(const TslyString& text) {
  m_tokens.push_back(std::make_unique<CimXmlToken>(kTokText, text));
  Replay(kTokText, text, true);
}

void CimXmlWriter::Replay(int32_t kind, const TslyString& text, bool keyValueText) {
  if (m_replayWriter == nullptr) return;
  QuietLibxml quiet;
  if (keyValueText) {
    // The status is overwritten at every step, so an earlier failure is lost once a later step
    // succeeds.
    m_lastStatus = xmlTextWriterWriteElement(m_replayWriter, CimXmlWriterX("KEYVALUE"), CimXmlWriterX(text));
  } else {
    m_lastStatus = WriteStep(m_replayWriter, kind, text);
  }
}

TslyString CimXmlWriter::Serialize() const {
  xmlBufferPtr buffer = xmlBufferCreate();
  if (buffer == nullptr) return TslyString();
  xmlTextWriterPtr writer = xmlNewTextWriterMemory(buffer, 0);
  if (writer == nullptr) {
    xmlBufferFree(buffer);
    return TslyString();
  }
  // The chain stops at the first failure. CIM and MESSAGE stay open so that the recorded tokens
  // become children of MESSAGE.
  bool ok = xmlTextWriterStartDocument(writer, "1.0", "utf-8", "no") >= 0 &&
            xmlTextWriterStartElement(writer, CimXmlWriterX("CIM")) >= 0 &&
            xmlTextWriterWriteAttribute(writer, CimXmlWriterX("DTDVERSION"), CimXmlWriterX("2.0")) >= 0 &&
            xmlTextWriterWriteAttribute(writer, CimXmlWriterX("CIMVERSION"), CimXmlWriterX("2.0")) >= 0 &&
            xmlTextWriterStartElement(writer, CimXmlWriterX("MESSAGE")) >= 0 &&
            xmlTextWriterWriteFormatAttribute(writer, CimXmlWriterX("ID"), "%d", m_messageId) >= 0 &&
            xmlTextWriterWriteAttribute(writer, CimXmlWriterX("PROTOCOLVERSION"), CimXmlWriterX("1.0")) >= 0;
  for (size_t i = 0; ok && i < m_tokens.size(); ++i) {
    ok = WriteStep(writer, m_tokens[i]->GetKind(), m_tokens[i]->GetText()) >= 0;
  }
  if (ok) {
    // These close MESSAGE and then CIM, which holds only when every recorded start has its own
    // recorded end.
    xmlTextWriterEndElement(writer);
    xmlTextWriterEndElement(writer);
    ok = xmlTextWriterEndDocument(writer) >= 0;
  }
  // Freed before the buffer is read, because closing the writer passes on any output it still
  // holds. The buffer is not the writer's and is freed separately below.
  xmlFreeTextWriter(writer);
  TslyString text;
  if (ok) text = TslyString(std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                                        static_cast<size_t>(xmlBufferLength(buffer))));
  xmlBufferFree(buffer);
  return text;
}

// ---- Compound operations ----

void CimXmlWriter::BeginIMethodCall(const TslyString& operation) {
  StartIMethodCall();
  WriteName(operation);
}

void CimXmlWriter::BeginMethodCall(const TslyString& method) {
  StartMethodCall();
  WriteName(method);
}

void CimXmlWriter::WriteLocalNamespacePath(const TslyString& nameSpace) {
  StartLocalNamespacePath();
  int position = 0;
  // Either slash separates, so "root/cimv2" and "root\cimv2" both give two NAMESPACE elements,
  // root then cimv2. The first empty piece ends the loop, and an empty namespace gives a path
  // element without children.
  for (TslyString piece = nameSpace.Tokenize("\\/", position); !piece.IsEmpty();
       piece = nameSpace.Tokenize("\\/", position)) {
    StartNamespace();
    WriteName(piece);
    EndElement();
  }
  EndElement();
}

void CimXmlWriter::WriteClassNameElement(const TslyString& className) {
  StartClassName();
  WriteName(className);
  EndElement();
}

void CimXmlWriter::WriteLocalClassPath(const TslyString& className, const TslyString& nameSpace) {
  Record(kTokLocalClassPath);
  WriteLocalNamespacePath(nameSpace);
  WriteClassNameElement(className);
  EndElement();
}

void CimXmlWriter::WriteLocalInstancePath(const CimInstance* instance) {
  if (instance == nullptr) return;
  WriteLocalInstancePath(instance, instance->GetNamespace());
}

void CimXmlWriter::WriteLocalInstancePath(const CimInstance* instance, const TslyString& nameSpace) {
  if (instance == nullptr) return;
  StartLocalInstancePath();
  WriteLocalNamespacePath(nameSpace);
  WriteInstanceName(instance);
  EndElement();
}

void CimXmlWriter::WriteValueReference(const CimInstance* instance) {
  if (instance == nullptr) return;
  StartValueReference();
  WriteLocalInstancePath(instance);
  EndElement();
}

// One instance is written bare, without an array around it; none gives an empty VALUE.ARRAY. Null
// entries add nothing.
void CimXmlWriter::WriteValueReferences(const std::vector<CimInstance*>& instances) {
  if (instances.size() == 1) {
    WriteValueReference(instances[0]);
    return;
  }
  StartValueArray();
  for (const CimInstance* instance : instances) WriteValueReference(instance);
  EndElement();
}

void CimXmlWriter::WriteKeyValue(const CimProperty& property) {
  StartKeyValue();
  WriteValueType(CimTypeName(property.Type));
  WriteText(property.Value);
  EndElement();
}

void CimXmlWriter::WriteKeyBinding(const CimProperty& property) {
  StartKeyBinding();
  WriteName(property.Name);
  switch (property.Type) {
    case kCimSint16: case kCimSint32: case kCimReal32: case kCimReal64: case kCimString:
    case kCimBoolean: case kCimEmbeddedInstance: case kCimSint8: case kCimUint8:
    case kCimUint16: case kCimUint32: case kCimSint64: case kCimUint64: case kCimChar16:
      WriteKeyValue(property);
      break;
    // A reference key holds its target as path text, which is parsed into a temporary instance
    // that lives only for this case. If the text names no instance, the binding carries its NAME
    // alone.
    case kCimReference: {
      std::unique_ptr<CimInstance> referenced(InstanceFromPathText(property.Value));
      WriteValueReference(referenced.get());
      break;
    }
    default:
      break;
  }
  EndElement();
}

void CimXmlWriter::WriteInstanceName(const CimInstance* instance) {
  if (instance == nullptr) return;
  StartInstanceName();
  WriteClassNameAttribute(instance->GetClassName());
  // Only key properties go into the name; WriteInstance, in contrast, considers keys and other
  // properties alike.
  for (const CimProperty* property : instance->GetProperties()) {
    if (property->IsKey) WriteKeyBinding(*property);
  }
  EndElement();
}

// A null property becomes one empty VALUE, while an empty array becomes a VALUE.ARRAY without
// entries.
void CimXmlWriter::WritePropertyValue(const CimProperty* property) {
  if (property == nullptr) {
    WriteValue(TslyString());
    return;
  }
  if (!property->IsArray) {
    WriteValue(property->Value);
    return;
  }
  StartValueArray();
  if (property->Type == kCimReference) {
    for (const CimInstance* instance : property->Instances) WriteValueReference(instance);
  } else {
    for (const TslyString& value : property->Values) WriteValue(value);
  }
  EndElement();
}

void CimXmlWriter::WriteProperty(const CimProperty& property) {
  if (property.IsArray) {
    StartPropertyArray();
  } else if (property.Type == kCimReference) {
    StartPropertyReference();
  } else {
    StartProperty();
  }
  WriteName(property.Name);
  WriteType(property.Type);
  // The target comes from the path text in Value, not from the Instance member that
  // WriteParamValue uses.
  if (property.Type == kCimReference) {
    std::unique_ptr<CimInstance> referenced(InstanceFromPathText(property.Value));
    WriteValueReference(referenced.get());
  } else {
    WritePropertyValue(&property);
  }
  EndElement();
}

void CimXmlWriter::WriteProperties(const std::vector<CimProperty*>& properties) {
  for (const CimProperty* property : properties) {
    // A property is left out when both Value and Values are empty. An array holding one empty
    // string is still written, because Values then has an entry.
    if (!property->Value.IsEmpty() || !property->Values.empty()) WriteProperty(*property);
  }
}

void CimXmlWriter::WriteInstance(const CimInstance* instance) {
  if (instance == nullptr) return;
  StartInstance();
  WriteClassNameAttribute(instance->GetClassName());
  WriteProperties(instance->GetProperties());
  EndElement();
}

void CimXmlWriter::WriteValueNamedInstance(const CimInstance* instance) {
  if (instance == nullptr) return;
  StartValueNamedInstance();
  WriteInstanceName(instance);
  WriteInstance(instance);
  EndElement();
}

void CimXmlWriter::WriteParamValue(const CimProperty& property) {
  StartParamValue();
  WriteName(property.Name);
  WriteParamType(CimTypeName(property.Type));
  // A reference without an instance falls through to the plain value form. Unlike WriteProperties,
  // nothing is filtered here, so a scalar with an empty value still yields an empty VALUE.
  if (property.Type == kCimReference && property.Instance != nullptr) {
    WriteValueReference(property.Instance);
  } else {
    WritePropertyValue(&property);
  }
  EndElement();
}

void CimXmlWriter::WriteParamValues(const std::vector<CimProperty*>& properties) {
  for (const CimProperty* property : properties) WriteParamValue(*property);
}

// ---- Intrinsic parameters ----

void CimXmlWriter::WriteClassNameParam(const TslyString& className) {
  StartIParamValue();
  WriteName("ClassName");
  WriteClassNameElement(className);
  EndElement();
}

// With a null instance the parameter is still written, with its NAME and no content.
void CimXmlWriter::WriteObjectNameParam(const CimInstance* instance) {
  StartIParamValue();
  WriteName("ObjectName");
  WriteInstanceName(instance);
  EndElement();
}

// Uses the same parameter name as WriteObjectNameParam, but the target is a class, so the content
// is a CLASSNAME element instead of an instance name.
void CimXmlWriter::WriteObjectClassParam(const TslyString& className) {
  StartIParamValue();
  WriteName("ObjectName");
  WriteClassNameElement(className);
  EndElement();
}

// The caller writes the instance next and must close the parameter with EndElement.
void CimXmlWriter::BeginNewInstanceParam() {
  StartIParamValue();
  WriteName("NewInstance");
}

void CimXmlWriter::WriteBooleanParam(const char* name, bool flag) {
  StartIParamValue();
  WriteName(name);
  // Parameter values are upper case here, whereas the boolean attributes get "True" or "False"
  // from Flag.
  WriteValue(flag ? "TRUE" : "FALSE");
  EndElement();
}

void CimXmlWriter::WritePropertyListParam(const std::vector<TslyString>& names) {
  // An empty list omits the parameter instead of sending an empty array; in CIM operations the
  // first means no filter on properties, the second asks for none.
  if (names.empty()) return;
  StartIParamValue();
  WriteName("PropertyList");
  StartValueArray();
  for (const TslyString& name : names) WriteValue(name);
  EndElement();
  EndElement();
}
