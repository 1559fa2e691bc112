// The virtual operations keep their slot order: callers built against the
// classes (and the host's two virtual forwarders) rely on it. Under the
// Itanium C++ ABI a pointer to a virtual member holds 1 + the slot's byte
// offset in the virtual table; the destructor takes two slots.
#include "TmHost.h"
#include "TmHostImp.h"
#include "TmTslyObj.h"
#include "TmTslyObjImp.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace {

template <class F>
size_t Slot(F pmf) {
  static_assert(sizeof(F) == 2 * sizeof(ptrdiff_t), "Itanium member pointer");
  ptrdiff_t word = 0;
  memcpy(&word, &pmf, sizeof word);
  EXPECT_EQ(1, word & 1) << "not a virtual member";
  return static_cast<size_t>(word - 1) / sizeof(void*);
}

TEST(SlotOrder, InterfaceBase) {
  EXPECT_EQ(0u, Slot(&TmTslyObj::GetId));
  EXPECT_EQ(1u, Slot(&TmTslyObj::PrintMemory));
  EXPECT_EQ(2u, Slot(&TmTslyObj::GetObjType));
  EXPECT_EQ(3u, Slot(static_cast<ErrorStatus (TmTslyObj::*)(U32)>(&TmTslyObj::refresh)));
  EXPECT_EQ(4u, Slot(&TmTslyObj::GetSequenceNumberFromSM));
  EXPECT_EQ(5u, Slot(&TmTslyObj::SetSequenceNumber));
  EXPECT_EQ(8u, Slot(&TmTslyObj::SetObjHandle));
  EXPECT_EQ(9u, Slot(&TmTslyObj::SetId));
}

TEST(SlotOrder, ImplementationBase) {
  EXPECT_EQ(2u, Slot(&TmTslyObjImp::refresh));
  EXPECT_EQ(3u, Slot(&TmTslyObjImp::SetParent));
  EXPECT_EQ(4u, Slot(&TmTslyObjImp::PrintMemory));
  EXPECT_EQ(5u, Slot(&TmTslyObjImp::GetId));
  EXPECT_EQ(6u, Slot(&TmTslyObjImp::GetObjType));
  EXPECT_EQ(7u, Slot(&TmTslyObjImp::SetSequenceNumber));
  EXPECT_EQ(8u, Slot(&TmTslyObjImp::SetObjHandle));
  EXPECT_EQ(9u, Slot(&TmTslyObjImp::SetId));
  EXPECT_EQ(10u, Slot(&TmTslyObjImp::GetObjHandle));
  EXPECT_EQ(11u, Slot(&TmTslyObjImp::GetSequenceNumberFromSM));
}

TEST(SlotOrder, HostAddsItsIscsiRefreshAfterTheBase) {
  EXPECT_EQ(3u, Slot(static_cast<ErrorStatus (TmHost::*)(U32)>(&TmHost::refresh)));
  EXPECT_EQ(10u, Slot(&TmHost::refreshISCSIDevice));
  EXPECT_EQ(2u, Slot(&TmHostImp::refresh));
  EXPECT_EQ(12u, Slot(&TmHostImp::refreshISCSIDevice));
}

}  // namespace
