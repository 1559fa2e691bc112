// The adapter record's initial values, the list operations and the handle
// rule across a refresh.
#include "AdapterInfo.h"
#include "CoreTestUtil.h"

#include <cstring>
#include <string>
#include <vector>

using namespace vtdm_test;

namespace {

// A list of records named after the texts, with the given handles.
struct TestList {
  ADAPTER_INFO* head = nullptr;
  ADAPTER_INFO* tail = nullptr;
  TestList() = default;
  TestList(std::initializer_list<std::pair<const char*, uint32_t>> items) {
    for (const auto& it : items) Add(it.first, it.second);
  }
  ADAPTER_INFO* Add(const char* name, uint32_t handle) {
    ADAPTER_INFO* a = AllocateAdapter();
    snprintf(a->service_name, sizeof a->service_name, "%s", name);
    a->handle = a->adapter.handle = handle;
    EXPECT_EQ(AppendAdapterList(a, &head, &tail), 1);
    return a;
  }
  ~TestList() { FreeAdapterList(head); }
  // Hands the records over (to tmapi); the list no longer frees them.
  ADAPTER_INFO* Release() {
    ADAPTER_INFO* h = head;
    head = tail = nullptr;
    return h;
  }
};

std::vector<std::pair<std::string, uint32_t>> Handles(const ADAPTER_INFO* head) {
  std::vector<std::pair<std::string, uint32_t>> out;
  for (const ADAPTER_INFO* a = head; a != nullptr; a = a->next) {
    EXPECT_EQ(a->handle, a->adapter.handle) << a->service_name;
    out.emplace_back(a->service_name, a->handle);
  }
  return out;
}

// Checks both directions of the links.
void ExpectLinked(const ADAPTER_INFO* head, const ADAPTER_INFO* tail) {
  const ADAPTER_INFO* prev = nullptr;
  for (const ADAPTER_INFO* a = head; a != nullptr; a = a->next) {
    EXPECT_EQ(a->prev, prev);
    prev = a;
  }
  EXPECT_EQ(prev, tail);
}

TEST(AdapterRecord, InitialValues) {
  ADAPTER_INFO* a = AllocateAdapter();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->adapter.nic_type, VT_NIC_UNKNOWN);
  for (uint32_t v : {a->vendor_id, a->device_id, a->subsystem_vendor_id, a->subsystem_id, a->revision, a->bus_no,
                     a->device_no, a->ui_number, a->irq, a->media_type, a->bond_id})
    EXPECT_EQ(v, 0xFFFFFFFFu);
  EXPECT_EQ(a->function_no, 0u);
  EXPECT_EQ(a->diag_fd, -1);
  EXPECT_EQ(a->diag_sem, -1);
  EXPECT_EQ(a->function_per_port, 1u);
  EXPECT_EQ(a->handle, 0u);
  EXPECT_EQ(a->service_name[0], '\0');
  EXPECT_EQ(a->next, nullptr);
  EXPECT_EQ(FreeAdapter(a), 1);
  EXPECT_EQ(FreeAdapter(nullptr), 1);
}

TEST(AdapterList, AppendPopAndNullArguments) {
  TestList l;
  ADAPTER_INFO* a = AllocateAdapter();
  EXPECT_EQ(AppendAdapterList(nullptr, &l.head, &l.tail), 0);
  EXPECT_EQ(AppendAdapterList(a, nullptr, &l.tail), 0);
  EXPECT_EQ(AppendAdapterList(a, &l.head, nullptr), 0);
  FreeAdapter(a);
  EXPECT_EQ(PopAdapterList(&l.head, &l.tail), nullptr);
  EXPECT_EQ(PopAdapterList(nullptr, &l.tail), nullptr);

  l.Add("eth0", 1);
  l.Add("eth1", 2);
  ExpectLinked(l.head, l.tail);
  ADAPTER_INFO* first = PopAdapterList(&l.head, &l.tail);
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->service_name, "eth0");
  EXPECT_EQ(l.head, l.tail);
  EXPECT_EQ(l.head->prev, nullptr);
  FreeAdapter(first);
  FreeAdapter(PopAdapterList(&l.head, &l.tail));
  EXPECT_EQ(l.head, nullptr);
  EXPECT_EQ(l.tail, nullptr);
}

TEST(AdapterList, RemoveKeepsNeighboursLinked) {
  struct Case {
    uint32_t remove;
    std::vector<std::string> left;
  };
  for (const Case& c : std::vector<Case>{{1, {"eth1", "eth2"}}, {2, {"eth0", "eth2"}}, {3, {"eth0", "eth1"}},
                                         {9, {"eth0", "eth1", "eth2"}}}) {
    TestList l{{"eth0", 1}, {"eth1", 2}, {"eth2", 3}};
    ADAPTER_INFO* r = RemoveAdapterFromList(c.remove, &l.head, &l.tail);
    EXPECT_EQ(r != nullptr, c.remove != 9);
    FreeAdapter(r);
    std::vector<std::string> names;
    for (auto& h : Handles(l.head)) names.push_back(h.first);
    EXPECT_EQ(names, c.left) << "removing " << c.remove;
    ExpectLinked(l.head, l.tail);
  }
  TestList only{{"eth0", 7}};
  FreeAdapter(RemoveAdapterFromList(7, &only.head, &only.tail));
  EXPECT_EQ(only.head, nullptr);
  EXPECT_EQ(only.tail, nullptr);
}

TEST(AdapterList, FindCopiesTheRecord) {
  TestList l{{"eth0", 1}, {"ETH1", 2}};
  ADAPTER_INFO copy;
  memset(&copy, 0, sizeof copy);
  EXPECT_EQ(FindAdapter(2, l.head, nullptr), nullptr);  // no destination: nothing found
  ADAPTER_INFO* live = FindAdapter(2, l.head, &copy);
  EXPECT_EQ(live, l.tail);
  EXPECT_EQ(memcmp(&copy, live, sizeof copy), 0);
  EXPECT_EQ(FindAdapter(3, l.head, &copy), nullptr);
  EXPECT_EQ(FindAdapterByService("eth1", l.head, &copy), l.tail);
  EXPECT_EQ(FindAdapterByService("Eth0", l.head, &copy), l.head);
  EXPECT_EQ(FindAdapterByService("eth", l.head, &copy), nullptr);
  EXPECT_EQ(FindAdapterByService("eth0", l.head, nullptr), nullptr);
}

TEST(AdapterList, TakeNextHandleSkipsZeroOnlyForNetworkRecords) {
  TMAPI saved = tmapi;
  ADAPTER_INFO* a = AllocateAdapter();
  tmapi.handle_count = 0xFFFFFFFFu;
  TakeNextHandle(a, 1);
  EXPECT_EQ(a->handle, 0xFFFFFFFFu);
  TakeNextHandle(a, 1);  // the counter wrapped to 0
  EXPECT_EQ(a->handle, 1u);
  EXPECT_EQ(a->adapter.handle, 1u);
  tmapi.handle_count = 0;
  TakeNextHandle(a, 0);
  EXPECT_EQ(a->handle, 0u);
  EXPECT_EQ(tmapi.handle_count, 1u);
  FreeAdapter(a);
  tmapi = saved;
}

// The refresh rule over tmapi's lists.
struct RefreshCase {
  const char* what;
  std::vector<std::pair<const char*, uint32_t>> old_phy, new_phy;
  std::vector<std::pair<const char*, uint32_t>> old_iscsi, new_iscsi;
  std::vector<std::pair<std::string, uint32_t>> want_phy, want_iscsi;
  uint32_t want_count;
};

TEST(AdapterList, ReAssignHandle) {
  const std::vector<RefreshCase> cases = {
      {"one interface gone, one new: the gap is not reused",
       {{"eth0", 1}, {"eth1", 2}, {"eth2", 3}}, {{"eth0", 0}, {"eth2", 0}, {"eth3", 0}}, {}, {},
       {{"eth0", 1}, {"eth2", 3}, {"eth3", 4}}, {}, 5},
      {"names match ignoring case",
       {{"eth0", 1}}, {{"ETH0", 0}}, {}, {}, {{"ETH0", 1}}, {}, 2},
      {"of two old records of one name, the first gives its handle",
       {{"eth0", 4}, {"ETH0", 2}}, {{"Eth0", 0}}, {}, {}, {{"Eth0", 4}}, {}, 5},
      {"same interfaces in another order",
       {{"eth0", 1}, {"eth1", 2}, {"eth2", 3}}, {{"eth2", 0}, {"eth0", 0}, {"eth1", 0}}, {}, {},
       {{"eth2", 3}, {"eth0", 1}, {"eth1", 2}}, {}, 4},
      {"children keep theirs; new ones follow phy, then iSCSI",
       {{"eth3", 1}, {"eth4", 2}}, {{"eth3", 0}, {"eth4", 0}, {"eth9", 0}},
       {{"iscsi_eth3", 3}}, {{"iscsi_eth4", 0}, {"iscsi_eth3", 0}},
       {{"eth3", 1}, {"eth4", 2}, {"eth9", 4}}, {{"iscsi_eth4", 5}, {"iscsi_eth3", 3}}, 6},
      {"a child matches only its own list",
       {{"iscsi_eth3", 1}}, {{"eth3", 0}}, {}, {{"iscsi_eth3", 0}},
       {{"eth3", 1}}, {{"iscsi_eth3", 2}}, 3},
      {"all new after an empty build", {}, {{"eth0", 0}, {"eth1", 0}}, {}, {},
       {{"eth0", 1}, {"eth1", 2}}, {}, 3},
      {"nothing left", {{"eth0", 1}}, {}, {}, {}, {}, {}, 0},
  };
  TMAPI saved = tmapi;
  for (const RefreshCase& c : cases) {
    TestList old_phy, old_iscsi, new_phy, new_iscsi;
    for (auto& i : c.old_phy) old_phy.Add(i.first, i.second);
    for (auto& i : c.old_iscsi) old_iscsi.Add(i.first, i.second);
    for (auto& i : c.new_phy) new_phy.Add(i.first, 77);  // whatever discovery gave them
    for (auto& i : c.new_iscsi) new_iscsi.Add(i.first, 77);
    tmapi = TMAPI{};
    tmapi.lock_id = -1;
    tmapi.phy_list = new_phy.head;
    tmapi.iscsi_list = new_iscsi.head;
    ReAssignHandle(old_phy.head, nullptr, old_iscsi.head, nullptr);
    EXPECT_EQ(Handles(tmapi.phy_list), c.want_phy) << c.what;
    EXPECT_EQ(Handles(tmapi.iscsi_list), c.want_iscsi) << c.what;
    EXPECT_EQ(tmapi.handle_count, c.want_count) << c.what;
  }
  tmapi = saved;
}

}  // namespace
