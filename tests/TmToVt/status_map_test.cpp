// Status translation at every border of both range tables: the last input of
// a run and the first of the next, and the inputs that fall in no run.
#include "VtOps.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  VtDM_UINT32 in;
  VtDM_UINT32 out;
};

TEST(StatusMap, ObjectModelStatusAtEveryBorder) {
  const Case cases[] = {
      {0, 0},     {15, 15},   {16, 307},  {17, 16},   {22, 21},   {23, 307},  {24, 23},
      {71, 70},   {72, 427},  {75, 430},  {76, 71},   {88, 83},   {89, 396},  {90, 395},
      {91, 397},  {97, 403},  {98, 405},  {99, 431},  {100, 432}, {101, 179}, {135, 213},
      {228, 306}, {229, 308}, {282, 361}, {283, 407}, {295, 419}, {296, 421}, {301, 426},
      {302, 433}, {303, 436}, {304, 437}, {305, 439}, {316, 450}, {317, 454}, {318, 455},
      {319, 456}, {320, 1},   {321, 1},   {0xFFFFFFFF, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.out, static_cast<VtDM_UINT32>(getStatusCode(c.in))) << c.in;
}

TEST(StatusMap, DeviceAccessCodeAtEveryBorder) {
  const Case cases[] = {
      {0, 0},     {1, 176},   {3, 178},   {20, 195},  {21, 1},    {22, 196},  {131, 305},
      {132, 1},   {199, 1},   {200, 306}, {201, 307}, {226, 332}, {227, 1},   {228, 355},
      {229, 1},   {230, 1},   {231, 337}, {248, 354}, {249, 1},   {250, 356}, {253, 359},
      {254, 335}, {255, 360}, {256, 361}, {257, 1},   {0xFFFFFFFF, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.out, static_cast<VtDM_UINT32>(getVtDMStatusCode(c.in))) << c.in;
}

}  // namespace

#include "ErrorStatus.h"

#include <map>
#include <string>

namespace {

struct Named {
  VtDM_UINT32 value;
  const char* name;
};

// The object model's statuses and the management statuses as plain tables
// (data only: a check block per status made this file slow to compile).
#define TM_STATUS_ROW(value, name) {value, #name},
const Named kObjectModelStatuses[] = {TM_ERROR_STATUS_LIST(TM_STATUS_ROW)};
#undef TM_STATUS_ROW

#define VTDM_STATUS(code, name, body) {code, #name},
#define VTDM_STATUS_NOTEXT(code, name) {code, #name},
const Named kManagementStatuses[] = {
#include "VtDMStatusList.h"
};
#undef VTDM_STATUS
#undef VTDM_STATUS_NOTEXT

// The object model's statuses, walked from its own list: each goes to the
// management status of the same name, except the two reboot statuses, the
// uninitialised device-access library and the unsupported diagnostic.
TEST(StatusMap, EveryObjectModelStatusGoesToItsNamesake) {
  std::map<std::string, VtDM_UINT32> api;
  for (const Named& n : kManagementStatuses) api[n.name] = n.value;
  const std::map<std::string, VtDM_UINT32> exceptions = {
      {"eRebootRequired", 307}, {"eRebootNeeded", 307}, {"eVTMAPI_NOT_INITIALIZED", 213},
      {"eDiagNotSupported", 1}};
  for (const Named& n : kObjectModelStatuses) {
    VtDM_UINT32 got = getStatusCode(n.value);
    auto ex = exceptions.find(n.name);
    if (ex != exceptions.end()) {
      EXPECT_EQ(ex->second, got) << n.name;
      continue;
    }
    auto it = api.find(std::string("VtDM_") + n.name);
    ASSERT_NE(api.end(), it) << n.name << " has no namesake";
    EXPECT_EQ(it->second, got) << n.name;
  }
  EXPECT_EQ(309u, sizeof kObjectModelStatuses / sizeof kObjectModelStatuses[0]);
}

}  // namespace
