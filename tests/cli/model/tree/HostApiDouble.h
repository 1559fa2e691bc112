// A double of two host API calls for the tests of this program (linked with
// --wrap): a parameter write can be made to answer a status of the test's
// choosing after the real write, and host refreshes are counted.
#ifndef VTDM_TESTS_CLI_MODEL_HOST_API_DOUBLE_H
#define VTDM_TESTS_CLI_MODEL_HOST_API_DOUBLE_H

#include "HostApi.h"

namespace api_double {

// The status every parameter write answers once the real write succeeded; 0
// leaves the real answer.
extern GAM_STATUS writeAnswer;
// Host refreshes asked since the last reset.
extern int refreshes;

}  // namespace api_double

#endif
