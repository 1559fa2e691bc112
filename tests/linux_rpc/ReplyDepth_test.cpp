// A reply nested as deeply as the decoder accepts decodes and is released on
// a thread with the smallest stack any client thread has (1 MiB), for the
// lists whose records are largest or most common; one level deeper is refused
// and what was decoded is released.
#include <gtest/gtest.h>

#include <pthread.h>
#include <vector>

#include "WireLimits.h"
#include "WireTestUtil.h"
#include "vtlxremote.h"

namespace {

using namespace vtdm::wire;
using wiretest::Bytes;
using wiretest::Proc;

constexpr size_t kSmallestClientStack = size_t(1) << 20;

struct Job {
  xdrproc_t codec;
  const Bytes* wire;
  size_t recordSize;
  bool decoded = false;
  bool finished = false;  // the thread came back from both
};

// Decodes the reply and releases it, all on the small stack.
void* DecodeAndRelease(void* arg) {
  auto* job = static_cast<Job*>(arg);
  std::vector<char> record(job->recordSize, 0);
  job->decoded = wiretest::Decode(job->codec, *job->wire, record.data());
  xdr_free(job->codec, record.data());
  job->finished = true;
  return nullptr;
}

bool OnSmallStack(Job& job) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  EXPECT_EQ(0, pthread_attr_setstacksize(&attr, kSmallestClientStack));
  pthread_t thread;
  EXPECT_EQ(0, pthread_create(&thread, &attr, DecodeAndRelease, &job));
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  return job.finished;
}

// A reply whose list `head` holds n records.
template <class Reply, class Elem>
void Deep(bool_t (*codec)(XDR*, Reply*), Elem* Reply::*head) {
  for (size_t n : {size_t(kMaxChainDepth), size_t(kMaxChainDepth) + 1}) {
    SCOPED_TRACE(n);
    std::vector<Elem> chain(n);
    memset(static_cast<void*>(chain.data()), 0, n * sizeof(Elem));
    for (size_t i = 0; i + 1 < n; ++i) chain[i].next = &chain[i + 1];
    Reply reply;
    memset(&reply, 0, sizeof reply);
    reply.*head = chain.data();
    Bytes wire;
    // Characters travel as four bytes each.
    ASSERT_TRUE(wiretest::Encode(Proc(codec), &reply, wire, (n + 2) * sizeof(Elem) * 4 + 8192));
    Job job{Proc(codec), &wire, sizeof(Reply)};
    ASSERT_TRUE(OnSmallStack(job));
    EXPECT_EQ(job.decoded, n <= kMaxChainDepth);
  }
}

TEST(ReplyDepth, TheDeepestReplyFitsTheSmallestClientStack) {
  Deep(xdr_GetAdaptersResponse, &GetAdaptersResponse::adapters);
  Deep(xdr_GetAdvancedParametersResponse, &GetAdvancedParametersResponse::params);
  Deep(xdr_AlarmResponse, &AlarmResponse::alarms);
  Deep(xdr_GetNDISStatsV2Response, &GetNDISStatsV2Response::Stats);
  Deep(xdr_GetLinkStateResponse, &GetLinkStateResponse::states);
  Deep(xdr_GetTargetsResponse, &GetTargetsResponse::targets);
  Deep(xdr_GetISCSISessionsResponse, &GetISCSISessionsResponse::sessions);
}

}  // namespace
