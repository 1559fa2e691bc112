// The commands of the NIC device context (target types 7, 6 and 5).
#ifndef VTDM_CLI_COMMANDS_NDIS_CMDS_PROCESSOR_H
#define VTDM_CLI_COMMANDS_NDIS_CMDS_PROCESSOR_H

#include <cstdint>

#include "CmdProcessor.h"

class NdisCmdsProcessor : public MultipleCmdsProcessor {
 public:
  NdisCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name, TslyStringT<char> param,
        TslyStringT<char> description, int id, int flags);
  ~NdisCmdsProcessor() override;

  int PreExecute(CmdArgs& args) override;
  int PostExecute(CmdArgs& args) override;
  int IsNotApplicable(CmdArgs& args) override;
  std::vector<CmdProcessor*>& GetCmdList() override;

  static int CmdInfo(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdCfg(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdStats(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdNetworkDiag(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdResetStats(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int IsNetworkDiagCmdApplicable(MultipleCmdsProcessor* parent, CmdArgs& args);
  // The usage of the command of the id (its row's), with its status (8 for
  // an id without a command); id 0 lists the context's commands.
  static int Usage(MultipleCmdsProcessor* parent, CmdArgs& args, unsigned int id);

  // The cfg sub-words given since a usage text was last printed (a bit for
  // each of the cfg sub-word rows, by position), cleared: the cfg usage
  // adds their paragraphs, and any usage text printed takes them.
  uint32_t TakeCfgWordsGiven();

  // Statuses of the NIC commands beyond the shared ones.
  enum : int {
    kStatusInvalidIscsiParam = 23,
    kStatusInvalidIscsiValue = 24,
    kStatusNoDataObject = 45,
    kStatusIscsiBootDumpFailed = 1056,
  };

 private:
  uint32_t mCfgWordsGiven = 0;
};

// The paragraphs of the NIC device's cfg usage that the cfg usages of other
// contexts share: how parameters, keys and values are typed, and the forms
// of "cfg Advanced" (all parameters shown, all set to their defaults, one
// shown or set, with the notes on both).
extern const char kCfgUsageTypingRules[];
extern const char kCfgAdvancedShowForm[];
extern const char kCfgAdvancedDefaultForm[];
extern const char kCfgAdvancedParameterForms[];

// The power management block of a NIC device: its power saving mode, on
// ("Enable") or off ("Disable"). No command shows it.
void ShowNdisPowerManagement(bool powerSaving);

// The link statistics' text of a link-state entry of a Zr4 device's
// name/value counters (the name compared without regard to case): a decoded
// entry gives its label and the text of its value; one of the entries shown
// as a number gives its own name and the number. False for a counter.
bool NdisLinkDumpRow(const TslyStringT<char>& name, uint64_t value, TslyStringT<char>& label,
                     TslyStringT<char>& text);

#endif
