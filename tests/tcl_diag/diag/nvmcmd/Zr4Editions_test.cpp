// The edition lists and predicates: the row counts the lists are given
// with, and the edge cases of the predicates, ids written out by hand.
#include "Zr4Editions.h"

#include <gtest/gtest.h>

namespace {

TEST(Zr4Editions, ListLengths) {
  const struct {
    EditionList list;
    const _adapter_prop* named;
    int rows;
  } lists[] = {{kVeltrinList, veltrin_adapter_list, 122},     {kCorrinList, corrin_adapter_list, 73},
               {kArdentList, ardent_adapter_list, 86},        {kArdentOpenList, ardent_open_adapter_list, 18},
               {kStavroList, stavro_adapter_list, 5},         {kMelrinList, melrin_adapter_list, 22},
               {kPembrinList, pembrin_adapter_list, 6},       {kChannelList, channel_adapter_list, 38},
               {kTasmerList, tasmer_adapter_list, 12},        {kRunCrcCheckList, run_crc_check_adapter_list, 4}};
  for (const auto& l : lists) {
    int n = 0;
    const _adapter_prop* r = EditionRows(l.list);
    EXPECT_EQ(r, l.named) << l.list;
    while (r[n].valid != 0) {
      EXPECT_EQ(1u, r[n].valid);
      ++n;
    }
    EXPECT_EQ(l.rows, n) << l.list;
    const _adapter_prop& end = r[n];
    EXPECT_EQ(0, end.generation + end.vendor + end.device + end.subsys_vendor + end.subsys_id) << l.list;
  }
}

TEST(Zr4Editions, Predicates) {
  // Two ids: the subsystem alone, whatever the vendor.
  EXPECT_EQ(1, is_this_adapter(0x00CF, 0x00CF));
  EXPECT_EQ(0, is_this_adapter(0x00CE, 0x00CF));
  // Any device id for the three-id tests.
  EXPECT_EQ(1, is_corrin_adapter(0x1E6C, 0x1E6C, 0xE4F5));
  EXPECT_EQ(0, is_corrin_adapter(0x1E6C, 0x1E6D, 0xE4F5));
  // A channel edition counts as the maker's Zr4 adapter.
  EXPECT_EQ(1, is_veltrin_zr4_adapter(0x1E6C, 0x152D, 0x8A10));
  EXPECT_EQ(1, is_veltrin_zr4_adapter(0x1E6C, 0x1E6C, 0xE4F9));
  EXPECT_EQ(0, is_veltrin_zr4_adapter(0x1E6C, 0x1E6C, 0xE4F5));
  EXPECT_EQ(1, is_stavro_zr4_adapter(0x1E6C, 0x1E6C, 0x0039));
  EXPECT_EQ(0, is_stavro_zr4_adapter(0x1E6C, 0x1E6C, 0x0040));
  // Six ids: 0x0044 is listed only with device 0x8070.
  EXPECT_EQ(0, is_this_adapter(0x1E6C, 0x1644, 0x1E6C, 0x0044, 0x1644, 0x0044));
  EXPECT_EQ(1, is_this_adapter(0x1E6C, 0x8070, 0x1E6C, 0x0044, 0x8070, 0x0044));
  EXPECT_EQ(0, is_this_adapter(0x1E6C, 0x8070, 0x1E6C, 0x0044, 0x8070, 0x0045));
  // Five ids: the wanted subsystem and a row of any of the eight lists.
  EXPECT_EQ(1, is_this_adapter(0x1E6C, 0x8090, 0x1E6C, 0x0071, 0x0071));  // open edition, listed last
  EXPECT_EQ(0, is_this_adapter(0x1E6C, 0x8090, 0x1E6C, 0x0050, 0x0050));  // the tasmer list is not searched
  // Generations.
  EXPECT_EQ(1, is_ardent_adapter(0x1E6B, 0x1E6D, 0x1916));
  EXPECT_EQ(1, is_zr3_ardent_adapter(0x1E6B, 0x1E6D, 0x1916));
  EXPECT_EQ(1, is_ardent_adapter(0x1E6C, 0x1E6E, 0x021E));
  EXPECT_EQ(0, is_zr3_ardent_adapter(0x1E6C, 0x1E6E, 0x021E));
  EXPECT_EQ(1, is_melrin_zr3_adapter(0x1E6B, 0x1E70, 0x0152));
  EXPECT_EQ(0, is_melrin_zr3_adapter(0x1E6C, 0x1E70, 0x0254));
  EXPECT_EQ(1, is_pembrin_zr3_adapter(0x1E6B, 0x1E71, 0xDF25));
  EXPECT_EQ(1, is_tasmer_zr4_adapter(0x1E6C, 0x1E6C, 0x0064));
  EXPECT_EQ(1, is_channel_zr4_adapter(0x1E6C, 0x808C, 0x193D, 0x8081));
  EXPECT_EQ(0, is_channel_zr4_adapter(0x1E6C, 0x8070, 0x193D, 0x8081));
  EXPECT_EQ(1, is_channel_zr4_adapter(0x1E6C, 0x8070, 0x1E6C, 0x0068));  // through the open edition
  EXPECT_EQ(1, is_channel_zr4_adapter(0x1E6C, 0x8090, 0x1679, 0x0000));
  EXPECT_EQ(1, is_ardent_open_adapter(0x1E6C, 0x8090, 0x1E6C, 0x0078));
  EXPECT_EQ(0, is_ardent_open_adapter(0x1E6C, 0x8080, 0x1E6C, 0x0078));
  EXPECT_EQ(1, is_ardent_ervath_adapters(0x021F));
  EXPECT_EQ(0, is_ardent_ervath_adapters(0x021D));
}

TEST(Zr4Editions, IdsThatReadAsZeroAreNoEdition) {
  EXPECT_EQ(0, is_ardent_adapter(0, 0, 0));
  EXPECT_EQ(0, is_corrin_adapter(0, 0, 0));
  EXPECT_EQ(0, is_veltrin_zr4_adapter(0, 0, 0));
  EXPECT_EQ(0, is_stavro_zr4_adapter(0, 0, 0));
  EXPECT_EQ(0, is_tasmer_zr4_adapter(0, 0, 0));
  EXPECT_EQ(0, is_zr3_ardent_adapter(0, 0, 0));
  EXPECT_EQ(0, is_pembrin_zr3_adapter(0, 0, 0));
  EXPECT_EQ(0, is_melrin_zr3_adapter(0, 0, 0));
  EXPECT_EQ(0, is_ardent_open_adapter(0, 0, 0, 0));
  EXPECT_EQ(0, is_channel_zr4_adapter(0, 0, 0, 0));
  EXPECT_EQ(0, is_this_adapter(0, 0, 0, 0, 0));
  EXPECT_EQ(0, is_this_adapter(0, 0, 0, 0, 0, 0));
}

}  // namespace
