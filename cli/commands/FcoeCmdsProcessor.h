// The commands of the FCoE device context (target types 11 and 5): the
// device's information and statistics, its advanced parameters and its
// NPIV ports.
#ifndef VTDM_CLI_COMMANDS_FCOE_CMDS_PROCESSOR_H
#define VTDM_CLI_COMMANDS_FCOE_CMDS_PROCESSOR_H

#include <cstdint>

#include "CmdProcessor.h"

class FcoeCmdsProcessor : public MultipleCmdsProcessor {
 public:
  FcoeCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name, TslyStringT<char> param,
                    TslyStringT<char> description, int id, int flags);
  ~FcoeCmdsProcessor() override;

  int PreExecute(CmdArgs& args) override;
  int PostExecute(CmdArgs& args) override;
  int IsNotApplicable(CmdArgs& args) override;
  std::vector<CmdProcessor*>& GetCmdList() override;

  static int CmdInfo(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdCfg(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdCreateNpivPort(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdCreateMultiNpivPort(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdRemoveNpivPort(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdRemoveMultiNpivPort(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdStats(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdResetStats(MultipleCmdsProcessor* parent, CmdArgs& args);
  // The usage of the command of the id: 0 lists the context's commands, 1
  // to 8 print the texts (the cfg text with the forms of "cfg Advanced"
  // when a cfg command about them ran since a usage text was last
  // printed); each takes that word. 8 for an id above, the word kept.
  static int Usage(MultipleCmdsProcessor* parent, CmdArgs& args, unsigned int id);
  // A test of the context that no command uses: 1002 when no FCoE device is
  // listed, 1004 outside the devcon and FCoE contexts, 1002 for a selection
  // that is no FCoE device, else 0; the two wrappers name a command, which
  // it does not look at.
  static int IsFcoeCmdApplicable(MultipleCmdsProcessor* parent, CmdArgs& args, const char* command);
  static int IsDiagCmdApplicable(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int IsCmdApplicable(MultipleCmdsProcessor* parent, CmdArgs& args);

  // What the cfg commands since a usage text was last printed ask of the
  // cfg usage: the forms of "cfg Advanced". The bits, cleared.
  enum : uint32_t { kUsageAdvanced = 0x1 };
  uint32_t TakeCfgWordsGiven();
  // A cfg command about the "Advanced" parameters ran.
  void NoteCfgAdvanced();

 private:
  uint32_t mCfgWordsGiven = 0;
};

#endif
