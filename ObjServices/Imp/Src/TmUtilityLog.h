// Trace lines of the TmUtility helpers: they all carry the class's own file
// name, whichever of its source files writes them.
#ifndef VTDM_OBJIMP_TMUTILITYLOG_H
#define VTDM_OBJIMP_TMUTILITYLOG_H

#include "TslyDebug.h"

#define TMUTIL_LOG LinenoLog("TmUtility.cpp", __LINE__)

namespace tmutil {

// Trace levels of the object model.
constexpr uint32_t kLogProgress = 1;
constexpr uint32_t kLogFailure = 4;
constexpr uint32_t kLogDetail = 8;

}  // namespace tmutil

#endif
