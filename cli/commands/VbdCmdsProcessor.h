// The commands of the virtual bus device context (target types 8 and 5):
// information, statistics and configuration of a selected PCI function.
#ifndef VTDM_CLI_COMMANDS_VBD_CMDS_PROCESSOR_H
#define VTDM_CLI_COMMANDS_VBD_CMDS_PROCESSOR_H

#include <cstdint>

#include "CmdProcessor.h"

class VbdCmdsProcessor : public MultipleCmdsProcessor {
 public:
  VbdCmdsProcessor(MultipleCmdsProcessor* parent, TslyStringT<char> name, TslyStringT<char> param,
        TslyStringT<char> description, int id, int flags);
  ~VbdCmdsProcessor() override;

  int PreExecute(CmdArgs& args) override;
  int PostExecute(CmdArgs& args) override;
  int IsNotApplicable(CmdArgs& args) override;
  std::vector<CmdProcessor*>& GetCmdList() override;

  static int CmdInfo(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdCfg(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdStats(MultipleCmdsProcessor* parent, CmdArgs& args);
  static int CmdResetStats(MultipleCmdsProcessor* parent, CmdArgs& args);
  // Prints the usage text of a command by its id: 0 info, 1 cfg (with the
  // paragraphs the cfg keywords given since a usage text was last printed
  // ask for), 2 stats, 3 resetstats; 8 for any other id. Printing a text
  // takes the keywords given.
  static int Usage(MultipleCmdsProcessor* parent, CmdArgs& args, unsigned int id);
  // The applicability test of a cable analysis, which no command of the
  // context has: 0 only for a selected function that supports it.
  static int IsVbdCableDiagApplicable(MultipleCmdsProcessor* parent, CmdArgs& args);

  // What the cfg keywords given since a usage text was last printed ask of
  // the cfg usage: "Resource" and any word the context does not know its
  // paragraph, "StorageMgmt" its own; "Advanced" is noted and chooses none.
  enum : uint32_t { kUsageResource = 0x1, kUsageAdvanced = 0x4, kUsageStorageMgmt = 0x8 };
  // The keywords' bits, cleared.
  uint32_t TakeCfgWordsGiven();

 private:
  uint32_t mCfgWordsGiven = 0;
};

#endif
