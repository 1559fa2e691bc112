// The NVRAM-option steps shared by the port's two link-settings sets (the
// Zr4 set and the Gannet edition's): reading a list of options inside
// diagnostics mode, writing a list of changes in one call, and building the
// parameter records. Internal to TmPhysicalPort*.cpp.
#ifndef VTDM_OBJIMP_TMPHYSICALPORTNVMOPTIONS_H
#define VTDM_OBJIMP_TMPHYSICALPORTNVMOPTIONS_H

#include "TmAdvParams.h"
#include "TmTypes.h"
#include "TslyString.h"

#include "FwUpgNvmCfg.h"  // FWUPG_CFG_DATA_T

#include <cstddef>
#include <map>
#include <vector>

namespace tmport {

// Adapter kinds of a Zr4 record's flags word (compared for equality).
constexpr U32 kKindKL = 0x10;
constexpr U32 kKindJW = 0x20;
constexpr U32 kKindKLP = 0x40;

// Bit of option 34 that disables FEC auto-negotiation on a JW adapter.
constexpr U32 kJwFecAnDisabled = 0x10;
constexpr U32 kJwFecAnOption = 34;

// Trace levels of the object model.
constexpr U32 kLogProgress = 1;
constexpr U32 kLogFailure = 4;
constexpr U32 kLogDetail = 8;

// Reads the options of rows[0..n) (param_index = option number) of the port
// `entity` through the NIC `handle` into their param_value: diagnostics mode,
// the lengths, the values, then diagnostics mode left. `who` opens the trace
// lines ("TmPhysicalPortImp::GetLinkSettingsParams"). eOk, eMemAllocFailed, or
// eFailed for a device-access failure.
ErrorStatus ReadOptions(U32 handle, U32 entity, FWUPG_CFG_DATA_T* rows, size_t n, const char* who);

// One option to write: its number and value; jwFecAn marks option 34 of a
// JW adapter, whose bit 0x10 is set (value 0) or cleared (value not 0) with
// its other bits kept.
struct OptionChange {
  U32 option;
  U32 value;
  bool jwFecAn;
};

// Writes the changes in one call inside diagnostics mode (also a list of
// none: the adapter is still asked). eOk, eMemAllocFailed, or eFailed.
ErrorStatus WriteOptions(U32 handle, U32 entity, const std::vector<OptionChange>& changes,
                         const char* who);

// The texts of the changed parameters by name (ordered by name), as the
// writers compare and send them; `who` opens the trace lines.
std::map<TslyString, TslyString> ChangedValues(const std::vector<ADVANCED_PARAM_INFO>& current,
                                               const std::vector<ADVANCED_PARAM_INFO>& params,
                                               const char* who);

// Appends an enumerated parameter to both lists.
void AppendEnumParam(std::vector<ADVANCED_PARAM_INFO>& params,
                     std::vector<Vt_ENUM_ADVANCED_PARAM_INFO>& VtEnumParams, const char* name,
                     const char* description, const std::vector<U32>& values,
                     const std::vector<TslyString>& texts, U32 current, U32 dflt);
// Appends an integer parameter (0 to max, step 1, base 10, default 0).
void AppendIntParam(std::vector<ADVANCED_PARAM_INFO>& params, const char* name,
                    const char* description, U32 max, U32 current);

// A decimal text as a 32-bit number.
U32 DecimalValue(const TslyString& text);

}  // namespace tmport

#endif
