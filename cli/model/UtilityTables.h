// The message tables of the utility's text lookups (internal to the model).
#ifndef VTDM_CLI_MODEL_UTILITY_TABLES_H
#define VTDM_CLI_MODEL_UTILITY_TABLES_H

#include <cstdint>

struct UtilityCodeText {
  int32_t Code;
  const char* Text;
};

// Team commit results: the texts of the listed codes, in any order.
extern const char kTeamCommitDefaultText[];
extern const UtilityCodeText kTeamCommitTexts[];
extern const uint32_t kTeamCommitTextCount;

#endif
