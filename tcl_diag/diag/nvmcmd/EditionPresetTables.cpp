// The edition preset tables (see EditionPresetTables.h): data only.
#include "EditionPresetTables.h"

#include "VendorIds.h"

namespace {

#define PRESET_LIST(a) PresetList{a, sizeof(a) / sizeof(a[0])}

const PresetOption kArdentCf[] = {{202, 3}, {208, 1}, {206, 0}};
const PresetOption kArdent223[] = {{202, 3}, {206, 0}};
const PresetOption kArdentF6[] = {{206, 0}};
const PresetOption kArdent245[] = {{202, 3}};
const PresetOption kCorrin[] = {{206, 0}, {202, 1}};
const PresetOption kCantrel[] = {{206, 0}};
const PresetOption kRdmaRoce[] = {{202, 1}};
const PresetOption kRdmaBoth[] = {{202, 3}};
const PresetOption kPldm[] = {{113, 1}, {209, 1}};
const PresetOption kStavro[] = {{140, 1}};

const PresetOption cfg_data_cantrel_corrin[] = {
    {11, 1},   {17, 2},   {104, 3},  {123, 0x0A000064}, {131, 2}, {134, 1},      {135, 110},
    {136, 5},  {137, 110}, {139, 1}, {143, 120},        {144, 5}, {188, 9},      {27, 10},
    {28, 10},  {29, 4},   {30, 6},   {31, 4},           {32, 6},  {57, 49},      {102, 127},
    {126, 1},  {127, 27}, {84, 0x1664}, {95, 0},        {132, 0}, {187, 1}};
const PresetOption cfg_data_cantrel_veltrin[] = {{27, 10}, {28, 10}};
const PresetOption cfg_data_sennick[] = {
    {11, 0},   {17, 2},   {83, 7},   {104, 2},  {113, 1}, {131, 2},  {134, 1},  {135, 110},
    {136, 5},  {139, 1},  {141, 0},  {142, 0},  {143, 120}, {144, 5}, {10, 16}, {27, 8},
    {28, 8},   {59, 1},   {102, 127}, {140, 0}, {145, 1}, {84, 0x1664}, {95, 0}, {132, 0}};
const PresetOption cfg_data_pavlen[] = {
    {11, 0},  {17, 2},   {83, 3},  {104, 2},   {113, 1}, {131, 2},  {134, 1},
    {135, 110}, {136, 5}, {139, 1}, {141, 0},  {142, 0}, {143, 120}, {144, 5},
    {10, 0},  {59, 1},   {102, 127}, {145, 2}, {84, 0x1664}, {95, 0}, {132, 0}};

const uint16_t kThessen[] = {0x193A, 0};
const uint16_t kPellix[] = {0x22ED, 0x00EC, 0};
const uint16_t kKorvan[] = {0x2231, 0};
const uint16_t kDunstor[] = {0x1916, 0};
const uint16_t kDrennel[] = {0x22FA, 0};
const MorvikItem kThessenItems[] = {{0x80000, 0, 0}, {0x800000, 0, 0}};
const MorvikItem kPellixItems[] = {{0x4, 0, 1}, {0x20000000, 0, 1}};
const MorvikItem kKorvanItems[] = {{0x4000, 239, 1}};
const MorvikItem kDunstorItems[] = {{0x4000, 16, 3}};
const MorvikItem kDrennelItems[] = {{0x8000000000, 0, 0}};

}  // namespace

const Zr4SsidPreset kArdentPresets[] = {
    {0x00CF, PRESET_LIST(kArdentCf), true, true},
    {0x0223, PRESET_LIST(kArdent223), true, true},
    {0x00F6, PRESET_LIST(kArdentF6), false, false},
    {0x0245, PRESET_LIST(kArdent245), true, true},
    {0, {nullptr, 0}, false, false}};
const Zr4SsidPreset kCorrinPresets[] = {{0xE4F5, PRESET_LIST(kCorrin), false, true}, {0, {nullptr, 0}, false, false}};
const Zr4SsidPreset kCantrelPresets[] = {{0xE4F6, PRESET_LIST(kCantrel), true, false},
                                         {0xE4F7, PRESET_LIST(kCantrel), true, false},
                                         {0xE4FB, PRESET_LIST(kCantrel), true, false},
                                         {0, {nullptr, 0}, false, false}};

const DevicePair kJwVeltrinRdmaPairs[] = {{0x1644, 0xE4F8}, {0x1644, 0x0025}, {0x1664, 0x0025}, {0x1644, 0x0028},
                                          {0x1664, 0x0028}, {0x1644, 0x0044}, {0, 0}};
const DevicePair kTismerPldmPairs[] = {{0x1656, 0xE4F7}, {0x1644, 0xE4F8}, {0x8070, 0x0011}, {0, 0}};
const PresetList kJwVeltrinDefault = PRESET_LIST(kRdmaRoce), kJwVeltrinBoth = PRESET_LIST(kRdmaBoth),
                 kTismerPldm = PRESET_LIST(kPldm), kJwStavro = PRESET_LIST(kStavro);

const Zr4IdPreset kZr4IdPresets[] = {
    {vtdm::kVendorPartnerA, 0x1656, vtdm::kVendorPartnerA, 0xE4F5, PRESET_LIST(cfg_data_cantrel_corrin)},
    {vtdm::kVendorPartnerA, 0x1656, vtdm::kVendorPartnerA, 0xE4F6, PRESET_LIST(cfg_data_cantrel_veltrin)},
    {vtdm::kVendorPartnerA, 0x1656, vtdm::kVendorPartnerA, 0xE4F7, PRESET_LIST(cfg_data_cantrel_veltrin)},
    {vtdm::kVendorPartnerA, 0x1656, vtdm::kVendorPartnerA, 0xE4F8, PRESET_LIST(cfg_data_cantrel_veltrin)},
    {vtdm::kVendorPartnerA, 0x1656, vtdm::kVendorPartnerC, 0x00CF, PRESET_LIST(cfg_data_sennick)},
    {vtdm::kVendorPartnerA, 0x1664, vtdm::kVendorPartnerC, 0x00CF, PRESET_LIST(cfg_data_sennick)},
    {vtdm::kVendorPartnerA, 0x1644, vtdm::kVendorPartnerC, 0x00F6, PRESET_LIST(cfg_data_pavlen)},
    {0, 0, 0, 0, {nullptr, 0}}};

const MorvikPreset kThessenPreset = {kThessen, kThessenItems, 2}, kPellixPreset = {kPellix, kPellixItems, 2},
                   kKorvanPreset = {kKorvan, kKorvanItems, 1}, kDunstorPreset = {kDunstor, kDunstorItems, 1},
                   kDrennelPreset = {kDrennel, kDrennelItems, 1};
const uint16_t kDciSsids[] = {0x1930, 0x339D, 0x1931, 0x193A, 0x18D3, 0x8148, 0};
const uint16_t kOccbSsids[] = {0x22ED, 0x00EC, 0x1916, 0x22FA, 0x1917, 0x1933,
                               0x193A, 0x1930, 0x339D, 0x1931, 0x18D3, 0x8148, 0};

#undef PRESET_LIST
