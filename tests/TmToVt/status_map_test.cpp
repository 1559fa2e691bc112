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
