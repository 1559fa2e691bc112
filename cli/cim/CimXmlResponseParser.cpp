#include "CimXmlResponseParser.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

#include "CimInstance.h"
#include "CimXmlLimits.h"

namespace {

// The CIM-XML elements in token order: element k (from 1) starts with code
// 2k and ends with 2k + 1. "responsedestinaton" is matched in this form.
constexpr const char* kElements[] = {
    "cim", "declaration", "declgroup", "declgroup.withname", "declgroup.withpath",
    "qualifier.declaration", "scope", "value", "value.array", "value.reference",
    "value.refarray", "value.object", "value.namedinstance", "value.namedobject",
    "value.objectwithpath", "value.objectwithlocalpath", "value.null", "namespacepath",
    "localnamespacepath", "host", "namespace", "classpath", "localclasspath", "classname",
    "instancepath", "localinstancepath", "instancename", "objectpath", "keybinding",
    "keyvalue", "class", "instance", "qualifier", "property", "property.array",
    "property.reference", "method", "parameter", "parameter.reference", "parameter.array",
    "parameter.refarray", "tablecell.declaration", "tablecell.reference",
    "tablerow.declaration", "table", "tablerow", "message", "multireq", "simplereq",
    "methodcall", "paramvalue", "imethodcall", "iparamvalue", "multirsp", "simplersp",
    "methodresponse", "imethodresponse", "error", "returnvalue", "ireturnvalue",
    "multiexpreq", "simpleexpreq", "expmethodcall", "multiexprsp", "simpleexprsp",
    "expmethodresponse", "expparamvalue", "responsedestinaton", "simplereqack"};
static_assert(sizeof(kElements) / sizeof(kElements[0]) == 69, "the CIM-XML element list");

int32_t Start(const char* name) { return CimXmlStartCode(name); }

// The start codes the parser looks for.
const int32_t kValue = Start("value");
const int32_t kValueArray = Start("value.array");
const int32_t kValueReference = Start("value.reference");
const int32_t kValueNamedInstance = Start("value.namedinstance");
const int32_t kValueObjectWithPath = Start("value.objectwithpath");
const int32_t kNamespacePath = Start("namespacepath");
const int32_t kLocalNamespacePath = Start("localnamespacepath");
const int32_t kHost = Start("host");
const int32_t kNamespace = Start("namespace");
const int32_t kClassPath = Start("classpath");
const int32_t kLocalClassPath = Start("localclasspath");
const int32_t kClassName = Start("classname");
const int32_t kInstancePath = Start("instancepath");
const int32_t kLocalInstancePath = Start("localinstancepath");
const int32_t kInstanceName = Start("instancename");
const int32_t kObjectPath = Start("objectpath");
const int32_t kKeyBinding = Start("keybinding");
const int32_t kKeyValue = Start("keyvalue");
const int32_t kInstance = Start("instance");
const int32_t kQualifier = Start("qualifier");
const int32_t kProperty = Start("property");
const int32_t kPropertyArray = Start("property.array");
const int32_t kPropertyReference = Start("property.reference");
const int32_t kMessage = Start("message");
const int32_t kParamValue = Start("paramvalue");
const int32_t kMultiRsp = Start("multirsp");
const int32_t kSimpleRsp = Start("simplersp");
const int32_t kMethodResponse = Start("methodresponse");
const int32_t kIMethodResponse = Start("imethodresponse");
const int32_t kError = Start("error");
const int32_t kReturnValue = Start("returnvalue");
const int32_t kIReturnValue = Start("ireturnvalue");

}  // namespace

namespace {

constexpr size_t kLongestElement = 25;  // "value.objectwithlocalpath"

// The start codes by lower-case element name: every tag of a response is
// classified, and comparing it with each name in turn was a sixth of a
// parse.
const std::unordered_map<std::string_view, int32_t>& StartCodes() {
  static const auto* codes = [] {
    auto* m = new std::unordered_map<std::string_view, int32_t>;
    for (size_t k = 0; k < sizeof(kElements) / sizeof(kElements[0]); ++k)
      m->emplace(kElements[k], static_cast<int32_t>(2 * (k + 1)));
    return m;
  }();
  return *codes;
}

}  // namespace

int32_t CimXmlStartCode(const char* elementName) {
  if (elementName == nullptr) return kCimTokOther;
  char lower[kLongestElement];
  size_t n = 0;
  for (; elementName[n] != '\0'; ++n) {
    if (n == kLongestElement) return kCimTokOther;
    const char c = elementName[n];
    lower[n] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  const auto& codes = StartCodes();
  auto it = codes.find(std::string_view(lower, n));
  return it == codes.end() ? kCimTokOther : it->second;
}

CimXmlResponseParser::CimXmlResponseParser(const TslyString& text,
                                           const TslyString& defaultNamespace,
                                           CimResponse* response)
    : m_responseText(text), m_defaultNamespace(defaultNamespace), m_response(response) {
  if (m_responseText.GetLength() > kCimMaxXmlBytes) return;
  if (!CimXmlAttributesWithinLimit(m_responseText.GetString(), m_responseText.GetLength())) {
    m_error = kCimTooManyAttributes;
    return;
  }
  m_reader = xmlReaderForMemory(m_responseText.GetString(), m_responseText.GetLength(), nullptr,
                                "UTF-8", kCimXmlReadOptions);
  if (m_reader != nullptr) ReadNode();
}

CimXmlResponseParser::~CimXmlResponseParser() {
  if (m_reader != nullptr) xmlFreeTextReader(m_reader);
}

// ---- Tokens ----

bool CimXmlResponseParser::ReadNode() {
  if (m_reader == nullptr) return false;
  if (m_node.IsEmpty && !m_node.IsEnd) {
    // The end tag that an empty-element tag stands for.
    m_node.IsEnd = true;
    m_node.IsEmpty = false;
    m_node.IsElement = false;
    if (m_node.Code != kCimTokOther) m_node.Code += 1;
    m_node.Seq = ++m_seq;
    return true;
  }
  m_node = Node();
  m_readResult = xmlTextReaderRead(m_reader);
  if (m_readResult != 1) return false;
  m_node.Seq = ++m_seq;
  m_node.Depth = xmlTextReaderDepth(m_reader);
  if (m_node.Depth > kCimMaxXmlDepth) {
    m_readResult = -1;
    return false;
  }
  const int type = xmlTextReaderNodeType(m_reader);
  const char* name = reinterpret_cast<const char*>(xmlTextReaderConstLocalName(m_reader));
  switch (type) {
    case XML_READER_TYPE_ELEMENT: {
      m_node.IsElement = true;
      m_node.IsEmpty = xmlTextReaderIsEmptyElement(m_reader) == 1;
      m_node.Code = StartCodeOf(name);
      break;
    }
    case XML_READER_TYPE_END_ELEMENT: {
      m_node.IsEnd = true;
      int32_t start = StartCodeOf(name);
      m_node.Code = start == kCimTokOther ? kCimTokOther : start + 1;
      break;
    }
    case XML_READER_TYPE_TEXT:
    case XML_READER_TYPE_CDATA:
      m_node.Code = kCimTokText;
      break;
    case XML_READER_TYPE_WHITESPACE:
    case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
      m_node.IsBlank = true;
      m_node.Code = kCimTokOther;
      break;
    case XML_READER_TYPE_PROCESSING_INSTRUCTION:
      m_node.Code = name != nullptr && strcmp(name, "xml") == 0 ? kCimTokXmlDecl : kCimTokOther;
      break;
    default:
      m_node.Code = kCimTokOther;
      break;
  }
  return true;
}

int32_t CimXmlResponseParser::StartCodeOf(const char* name) {
  if (name == nullptr) return kCimTokOther;
  KnownName& k = m_known[(reinterpret_cast<uintptr_t>(name) >> 3) % kKnownNames];
  if (k.At == name && k.Text == name) return k.Code;
  k.At = name;
  k.Text = name;
  k.Code = CimXmlStartCode(name);
  return k.Code;
}

void CimXmlResponseParser::SkipWhitespace() {
  while (Ok() && m_node.IsBlank) ReadNode();
}

int32_t CimXmlResponseParser::Classify() {
  SkipWhitespace();
  return Ok() ? m_node.Code : kCimTokNone;
}

bool CimXmlResponseParser::Advance() {
  SkipWhitespace();
  if (!Ok()) return false;
  return ReadNode();
}

bool CimXmlResponseParser::AtEnd(const Elem& e) {
  SkipWhitespace();
  return Ok() && m_node.IsEnd && m_node.Depth == e.Depth;
}

CimXmlResponseParser::Elem CimXmlResponseParser::Begin() {
  SkipWhitespace();
  return Elem{m_node.Seq, m_node.Depth};
}

// Moves past the end of the element begun as e, from wherever inside it
// its reader stopped; never past a token outside it.
void CimXmlResponseParser::Finish(const Elem& e) {
  for (;;) {
    SkipWhitespace();
    if (!Ok()) return;
    if (m_node.Seq == e.Seq || m_node.Depth > e.Depth) {
      ReadNode();
      continue;
    }
    if (m_node.Depth == e.Depth && m_node.IsEnd) ReadNode();
    return;
  }
}

void CimXmlResponseParser::SkipElement() { Finish(Begin()); }

bool CimXmlResponseParser::ReadAttr(const char* name, TslyString& out) const {
  if (!Ok() || !m_node.IsElement) return false;
  xmlChar* value = xmlTextReaderGetAttribute(m_reader, reinterpret_cast<const xmlChar*>(name));
  if (value == nullptr) return false;
  out = reinterpret_cast<const char*>(value);
  xmlFree(value);
  return true;
}

TslyString CimXmlResponseParser::CurrentText() const {
  const xmlChar* value = xmlTextReaderConstValue(m_reader);
  return value != nullptr ? TslyString(reinterpret_cast<const char*>(value)) : TslyString();
}

CimInstance* CimXmlResponseParser::NewInstance(const TslyString& className) {
  CimInstance* instance = m_response->AddInstance(className);
  instance->SetNamespace(m_defaultNamespace);
  return instance;
}

// ---- Structure ----

bool CimXmlResponseParser::Run() {
  if (m_reader == nullptr || !Ok()) return false;
  // A document type, comments and processing instructions may come before
  // the root element; none of them is read.
  while (Ok() && !m_node.IsElement) ReadNode();
  if (!Ok()) return false;
  CimMessageHeader header;
  Elem root = Begin();
  ReadAttr("ID", header.MessageId);
  ReadAttr("PROTOCOLVERSION", header.ProtocolVersion);
  Advance();
  if (Classify() != kMessage) return false;
  ReadMessage(header);
  Finish(root);
  // Read on to the end of input: what follows the root must be well-formed too.
  while (Ok()) ReadNode();
  return m_readResult == 0;
}

void CimXmlResponseParser::ReadMessage(CimMessageHeader& header) {
  Elem e = Begin();
  ReadAttr("ID", header.MessageId);
  ReadAttr("PROTOCOLVERSION", header.ProtocolVersion);
  Advance();
  int32_t code = Classify();
  if (code == kMultiRsp) {
    ReadMultiRsp(header);
  } else if (code == kSimpleRsp) {
    header.IsMultiple = false;
    header.ResponseIndex = 0;
    ReadSimpleRsp(header);
  }
  Finish(e);
}

void CimXmlResponseParser::ReadMultiRsp(CimMessageHeader& header) {
  Elem e = Begin();
  Advance();
  header.IsMultiple = true;
  header.ResponseIndex = 0;
  while (At(kSimpleRsp)) {
    ReadSimpleRsp(header);
    header.ResponseIndex += 1;
  }
  Finish(e);
}

void CimXmlResponseParser::ReadSimpleRsp(CimMessageHeader& header) {
  Elem e = Begin();
  Advance();
  int32_t code = Classify();
  if (code == kMethodResponse) {
    ReadMethodResponse(header);
  } else if (code == kIMethodResponse) {
    ReadIMethodResponse(header);
  }
  Finish(e);
}

void CimXmlResponseParser::ReadMethodResponse(CimMessageHeader& header) {
  Elem e = Begin();
  header.MethodName.Empty();
  ReadAttr("NAME", header.MethodName);
  if (!header.MethodName.IsEmpty()) {
    Advance();
    if (At(kError)) {
      TslyString description = ReadError();
      m_response->AddValueEntry(header, description, true);
    } else {
      CimInstance* instance = NewInstance(TslyString());
      bool whole = true;
      while (Ok() && !AtEnd(e)) {
        int32_t code = Classify();
        if (code == kParamValue) {
          ReadParamValues(instance);
        } else if (code == kReturnValue) {
          ReadReturnValue(instance);
        } else {
          whole = false;
          break;
        }
      }
      if (whole) m_response->AddInstanceEntry(header, instance);
    }
  }
  Finish(e);
}

void CimXmlResponseParser::ReadIMethodResponse(CimMessageHeader& header) {
  Elem e = Begin();
  header.MethodName.Empty();
  ReadAttr("NAME", header.MethodName);
  if (!header.MethodName.IsEmpty()) {
    Advance();
    int32_t code = Classify();
    if (code == kError) {
      TslyString description = ReadError();
      m_response->AddValueEntry(header, description, true);
    } else if (code == kIReturnValue) {
      ReadIReturnValue(header);
    }
  }
  Finish(e);
}

TslyString CimXmlResponseParser::ReadError() {
  Elem e = Begin();
  TslyString description;
  ReadAttr("DESCRIPTION", description);
  Advance();
  // Instances inside an error go to no entry.
  CimInstance* instance = nullptr;
  while (At(kInstance)) ReadInstance(instance);
  Finish(e);
  return description;
}

void CimXmlResponseParser::ReadReturnValue(CimInstance* instance) {
  Elem e = Begin();
  TslyString typeName;
  ReadAttr("PARAMTYPE", typeName);
  int32_t type = CimTypeFromName(typeName);
  if (type != kCimNull) {
    Advance();
    TslyString text;
    if (At(kValue)) text = ReadValue();
    Finish(e);
    instance->SetPropertyValue("returnValue", text, type, true);
    return;
  }
  Finish(e);
}

void CimXmlResponseParser::ReadParamValues(CimInstance* instance) {
  while (At(kParamValue)) {
    Elem e = Begin();
    TslyString name;
    TslyString typeName;
    ReadAttr("NAME", name);
    ReadAttr("PARAMTYPE", typeName);
    int32_t type = CimTypeFromName(typeName);
    Advance();
    // A parameter without a known type or without a name is passed over.
    if (type != kCimNull && !name.IsEmpty()) {
      int32_t code = Classify();
      if (code == kValueReference) {
        CimInstance* referenced = ReadValueReference();
        if (referenced != nullptr) instance->SetPropertyInstance(name, *referenced, kCimReference, true);
      } else if (code == kValue) {
        TslyString text = ReadValue();
        if (!text.IsEmpty()) instance->SetPropertyValue(name, text, type, true);
      } else if (code == kValueArray) {
        instance->SetPropertyArray(name, ReadValueArray(), type, true);
      }
    }
    Finish(e);
  }
}

void CimXmlResponseParser::ReadIReturnValue(CimMessageHeader& header) {
  Elem e = Begin();
  Advance();
  int32_t code = Classify();
  if (code == kClassName) {
    while (At(kClassName)) m_response->AddValueEntry(header, ReadClassName(), false);
  } else if (code == kValueNamedInstance) {
    while (At(kValueNamedInstance)) m_response->AddInstanceEntry(header, ReadValueNamedInstance());
  } else if (code == kValueObjectWithPath) {
    while (At(kValueObjectWithPath)) m_response->AddInstanceEntry(header, ReadValueObjectWithPath());
  } else if (code == kValue) {
    m_response->AddValueEntry(header, ReadValue(), false);
  } else if (code == kObjectPath) {
    while (At(kObjectPath)) m_response->AddInstanceEntry(header, ReadObjectPath());
  } else if (code == kInstanceName) {
    while (At(kInstanceName)) m_response->AddInstanceEntry(header, ReadInstanceName(nullptr));
  } else if (code == kInstance) {
    while (At(kInstance)) {
      CimInstance* instance = nullptr;
      ReadInstance(instance);
      m_response->AddInstanceEntry(header, instance);
    }
  } else if (AtEnd(e)) {
    m_response->AddValueEntry(header, TslyString(), false);
  }
  Finish(e);
}

// ---- Objects ----

TslyString CimXmlResponseParser::ReadValue() {
  Elem e = Begin();
  Advance();
  TslyString text;
  if (Classify() == kCimTokText) {
    text = CurrentText();
    Advance();
  }
  Finish(e);
  return text;
}

std::vector<TslyString> CimXmlResponseParser::ReadValueArray() {
  Elem e = Begin();
  Advance();
  std::vector<TslyString> values;
  while (At(kValue)) values.push_back(ReadValue());
  Finish(e);
  return values;
}

void CimXmlResponseParser::ReadKeyValue(int32_t& type, TslyString& text) {
  Elem e = Begin();
  TslyString typeName;
  ReadAttr("VALUETYPE", typeName);
  type = CimTypeFromName(typeName);
  if (ReadAttr("TYPE", typeName)) type = CimTypeFromName(typeName);
  Advance();
  if (!AtEnd(e) && Classify() == kCimTokText) {
    text = CurrentText();
    Advance();
  }
  Finish(e);
}

void CimXmlResponseParser::ReadKeyBinding(CimInstance* instance) {
  Elem e = Begin();
  TslyString name;
  ReadAttr("NAME", name);
  Advance();
  int32_t code = Classify();
  if (code == kValueReference) {
    CimInstance* referenced = ReadValueReference();
    if (referenced != nullptr) {
      instance->SetPropertyInstance(name, *referenced, kCimEmbeddedInstance, true);
    }
  } else if (code == kKeyValue) {
    int32_t type = kCimNull;
    TslyString text;
    ReadKeyValue(type, text);
    instance->SetPropertyValue(name, text, type, true);
  }
  Finish(e);
}

CimInstance* CimXmlResponseParser::ReadInstanceName(CimInstance* instance) {
  Elem e = Begin();
  CimInstance* before = instance;
  TslyString className;
  ReadAttr("CLASSNAME", className);
  Advance();
  while (Ok() && !AtEnd(e)) {
    int32_t code = Classify();
    if (code == kValueReference) {
      instance = ReadValueReference();
    } else if (code == kKeyBinding) {
      if (instance == nullptr) instance = NewInstance(className);
      ReadKeyBinding(instance);
    } else {
      break;
    }
  }
  Finish(e);
  if (before != nullptr) before->SetClassName(className);
  return instance;
}

TslyString CimXmlResponseParser::ReadNamespace() {
  Elem e = Begin();
  TslyString name;
  ReadAttr("NAME", name);
  Advance();
  Finish(e);
  return name;
}

TslyString CimXmlResponseParser::ReadLocalNamespacePath() {
  Elem e = Begin();
  Advance();
  TslyString path;
  bool first = true;
  while (At(kNamespace)) {
    if (!first) path += "/";
    path += ReadNamespace();
    first = false;
  }
  Finish(e);
  return path;
}

void CimXmlResponseParser::ReadHost() { SkipElement(); }

bool CimXmlResponseParser::ReadNamespacePath(CimInstance* instance) {
  Elem e = Begin();
  Advance();
  instance->SetNamespace(m_defaultNamespace);
  bool ok = true;
  while (Ok() && !AtEnd(e)) {
    int32_t code = Classify();
    if (code == kLocalNamespacePath) {
      instance->SetNamespace(ReadLocalNamespacePath());
    } else if (code == kHost) {
      ReadHost();
    } else {
      ok = false;
      break;
    }
  }
  Finish(e);
  return ok;
}

TslyString CimXmlResponseParser::ReadClassName() {
  Elem e = Begin();
  TslyString name;
  ReadAttr("NAME", name);
  Advance();
  Finish(e);
  return name;
}

bool CimXmlResponseParser::ReadClassPath(CimInstance* instance, bool local) {
  Elem e = Begin();
  Advance();
  instance->SetNamespace(m_defaultNamespace);
  bool ok = true;
  while (Ok() && !AtEnd(e)) {
    int32_t code = Classify();
    if (!local && code == kNamespacePath) {
      ReadNamespacePath(instance);
    } else if (local && code == kLocalNamespacePath) {
      instance->SetNamespace(ReadLocalNamespacePath());
    } else if (code == kClassName) {
      instance->SetClassName(ReadClassName());
    } else {
      ok = false;
      break;
    }
  }
  Finish(e);
  return ok;
}

CimInstance* CimXmlResponseParser::ReadInstancePath() {
  Elem e = Begin();
  Advance();
  CimInstance* instance = nullptr;
  while (Ok() && !AtEnd(e)) {
    int32_t code = Classify();
    if (code == kNamespacePath) {
      instance = NewInstance(TslyString());
      ReadNamespacePath(instance);
    } else if (code == kLocalNamespacePath) {
      if (instance == nullptr) instance = NewInstance(TslyString());
      instance->SetNamespace(ReadLocalNamespacePath());
    } else if (code == kInstanceName) {
      instance = ReadInstanceName(instance);
    } else if (code == kClassName) {
      if (instance == nullptr) instance = NewInstance(TslyString());
      instance->SetClassName(ReadClassName());
    } else {
      instance = nullptr;
      break;
    }
  }
  Finish(e);
  return instance;
}

CimInstance* CimXmlResponseParser::ReadLocalInstancePath() {
  Elem e = Begin();
  Advance();
  CimInstance* instance = nullptr;
  TslyString nameSpace;
  bool haveNamespace = false;
  while (Ok() && !AtEnd(e)) {
    int32_t code = Classify();
    if (code == kLocalNamespacePath) {
      nameSpace = ReadLocalNamespacePath();
      haveNamespace = true;
    } else if (code == kInstanceName) {
      instance = ReadInstanceName(nullptr);
    } else {
      instance = nullptr;
      break;
    }
  }
  Finish(e);
  if (instance != nullptr && haveNamespace) instance->SetNamespace(nameSpace);
  return instance;
}

CimInstance* CimXmlResponseParser::ReadObjectPath() {
  Elem e = Begin();
  Advance();
  CimInstance* instance = nullptr;
  int32_t code = Classify();
  if (code == kClassPath) {
    instance = NewInstance(TslyString());
    ReadClassPath(instance, false);
  } else if (code == kInstancePath) {
    instance = ReadInstancePath();
  }
  Finish(e);
  return instance;
}

CimInstance* CimXmlResponseParser::ReadValueReference() {
  Elem e = Begin();
  Advance();
  CimInstance* instance = nullptr;
  int32_t code = Classify();
  if (code == kClassPath || code == kLocalClassPath) {
    instance = NewInstance(TslyString());
    ReadClassPath(instance, code == kLocalClassPath);
  } else if (code == kClassName) {
    TslyString className = ReadClassName();
    instance = NewInstance(className);
  } else if (code == kInstancePath) {
    instance = ReadInstancePath();
  } else if (code == kLocalInstancePath) {
    instance = ReadLocalInstancePath();
  } else if (code == kInstanceName) {
    instance = ReadInstanceName(nullptr);
  }
  Finish(e);
  return instance;
}

void CimXmlResponseParser::ReadInstance(CimInstance*& instance) {
  Elem e = Begin();
  TslyString className;
  ReadAttr("CLASSNAME", className);
  Advance();
  if (instance == nullptr) instance = NewInstance(className);
  while (Ok() && !AtEnd(e)) {
    int32_t code = Classify();
    if (code == kProperty) {
      if (!ReadProperty(instance)) break;
    } else if (code == kPropertyArray) {
      if (!ReadPropertyArray(instance)) break;
    } else if (code == kPropertyReference) {
      ReadPropertyReference(instance);
    } else if (code == kQualifier) {
      SkipElement();
    } else {
      break;
    }
  }
  Finish(e);
}

bool CimXmlResponseParser::ReadProperty(CimInstance* instance) {
  TslyString name;
  TslyString typeName;
  ReadAttr("NAME", name);
  ReadAttr("TYPE", typeName);
  int32_t type = CimTypeFromName(typeName);
  if (name.IsEmpty() || type == kCimNull) return false;
  Elem e = Begin();
  Advance();
  TslyString text;
  while (At(kQualifier)) SkipElement();
  if (At(kValue)) text = ReadValue();
  Finish(e);
  if (!text.IsEmpty()) instance->SetPropertyValue(name, text, type, false);
  return true;
}

bool CimXmlResponseParser::ReadPropertyArray(CimInstance* instance) {
  TslyString name;
  TslyString typeName;
  ReadAttr("NAME", name);
  ReadAttr("TYPE", typeName);
  int32_t type = CimTypeFromName(typeName);
  if (name.IsEmpty() || type == kCimNull) return false;
  Elem e = Begin();
  Advance();
  std::vector<TslyString> values;
  while (At(kQualifier)) SkipElement();
  if (At(kValueArray)) values = ReadValueArray();
  Finish(e);
  instance->SetPropertyArray(name, values, type, false);
  return true;
}

void CimXmlResponseParser::ReadPropertyReference(CimInstance* instance) {
  Elem e = Begin();
  TslyString name;
  ReadAttr("NAME", name);
  Advance();
  while (At(kQualifier)) SkipElement();
  if (At(kValueReference)) {
    CimInstance* referenced = ReadValueReference();
    instance->SetPropertyValue(name, referenced != nullptr ? referenced->GetPathText() : TslyString(),
                               kCimEmbeddedInstance, false);
  }
  Finish(e);
}

CimInstance* CimXmlResponseParser::ReadValueNamedInstance() {
  Elem e = Begin();
  Advance();
  CimInstance* instance = nullptr;
  while (Ok() && !AtEnd(e)) {
    int32_t code = Classify();
    if (code == kInstanceName) {
      instance = ReadInstanceName(instance);
    } else if (code == kInstance) {
      ReadInstance(instance);
    } else {
      instance = nullptr;
      break;
    }
  }
  Finish(e);
  return instance;
}

CimInstance* CimXmlResponseParser::ReadValueObjectWithPath() {
  Elem e = Begin();
  Advance();
  CimInstance* instance = nullptr;
  if (At(kInstancePath)) {
    instance = ReadInstancePath();
    if (At(kInstance)) ReadInstance(instance);
  }
  Finish(e);
  return instance;
}
