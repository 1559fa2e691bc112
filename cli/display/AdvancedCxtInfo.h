// "cfg Advanced": lists, shows, validates and sets the advanced driver
// parameters of the selected NIC device, port or adapter, or restores their
// defaults. The free operations (parsing a "name=value" word, validating a
// value, showing one parameter, formatting a value) also serve the PCI
// function context's own "cfg Advanced".
#ifndef VTDM_CLI_DISPLAY_ADVANCED_CXT_INFO_H
#define VTDM_CLI_DISPLAY_ADVANCED_CXT_INFO_H

#include <map>
#include <string>
#include <vector>

#include "AdvancedParam.h"
#include "BaseCategoryItem.h"
#include "CmdProcessor.h"

class Function;
class Ndis;
class PhysicalAdapter;
class PhysicalPort;

// One parameter as the model hands it out.
typedef AdvancedParamInfo AdvParamRecord;

// Parameter types of AdvParamRecord::Type.
enum : uint32_t { kAdvParamInteger = 0, kAdvParamEnum = 1, kAdvParamString = 2 };

// Parameters by lower-cased display name, in byte order of the names.
typedef std::map<std::string, AdvParamRecord> AdvParamMap;

class AdvancedCxtInfo : public BaseCategoryItem {
 public:
  // Resolves the selected NIC device (and its parent function), port or
  // adapter from the item's object.
  explicit AdvancedCxtInfo(TargetItem* target);
  ~AdvancedCxtInfo() override = default;

  // Prints nothing: the command's steps are the operations below.
  bool Display() override { return true; }

  // 0, or 1041 when nothing usable is selected or a NIC device of a managed
  // chip family has no parent function. Sets the merge flag for such a
  // device.
  int checkAdvancedContext();
  // Fills the map from the object's list (and the function's, merged); 0 or 1041.
  int loadAdvancedParams();
  // Prints every parameter with its current value; 0 or 1041.
  int listAdvancedParams();
  // Prints one parameter's settings; true when found.
  bool showAdvancedParam(const std::string& name);
  // Sets every parameter to its default; 0 or 44 (changes put back).
  int restoreAdvancedDefaults();
  // Saves one parameter's internal value text; 0, 1041 or the model's status.
  int setNicAdvancedParam(const std::string& name, const std::string& value);

  const AdvParamMap& params() const { return mParams; }

 private:
  // Reads the selected object's own list; the model's status.
  uint32_t readObjectList(std::vector<AdvParamRecord>& list);
  // Whether a record of the object's own list stays hidden.
  bool isHidden(const AdvParamRecord& record, bool wolCapShown) const;
  // Reads the parent function's list for the merge; the model's status.
  uint32_t readFunctionList(std::vector<AdvParamRecord>& list);
  // Saves the object's list; the model's status.
  uint32_t saveObjectList(std::vector<AdvParamRecord>& list);
  // The function pass of a change on a Windows host; the result so far or
  // the pass's failure.
  int setFunctionParam(const std::string& name, const std::string& value, int result);

  Ndis* ndis = nullptr;
  Function* function = nullptr;
  PhysicalPort* port = nullptr;
  PhysicalAdapter* adapter = nullptr;
  bool mergeFunction = false;
  AdvParamMap mParams;
};

// The command's body; args are all the words of "cfg Advanced", "Advanced"
// first. Answers a CLI status.
int processAdvanced(CmdArgs& args);

// Splits one command word against the map's names: true when a known name
// matched, with name the matched name and value the rest (beginning with
// "=", empty for the bare name); else name is the text before the last "=".
bool parseAdvancedParam(const AdvParamMap& params, const std::string& argument, std::string& name,
                        std::string& value);
// The parameter's own name of a chassis-switch display name; other names unchanged.
std::string mapChassisParamName(const std::string& name);
// Prints the settings of the first parameter named so (case ignored); false
// when there is none.
bool displayParamSettings(const std::vector<AdvParamRecord>& list, const std::string& name);
// The current value as shown, with " (Default)" when it is the default.
std::string formatParamValue(const AdvParamRecord& record);
// 0 with the internal value text in out (at most 127 characters), 14 for an
// unknown name, 15 for a value the parameter does not take.
int validateParam(const AdvParamMap& params, const std::string& name, const std::string& value, char out[128]);
// The same for one record; 0 or 15.
int validateThisParam(const AdvParamRecord& record, const std::string& value, char out[128]);
// The description of the enumeration value written "%d"; empty when the
// value or the list is empty or nothing matches.
std::string enumValueToName(const AdvParamRecord& record, const std::string& value);
// The enumeration value, written "%d", whose description is the name
// (case ignored); empty when the name or the list is empty or nothing
// matches.
std::string enumNameToValue(const AdvParamRecord& record, const std::string& name);

// Small helpers of the parameter commands.
namespace advparam {
std::string Lower(std::string text);
bool SameNoCase(const std::string& a, const std::string& b);
std::string NameOf(const AdvParamRecord& r);
std::string DescOf(const AdvParamRecord& r);
// The internal text of the current or default value: the number of an
// enumeration or integer, the text of a string, empty for other types.
std::string CurrentText(const AdvParamRecord& r);
std::string DefaultText(const AdvParamRecord& r);
// Stores an internal value text: the number of an enumeration or integer,
// the text of a string (bounded, terminated).
void StoreValue(AdvParamRecord& r, const std::string& value);
// The name shown: "Chassis SW Speed & Duplex" and "Chassis SW Flow Control"
// for the two parameters the chassis switch owns when chassis is set.
std::string DisplayName(const AdvParamRecord& r, bool chassis);
std::string WithoutEquals(const std::string& text);
// The first record whose Description is the name, case ignored; null when none.
const AdvParamRecord* FindByDescription(const std::vector<AdvParamRecord>& list, const std::string& name);
AdvParamRecord* FindByDescription(std::vector<AdvParamRecord>& list, const std::string& name);
}  // namespace advparam

#endif
