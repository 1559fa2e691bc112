// The store of the CIM client's small records: rooms that never overlap,
// across blocks, kept for the next record of their size, from several
// threads; and instances made, changed and freed among others that keep
// their own values.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "CimInstance.h"
#include "CimObjectHeap.h"

namespace {

struct Made {
  unsigned char* At;
  size_t Bytes;
  unsigned char Mark;
};

// Fills a room with its mark; true when every byte of it still holds it.
void Fill(const Made& m) { memset(m.At, m.Mark, m.Bytes); }
bool Kept(const Made& m) {
  for (size_t i = 0; i < m.Bytes; ++i) {
    if (m.At[i] != m.Mark) return false;
  }
  return true;
}

TEST(CimObjectHeap, RoomsOfEverySizeNeverOverlapAcrossBlocks) {
  CimObjectHeap heap;
  std::vector<Made> made;
  size_t total = 0;
  // Sizes 0 to 300 in turn (those above 256 come from operator new), until
  // the rooms fill more than two blocks.
  for (size_t i = 0; total < 2 * CimObjectHeap::kBlockBytes + 4096; ++i) {
    const size_t bytes = i % 301;
    Made m{static_cast<unsigned char*>(heap.Allocate(bytes)), bytes, static_cast<unsigned char>(i * 7 + 1)};
    ASSERT_NE(m.At, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(m.At) % CimObjectHeap::kGrain, 0u) << bytes;
    Fill(m);
    made.push_back(m);
    total += bytes <= CimObjectHeap::kLargest ? bytes : 0;
  }
  EXPECT_GE(heap.BlockCount(), 3u);
  for (const Made& m : made) EXPECT_TRUE(Kept(m)) << m.Bytes;
  for (const Made& m : made) heap.Release(m.At, m.Bytes);
}

TEST(CimObjectHeap, AFreedRoomServesTheNextRecordOfItsSizeOnly) {
  CimObjectHeap heap;
  void* a = heap.Allocate(136);
  void* b = heap.Allocate(120);
  heap.Release(a, 136);
  void* other = heap.Allocate(120);  // another size: a room of its own
  EXPECT_NE(other, a);
  EXPECT_NE(other, b);
  EXPECT_EQ(heap.Allocate(130), a);  // the same room size (136)
  void* fresh = heap.Allocate(136);
  EXPECT_NE(fresh, a);
  heap.Release(fresh, 136);
  heap.Release(other, 120);
  heap.Release(b, 120);
  heap.Release(a, 136);
  // Larger records are the global operator new's: no block is made for them.
  CimObjectHeap large;
  void* big = large.Allocate(CimObjectHeap::kLargest + 1);
  EXPECT_EQ(large.BlockCount(), 0u);
  large.Release(big, CimObjectHeap::kLargest + 1);
}

TEST(CimObjectHeap, ThreadsMakeAndFreeRoomsAtOnce) {
  CimObjectHeap heap;
  constexpr int kThreads = 4;
  std::vector<std::vector<Made>> kept(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&heap, &kept, t] {
      std::vector<Made> live;
      for (int i = 0; i < 20000; ++i) {
        const size_t bytes = 8 + static_cast<size_t>((i * 13 + t) % 200);
        Made m{static_cast<unsigned char*>(heap.Allocate(bytes)), bytes,
               static_cast<unsigned char>(t * 50 + i % 50 + 1)};
        Fill(m);
        live.push_back(m);
        if (i % 3 == 2) {  // free one of the older ones
          const size_t at = static_cast<size_t>(i) % live.size();
          heap.Release(live[at].At, live[at].Bytes);
          live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
        }
      }
      kept[t] = live;
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const auto& live : kept) {
    for (const Made& m : live) ASSERT_TRUE(Kept(m));
    for (const Made& m : live) heap.Release(m.At, m.Bytes);
  }
}

// Instances and their records are made from rooms that earlier ones freed:
// each keeps its own names and values, and a change to one reaches no other.
TEST(CimObjectHeap, InstancesMadeAmongFreedOnesKeepTheirOwnValues) {
  auto make = [](int i) {
    auto* instance = new CimInstance("ns", "Class" + std::to_string(i));
    for (int p = 0; p < 9; ++p) {
      instance->SetPropertyValue(("Property" + std::to_string(p)).c_str(),
                                 ("value " + std::to_string(i) + "." + std::to_string(p)).c_str(), kCimString,
                                 p == 0);
    }
    return instance;
  };
  auto check = [](const CimInstance* instance, int i, const char* changed) {
    EXPECT_EQ(instance->GetClassName(), ("Class" + std::to_string(i)).c_str());
    std::vector<CimProperty*> props = instance->GetProperties();
    ASSERT_EQ(props.size(), 9u);
    for (int p = 0; p < 9; ++p) {
      EXPECT_EQ(props[p]->Name, ("Property" + std::to_string(p)).c_str());
      const std::string value = p == 4 && changed != nullptr ? changed : "value " + std::to_string(i) + "." + std::to_string(p);
      EXPECT_EQ(props[p]->Value, value.c_str());
      EXPECT_EQ(props[p]->IsKey, p == 0);
    }
  };
  std::vector<CimInstance*> instances;
  for (int i = 0; i < 300; ++i) instances.push_back(make(i));
  for (int i = 0; i < 300; i += 2) {
    delete instances[i];
    instances[i] = make(1000 + i);
  }
  instances[7]->SetPropertyValue("property4", "changed", kCimString, false);
  CimInstance copy(*instances[9]);
  copy.SetPropertyValue("Property4", "in the copy", kCimString, false);
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    check(instances[i], i % 2 == 0 ? 1000 + i : i, i == 7 ? "changed" : nullptr);
  }
  check(&copy, 9, "in the copy");
  CimInstance::DeleteInstances(instances);
}

// A record list grows past its first room many times over and keeps its
// records in the order they were made.
TEST(CimObjectHeap, ARecordListKeepsItsOrderAsItGrows) {
  CimInstance instance("ns", "Wide");
  for (int p = 0; p < 100; ++p) {
    instance.SetPropertyValue(("P" + std::to_string(p)).c_str(), std::to_string(p * 3).c_str(), kCimUint32, false);
  }
  std::vector<CimProperty*> props = instance.GetProperties();
  ASSERT_EQ(props.size(), 100u);
  for (int p = 0; p < 100; ++p) {
    EXPECT_EQ(props[p]->Name, ("P" + std::to_string(p)).c_str());
    EXPECT_EQ(props[p]->Value, std::to_string(p * 3).c_str());
    EXPECT_EQ(props[p]->Type, kCimUint32);
  }
  CimInstance copy(instance);
  ASSERT_EQ(copy.GetProperties().size(), 100u);
  EXPECT_EQ(copy.GetProperties()[99]->Value, "297");
}

}  // namespace
