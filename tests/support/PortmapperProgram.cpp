// Linked into the test programs that register agents (vtdm_tests(...
// PORTMAPPER)): asks the test main for a private portmapper before it runs
// any test.
#include "PrivatePortmapper.h"

namespace {
const bool kAsked = (vtdm_test::UsePrivatePortmapper(), true);
}  // namespace
