/*
 * Reads and edits the properties of one CIM instance directly in its libxml2 tree, with no second
 * copy of the values. Typed getters and setters turn numbers and booleans into text and go through
 * the four text methods, which locate the property element, compare its "TYPE" and then work on
 * the "VALUE" or "VALUE.ARRAY" below it. The document owns every node, and the root pointer used
 * by the methods points into it, so both are replaced together. Embedded instances go in as node
 * copies and come out by being written to text and parsed again, which gives each result its own
 * document.
 */
#include "CimXmlInstance.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include <libxml/parser.h>

#include "CimXmlLimits.h"

namespace {

// libxml2 takes its strings as unsigned bytes; the cast changes the pointer type only, not the
// text.
const xmlChar* CimXmlInstanceX(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// Accepts null and non-element nodes, so callers can pass any sibling, such as the whitespace text
// between elements, without checking it first.
bool IsNamed(xmlNodePtr node, const char* name) {
  return node != nullptr && node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, CimXmlInstanceX(name)) == 0;
}

// An attribute's value; empty when it is missing.
TslyString Attribute(xmlNodePtr node, const char* name) {
  // xmlGetProp returns an allocated copy, which has to be released with xmlFree once the text is
  // taken.
  xmlChar* value = xmlGetProp(node, CimXmlInstanceX(name));
  if (value == nullptr) return TslyString();
  TslyString text(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return text;
}

// False for a missing attribute and for an empty one alike.
bool HasAttributeValue(xmlNodePtr node, const char* name) {
  xmlChar* value = xmlGetProp(node, CimXmlInstanceX(name));
  bool has = value != nullptr && value[0] != 0;
  if (value != nullptr) xmlFree(value);
  return has;
}

// The text content of an element; empty for none.
TslyString Content(xmlNodePtr node) {
  xmlChar* content = xmlNodeGetContent(node);
  if (content == nullptr) return TslyString();
  TslyString text(reinterpret_cast<const char*>(content));
  xmlFree(content);
  return text;
}

// Skips text and comments, so an element that follows a line break inside its parent is still
// found.
xmlNodePtr FirstElementChild(xmlNodePtr node) {
  for (xmlNodePtr child = node->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) return child;
  }
  return nullptr;
}

// The caller owns the returned document and frees it with xmlFreeDoc. Null means that a limit was
// exceeded or that libxml2 returned no document.
xmlDocPtr Parse(const TslyString& text) {
  if (text.GetLength() > kCimMaxXmlBytes) return nullptr;
  // Both limits are checked on the raw text, before the parser builds anything from it: a tag with
  // 65 attributes is refused here, one with 64 goes on.
  if (!CimXmlAttributesWithinLimit(text.GetString(), text.GetLength())) return nullptr;
  return xmlReadMemory(text.GetString(), text.GetLength(), nullptr, nullptr, kCimXmlReadOptions);
}

// Takes a null document as "no", so the result of Parse can be passed in unchecked.
bool IsInstanceRoot(xmlDocPtr doc) {
  xmlNodePtr root = doc != nullptr ? xmlDocGetRootElement(doc) : nullptr;
  return IsNamed(root, "INSTANCE") && HasAttributeValue(root, "CLASSNAME");
}

// Writes one element with its subtree. The two zeros ask for indent level 0 and no formatting, so
// no whitespace is added to the content. Empty when the buffer or the dump fails.
TslyString Serialize(xmlDocPtr doc, xmlNodePtr node) {
  xmlBufferPtr buffer = xmlBufferCreate();
  if (buffer == nullptr) return TslyString();
  TslyString text;
  if (xmlNodeDump(buffer, doc, node, 0, 0) >= 0) {
    text = TslyString(std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                                  static_cast<size_t>(xmlBufferLength(buffer))));
  }
  xmlBufferFree(buffer);
  return text;
}

// An unsigned decimal at the start of the text; false when it starts with
// no digit or does not fit 64 bits.
bool ReadUnsigned(const TslyString& text, uint64_t& value) {
  const char* start = text.GetString();
  // strtoull by itself would skip leading spaces and accept a sign, turning "-1" into
  // 18446744073709551615; the digit test keeps both out. Characters after the number are ignored,
  // so "12ab" reads as 12.
  if (!isdigit(static_cast<unsigned char>(start[0]))) return false;
  // Overflow is reported through errno alone, and a successful call does not reset it, so an older
  // error would otherwise be taken for this one. 18446744073709551616 is refused, one less is
  // accepted.
  errno = 0;
  value = strtoull(start, nullptr, 10);
  return errno == 0;
}

// The cast matches the argument to "%llu" on platforms where uint64_t is a different type of the
// same width.
TslyString Unsigned(uint64_t value) {
  TslyString text;
  text.Format("%llu", static_cast<unsigned long long>(value));
  return text;
}

// Each value is widened to 64 bits before formatting, so a uint8_t of 65 becomes "65" and not the
// letter A.
template <typename T>
std::vector<TslyString> Texts(const std::vector<T>& values) {
  std::vector<TslyString> texts;
  for (T value : values) texts.push_back(Unsigned(value));
  return texts;
}

}  // namespace

// Validity is set last: every early return leaves an instance that is not valid, and whatever was
// allocated by then is released by the destructor.
CimXmlInstance::CimXmlInstance(const char* className) {
  if (className == nullptr || className[0] == 0) return;
  // Built as a tree, so any class name is one attribute value.
  m_document = xmlNewDoc(CimXmlInstanceX("1.0"));
  if (m_document == nullptr) return;
  m_node = xmlNewDocNode(m_document, nullptr, CimXmlInstanceX("INSTANCE"), nullptr);
  if (m_node == nullptr) return;
  // From here on the document owns the node and frees it along with itself.
  xmlDocSetRootElement(m_document, m_node);
  xmlNewProp(m_node, CimXmlInstanceX("CLASSNAME"), CimXmlInstanceX(className));
  m_valid = xmlDocGetRootElement(m_document) != nullptr;
}

// A document with some other root is kept until destruction, but it is not valid, and the getters
// then return false.
CimXmlInstance::CimXmlInstance(const TslyString& xmlText) {
  m_document = Parse(xmlText);
  if (m_document == nullptr) return;
  m_node = xmlDocGetRootElement(m_document);
  m_valid = IsInstanceRoot(m_document);
}

// Freeing the document frees the whole tree, the root element included, so the node pointer must
// not be freed separately.
CimXmlInstance::~CimXmlInstance() {
  if (m_document != nullptr) xmlFreeDoc(m_document);
}

// The node pointer has to be looked up again in the new tree, since the other's points into a
// document with its own lifetime. If the copy fails, the new instance is not valid, even when the
// source is.
CimXmlInstance::CimXmlInstance(const CimXmlInstance& other) : m_valid(other.m_valid) {
  if (other.m_document == nullptr) return;
  m_document = xmlCopyDoc(other.m_document, 1);
  m_node = m_document != nullptr ? xmlDocGetRootElement(m_document) : nullptr;
  if (m_node == nullptr) m_valid = false;
}

// Being noexcept lets a growing vector move its instances instead of copying every document. The
// source is cleared so that its destructor does not free the tree taken over here.
CimXmlInstance::CimXmlInstance(CimXmlInstance&& other) noexcept
    : m_valid(other.m_valid), m_document(other.m_document), m_node(other.m_node) {
  other.m_valid = false;
  other.m_document = nullptr;
  other.m_node = nullptr;
}

bool CimXmlInstance::Load(const TslyString& xmlText) {
  xmlDocPtr document = Parse(xmlText);
  // The new tree is checked before the old one is released, so a failed load leaves the present
  // content untouched.
  if (!IsInstanceRoot(document)) {
    if (document != nullptr) xmlFreeDoc(document);
    return false;
  }
  if (m_document != nullptr) xmlFreeDoc(m_document);
  m_document = document;
  m_node = xmlDocGetRootElement(document);
  return true;
}

TslyString CimXmlInstance::GetXmlText() const {
  if (!m_valid || m_node == nullptr) return TslyString();
  return Serialize(m_document, m_node);
}

// The output is written on success only.
bool CimXmlInstance::GetClassName(TslyString& name) const {
  if (!m_valid || !HasAttributeValue(m_node, "CLASSNAME")) return false;
  name = Attribute(m_node, "CLASSNAME");
  return true;
}

// Looks at direct children only, so a property of the same name inside an embedded instance is not
// matched. With duplicates the first one wins, and the output pointer is set only when something
// is found.
bool CimXmlInstance::FindPropertyElement(const char* name, xmlNodePtr& element, bool array) const {
  if (!m_valid || m_node == nullptr) return false;
  const char* kind = array ? "PROPERTY.ARRAY" : "PROPERTY";
  for (xmlNodePtr child = m_node->children; child != nullptr; child = child->next) {
    if (IsNamed(child, kind) && Attribute(child, "NAME") == name) {
      element = child;
      return true;
    }
  }
  return false;
}

// The property must belong to this instance's tree; the result points into that tree and is valid
// only until the element is removed or the document replaced.
bool CimXmlInstance::FindValueElement(xmlNodePtr property, xmlNodePtr& element, bool array) const {
  if (!m_valid || property == nullptr) return false;
  const char* kind = array ? "VALUE.ARRAY" : "VALUE";
  for (xmlNodePtr child = property->children; child != nullptr; child = child->next) {
    if (IsNamed(child, kind)) {
      element = child;
      return true;
    }
  }
  return false;
}

// Creates an element, fills it if a text is given, and appends it to the parent. The returned node
// belongs to the tree; on failure nothing stays attached and nothing is leaked.
xmlNodePtr CimXmlInstance::NewChild(xmlNodePtr parent, const char* element, const TslyString* text) {
  if (parent == nullptr) return nullptr;
  xmlNodePtr node = xmlNewDocNode(m_document, nullptr, CimXmlInstanceX(element), nullptr);
  if (node == nullptr) return nullptr;
  if (text != nullptr) {
    // The text becomes a text node of its own because the content argument of xmlNewDocNode
    // interprets entity references; this way an ampersand is kept literally and escaped when
    // written.
    xmlNodePtr content = xmlNewDocText(m_document, CimXmlInstanceX(*text));
    if (content == nullptr || xmlAddChild(node, content) == nullptr) {
      if (content != nullptr) xmlFreeNode(content);
      xmlFreeNode(node);
      return nullptr;
    }
  }
  // Until this succeeds the node has no owner, which is why the failure path frees it.
  if (xmlAddChild(parent, node) == nullptr) {
    xmlFreeNode(node);
    return nullptr;
  }
  return node;
}

// Scalar and array properties are separate element kinds and are searched separately, so a scalar
// of the same name does not count as the array.
xmlNodePtr CimXmlInstance::PropertyOfType(const char* name, const char* type, bool array) {
  xmlNodePtr property = nullptr;
  if (FindPropertyElement(name, property, array)) {
    // An existing type is never changed: SetUint64 on a property typed "uint32" fails and leaves
    // it as it is.
    return Attribute(property, "TYPE") == type ? property : nullptr;
  }
  property = NewChild(m_node, array ? "PROPERTY.ARRAY" : "PROPERTY", nullptr);
  if (property == nullptr) return nullptr;
  if (xmlNewProp(property, CimXmlInstanceX("NAME"), CimXmlInstanceX(name)) == nullptr ||
      xmlNewProp(property, CimXmlInstanceX("TYPE"), CimXmlInstanceX(type)) == nullptr) {
    return nullptr;
  }
  return property;
}

// Returns true with an empty text for a property without a "VALUE", whatever its type. A "VALUE"
// that is present but empty also returns true, but leaves the caller's text as it was.
bool CimXmlInstance::GetValueText(const char* name, const char* type, TslyString& text) const {
  xmlNodePtr property = nullptr;
  if (!FindPropertyElement(name, property, false)) return false;
  xmlNodePtr value = nullptr;
  if (!FindValueElement(property, value, false)) {
    text.Empty();
    return true;
  }
  if (Attribute(property, "TYPE") != type) return false;
  TslyString content = Content(value);
  if (!content.IsEmpty()) text = content;
  return true;
}

// Reuses an existing "VALUE" element and replaces its content, so repeated writes do not pile up
// elements.
bool CimXmlInstance::SetValueText(const char* name, const char* type, const TslyString& text) {
  xmlNodePtr property = PropertyOfType(name, type, false);
  if (property == nullptr) return false;
  xmlNodePtr value = nullptr;
  if (FindValueElement(property, value, false)) {
    // Clears everything below the element, an embedded instance included. The new text is added as
    // a text node, since xmlNodeSetContent would interpret entity references in it.
    xmlNodeSetContent(value, nullptr);
    xmlNodePtr content = xmlNewDocText(m_document, CimXmlInstanceX(text));
    if (content == nullptr) return false;
    if (xmlAddChild(value, content) == nullptr) {
      xmlFreeNode(content);
      return false;
    }
    return true;
  }
  return NewChild(property, "VALUE", &text) != nullptr;
}

// Without a "VALUE.ARRAY" the list is emptied, whatever the type; otherwise items are appended to
// what it already holds.
bool CimXmlInstance::GetValueTexts(const char* name, const char* type,
                                   std::vector<TslyString>& texts) const {
  xmlNodePtr property = nullptr;
  if (!FindPropertyElement(name, property, true)) return false;
  xmlNodePtr array = nullptr;
  if (!FindValueElement(property, array, true)) {
    texts.clear();
    return true;
  }
  if (Attribute(property, "TYPE") != type) return false;
  for (xmlNodePtr child = array->children; child != nullptr; child = child->next) {
    TslyString content = Content(child);
    // Empty items are dropped, so "a", "", "b" yields two entries and positions can shift.
    if (!content.IsEmpty()) texts.push_back(content);
  }
  return true;
}

bool CimXmlInstance::SetValueTexts(const char* name, const char* type,
                                   const std::vector<TslyString>& texts) {
  xmlNodePtr property = PropertyOfType(name, type, true);
  if (property == nullptr) return false;
  xmlNodePtr old = nullptr;
  if (FindValueElement(property, old, true)) {
    // xmlFreeNode does not detach a node from its parent, so it is unlinked first; otherwise the
    // property would keep a pointer to freed memory.
    xmlUnlinkNode(old);
    xmlFreeNode(old);
  }
  // An empty list still gets its "VALUE.ARRAY", which keeps it distinct from a property without a
  // value.
  xmlNodePtr array = NewChild(property, "VALUE.ARRAY", nullptr);
  if (array == nullptr) return false;
  for (const TslyString& text : texts) {
    if (NewChild(array, "VALUE", &text) == nullptr) return false;
  }
  return true;
}

// ---- Typed access ----

bool CimXmlInstance::GetString(const char* name, TslyString& value) const {
  return GetValueText(name, "string", value);
}
bool CimXmlInstance::SetString(const char* name, const TslyString& value) {
  return SetValueText(name, "string", value);
}

// Any text other than "true", in whatever case, reads as false, and so does a property without a
// value.
bool CimXmlInstance::GetBoolean(const char* name, bool& value) const {
  TslyString text;
  if (!GetValueText(name, "boolean", text)) return false;
  value = text.CompareNoCase("true") == 0;
  return true;
}
bool CimXmlInstance::SetBoolean(const char* name, bool value) {
  return SetValueText(name, "boolean", value ? "true" : "false");
}

// Here a property without a value is a failure: the text stays empty, holds no digit, and the
// caller's number is left unchanged.
template <typename T>
bool CimXmlInstance::GetNumber(const char* name, const char* type, T& value) const {
  TslyString text;
  uint64_t number = 0;
  if (!GetValueText(name, type, text) || !ReadUnsigned(text, number)) return false;
  value = static_cast<T>(number);
  return true;
}

// Items are collected in a list of their own, so the caller's numbers are cleared only once the
// property has been found with the right type. An item that is not a number ends the read with
// false, leaving the numbers before it in the list.
template <typename T>
bool CimXmlInstance::GetNumbers(const char* name, const char* type, std::vector<T>& values) const {
  std::vector<TslyString> texts;
  if (!GetValueTexts(name, type, texts)) return false;
  values.clear();
  for (const TslyString& text : texts) {
    uint64_t number = 0;
    if (!ReadUnsigned(text, number)) return false;
    values.push_back(static_cast<T>(number));
  }
  return true;
}

// The type name must equal the stored "TYPE", with no widening: a property typed "uint32" is not
// readable as uint64.
bool CimXmlInstance::GetUint64(const char* name, uint64_t& value) const {
  return GetNumber(name, "uint64", value);
}
bool CimXmlInstance::SetUint64(const char* name, uint64_t value) {
  return SetValueText(name, "uint64", Unsigned(value));
}
bool CimXmlInstance::GetUint32(const char* name, uint32_t& value) const {
  return GetNumber(name, "uint32", value);
}
bool CimXmlInstance::SetUint32(const char* name, uint32_t value) {
  return SetValueText(name, "uint32", Unsigned(value));
}
bool CimXmlInstance::GetUint16(const char* name, uint16_t& value) const {
  return GetNumber(name, "uint16", value);
}
bool CimXmlInstance::SetUint16(const char* name, uint16_t value) {
  return SetValueText(name, "uint16", Unsigned(value));
}
bool CimXmlInstance::GetUint8(const char* name, uint8_t& value) const {
  return GetNumber(name, "uint8", value);
}
bool CimXmlInstance::SetUint8(const char* name, uint8_t value) {
  return SetValueText(name, "uint8", Unsigned(value));
}

bool CimXmlInstance::GetStringArray(const char* name, std::vector<TslyString>& values) const {
  return GetValueTexts(name, "string", values);
}
bool CimXmlInstance::SetStringArray(const char* name, const std::vector<TslyString>& values) {
  return SetValueTexts(name, "string", values);
}
bool CimXmlInstance::GetUint64Array(const char* name, std::vector<uint64_t>& values) const {
  return GetNumbers(name, "uint64", values);
}
bool CimXmlInstance::SetUint64Array(const char* name, const std::vector<uint64_t>& values) {
  return SetValueTexts(name, "uint64", Texts(values));
}
bool CimXmlInstance::GetUint32Array(const char* name, std::vector<uint32_t>& values) const {
  return GetNumbers(name, "uint32", values);
}
bool CimXmlInstance::SetUint32Array(const char* name, const std::vector<uint32_t>& values) {
  return SetValueTexts(name, "uint32", Texts(values));
}
bool CimXmlInstance::GetUint16Array(const char* name, std::vector<uint16_t>& values) const {
  return GetNumbers(name, "uint16", values);
}
bool CimXmlInstance::SetUint16Array(const char* name, const std::vector<uint16_t>& values) {
  return SetValueTexts(name, "uint16", Texts(values));
}
// Same course as GetNumbers, with the narrowing to a byte spelled out: an item of 300 is stored as
// 44.
bool CimXmlInstance::GetUint8Array(const char* name, std::vector<uint8_t>& values) const {
  std::vector<TslyString> texts;
  if (!GetValueTexts(name, "uint8", texts)) return false;
  values.clear();
  for (const TslyString& text : texts) {
    uint64_t number = 0;
    if (!ReadUnsigned(text, number)) return false;
    // Read as a 16-bit number whose low 8 bits are kept.
    values.push_back(static_cast<uint8_t>(static_cast<uint16_t>(number) & 0xFF));
  }
  return true;
}
bool CimXmlInstance::SetUint8Array(const char* name, const std::vector<uint8_t>& values) {
  return SetValueTexts(name, "uint8", Texts(values));
}

bool CimXmlInstance::GetUint8Array(const char* name, uint8_t* buffer, uint32_t& count) const {
  std::vector<TslyString> texts;
  if (buffer == nullptr || !GetValueTexts(name, "uint8", texts)) return false;
  // Checked before the first write, so the buffer cannot be overrun; the count is then left as the
  // caller passed it.
  if (texts.size() > count) return false;
  uint32_t stored = 0;
  for (const TslyString& text : texts) {
    uint64_t number = 0;
    if (!ReadUnsigned(text, number)) {
      // Tells the caller how many bytes before the unreadable item were written.
      count = stored;
      return false;
    }
    buffer[stored++] = static_cast<uint8_t>(static_cast<uint16_t>(number) & 0xFF);
  }
  count = stored;
  return true;
}
bool CimXmlInstance::SetUint8Array(const char* name, const uint8_t* buffer, uint32_t count) {
  // A null buffer is accepted with a count of zero and writes an empty array.
  if (buffer == nullptr && count != 0) return false;
  return SetUint8Array(name, std::vector<uint8_t>(buffer, buffer + count));
}

// ---- Embedded instances ----

bool CimXmlInstance::SetEmbeddedInstance(const char* name, const CimXmlInstance& instance) {
  if (instance.m_node == nullptr) return false;
  xmlNodePtr property = PropertyOfType(name, "string", false);
  if (property == nullptr) return false;
  xmlNodePtr value = nullptr;
  if (FindValueElement(property, value, false)) {
    if (xmlNodePtr first = value->children) {
      // Unlinked before being freed, as xmlFreeNode leaves the parent's pointers alone.
      xmlUnlinkNode(first);
      xmlFreeNode(first);
    }
  } else {
    value = NewChild(property, "VALUE", nullptr);
    if (value == nullptr) return false;
  }
  // A node can belong to one tree only, so a deep copy made for this document is attached and the
  // source instance keeps its own.
  xmlNodePtr copy = xmlDocCopyNode(instance.m_node, m_document, 1);
  if (copy == nullptr) return false;
  if (xmlAddChild(value, copy) == nullptr) {
    xmlFreeNode(copy);
    return false;
  }
  return true;
}

// Replaces the whole array, with one "VALUE" per instance in list order. An instance without an
// element ends the call with false.
bool CimXmlInstance::SetEmbeddedInstanceArray(const char* name,
                                              const std::vector<CimXmlInstance>& instances) {
  xmlNodePtr property = PropertyOfType(name, "string", true);
  if (property == nullptr) return false;
  xmlNodePtr old = nullptr;
  if (FindValueElement(property, old, true)) {
    xmlUnlinkNode(old);
    xmlFreeNode(old);
  }
  xmlNodePtr array = NewChild(property, "VALUE.ARRAY", nullptr);
  if (array == nullptr) return false;
  for (const CimXmlInstance& instance : instances) {
    xmlNodePtr value = NewChild(array, "VALUE", nullptr);
    if (value == nullptr || instance.m_node == nullptr) return false;
    xmlNodePtr copy = xmlDocCopyNode(instance.m_node, m_document, 1);
    if (copy == nullptr) return false;
    if (xmlAddChild(value, copy) == nullptr) {
      xmlFreeNode(copy);
      return false;
    }
  }
  return true;
}

// Unlike the text getters, this fails when the property has no "VALUE", and also when the "VALUE"
// holds only text.
bool CimXmlInstance::GetEmbeddedInstance(const char* name, CimXmlInstance& instance) const {
  xmlNodePtr property = nullptr;
  xmlNodePtr value = nullptr;
  if (!FindPropertyElement(name, property, false) || !FindValueElement(property, value, false) ||
      Attribute(property, "TYPE") != "string") {
    return false;
  }
  xmlNodePtr element = FirstElementChild(value);
  if (element == nullptr) return false;
  // Going through text gives the target a document independent of this one, and puts the element
  // through the same limits and root check as any other input.
  return instance.Load(Serialize(m_document, element));
}

bool CimXmlInstance::GetEmbeddedInstanceArray(const char* name,
                                              std::vector<CimXmlInstance>& instances) const {
  xmlNodePtr property = nullptr;
  if (!FindPropertyElement(name, property, true)) return false;
  xmlNodePtr array = nullptr;
  if (!FindValueElement(property, array, true)) {
    // A property without a "VALUE.ARRAY" counts as an empty list, and only in this case are
    // earlier entries removed.
    instances.clear();
    return true;
  }
  if (Attribute(property, "TYPE") != "string") return false;
  for (xmlNodePtr value = array->children; value != nullptr; value = value->next) {
    xmlNodePtr element = value->type == XML_ELEMENT_NODE ? FirstElementChild(value) : nullptr;
    // Whitespace between items and a "VALUE" without a child element add no entry.
    if (element == nullptr) continue;
    instances.emplace_back(Serialize(m_document, element));
  }
  return true;
}
