// The object skeleton: paths and handles, registration in the handle map,
// the tree walk, reference counts with the counted pointer and the cache of
// shared sequence numbers.
#include "HandleMgmt.h"
#include "KzxAutoRefCountObjPtr.h"
#include "TmTslyObj.h"
#include "TmTslyObjImp.h"
#include "TraceCapture.h"
#include "VtSharedMem.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <memory>
#include <string>

namespace {

// The smallest concrete pair: an interface class and its implementation.
class NodeImp;
class Node : public TmTslyObj {
 public:
  Node(eObjectType kind, const char* id, Node* parent);
  ~Node() override = default;
  NodeImp* imp();
  void DropImp();
};

class NodeImp : public TmTslyObjImp {
 public:
  NodeImp(Node* api, eObjectType kind) : TmTslyObjImp(api, kind) {}
  ErrorStatus refresh(U32 uFlags) override { return uFlags == 7 ? eOk : eNotSupported; }
  const MapSequenceNumber& Cache(int set) {
    return set == 1 ? m_mapSequenceNumberMask1 : m_mapSequenceNumberMask2;
  }
};

NodeImp* Node::imp() { return static_cast<NodeImp*>(mpObjImp); }
void Node::DropImp() {
  delete mpObjImp;
  mpObjImp = nullptr;
}

// Calling order of a parent that creates a child: construct, parent, id.
Node::Node(eObjectType kind, const char* id, Node* parent) : TmTslyObj(nullptr) {
  mpObjImp = new NodeImp(this, kind);
  if (parent != nullptr) SetParent(parent);
  if (id != nullptr) SetId(id);
}

U32 Crc(const std::string& path) {
  return static_cast<U32>(
      crc32(0xFFFFFFFFul, reinterpret_cast<const Bytef*>(path.data()), path.size()));
}

class Skeleton : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(initMutex()); }
  void TearDown() override { gHashMap.clear(); }
};

TmTslyObj* Lookup(U32 handle) {
  eVtDM_ObjectType kind = kVtDM_TypeUnknown;
  void* object = nullptr;
  if (getHandleAndType(&kind, handle, &object) != OK) return nullptr;
  return static_cast<TmTslyObj*>(object);
}

TEST_F(Skeleton, HandleIsTheCrcOfThePathStartedAtAllOnes) {
  EXPECT_EQ(0x359A672Fu, Crc("abc"));
  EXPECT_EQ(0xFFFFFFFFu, Crc(""));
  Node root(kHost, "abc", nullptr);
  EXPECT_EQ(0x359A672Fu, root.GetObjHandle());
  EXPECT_EQ(&root, Lookup(0x359A672Fu));
  EXPECT_STREQ("abc", root.GetObjPath());
}

TEST_F(Skeleton, PathJoinsTheIdsFromTheRootDown) {
  Node host(kHost, "H", nullptr);
  Node adapter(kPhysicalDevice, "0#3#0", &host);
  Node port(kPhysicalPort, "P1", &adapter);
  EXPECT_STREQ("H/0#3#0", adapter.GetObjPath());
  EXPECT_STREQ("H/0#3#0/P1", port.GetObjPath());
  EXPECT_EQ(Crc("H/0#3#0/P1"), port.GetObjHandle());
  EXPECT_EQ(&port, Lookup(Crc("H/0#3#0/P1")));
  EXPECT_EQ(kPhysicalPort, port.GetObjType());
}

TEST_F(Skeleton, RootWithAnEmptyIdHasTheEmptyPath) {
  Node root(kHost, "", nullptr);
  EXPECT_STREQ("", root.GetObjPath());
  EXPECT_EQ(0xFFFFFFFFu, root.GetObjHandle());
}

TEST_F(Skeleton, HandleIsFixedWhenTheIdIsSet) {
  Node host(kHost, "H", nullptr);
  Node other(kHost, "G", nullptr);  // parents outlive their children
  Node child(kFunction, "F", &host);
  child.SetParent(&other);
  EXPECT_STREQ("G/F", child.GetObjPath());  // rebuilt from the live tree
  EXPECT_EQ(Crc("H/F"), child.GetObjHandle());
}

TEST_F(Skeleton, SecondObjectUnderAPathStaysUnregistered) {
  Node host(kHost, "H", nullptr);
  Node first(kFunction, "a/b", &host);
  Node parent(kPhysicalPort, "a", &host);
  // An id holding "/" gives the path of a deeper object: the two collide.
  std::string trace = vtdm_test::CaptureTrace(TSLY_DBG_ENTRY_EXIT, [&] {
    Node second(kFunction, "b", &parent);
    EXPECT_EQ(0u, second.GetObjHandle());
    EXPECT_EQ(&first, Lookup(Crc("H/a/b")));
  });
  EXPECT_EQ(1, vtdm_test::CountOf(trace, "TmTslyObjImp:SetId: associateHandle Failed! Result: 4"));
  // The second object's destruction left the first one's entry alone.
  EXPECT_EQ(&first, Lookup(Crc("H/a/b")));
}

TEST_F(Skeleton, DestroyingAnObjectRemovesItsHandle) {
  Node host(kHost, "H", nullptr);
  U32 handle = 0;
  std::string trace = vtdm_test::CaptureTrace(TSLY_DBG_INFORMATION, [&] {
    Node child(kNDIS, "eth0", &host);
    handle = child.GetObjHandle();
    EXPECT_EQ(&child, Lookup(handle));
  });
  EXPECT_EQ(nullptr, Lookup(handle));
  EXPECT_NE(std::string::npos,
            trace.find("ObjectDestructor -  m_nObjHandle: " + std::to_string(handle) +
                       "  objectType = 5 ObjectPath = H/eth0 \n "));
  // An object that never registered is destroyed quietly.
  Node loose(kNDIS, nullptr, &host);
  EXPECT_EQ(0u, loose.GetObjHandle());
}

TEST_F(Skeleton, OverlongPathDoesNotRegister) {
  Node host(kHost, "H", nullptr);
  const std::string fits(TmTslyObjImp::kMaxObjPath - 2, 'x');  // "H/" + id = 4,095
  Node ok(kFunction, fits.c_str(), &host);
  EXPECT_EQ(Crc("H/" + fits), ok.GetObjHandle());
  const std::string tooLong(TmTslyObjImp::kMaxObjPath - 1, 'y');
  Node refused(kFunction, tooLong.c_str(), &host);
  EXPECT_EQ(0u, refused.GetObjHandle());
  EXPECT_EQ(nullptr, Lookup(Crc("H/" + tooLong)));
}

TEST_F(Skeleton, AncestorsByKind) {
  Node host(kHost, "H", nullptr);
  Node adapter(kPhysicalDevice, "A", &host);
  Node port(kPhysicalPort, "P", &adapter);
  Node fn(kFunction, "F", &port);
  EXPECT_EQ(nullptr, host.GetParent(kHost));
  EXPECT_STREQ("H", host.GetObjStrId(kHost));
  EXPECT_STREQ("H", fn.GetObjStrId(kHost));
  EXPECT_STREQ("F", fn.GetObjStrId(kNDIS));  // no such ancestor: own id
  EXPECT_EQ(&adapter, fn.GetParent(kPhysicalDevice));
  EXPECT_EQ(&port, fn.GetParent());
  EXPECT_EQ(nullptr, fn.GetParent(kFunction));  // never the object itself
  EXPECT_EQ(adapter.GetObjHandle(), fn.GetObjTypeHandle(kPhysicalDevice));
  EXPECT_EQ(0u, fn.GetObjTypeHandle(kiSCSI));
}

TEST_F(Skeleton, RefreshForwardsAndTheBaseRefuses) {
  Node n(kHost, "H", nullptr);
  EXPECT_EQ(eOk, n.refresh(7));
  EXPECT_EQ(eNotSupported, n.refresh(0));
  TmTslyObjImp base(&n, kHost);
  EXPECT_EQ(eFailed, base.refresh(7));
}

TEST_F(Skeleton, CountedPointerTakesAndDropsReferences) {
  Node a(kHost, "A", nullptr);
  Node b(kHost, "B", nullptr);
  {
    KzxAutoRefCountObjPtr<Node> p;
    EXPECT_TRUE(!p);
    p = &a;
    EXPECT_EQ(1u, a.GetRefCount());
    p = &a;  // the object already held: no change
    EXPECT_EQ(1u, a.GetRefCount());
    KzxAutoRefCountObjPtr<Node> q(p);
    EXPECT_EQ(2u, a.GetRefCount());
    Node* held = (q = &b);  // a getter handing out another object
    EXPECT_EQ(&b, held);
    EXPECT_EQ(1u, a.GetRefCount());
    EXPECT_EQ(1u, b.GetRefCount());
    EXPECT_TRUE(q == &b);
    EXPECT_TRUE(q != &a);
    EXPECT_EQ(&b, q.operator->());
    EXPECT_EQ(&q.p, &q);
    p = q;
    EXPECT_EQ(0u, a.GetRefCount());
    EXPECT_EQ(2u, b.GetRefCount());
    p = static_cast<Node*>(nullptr);
    EXPECT_EQ(1u, b.GetRefCount());
  }
  EXPECT_EQ(0u, b.GetRefCount());
  // The count never deletes: an object at zero is still there.
  a.Release();
  EXPECT_EQ(0xFFFFFFFFu, a.GetRefCount());
  EXPECT_STREQ("A", a.GetId());
}

TEST_F(Skeleton, SequenceNumberCacheWithoutSharedMemory) {
  Node n(kHost, "H", nullptr);
  EXPECT_EQ(0u, n.GetSequenceNumber(4, 1));  // a kind never read: 0, and now present
  EXPECT_EQ(1u, n.imp()->Cache(1).count(4));
  n.SetSequenceNumber(4, 1, 255);
  EXPECT_EQ(255u, n.GetSequenceNumber(4, 1));
  n.SetSequenceNumber(4, 1, 256);  // the shared counters are single bytes
  EXPECT_EQ(0u, n.GetSequenceNumber(4, 1));
  n.SetSequenceNumber(8, 2, 9);
  EXPECT_EQ(9u, n.GetSequenceNumber(8, 2));
  EXPECT_EQ(0u, n.GetSequenceNumber(8, 1));
  n.SetSequenceNumber(4, 3, 5);  // no mask set 3
  EXPECT_EQ(0u, n.GetSequenceNumber(4, 3));
  EXPECT_EQ(0u, n.imp()->Cache(1).count(16));
  // Without a segment every read fails and leaves the cache as it was.
  n.SetSequenceNumber(16, 1, 3);
  n.GetSequenceNumberFromSM();
  EXPECT_EQ(3u, n.GetSequenceNumber(16, 1));
}

TEST_F(Skeleton, WithoutASegmentNoLockIsTriedForTheCounters) {
  // A process that never opened the shared segment builds its objects
  // without trying the segment's lock for each of their 64 counters.
  void* mapped = shMem;
  semaphore_t* sem = gSemap;
  shMem = nullptr;
  gSemap = nullptr;
  std::string trace = vtdm_test::CaptureTrace(TSLY_DBG_ENTRY_EXIT, [&] {
    Node host(kHost, "H", nullptr);
    Node fn(kFunction, "F", &host);
    EXPECT_TRUE(fn.imp()->Cache(1).empty());
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "objects built\n");
  });
  shMem = mapped;
  gSemap = sem;
  EXPECT_EQ(1, vtdm_test::CountOf(trace, "objects built")) << "the trace was captured";
  EXPECT_EQ(0, vtdm_test::CountOf(trace, "semaphore_wait"));
}

TEST_F(Skeleton, RegistrationReadsTheSharedCounters) {
  ASSERT_EQ(0, initSharedMemMutex());
  ASSERT_EQ(VtDM_eOk, dllInitSharedMemory());
  ASSERT_EQ(VtDM_eOk, Vt_addClient(0));
  const U32 handle = Crc("H/F");
  ASSERT_EQ(VtDM_eOk, Vt_addGlobal(handle));
  ASSERT_EQ(VtDM_eOk, Vt_IncrementSequenceNumber(handle, 1u << 3, 0));
  ASSERT_EQ(VtDM_eOk, Vt_IncrementSequenceNumber(handle, 1u << 3, 0));
  ASSERT_EQ(VtDM_eOk, Vt_IncrementSequenceNumber(handle, 0, 1u << 31));
  {
    Node host(kHost, "H", nullptr);  // not in the segment: nothing cached
    EXPECT_TRUE(host.imp()->Cache(1).empty());
    Node fn(kFunction, "F", &host);
    EXPECT_EQ(32u, fn.imp()->Cache(1).size());
    EXPECT_EQ(32u, fn.imp()->Cache(2).size());
    EXPECT_EQ(2u, fn.GetSequenceNumber(1u << 3, 1));
    EXPECT_EQ(0u, fn.GetSequenceNumber(1u << 4, 1));
    EXPECT_EQ(1u, fn.GetSequenceNumber(1u << 31, 2));
    // Another process changes the object: the cache keeps what it saw.
    ASSERT_EQ(VtDM_eOk, Vt_IncrementSequenceNumber(handle, 1u << 3, 0));
    EXPECT_EQ(2u, fn.GetSequenceNumber(1u << 3, 1));
    fn.GetSequenceNumberFromSM();
    EXPECT_EQ(3u, fn.GetSequenceNumber(1u << 3, 1));
  }
  Vt_removeClient();
  dllUnmapSharedMemory();
}

TEST_F(Skeleton, TwoProcessesComputeTheSameHandles) {
  Node host(kHost, "host_1234_00:11", nullptr);
  Node adapter(kPhysicalDevice, "0#3#0", &host);
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    gHashMap.clear();
    Node h(kHost, "host_1234_00:11", nullptr);
    Node a(kPhysicalDevice, "0#3#0", &h);
    U32 handle = a.GetObjHandle();
    ssize_t w = write(fds[1], &handle, sizeof handle);
    _exit(w == sizeof handle ? 0 : 1);
  }
  U32 childHandle = 0;
  EXPECT_EQ(static_cast<ssize_t>(sizeof childHandle), read(fds[0], &childHandle, sizeof childHandle));
  int status = 0;
  waitpid(pid, &status, 0);
  close(fds[0]);
  close(fds[1]);
  EXPECT_EQ(adapter.GetObjHandle(), childHandle);
  EXPECT_EQ(Crc("host_1234_00:11/0#3#0"), childHandle);
}

TEST_F(Skeleton, InterfaceWithoutImplementationAnswersEmpty) {
  Node host(kHost, "H", nullptr);
  Node n(kFunction, "F", &host);
  const U32 handle = n.GetObjHandle();
  n.DropImp();
  EXPECT_EQ(nullptr, Lookup(handle));
  EXPECT_STREQ("", n.GetId());
  EXPECT_EQ(kTypeUnknown, n.GetObjType());
  EXPECT_EQ(eObjectNotThere, n.refresh(7));
  EXPECT_EQ(0u, n.GetObjHandle());
  EXPECT_EQ(0u, n.GetRefCount());
  EXPECT_EQ(0u, n.GetSequenceNumber(1, 1));
  EXPECT_EQ(0u, n.GetObjTypeHandle(kHost));
  EXPECT_EQ(nullptr, n.GetParent());
  EXPECT_EQ(nullptr, n.GetParent(kHost));
  EXPECT_STREQ("", n.GetObjPath());
  EXPECT_STREQ("", n.GetObjStrId(kHost));
  // The setters and counters change nothing and do not fail.
  n.SetId("X");
  n.SetParent(&host);
  n.AddRef();
  n.Release();
  n.SetObjHandle(5);
  n.SetSequenceNumber(1, 1, 1);
  n.GetSequenceNumberFromSM();
  n.PrintMemory("t");
  EXPECT_EQ(0u, n.GetObjHandle());
}

TEST_F(Skeleton, MemoryDumpNamesTheMembers) {
  Node n(kHost, "H", nullptr);
  std::string trace = vtdm_test::CaptureTrace(TSLY_DBG_INFORMATION, [&] { n.PrintMemory("Dump"); });
  EXPECT_NE(std::string::npos, trace.find("Dump::TmTslyObj at address["));
  EXPECT_NE(std::string::npos, trace.find("Dump::TmTslyObj.mpObjImp("));
  EXPECT_NE(std::string::npos, trace.find("Dump::TmTslyObj::TmTslyObjImp.mpApiObj("));
  EXPECT_NE(std::string::npos, trace.find("Dump::TmTslyObj::TmTslyObjImp.mpParent("));
  EXPECT_NE(std::string::npos, trace.find("Dump::TmTslyObj::TmTslyObjImp.mRefCount at address["));
}

}  // namespace
