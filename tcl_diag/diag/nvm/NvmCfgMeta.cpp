// The META image reader (see NvmCfgMeta.h). An error is thrown as an
// exception from wherever it is found and caught at the reader's entry,
// which frees what was built and answers null.
#include "NvmCfgMeta.h"

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

char nvmcfg_error_string[64];

namespace {

constexpr size_t kLineSize = 98304;

struct ParseError {};

char* CopyText(const char* from, size_t len) {
  char* s = static_cast<char*>(malloc(len + 1));
  if (s == nullptr) throw std::bad_alloc();
  memcpy(s, from, len);
  s[len] = '\0';
  return s;
}

VAL* NewVal(TYPE kind, void* payload) {
  VAL* v = static_cast<VAL*>(malloc(sizeof(VAL)));
  if (v == nullptr) {
    free(payload);
    throw std::bad_alloc();
  }
  v->value_kind = kind;
  v->payload = payload;
  return v;
}

// A chain being built, appended in text order.
struct Chain {
  VAL* owner;
  VAL_ENTRY** tail;
  explicit Chain(VAL* v) : owner(v), tail(reinterpret_cast<VAL_ENTRY**>(&v->payload)) {
    while (*tail != nullptr) tail = &(*tail)->next_entry;
  }
  // Takes over key and value (both freed if the entry cannot be made).
  void Add(char* key, VAL* value) {
    VAL_ENTRY* e = static_cast<VAL_ENTRY*>(malloc(sizeof(VAL_ENTRY)));
    if (e == nullptr) {
      free(key);
      nvmcfg_delete(value);
      throw std::bad_alloc();
    }
    e->next_entry = nullptr;
    e->entry_key = key;
    e->entry_value = value;
    *tail = e;
    tail = &e->next_entry;
  }
};

class Reader {
 public:
  Reader() : Line(static_cast<char*>(malloc(kLineSize))) {
    if (Line == nullptr) throw std::bad_alloc();
  }
  ~Reader() {
    free(Line);
    nvmcfg_delete(Res);
  }
  VAL* Read(const char* text) {
    Res = NewVal(TYPE_DICT, nullptr);
    parse_file(text);
    VAL* r = Res;
    Res = nullptr;
    return r;
  }

 private:
  // Cuts the text into logical lines: a run of line ends closes a physical
  // line; one that ends in a backslash goes on in the next (the backslash
  // read as a blank). Errors name the physical line a logical line starts on.
  void parse_file(const char* p) {
    size_t len = 0;
    int physical = 1;
    Line_num = 1;
    for (;;) {
      const char c = *p;
      if (c != '\0' && c != '\n' && c != '\r') {
        if (len + 1 >= kLineSize) {
          Line[len] = '\0';
          Txt = Line + len;
          parsing_error("line too long");
        }
        Line[len++] = c;
        ++p;
        continue;
      }
      while (*p == '\n' || *p == '\r') physical += *p++ == '\n' ? 1 : 0;
      if (c != '\0' && len > 0 && Line[len - 1] == '\\') {
        Line[len - 1] = ' ';
        continue;
      }
      Line[len] = '\0';
      if (len > 0) parse_line();
      if (c == '\0') return;
      len = 0;
      Line_num = physical;
    }
  }

  void SkipSpace() {
    while (*Txt != '\0' && isspace(static_cast<unsigned char>(*Txt))) ++Txt;
  }
  bool StartsWith(const char* word) {
    SkipSpace();
    return strncmp(Txt, word, strlen(word)) == 0;
  }
  void Keyword(const char* word) {
    if (!StartsWith(word)) parsing_error("syntax");
    Txt += strlen(word);
  }

  void parse_line() {
    Txt = Line;
    if (StartsWith("set")) {
      Keyword("set");
      char* key = parse_key();
      VAL* list = nullptr;
      try {
        list = NewVal(TYPE_LIST, nullptr);
        Chain values(list);
        Keyword("{");
        for (;;) {
          SkipSpace();
          if (*Txt == '}') break;
          values.Add(nullptr, parse_value());
        }
      } catch (...) {
        free(key);
        nvmcfg_delete(list);
        throw;
      }
      Chain(Res).Add(key, list);
    } else if (StartsWith("array")) {
      Keyword("array");
      Keyword("set");
      char* key = parse_key();
      VAL* dict = nullptr;
      try {
        dict = NewVal(TYPE_DICT, nullptr);
        Keyword("{");
        for (;;) {
          SkipSpace();
          if (*Txt == '}') break;
          char* pairKey = parse_key();
          VAL* value = nullptr;
          try {
            value = parse_value();
          } catch (...) {
            free(pairKey);
            throw;
          }
          AddPair(dict, pairKey, value);
        }
      } catch (...) {
        free(key);
        nvmcfg_delete(dict);
        throw;
      }
      Chain(Res).Add(key, dict);
    }
  }

  // A key "a,b" goes to key b of the sub-dictionary a.
  static void AddPair(VAL* dict, char* key, VAL* value) {
    char* comma = strchr(key, ',');
    if (comma == nullptr) {
      Chain(dict).Add(key, value);
      return;
    }
    bool taken = false;  // the value belongs to the tree
    try {
      *comma = '\0';
      VAL* sub = nvmcfg_find(dict, key);
      if (sub == nullptr) {
        char* outer = CopyText(key, strlen(key));
        try {
          sub = NewVal(TYPE_DICT, nullptr);
        } catch (...) {
          free(outer);
          throw;
        }
        Chain(dict).Add(outer, sub);
      }
      char* inner = CopyText(comma + 1, strlen(comma + 1));
      taken = true;
      Chain(sub).Add(inner, value);
    } catch (...) {
      free(key);
      if (!taken) nvmcfg_delete(value);
      throw;
    }
    free(key);
  }

  // The longest run of printable characters other than the blank; a whole
  // hexadecimal number becomes its decimal text.
  char* parse_key() {
    SkipSpace();
    const char* from = Txt;
    while (isprint(static_cast<unsigned char>(*Txt)) && *Txt != ' ') ++Txt;
    if (Txt == from) parsing_error("key expected");
    return Normalised(from, static_cast<size_t>(Txt - from));
  }

  static char* Normalised(const char* from, size_t len) {
    char* key = CopyText(from, len);
    const char* digits = key + ((key[0] == '+' || key[0] == '-') ? 1 : 0);
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
      char* end = nullptr;
      errno = 0;
      const long long v = strtoll(key, &end, 0);
      if (end != key && *end == '\0' && errno == 0) {
        char text[32];
        snprintf(text, sizeof text, "%lld", v);
        free(key);
        key = CopyText(text, strlen(text));
      }
    }
    return key;
  }

  VAL* parse_value() {
    SkipSpace();
    char* text = nullptr;
    if (*Txt == '"') {
      const char* from = ++Txt;
      const char* end = strchr(from, '"');
      if (end == nullptr) parsing_error("string not ended");
      text = CopyText(from, static_cast<size_t>(end - from));
      Txt = const_cast<char*>(end) + 1;
    } else if (*Txt == '{') {
      const char* from = ++Txt;
      int depth = 1;
      for (;;) {
        if (*Txt == '\0') parsing_error("braces sequence not ended");
        if (*Txt == '"') {
          char* end = strchr(Txt + 1, '"');
          if (end == nullptr) parsing_error("string not ended inside braces");
          Txt = end + 1;
          continue;
        }
        if (*Txt == '{') ++depth;
        if (*Txt == '}' && --depth == 0) break;
        ++Txt;
      }
      text = CopyText(from, static_cast<size_t>(Txt - from));
      ++Txt;
    } else {
      text = parse_key();
    }
    return NewVal(TYPE_STRING, text);
  }

  [[noreturn]] void parsing_error(const char* reason) {
    snprintf(nvmcfg_error_string, sizeof nvmcfg_error_string, "pos <%d,%d> ... '%*.*s' - %s error", Line_num,
             static_cast<int>(Txt - Line), 8, 8, Txt, reason);
    throw ParseError();
  }

  char* Line;
  char* Txt = nullptr;
  int Line_num = 0;
  VAL* Res = nullptr;
};

VAL_ENTRY* First(VAL* value) {
  if (value == nullptr || value->value_kind == TYPE_STRING) return nullptr;
  return static_cast<VAL_ENTRY*>(value->payload);
}

VAL_ENTRY* FindEntry(VAL* value, const char* key) {
  if (value == nullptr || value->value_kind != TYPE_DICT || key == nullptr) return nullptr;
  for (VAL_ENTRY* e = First(value); e != nullptr; e = e->next_entry)
    if (e->entry_key != nullptr && strcmp(e->entry_key, key) == 0) return e;
  return nullptr;
}

}  // namespace

VAL* nvmcfg_create(const char* text) {
  nvmcfg_error_string[0] = '\0';
  if (text == nullptr) return nullptr;
  try {
    Reader reader;
    return reader.Read(text);
  } catch (const ParseError&) {
    return nullptr;
  } catch (const std::bad_alloc&) {
    snprintf(nvmcfg_error_string, sizeof nvmcfg_error_string, "out of memory");
    return nullptr;
  }
}

void nvmcfg_delete(VAL* value) {
  if (value == nullptr) return;
  if (value->value_kind == TYPE_STRING) {
    free(value->payload);
  } else {
    VAL_ENTRY* e = static_cast<VAL_ENTRY*>(value->payload);
    while (e != nullptr) {
      VAL_ENTRY* next = e->next_entry;
      nvmcfg_delete(e->entry_value);
      free(e->entry_key);
      free(e);
      e = next;
    }
  }
  free(value);
}

VAL* nvmcfg_find(VAL* value, const char* key) {
  VAL_ENTRY* e = FindEntry(value, key);
  return e == nullptr ? nullptr : e->entry_value;
}

VAL* nvmcfg_find_int(VAL* value, int32_t number) { return nvmcfg_find(value, nvmcfg_gen_int(number)); }

const char* nvmcfg_find_key(VAL* value, const char* key) {
  VAL_ENTRY* e = FindEntry(value, key);
  return e == nullptr ? nullptr : e->entry_key;
}

const char* nvmcfg_find_int_key(VAL* value, uint32_t number) { return nvmcfg_find_key(value, nvmcfg_gen_int(number)); }

const char* nvmcfg_str(VAL* value) {
  if (value == nullptr || value->value_kind != TYPE_STRING) return nullptr;
  return static_cast<const char*>(value->payload);
}

uint32_t nvmcfg_int(VAL* value) {
  const char* s = nvmcfg_str(value);
  return s == nullptr ? 0 : static_cast<uint32_t>(strtoul(s, nullptr, 0));
}

int nvmcfg_size(VAL* value) {
  if (value == nullptr || value->value_kind == TYPE_STRING) return -1;
  int n = 0;
  for (VAL_ENTRY* e = First(value); e != nullptr; e = e->next_entry) ++n;
  return n;
}

VAL* array_get(VAL* value, int index) {
  if (value == nullptr || value->value_kind != TYPE_LIST || index < 0) return nullptr;
  for (VAL_ENTRY* e = First(value); e != nullptr; e = e->next_entry)
    if (index-- == 0) return e->entry_value;
  return nullptr;
}

VAL_ENTRY* nvmcfg_begin(VAL* value) { return First(value); }
VAL_ENTRY* nvmcfg_end(VAL*) { return nullptr; }
VAL_ENTRY* nvmcfg_it_next(VAL_ENTRY* entry) { return entry == nullptr ? nullptr : entry->next_entry; }
VAL* nvmcfg_it_get(VAL_ENTRY* entry) { return entry == nullptr ? nullptr : entry->entry_value; }
const char* nvmcfg_it_get_key(VAL_ENTRY* entry) { return entry == nullptr ? nullptr : entry->entry_key; }

const char* nvmcfg_gen_int(int64_t number) {
  static char buffer[32];
  snprintf(buffer, sizeof buffer, "%" PRId64, number);
  return buffer;
}
