/*
 * Keeps an instance as an ordered list of property records, finds and changes them by name, and
 * writes its key properties out as an object path. Setters go through FindProperty and either
 * change the record found or give a new one to AppendRecord. Copying runs from operator= through
 * CopyOf and back into operator= for embedded instances; deletion descends likewise through
 * DeletePropertyRecord and the destructor. Type names and codes come from one constant table, and
 * ParseObjectPath takes a path text apart without an instance.
 */
#include "CimInstance.h"

#include <cstring>

namespace {

// The written and the read spelling may differ: kCimNull is written "CimNull" but read from
// "null". Entry i of kTypeKeys is the key of row i here.
struct TypeRow {
  int32_t Code;
  const char* Name;      // CimTypeName
  const char* Accepted;  // CimTypeFromName
};

constexpr TypeRow kTypes[] = {
    {kCimNull, "CimNull", "null"},
    {kCimSint16, "sint16", "sint16"},
    {kCimSint32, "sint32", "sint32"},
    {kCimReal32, "real32", "real32"},
    {kCimReal64, "real64", "real64"},
    {kCimString, "string", "string"},
    {kCimBoolean, "boolean", "boolean"},
    {kCimEmbeddedInstance, "embeddedinstance", "embeddedInstance"},
    {kCimSint8, "sint8", "sint8"},
    {kCimUint8, "uint8", "uint8"},
    {kCimUint16, "uint16", "uint16"},
    {kCimUint32, "uint32", "uint32"},
    {kCimSint64, "sint64", "sint64"},
    {kCimUint64, "uint64", "uint64"},
    {kCimDateTime, "datetime", "datetime"},
    {kCimReference, "reference", "reference"},
    {kCimChar16, "char16", "char16"},
};
constexpr size_t kTypeCount = sizeof(kTypes) / sizeof(kTypes[0]);

constexpr char FoldedAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A type name of at most 16 bytes, A-Z folded, packed into two words with its
// length: every type of every property a response carries is looked up, and
// a row is then matched by three comparisons, without a loop over the name.
struct TypeKey {
  uint64_t Low = 0;
  uint64_t High = 0;
  size_t Length = 0;
};
constexpr size_t kTypeKeyBytes = 16;

// False for a name longer than a key holds, which is no type's name.
constexpr bool KeyOf(const char* name, TypeKey& key) {
  size_t n = 0;
  for (; name[n] != '\0'; ++n) {
    // Tested after the NUL, so a name of exactly 16 bytes still fits: "embeddedinstance" fills Low
    // with its first 8 letters and High with its last 8. A 17th byte fails.
    if (n == kTypeKeyBytes) return false;
    const auto byte = static_cast<uint64_t>(static_cast<unsigned char>(FoldedAscii(name[n])));
    if (n < 8) {
      // The first letter takes the lowest byte: "sint8" has 's' at bit 0, 'i' at bit 8 and '8' at
      // bit 32. Bits are only or-ed in, so the key must start zeroed.
      key.Low |= byte << (8 * n);
    } else {
      key.High |= byte << (8 * (n - 8));
    }
  }
  key.Length = n;
  return true;
}

struct TypeKeys {
  TypeKey Of[kTypeCount];
  bool Whole = true;
};
constexpr TypeKeys kTypeKeys = [] {
  TypeKeys keys{};
  // KeyOf stands before the &&, so every row gets its key even after one has failed, and a single
  // failure keeps Whole false.
  for (size_t i = 0; i < kTypeCount; ++i) keys.Whole = KeyOf(kTypes[i].Accepted, keys.Of[i]) && keys.Whole;
  return keys;
}();
static_assert(kTypeKeys.Whole, "every accepted type name fits a key");

// ASCII A-Z folded to lower case, then bytes compared: the whole of a, b up
// to its NUL. Compared in place: names are compared for every property a
// response sets. bLength is strlen(b) (0 for a null b), taken once for a
// search through all the properties.
bool SameName(const TslyString& a, const char* b, size_t bLength) {
  const size_t n = static_cast<size_t>(a.GetLength());
  // A null b matches only an empty name; differing lengths settle the answer before any byte is
  // read.
  if (b == nullptr || bLength != n) return b == nullptr && n == 0;
  // From the end: the names of one instance often differ only there.
  const char* left = a.GetString();
  for (size_t i = n; i-- > 0;) {
    if (left[i] != b[i] && FoldedAscii(left[i]) != FoldedAscii(b[i])) return false;
  }
  return true;
}

bool SameName(const TslyString& a, const char* b) { return SameName(a, b, b != nullptr ? strlen(b) : 0); }

// The record holds plain pointers, so embedded instances are deleted first; each runs
// ~CimInstance, which comes back here one level down. Null entries are allowed.
void DeletePropertyRecord(CimProperty* property) {
  delete property->Instance;
  property->Instance = nullptr;
  for (CimInstance* embedded : property->Instances) delete embedded;
  property->Instances.clear();
  delete property;
}

// The caller owns the result. The assignment makes the copy deep, calling CopyOf again for
// instances embedded in the source.
CimInstance* CopyOf(const CimInstance& source) {
  CimInstance* copy = new CimInstance(TslyString());
  *copy = source;
  return copy;
}

}  // namespace

TslyString CimTypeName(int32_t type) {
  for (const TypeRow& row : kTypes) {
    if (row.Code == type) return TslyString(row.Name);
  }
  return TslyString();
}

// The name "null", an unknown name and a null pointer all answer kCimNull, so the code alone does
// not tell them apart.
int32_t CimTypeFromName(const char* name) {
  TypeKey key;
  if (name == nullptr || !KeyOf(name, key)) return kCimNull;
  for (size_t i = 0; i < kTypeCount; ++i) {
    const TypeKey& row = kTypeKeys.Of[i];
    if (row.Low == key.Low && row.High == key.High && row.Length == key.Length) return kTypes[i].Code;
  }
  return kCimNull;
}

CimInstance::CimInstance(const TslyString& className) : m_className(className) {}

CimInstance::CimInstance(const TslyString& nameSpace, const TslyString& className)
    : m_namespace(nameSpace), m_className(className) {}

CimInstance::~CimInstance() { DeleteProperties(); }

void CimInstance::AppendRecord(CimProperty* record) {
  // Instances mostly hold a few properties: room for them is made at once
  // rather than by doubling from one, and a list that outgrows it grows by
  // half, not double (an instance of 9 properties keeps room for 12, not 16).
  if (m_properties.empty()) {
    m_properties.reserve(kFirstRecords);
  } else if (m_properties.size() == m_properties.capacity()) {
    // A list of 8 grows to 12, then 18. A copied list may have room for just one record; half of 1
    // is 0, and push_back then makes the room itself.
    m_properties.reserve(m_properties.size() + m_properties.size() / 2);
  }
  m_properties.push_back(record);
}

void CimInstance::DeleteProperties() {
  for (CimProperty* property : m_properties) DeletePropertyRecord(property);
  m_properties.clear();
}

CimInstance& CimInstance::operator=(const CimInstance& other) {
  // Without this test DeleteProperties would delete the very records about to be copied.
  if (this == &other) return *this;
  m_namespace = other.m_namespace;
  m_className = other.m_className;
  m_pathText = other.m_pathText;
  DeleteProperties();
  m_properties.reserve(other.m_properties.size());
  for (const CimProperty* source : other.m_properties) {
    CimProperty* record = new CimProperty;
    record->IsArray = source->IsArray;
    record->IsKey = source->IsKey;
    record->Name = source->Name;
    record->Type = source->Type;
    record->Value = source->Value;
    record->Values = source->Values;
    if (source->Instance != nullptr) record->Instance = CopyOf(*source->Instance);
    // An empty entry of a list stays empty in the copy.
    for (const CimInstance* embedded : source->Instances) {
      record->Instances.push_back(embedded != nullptr ? CopyOf(*embedded) : nullptr);
    }
    m_properties.push_back(record);
  }
  return *this;
}

void CimInstance::DeleteInstances(std::vector<CimInstance*>& instances) {
  for (CimInstance* instance : instances) delete instance;
  instances.clear();
}

// Takes scalar and array records alike; a null name matches an empty one. The pointer is to the
// instance's own record and dies with it.
CimProperty* CimInstance::FindProperty(const char* name) const {
  const size_t length = name != nullptr ? strlen(name) : 0;
  for (CimProperty* property : m_properties) {
    if (SameName(property->Name, name, length)) return property;
  }
  return nullptr;
}

// An array record is passed over, so a name held only as an array answers false here although
// FindProperty finds it.
bool CimInstance::GetPropertyValue(const char* name, TslyString& value) const {
  for (const CimProperty* property : m_properties) {
    if (!property->IsArray && SameName(property->Name, name)) {
      value = property->Value;
      return true;
    }
  }
  return false;
}

bool CimInstance::GetPropertyArray(const char* name, std::vector<TslyString>& values) const {
  for (const CimProperty* property : m_properties) {
    if (property->IsArray && SameName(property->Name, name)) {
      values = property->Values;
      return true;
    }
  }
  return false;
}

bool CimInstance::SetPropertyValue(const char* name, const TslyString& value, int32_t type,
                                   bool isKey) {
  if (CimProperty* existing = FindProperty(name)) {
    existing->Value = value;
    return true;
  }
  // Reached only when FindProperty found nothing, so the name gets no second record. Type and
  // isKey count only here; MarkKeyProperty can set the key flag later.
  CimProperty* record = new CimProperty;
  record->IsKey = isKey;
  record->Name = name;
  record->Value = value;
  record->Type = type;
  AppendRecord(record);
  return true;
}

bool CimInstance::SetPropertyArray(const char* name, const std::vector<TslyString>& values,
                                   int32_t type, bool isKey) {
  if (CimProperty* existing = FindProperty(name)) {
    existing->Values = values;
    return true;
  }
  CimProperty* record = new CimProperty;
  record->IsArray = true;
  record->IsKey = isKey;
  record->Name = name;
  record->Values = values;
  record->Type = type;
  AppendRecord(record);
  return true;
}

bool CimInstance::SetPropertyInstance(const char* name, const CimInstance& instance, int32_t type,
                                      bool isKey) {
  if (CimProperty* existing = FindProperty(name)) {
    // A record made by another setter may hold no instance yet. An existing one is assigned in
    // place, so pointers to it stay valid.
    if (existing->Instance == nullptr) existing->Instance = new CimInstance(TslyString());
    *existing->Instance = instance;
    return true;
  }
  CimProperty* record = new CimProperty;
  record->IsKey = isKey;
  record->Name = name;
  record->Instance = CopyOf(instance);
  record->Type = type;
  AppendRecord(record);
  return true;
}

bool CimInstance::SetPropertyInstanceArray(const char* name,
                                           const std::vector<CimInstance*>& instances,
                                           int32_t type) {
  CimProperty* record = FindProperty(name);
  if (record != nullptr) {
    DeleteInstances(record->Instances);
  } else {
    record = new CimProperty;
    record->IsArray = true;
    record->Name = name;
    record->Type = type;
    AppendRecord(record);
  }
  for (const CimInstance* instance : instances) {
    // A null entry stays null, so positions in the record match those in the given list.
    record->Instances.push_back(instance != nullptr ? CopyOf(*instance) : nullptr);
  }
  return true;
}

bool CimInstance::AddPropertyValue(const char* name, const TslyString& value) {
  CimProperty* record = FindProperty(name);
  if (record == nullptr) {
    record = new CimProperty;
    record->Name = name;
    record->Value = value;
    AppendRecord(record);
    return true;
  }
  // The second value turns a scalar into an array: Value "a" with a new "b" gives Values "a", "b"
  // and an empty Value. From then on GetPropertyArray finds the record and GetPropertyValue passes
  // it over.
  if (!record->IsArray) {
    record->IsArray = true;
    record->Values.push_back(record->Value);
    record->Value.Empty();
  }
  record->Values.push_back(value);
  return true;
}

void CimInstance::MarkKeyProperty(const char* name) {
  if (CimProperty* record = FindProperty(name)) record->IsKey = true;
}

// Namespace "root", class "Disk" and string keys A and B holding 1 and 2 give
// root:Disk.A="1",B="2". Without keys the text ends at the dot.
TslyString CimInstance::FormatObjectPath() const {
  // Built as a growing text: no path is cut short.
  std::string path = std::string(m_namespace.GetString()) + ":" + m_className.GetString() + ".";
  bool written = false;
  for (const CimProperty* property : m_properties) {
    if (!property->IsKey) continue;
    std::string binding;
    if (property->Type == kCimEmbeddedInstance) {
      // A key that holds no instance names nothing.
      if (property->Instance == nullptr) continue;
      // An embedded key adds its own whole path, without quotes or the property's name, recursing
      // as deep as key instances nest.
      binding = property->Instance->FormatObjectPath().GetString();
    } else {
      binding = std::string(property->Name.GetString()) + "=\"" + property->Value.GetString() + "\"";
    }
    if (written) path += ",";
    path += binding;
    written = true;
  }
  return TslyString(path);
}

bool ParseObjectPath(const char* path, TslyString& nameSpace, TslyString& className,
                     std::map<TslyString, TslyString>& keys) {
  if (path == nullptr) return false;
  std::string text(path);
  if (text.compare(0, 2, "//") == 0) {
    text.erase(0, 2);
    size_t slash = text.find('/');
    if (slash != std::string::npos) text.erase(0, slash + 1);
  }
  // The first dot ends the class part, so later dots in key values do no harm.
  size_t stop = text.find('.');
  if (stop == std::string::npos) return false;
  std::string classPart = text.substr(0, stop);
  std::string keyPart = text.substr(stop + 1);
  size_t first = keyPart.find_first_not_of(' ');
  keyPart = first == std::string::npos ? std::string() : keyPart.substr(first);
  size_t last = keyPart.find_last_not_of(' ');
  if (last != std::string::npos) keyPart.erase(last + 1);
  if (classPart.empty() || keyPart.empty()) return false;

  std::string ns;
  std::string cls = classPart;
  // The last colon splits, so the namespace may hold colons itself; without a colon it is empty.
  size_t colon = classPart.rfind(':');
  if (colon != std::string::npos && colon > 0) {
    ns = classPart.substr(0, colon);
    cls = classPart.substr(colon + 1);
    if (cls.empty()) return false;
  }
  if (keyPart.back() != '"') return false;
  // Only the last closing quote is dropped here; the others go with their comma as separators.
  // From //host/root:Disk.A="1",B="2" the key part is now A="1",B="2 and the loop first cuts off
  // A="1, storing A as 1, then takes B="2 as the last binding.
  keyPart.pop_back();

  std::string rest = keyPart;
  for (;;) {
    size_t pair = rest.find("\",");
    bool lastBinding = pair == std::string::npos || pair == 0;
    std::string binding = lastBinding ? rest : rest.substr(0, pair);
    size_t eq = binding.find("=\"");
    if (eq == std::string::npos) return false;
    keys[TslyString(binding.substr(0, eq))] = TslyString(binding.substr(eq + 2));
    if (lastBinding) break;
    rest = rest.substr(pair + 2);
  }
  nameSpace = TslyString(ns);
  className = TslyString(cls);
  return true;
}

CimInstance* InstanceFromPathText(const TslyString&) { return nullptr; }
