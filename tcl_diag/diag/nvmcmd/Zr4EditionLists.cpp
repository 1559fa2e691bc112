// The edition lists (see Zr4Editions.h): data only. Each group pairs every
// device id with every subsystem id; the rows are expanded from the groups
// once, each list ended by the all-zero row.
#include "Zr4Editions.h"

#include "VendorIds.h"

#include <initializer_list>
#include <vector>

namespace {

using vtdm::kVendorPartnerA;
using vtdm::kVendorPartnerB;
using vtdm::kVendorPartnerC;
using vtdm::kVendorPartnerE;
using vtdm::kVendorPartnerF;
using vtdm::kVendorVeltrin;

struct Group {
  EditionList list;
  int32_t generation;
  uint16_t vendor, subsys_vendor;
  std::initializer_list<uint16_t> devices, subsystems;
};

const Group kGroups[] = {
    // The maker's own Zr4 adapters.
    {kVeltrinList, 1, kVendorPartnerA, kVendorPartnerA, {0x1634, 0x1666}, {0xE4F1, 0xE4F2, 0xE4F3, 0xE4F4}},
    {kVeltrinList, 1, kVendorPartnerA, kVendorPartnerA, {0x1656}, {0xE4F6, 0xE4F7, 0x0023}},
    {kVeltrinList, 1, kVendorPartnerA, kVendorPartnerA, {0x1644, 0x1656, 0x1654, 0x1666}, {0xE4F8}},
    {kVeltrinList, 1, kVendorPartnerA, kVendorPartnerA, {0x1634, 0x1664, 0x165C, 0x165E}, {0xE4F9}},
    {kVeltrinList, 1, kVendorPartnerA, kVendorPartnerA, {0x1654, 0x1664, 0x165C, 0x165E}, {0xE4FA}},
    {kVeltrinList, 1, kVendorPartnerA, kVendorPartnerA, {0x1656, 0x1664, 0x165C, 0x165E}, {0xE4FB}},
    {kVeltrinList, 1, kVendorPartnerA, kVendorPartnerA, {0x1656, 0x1664}, {0x0022}},
    {kVeltrinList, 1, kVendorPartnerA, kVendorPartnerA, {0x1644, 0x1664}, {0x0025, 0x0028}},
    {kVeltrinList, 1, kVendorPartnerA, kVendorPartnerA, {0x8070, 0x8080, 0x8084, 0x8090}, {0x000D, 0x0012, 0x0015, 0x0036}},
    {kVeltrinList, 1, kVendorPartnerA, kVendorPartnerA, {0x8070, 0x8090},
     {0x000E, 0x0011, 0x0016, 0x0018, 0x0019, 0x0020, 0x0021, 0x0024, 0x0026, 0x0027, 0x0029, 0x0030,
      0x0031, 0x0043, 0x0042, 0x0045, 0x0046, 0x0047, 0x0049, 0x0075, 0x0076, 0x0079, 0x0080, 0x0081}},
    {kVeltrinList, 1, kVendorPartnerA, kVendorPartnerA, {0x8070, 0x8080, 0x808C, 0x8090}, {0x0013, 0x0014}},
    {kVeltrinList, 1, kVendorPartnerA, kVendorPartnerA, {0x8070, 0x808C}, {0x0017}},
    {kVeltrinList, 1, kVendorPartnerA, kVendorPartnerA, {0x8070, 0x8090, 0x8070, 0x8090}, {0x0037}},
    {kVeltrinList, 1, kVendorPartnerA, kVendorPartnerA, {0x8070}, {0x0038, 0x0044}},
    {kVeltrinList, 1, kVendorPartnerA, kVendorPartnerA, {0x8070, 0x8084, 0x8090}, {0x0041}},
    {kVeltrinList, 1, kVendorPartnerA, kVendorPartnerA, {0x8070, 0x808C, 0x8090}, {0x0062, 0x0063}},
    {kCorrinList, 1, kVendorPartnerA, kVendorPartnerA, {0x1656}, {0xE4F5}},
    {kCorrinList, 1, kVendorPartnerA, kVendorPartnerA, {0x8070, 0x8080, 0x8084, 0x8090},
     {0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0006, 0x0007, 0x0009, 0x000B, 0x000C, 0x000F, 0x0010}},
    {kCorrinList, 1, kVendorPartnerA, kVendorPartnerA, {0x8071, 0x8081, 0x8085}, {0x0008, 0x000A}},
    {kCorrinList, 1, kVendorPartnerA, kVendorPartnerA, {0x8070, 0x8090}, {0x0053, 0x0054, 0x0055, 0x0056, 0x0057, 0x0060}},
    {kCorrinList, 1, kVendorPartnerA, kVendorPartnerA, {0x8070, 0x8084, 0x8090}, {0x0065, 0x0066}},
    {kArdentList, 0, kVendorVeltrin, kVendorPartnerB, {0x16A2, 0x16A4, 0x16AD}, {0x1916, 0x1917, 0x1931, 0x8107}},
    {kArdentList, 0, kVendorVeltrin, kVendorPartnerB, {0x168E, 0x16AE, 0x16AF},
     {0x1933, 0x193A, 0x18D3, 0x22FA, 0x2231, 0x339D}},
    {kArdentList, 0, kVendorVeltrin, kVendorPartnerC, {0x168E, 0x16AE, 0x16AF}, {0x8148}},
    {kArdentList, 0, kVendorPartnerA, kVendorPartnerB, {0x168E, 0x16AE, 0x16AF}, {0x22ED, 0x00EC}},
    {kArdentList, 1, kVendorPartnerA, kVendorPartnerC, {0x1656, 0x1664}, {0x00CF}},
    {kArdentList, 1, kVendorPartnerA, kVendorPartnerC, {0x1644}, {0x00F6}},
    {kArdentList, 1, kVendorPartnerA, kVendorPartnerC, {0x1654, 0x1664}, {0x0223}},
    {kArdentList, 1, kVendorPartnerA, kVendorPartnerC, {0x1656, 0x165C, 0x165E, 0x1664}, {0x0245}},
    {kArdentList, 1, kVendorPartnerA, kVendorPartnerC, {0x1654, 0x165C, 0x165E, 0x1664}, {0x0287}},
    {kArdentList, 1, kVendorPartnerA, kVendorPartnerC, {0x8070, 0x8080, 0x8084, 0x8090}, {0x021A, 0x021B, 0x021E, 0x021F}},
    {kArdentList, 1, kVendorPartnerA, kVendorPartnerC, {0x8070, 0x8090}, {0x021D, 0x0220, 0x02BD, 0x02BE, 0x02BF, 0x02C0}},
    {kArdentList, 1, kVendorPartnerA, kVendorPartnerC, {0x8070, 0x807C, 0x8090}, {0x0228, 0x027B}},
    {kArdentOpenList, 1, kVendorPartnerA, kVendorPartnerA, {0x8070, 0x8090},
     {0x0068, 0x0069, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0077, 0x0078}},
    {kStavroList, 1, kVendorPartnerA, kVendorPartnerA, {0x1654}, {0x0032, 0x0034}},
    {kStavroList, 1, kVendorPartnerA, kVendorPartnerA, {0x1656}, {0x0033}},
    {kStavroList, 1, kVendorPartnerA, kVendorPartnerA, {0x8070}, {0x0035, 0x0039}},
    {kMelrinList, 0, kVendorVeltrin, kVendorPartnerE, {0x16A1, 0x16A4, 0x16AD}, {0x0153, 0x0152}},
    {kMelrinList, 1, kVendorPartnerA, kVendorPartnerE, {0x1634, 0x1637}, {0x0234}},
    {kMelrinList, 1, kVendorPartnerA, kVendorPartnerE, {0x8070, 0x8090}, {0x0246, 0x024C, 0x024D}},
    {kMelrinList, 1, kVendorPartnerA, kVendorPartnerE, {0x1644, 0x1664}, {0x024E, 0x0257}},
    {kMelrinList, 1, kVendorPartnerA, kVendorPartnerE, {0x8070, 0x8080, 0x8084, 0x8090}, {0x0254}},
    {kPembrinList, 0, kVendorVeltrin, kVendorPartnerF, {0x168E, 0x16AE, 0x16AF}, {0xDF24, 0xDF25}},
    // Channel partners, under subsystem vendor ids of their own.
    {kChannelList, 1, kVendorPartnerA, 0x152D, {0x1644}, {0x89FF, 0x8A57}},
    {kChannelList, 1, kVendorPartnerA, 0x152D, {0x1656}, {0x8A10, 0x8A14, 0x8A59, 0x8A58, 0x8B13}},
    {kChannelList, 1, kVendorPartnerA, 0x152D, {0x1634}, {0x8A0C}},
    {kChannelList, 1, kVendorPartnerA, 0x1458, {0x8070, 0x8090}, {0x1000, 0x0011, 0x0012}},
    {kChannelList, 1, kVendorPartnerA, 0x1BCF, {0x8070, 0x8090}, {0x8087}},
    {kChannelList, 1, kVendorPartnerA, 0x193D, {0x8070, 0x8090, 0x808C}, {0x807B}},
    {kChannelList, 1, kVendorPartnerA, 0x193D, {0x8070, 0x8090}, {0x8086, 0x1030}},
    {kChannelList, 1, kVendorPartnerA, 0x193D, {0x808C, 0x8090, 0x808C}, {0x8081}},
    {kChannelList, 1, kVendorPartnerA, 0x193D, {0x8070, 0x8080, 0x8084, 0x8090}, {0x1010, 0x1032}},
    {kChannelList, 1, kVendorPartnerA, 0x7053, {0x8070, 0x8090}, {0x1002}},
    {kChannelList, 1, kVendorPartnerA, 0x1679, {0x8070, 0x8090}, {0x0000}},
    {kTasmerList, 1, kVendorPartnerA, kVendorPartnerA, {0x8070, 0x8080, 0x8084, 0x8090}, {0x0050}},
    {kTasmerList, 1, kVendorPartnerA, kVendorPartnerA, {0x8070, 0x8090}, {0x0051, 0x0052, 0x0061, 0x0064}},
    {kRunCrcCheckList, 1, kVendorPartnerA, kVendorPartnerC, {0x1656, 0x1664}, {0x00CF}},
    {kRunCrcCheckList, 1, kVendorPartnerA, kVendorPartnerC, {0x1654, 0x1664}, {0x0223}},
};

std::vector<std::vector<_adapter_prop>> Expand() {
  std::vector<std::vector<_adapter_prop>> lists(kEditionListCount);
  for (const Group& g : kGroups)
    for (uint16_t device : g.devices)
      for (uint16_t subsystem : g.subsystems)
        lists[g.list].push_back({1, g.generation, g.vendor, device, g.subsys_vendor, subsystem});
  for (std::vector<_adapter_prop>& rows : lists) rows.push_back(_adapter_prop{});  // the end row
  return lists;
}

}  // namespace

const _adapter_prop* EditionRows(EditionList list) {
  static const std::vector<std::vector<_adapter_prop>> lists = Expand();
  return lists.at(list).data();
}

const _adapter_prop* const veltrin_adapter_list = EditionRows(kVeltrinList);
const _adapter_prop* const corrin_adapter_list = EditionRows(kCorrinList);
const _adapter_prop* const ardent_adapter_list = EditionRows(kArdentList);
const _adapter_prop* const ardent_open_adapter_list = EditionRows(kArdentOpenList);
const _adapter_prop* const stavro_adapter_list = EditionRows(kStavroList);
const _adapter_prop* const melrin_adapter_list = EditionRows(kMelrinList);
const _adapter_prop* const pembrin_adapter_list = EditionRows(kPembrinList);
const _adapter_prop* const channel_adapter_list = EditionRows(kChannelList);
const _adapter_prop* const tasmer_adapter_list = EditionRows(kTasmerList);
const _adapter_prop* const run_crc_check_adapter_list = EditionRows(kRunCrcCheckList);
