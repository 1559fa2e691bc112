// The char vectors of the records travel one unit per character whatever the
// stream lends: through a record stream whose buffers are shorter than a
// vector, the bytes are the hand-written ones and read back the same. A
// result whose record holds no pointer is released as one block; one that
// holds a list is released through its codec.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "WireProcedures.h"
#include "WireTestUtil.h"
#include "vtlxremote.h"

namespace {

using wiretest::Bytes;
using wiretest::Proc;
using wiretest::SetText;
using wiretest::Wire;

// A record stream's fragments of `fragmentBytes` at most, gathered whole
// (marks included) or read back from them.
struct Fragments {
  Bytes wire;
  size_t readAt = 0;
};

int WriteFragments(void* handle, void* data, int length) {
  auto* f = static_cast<Fragments*>(handle);
  f->wire.insert(f->wire.end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + length);
  return length;
}

int ReadFragments(void* handle, void* data, int length) {
  auto* f = static_cast<Fragments*>(handle);
  const size_t n = std::min(static_cast<size_t>(length), f->wire.size() - f->readAt);
  if (n == 0) return -1;
  memcpy(data, f->wire.data() + f->readAt, n);
  f->readAt += n;
  return static_cast<int>(n);
}

// The record's bytes without the fragments' marks.
Bytes Unmarked(const Bytes& wire) {
  Bytes out;
  for (size_t at = 0; at + 4 <= wire.size();) {
    const uint32_t mark = uint32_t(wire[at]) << 24 | uint32_t(wire[at + 1]) << 16 | uint32_t(wire[at + 2]) << 8 |
                          wire[at + 3];
    const size_t n = mark & 0x7FFFFFFF;
    out.insert(out.end(), wire.begin() + at + 4, wire.begin() + at + 4 + n);
    at += 4 + n;
  }
  return out;
}

TEST(CharVectors, TravelThroughBuffersShorterThanAVector) {
  HostInfo host{};
  SetText(host.acName, "node\xC0\x7F");
  SetText(host.acType, "Linux x86_64");
  SetText(host.acSystemGUID, std::string(255, '\x80'));
  SetText(host.acAgentVer, "7.1");
  host.iUniqueId = 11, host.iPlatform = 12, host.iType = 13, host.iReserved = 14, host.iReserved1 = 15;
  const Wire expected = Wire()
                            .Chars("node\xC0\x7F", 256)
                            .Chars("Linux x86_64", 256)
                            .Chars(std::string(255, '\x80'), 256)
                            .Chars("", 64)
                            .Chars("7.1", 64)
                            .Chars("", 32)
                            .Int(11).Int(12).Int(13).Int(14).Int(15);

  // Buffers of 100 and 1000 bytes: a 256-character vector (1024 bytes) never
  // fits in one; 64 characters fit in the larger one only.
  for (u_int buffer : {100u, 1000u}) {
    SCOPED_TRACE(buffer);
    Fragments f;
    XDR out;
    xdrrec_create(&out, buffer, buffer, &f, ReadFragments, WriteFragments);
    out.x_op = XDR_ENCODE;
    ASSERT_TRUE(xdr_HostInfo(&out, &host));
    ASSERT_TRUE(xdrrec_endofrecord(&out, TRUE));
    xdr_destroy(&out);
    EXPECT_EQ(expected.bytes(), Unmarked(f.wire));

    XDR in;
    xdrrec_create(&in, buffer, buffer, &f, ReadFragments, WriteFragments);
    in.x_op = XDR_DECODE;
    ASSERT_TRUE(xdrrec_skiprecord(&in));
    HostInfo back{};
    ASSERT_TRUE(xdr_HostInfo(&in, &back));
    xdr_destroy(&in);
    EXPECT_EQ(0, memcmp(&host, &back, sizeof host));
  }
}

TEST(CharVectors, ADecodeStopsWhereTheBytesEnd) {
  Status s{};
  SetText(s.acStatus, "cut");
  Bytes bytes = Wire().Int(1).Chars("cut", 512).Chars("", 64).Int(2).bytes();
  bytes.resize(4 + 4 * 300);  // within the first vector
  Status back{};
  EXPECT_FALSE(wiretest::Decode(Proc(&xdr_Status), bytes, &back));
  EXPECT_STREQ(back.acStatus, "cut");  // what came before the end was read
}

TEST(ReleasedResults, ARecordWithoutPointersIsOneBlock) {
  struct Case {
    unsigned long number;
    bool flat;
  };
  // GETHOSTINFO, GETSYSTEMINFO and REFRESH answer records of fixed members
  // only; GETADAPTERS answers a list of adapters.
  const Case cases[] = {{GETHOSTINFO, true}, {GETSYSTEMINFO, true}, {REFRESH, true}, {GETADAPTERS, false}};
  for (const Case& c : cases) {
    const vtdm::wire::Procedure* p = vtdm::wire::FindProcedure(c.number);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(c.flat, p->flatResult) << p->name;
  }
}

TEST(ReleasedResults, EveryBlockIsFreedAndThePointerCleared) {
  // A flat response: freed as it is (the leak checker sees a block left).
  auto* host = static_cast<GetHostInfoResponse*>(calloc(1, sizeof(GetHostInfoResponse)));
  ASSERT_NE(host, nullptr);
  SetText(host->hostInfo.acName, "node");
  vtdm::wire::ReleaseResult(*vtdm::wire::FindProcedure(GETHOSTINFO), &host);
  EXPECT_EQ(host, nullptr);

  // A response with a list: its entries are freed too.
  auto* adapters = static_cast<GetAdaptersResponse*>(calloc(1, sizeof(GetAdaptersResponse)));
  ASSERT_NE(adapters, nullptr);
  adapters->adapters = static_cast<AdapterEntry*>(calloc(1, sizeof(AdapterEntry)));
  ASSERT_NE(adapters->adapters, nullptr);
  adapters->adapters->next = static_cast<AdapterEntry*>(calloc(1, sizeof(AdapterEntry)));
  vtdm::wire::ReleaseResult(*vtdm::wire::FindProcedure(GETADAPTERS), &adapters);
  EXPECT_EQ(adapters, nullptr);

  PGetHostInfoResponse none = nullptr;
  vtdm::wire::ReleaseResult(*vtdm::wire::FindProcedure(GETHOSTINFO), &none);
  EXPECT_EQ(none, nullptr);
}

}  // namespace
