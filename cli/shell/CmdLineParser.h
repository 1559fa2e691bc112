// The options of a one-shot command line: where the single command applies.
// The host options (-r, -u, -p or -pfile, -n, -a, -protocol, -persist, -capath) name a
// host and its credentials and connect it when it is new; -t chooses the
// target type; one -f form (mac, bdf or name, its value after -i) selects a
// target of that type. Every option recognised is removed from the words;
// what is left is the command, read back with GetArgs.
#ifndef VTDM_CLI_SHELL_CMD_LINE_PARSER_H
#define VTDM_CLI_SHELL_CMD_LINE_PARSER_H

#include <cstdint>
#include <memory>
#include <vector>

#include "CmdProcessor.h"
#include "TslyString.h"

class CmdSettingsObj;
class DataObject;

class CmdLineParser {
 public:
  explicit CmdLineParser(const CmdArgs& args);
  virtual ~CmdLineParser();
  CmdLineParser(const CmdLineParser&) = delete;
  CmdLineParser& operator=(const CmdLineParser&) = delete;

  // Handles the options once. 0 when they were handled or there was nothing
  // to handle; 1004 or 1006 when a -f selection failed; a non-zero status of
  // the connection when the host that the options name could not be added
  // (the command must then not run, as it would apply to another host).
  int32_t Parse();
  // A copy of the words not consumed.
  CmdArgs GetArgs() const { return mArgs; }
  // The target type that -t chose (17, hosts, when none).
  int32_t GetTargetType() const { return mTargetType; }

  // Builds the list of the type and makes sure the type has a listed
  // selection: true when the first item was selected now, false when the
  // list is empty or the stored selection is still listed.
  static bool SelectFirstOfType(int32_t type);

 private:
  // The first index of option followed by value (of value alone when the
  // option is empty), or -1.
  int FindOptionPair(const char* option, const char* value) const;
  // The word after every occurrence of option that has one, and the
  // option's index.
  bool FindOptionValues(const char* option, std::vector<TslyStringT<char>>& values,
                        std::vector<int>& indexes) const;
  // Removes count words from index on.
  void Consume(int index, int count);
  // The first occurrence of option and the word after it, both consumed;
  // false when the option is absent. An option in the last place prints
  // missing (when given), is left in the words and answers false with
  // failed set.
  bool TakeOptionValue(const char* option, const char* missing, TslyStringT<char>& value,
                       bool& failed);

  // False when the parse must stop; status then holds 0 for an option error
  // and the connection's status for a failed connection.
  bool ParseHostOptions(int32_t& status);
  void ParseTargetType();
  int32_t SelectByMac(int at);
  int32_t SelectByBdf(int at);
  int32_t SelectByName(int at);
  // Selects the listed object of the parser's type named so: true when one
  // was found (the types without names find nothing).
  bool SelectByNameOfType(const TslyStringT<char>& name);
  // The first item of the current target list whose object bears the name
  // becomes the current type's selection.
  bool SelectItemByName(const TslyStringT<char>& name);
  // Selects the object as the parser's type's selection (removes that
  // selection when the current list does not hold it).
  void SelectFoundObject(DataObject* object);

  CmdArgs mArgs;
  int32_t mTargetType = 17;
  // The profile of a host connected here: the model records it.
  std::unique_ptr<CmdSettingsObj> mpProfile;
};

#endif
