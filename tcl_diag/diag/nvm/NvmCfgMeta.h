// The reader of a Zr4 adapter's META image: a text in a small subset of Tcl
// ("set NAME { values }" list definitions and "array set NAME { key value
// ... }" dictionary definitions, a key "a,b" naming key b of the
// sub-dictionary a) read into a tree of values, with lookups and iteration
// over it. Every value is a text, a list or a dictionary; lists and
// dictionaries keep the order of the text, and lookups take the first match.
//
// One text is read at a time in a process (the error text and the number
// buffer of nvmcfg_gen_int are shared). A syntax error abandons the text
// with the reason in nvmcfg_error_string.
#ifndef VTDM_NVM_NVM_CFG_META_H
#define VTDM_NVM_NVM_CFG_META_H

#include <cstdint>

enum TYPE { TYPE_STRING = 0, TYPE_LIST = 1, TYPE_DICT = 2 };

struct VAL_ENTRY;
struct VAL {
  TYPE value_kind;
  void* payload;  // the text of a string; the first entry of a list or dictionary
};
struct VAL_ENTRY {
  VAL_ENTRY* next_entry;
  char* entry_key;  // null in a list
  VAL* entry_value;
};

// The text of the last error: "pos <line,column> ... 'next 8' - reason error".
extern char nvmcfg_error_string[64];

// The root dictionary of a new tree, or null after an error.
VAL* nvmcfg_create(const char* text);
void nvmcfg_delete(VAL* value);
VAL* nvmcfg_find(VAL* value, const char* key);
VAL* nvmcfg_find_int(VAL* value, int32_t number);
const char* nvmcfg_find_key(VAL* value, const char* key);
const char* nvmcfg_find_int_key(VAL* value, uint32_t number);
const char* nvmcfg_str(VAL* value);
// A string value read as a C number of base 0; 0 for a list or dictionary.
uint32_t nvmcfg_int(VAL* value);
// Entries of a list or dictionary; -1 for a string.
int nvmcfg_size(VAL* value);
VAL* array_get(VAL* value, int index);
VAL_ENTRY* nvmcfg_begin(VAL* value);
VAL_ENTRY* nvmcfg_end(VAL* value);
VAL_ENTRY* nvmcfg_it_next(VAL_ENTRY* entry);
VAL* nvmcfg_it_get(VAL_ENTRY* entry);
const char* nvmcfg_it_get_key(VAL_ENTRY* entry);
// The number's decimal text in a shared buffer, overwritten by the next call.
const char* nvmcfg_gen_int(int64_t number);

#endif
