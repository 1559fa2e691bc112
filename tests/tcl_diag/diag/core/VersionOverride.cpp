// A program that reports its own build of the library, as the command line
// utility does: its definition replaces the library's default.
#include "Vtmapi.h"

#include <gtest/gtest.h>

extern "C" const uint32_t vtmapi_build_version = 11;

namespace {

TEST(VtmapiVersion, ProgramChoosesTheBuild) {
  uint32_t major = 0, minor = 0, build = 0;
  EXPECT_EQ(VtmapiGetVersion(&major, &minor, &build), VTMAPI_OK);
  EXPECT_EQ(major, 6u);
  EXPECT_EQ(minor, 40u);
  EXPECT_EQ(build, 11u);
}

}  // namespace
