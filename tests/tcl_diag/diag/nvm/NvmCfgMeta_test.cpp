// The META image reader: definitions, quoting, sub-dictionaries, key
// normalisation, the error texts, lookups and iteration.
#include "NvmCfgMeta.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A tree for one test, freed at its end.
struct Tree {
  explicit Tree(const std::string& text) : root(nvmcfg_create(text.c_str())) {}
  ~Tree() { nvmcfg_delete(root); }
  VAL* root;
};

// The keys of a dictionary, in order.
std::vector<std::string> Keys(VAL* dict) {
  std::vector<std::string> keys;
  for (VAL_ENTRY* e = nvmcfg_begin(dict); e != nvmcfg_end(dict); e = nvmcfg_it_next(e))
    keys.push_back(nvmcfg_it_get_key(e));
  return keys;
}

TEST(NvmCfgMeta, SubDictionariesAndHexKeys) {
  Tree t("array set nvm_cfg { 1,name \"Option\" 1,offset 0x10 }\n");
  ASSERT_NE(nullptr, t.root);
  EXPECT_EQ(std::vector<std::string>{"nvm_cfg"}, Keys(t.root));
  VAL* cfg = nvmcfg_find(t.root, "nvm_cfg");
  ASSERT_NE(nullptr, cfg);
  EXPECT_EQ(TYPE_DICT, cfg->value_kind);
  EXPECT_EQ(std::vector<std::string>{"1"}, Keys(cfg));
  VAL* one = nvmcfg_find_int(cfg, 1);
  ASSERT_NE(nullptr, one);
  EXPECT_EQ((std::vector<std::string>{"name", "offset"}), Keys(one));
  EXPECT_STREQ("Option", nvmcfg_str(nvmcfg_find(one, "name")));
  EXPECT_STREQ("16", nvmcfg_str(nvmcfg_find(one, "offset")));
  EXPECT_EQ(16u, nvmcfg_int(nvmcfg_find(one, "offset")));
  // The stored key, not the value.
  EXPECT_STREQ("offset", nvmcfg_find_key(one, "offset"));
  EXPECT_STREQ("1", nvmcfg_find_int_key(cfg, 1));
  EXPECT_EQ(nullptr, nvmcfg_find_key(one, "size"));
  EXPECT_EQ(nullptr, nvmcfg_find(nvmcfg_find(one, "name"), "x"));  // not a dictionary

  Tree two("array set d { 5,a x 5,b y 7 z }");
  VAL* d = nvmcfg_find(two.root, "d");
  EXPECT_EQ((std::vector<std::string>{"5", "7"}), Keys(d));
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), Keys(nvmcfg_find(d, "5")));
  EXPECT_STREQ("z", nvmcfg_str(nvmcfg_find(d, "7")));
}

TEST(NvmCfgMeta, ListValuesAndQuoting) {
  Tree t("set colours { red {a b {c}} \"x y\" }");
  VAL* l = nvmcfg_find(t.root, "colours");
  ASSERT_NE(nullptr, l);
  EXPECT_EQ(TYPE_LIST, l->value_kind);
  ASSERT_EQ(3, nvmcfg_size(l));
  EXPECT_STREQ("red", nvmcfg_str(array_get(l, 0)));
  EXPECT_STREQ("a b {c}", nvmcfg_str(array_get(l, 1)));
  EXPECT_STREQ("x y", nvmcfg_str(array_get(l, 2)));
  EXPECT_EQ(nullptr, array_get(l, 3));
  EXPECT_EQ(nullptr, array_get(l, -1));
  EXPECT_EQ(-1, nvmcfg_size(array_get(l, 0)));
  EXPECT_EQ(nullptr, nvmcfg_str(l));
  EXPECT_EQ(0u, nvmcfg_int(l));
  EXPECT_EQ(nullptr, nvmcfg_find(l, "red"));  // a list is no dictionary
  // A quoted part inside braces hides its braces.
  Tree q("set l { {a \"}\" b} }");
  EXPECT_STREQ("a \"}\" b", nvmcfg_str(array_get(nvmcfg_find(q.root, "l"), 0)));
}

TEST(NvmCfgMeta, KeysAndLines) {
  // Key normalisation: only whole hexadecimal numbers change.
  Tree k("array set d { 010 a +0x10 b 0x1G c 0X1f d -0x2 e }");
  EXPECT_EQ((std::vector<std::string>{"010", "16", "0x1G", "31", "-2"}), Keys(nvmcfg_find(k.root, "d")));
  // A backslash at a line's end joins it with the next; elsewhere it is a
  // character. CR LF ends a line like LF.
  Tree j("set a { one \\\r\n two } \nset b { c\\d }\n");
  EXPECT_EQ(2, nvmcfg_size(nvmcfg_find(j.root, "a")));
  EXPECT_STREQ("two", nvmcfg_str(array_get(nvmcfg_find(j.root, "a"), 1)));
  EXPECT_STREQ("c\\d", nvmcfg_str(array_get(nvmcfg_find(j.root, "b"), 0)));
  // Other lines are ignored; nothing after the closing brace is read; a
  // name defined twice is kept twice, found first.
  Tree o("# comment\nproc x {}\nset a { 1 } trailing words\nset a { 2 }\n");
  EXPECT_EQ((std::vector<std::string>{"a", "a"}), Keys(o.root));
  EXPECT_STREQ("1", nvmcfg_str(array_get(nvmcfg_find(o.root, "a"), 0)));
  // Empty texts give an empty root.
  for (const char* text : {"", "\n\n  \n", "\r\n"}) {
    Tree e(text);
    ASSERT_NE(nullptr, e.root) << text;
    EXPECT_EQ(TYPE_DICT, e.root->value_kind);
    EXPECT_EQ(0, nvmcfg_size(e.root));
  }
  EXPECT_STREQ("-7", nvmcfg_gen_int(-7));
  EXPECT_STREQ("4294967295", nvmcfg_gen_int(4294967295LL));
}

TEST(NvmCfgMeta, ErrorTexts) {
  const struct {
    const char* text;
    const char* error;
  } rows[] = {
      {"set x {a b", "pos <1,10> ... '        ' - key expected error"},
      {"setup x {a}", "pos <1,6> ... '   x {a}' - syntax error"},
      {"set a { 1 }\n\narray x { }", "pos <3,6> ... '   x { }' - syntax error"},
      {"set a { \"abc }", "pos <1,9> ... '   abc }' - string not ended error"},
      {"set a { {x \"y} }", "pos <1,11> ... '   \"y} }' - string not ended inside braces erro"},  // cut to 63
      {"set a { {x {y }", "pos <1,15> ... '        ' - braces sequence not ended error"},
      // The value of k is read as a key: "}".
      {"array set d { k }", "pos <1,17> ... '        ' - key expected error"},
  };
  for (const auto& r : rows) {
    strcpy(nvmcfg_error_string, "stale");
    EXPECT_EQ(nullptr, nvmcfg_create(r.text)) << r.text;
    EXPECT_STREQ(r.error, nvmcfg_error_string) << r.text;
  }
  // A successful read empties the error text.
  Tree ok("set a { 1 }");
  EXPECT_STREQ("", nvmcfg_error_string);
  // A logical line longer than the line buffer is refused, not cut.
  const std::string longLine = "set a { " + std::string(98304, 'x') + " }";
  EXPECT_EQ(nullptr, nvmcfg_create(longLine.c_str()));
  EXPECT_NE(nullptr, strstr(nvmcfg_error_string, "line too long error"));
  // Messages are cut to 63 characters.
  const std::string wide = "set a { " + std::string(10000, 'x') + " {\"y";
  EXPECT_EQ(nullptr, nvmcfg_create(wide.c_str()));
  EXPECT_EQ("pos <1,10010> ... '      \"y' - string not ended inside braces e", std::string(nvmcfg_error_string));
}

}  // namespace
