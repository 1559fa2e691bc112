// The writer of one CIM-XML request message (DTD version 2.0). Every writing
// operation records a token (an element start, an attribute, character data,
// a whole VALUE element or an element end); Serialize turns the recorded
// request into the document text inside the fixed "CIM" and "MESSAGE"
// envelope. Each step is also carried out at once on a scratch tree, whose
// libxml2 status is kept as LastStatus; the recorded request never depends
// on it.
#ifndef VTDM_CLI_CIM_CIM_XML_WRITER_H
#define VTDM_CLI_CIM_CIM_XML_WRITER_H

#include <cstdint>
#include <memory>
#include <vector>

#include <libxml/tree.h>
#include <libxml/xmlwriter.h>

#include "CimInstance.h"
#include "TslyString.h"

// What a recorded step writes.
enum CimXmlTokenKind : int32_t {
  kTokMultiReq = 0,
  kTokSimpleReq = 1,
  kTokMethodCall = 2,
  kTokIMethodCall = 3,
  kTokLocalInstancePath = 4,
  kTokLocalNamespacePath = 5,
  kTokNamespace = 6,
  kTokIParamValue = 7,
  kTokClassName = 8,
  kTokInstance = 9,
  kTokInstanceName = 10,
  kTokValueNamedInstance = 11,
  kTokKeyBinding = 12,
  kTokKeyValue = 13,
  kTokValueArray = 14,
  kTokValueReference = 15,
  kTokValue = 16,
  kTokClass = 17,
  kTokLocalClassPath = 18,
  kTokMethod = 19,
  kTokParameter = 20,
  kTokParamValue = 21,
  kTokProperty = 22,
  kTokPropertyArray = 23,
  kTokPropertyReference = 24,
  kTokQualifier = 25,
  kTokQualifierDeclaration = 26,
  kTokPropagated = 27,
  kTokName = 28,
  kTokValueType = 29,
  kTokParamType = 30,
  kTokClassNameAttribute = 31,
  kTokClassOrigin = 32,
  kTokSuperClass = 33,
  kTokOverridable = 34,
  kTokTranslatable = 35,
  kTokToSubclass = 36,
  kTokToInstance = 37,
  kTokIsArray = 38,
  kTokType = 39,
  kTokText = 40,
  kTokEndElement = 41,
};

class CimXmlToken {
 public:
  explicit CimXmlToken(int32_t kind) : m_kind(kind) {}
  CimXmlToken(int32_t kind, const TslyString& text) : m_kind(kind), m_text(text) {}
  int32_t GetKind() const { return m_kind; }
  void SetKind(int32_t kind) { m_kind = kind; }
  const TslyString& GetText() const { return m_text; }
  void SetText(const TslyString& text) { m_text = text; }

 private:
  int32_t m_kind;
  TslyString m_text;
};

class CimXmlWriter {
 public:
  // Takes the next message id of the process.
  CimXmlWriter();
  ~CimXmlWriter();
  CimXmlWriter(const CimXmlWriter&) = delete;
  CimXmlWriter& operator=(const CimXmlWriter&) = delete;

  // The request document, or the empty text when libxml2 fails; the tokens
  // stay, so a second call gives the same text.
  TslyString Serialize() const;

  int32_t GetMessageId() const { return m_messageId; }
  int32_t GetLastStatus() const { return m_lastStatus; }
  const std::vector<std::unique_ptr<CimXmlToken>>& GetTokens() const { return m_tokens; }

  // Token operations.
  void StartMultiReq() { Record(kTokMultiReq); }
  void StartSimpleReq() { Record(kTokSimpleReq); }
  void StartMethodCall() { Record(kTokMethodCall); }
  void StartIMethodCall() { Record(kTokIMethodCall); }
  void StartLocalInstancePath() { Record(kTokLocalInstancePath); }
  void StartLocalNamespacePath() { Record(kTokLocalNamespacePath); }
  void StartNamespace() { Record(kTokNamespace); }
  void StartIParamValue() { Record(kTokIParamValue); }
  void StartClassName() { Record(kTokClassName); }
  void StartInstance() { Record(kTokInstance); }
  void StartInstanceName() { Record(kTokInstanceName); }
  void StartValueNamedInstance() { Record(kTokValueNamedInstance); }
  void StartKeyBinding() { Record(kTokKeyBinding); }
  void StartKeyValue() { Record(kTokKeyValue); }
  void StartValueArray() { Record(kTokValueArray); }
  void StartValueReference() { Record(kTokValueReference); }
  void WriteValue(const TslyString& text) { Record(kTokValue, text); }
  void StartMethod() { Record(kTokMethod); }
  void StartParameter() { Record(kTokParameter); }
  void StartParamValue() { Record(kTokParamValue); }
  void StartProperty() { Record(kTokProperty); }
  void StartPropertyArray() { Record(kTokPropertyArray); }
  void StartPropertyReference() { Record(kTokPropertyReference); }
  void StartQualifier() { Record(kTokQualifier); }
  void StartQualifierDeclaration() { Record(kTokQualifierDeclaration); }
  void WritePropagated(bool flag) { Record(kTokPropagated, Flag(flag)); }
  void WriteName(const TslyString& text) { Record(kTokName, text); }
  void WriteValueType(const TslyString& text) { Record(kTokValueType, text); }
  void WriteParamType(const TslyString& text) { Record(kTokParamType, text); }
  void WriteClassNameAttribute(const TslyString& text) { Record(kTokClassNameAttribute, text); }
  void WriteClassOrigin(const TslyString& text) { Record(kTokClassOrigin, text); }
  void WriteSuperClass(const TslyString& text) { Record(kTokSuperClass, text); }
  void WriteOverridable(bool flag) { Record(kTokOverridable, Flag(flag)); }
  void WriteTranslatable(bool flag) { Record(kTokTranslatable, Flag(flag)); }
  void WriteToSubclass(bool flag) { Record(kTokToSubclass, Flag(flag)); }
  void WriteToInstance(bool flag) { Record(kTokToInstance, Flag(flag)); }
  void WriteIsArray(bool flag) { Record(kTokIsArray, Flag(flag)); }
  void WriteType(int32_t type) { Record(kTokType, CimTypeName(type)); }
  void WriteText(const TslyString& text) { Record(kTokText, text); }
  // Character data in the request; the trial run writes a whole KEYVALUE.
  void WriteKeyValueText(const TslyString& text);
  void EndElement() { Record(kTokEndElement); }

  // Compound operations: whole CIM-XML structures.
  void BeginIMethodCall(const TslyString& operation);
  void BeginMethodCall(const TslyString& method);
  void WriteLocalNamespacePath(const TslyString& nameSpace);
  void WriteClassNameElement(const TslyString& className);
  void WriteLocalClassPath(const TslyString& className, const TslyString& nameSpace);
  void WriteLocalInstancePath(const CimInstance* instance);
  void WriteLocalInstancePath(const CimInstance* instance, const TslyString& nameSpace);
  // Nothing for no instance (a reference whose path text names none).
  void WriteValueReference(const CimInstance* instance);
  void WriteValueReferences(const std::vector<CimInstance*>& instances);
  void WriteKeyValue(const CimProperty& property);
  void WriteKeyBinding(const CimProperty& property);
  void WriteInstanceName(const CimInstance* instance);
  void WritePropertyValue(const CimProperty* property);
  void WriteProperty(const CimProperty& property);
  void WriteProperties(const std::vector<CimProperty*>& properties);
  void WriteInstance(const CimInstance* instance);
  void WriteValueNamedInstance(const CimInstance* instance);
  void WriteParamValue(const CimProperty& property);
  void WriteParamValues(const std::vector<CimProperty*>& properties);

  // Intrinsic parameters ("IPARAMVALUE" named after the parameter).
  void WriteClassNameParam(const TslyString& className);
  void WriteObjectNameParam(const CimInstance* instance);
  void WriteObjectClassParam(const TslyString& className);
  void BeginNewInstanceParam();
  void WriteBooleanParam(const char* name, bool flag);
  void WriteDeepInheritanceParam(bool flag) { WriteBooleanParam("DeepInheritance", flag); }
  void WriteLocalOnlyParam(bool flag) { WriteBooleanParam("LocalOnly", flag); }
  void WriteIncludeQualifiersParam(bool flag) { WriteBooleanParam("IncludeQualifiers", flag); }
  void WriteIncludeClassOriginParam(bool flag) { WriteBooleanParam("IncludeClassOrigin", flag); }
  void WritePropertyListParam(const std::vector<TslyString>& names);

  static int32_t _nextMessageID;

 private:
  static TslyString Flag(bool flag) { return TslyString(flag ? "True" : "False"); }
  void Record(int32_t kind, const TslyString& text = TslyString());
  // The trial run of one step on the scratch tree.
  void Replay(int32_t kind, const TslyString& text, bool keyValueText);

  int32_t m_messageId;
  int32_t m_lastStatus = 0;
  std::vector<std::unique_ptr<CimXmlToken>> m_tokens;
  xmlTextWriterPtr m_replayWriter = nullptr;
  xmlDocPtr m_scratchDocument = nullptr;
  xmlNodePtr m_scratchRoot = nullptr;
};

#endif
