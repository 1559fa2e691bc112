// Decoding is bounded: chains of optional records nest no deeper than their
// limit, a request occupies no more than its byte allowance, and what a refused
// decode allocated is released by the free direction.
#include <gtest/gtest.h>

#include <vector>

#include "WireLimits.h"
#include "WirePieces.h"
#include "WireProcedures.h"
#include "WireTestUtil.h"
#include "vtlxremote.h"

namespace {

using namespace vtdm::wire;
using wiretest::Bytes;
using wiretest::Proc;

// A chain of n zero records, linked through next.
template <class T>
struct Chain {
  explicit Chain(size_t n) : records(n) {
    for (size_t i = 0; i + 1 < n; ++i) records[i].next = &records[i + 1];
  }
  T* head() { return records.empty() ? nullptr : &records[0]; }
  std::vector<T> records;
};

bool DecodeWith(const Bytes& wire, xdrproc_t codec, void* record, const DecodeLimits& limits) {
  Bytes copy = wire;
  XDR x;
  xdrmem_create(&x, reinterpret_cast<char*>(copy.data()), static_cast<u_int>(copy.size()), XDR_DECODE);
  const bool ok = DecodeBounded(&x, codec, record, limits);
  xdr_destroy(&x);
  return ok;
}

bool DecodeAs(unsigned long procedure, const Bytes& wire, void* record) {
  const Procedure* p = FindProcedure(procedure);
  EXPECT_NE(p, nullptr);
  Bytes copy = wire;
  XDR x;
  xdrmem_create(&x, reinterpret_cast<char*>(copy.data()), static_cast<u_int>(copy.size()), XDR_DECODE);
  const bool ok = DecodeRequest(&x, *p, record);
  xdr_destroy(&x);
  return ok;
}

TEST(DecodeLimits, AnyDecodeRefusesAChainDeeperThanTheLimit) {
  for (size_t n : {size_t(kMaxChainDepth), size_t(kMaxChainDepth) + 1}) {
    SCOPED_TRACE(n);
    Chain<LUNSession> sessions(n);
    VtLUN lun{};
    lun.sessions = sessions.head();
    Bytes wire;
    ASSERT_TRUE(wiretest::Encode(Proc(&xdr_VtLUN), &lun, wire, 1 << 20));

    VtLUN back{};
    EXPECT_EQ(wiretest::Decode(Proc(&xdr_VtLUN), wire, &back), n <= kMaxChainDepth);
    xdr_free(Proc(&xdr_VtLUN), &back);
    EXPECT_EQ(back.sessions, nullptr);
  }
}

TEST(DecodeLimits, ARequestRefusesAListLongerThanTheRequestLimit) {
  for (size_t n : {size_t(kMaxRequestChainDepth), size_t(kMaxRequestChainDepth) + 1}) {
    SCOPED_TRACE(n);
    Chain<IscsiIFaceFileInfo> names(n);
    SetIscsiIFaceFileInfoRequest request{};
    request.fileNames = names.head();
    Bytes wire;
    ASSERT_TRUE(wiretest::Encode(Proc(&xdr_SetIscsiIFaceFileInfoRequest), &request, wire, 1 << 20));

    SetIscsiIFaceFileInfoRequest back{};
    EXPECT_EQ(DecodeAs(SETISCSIIFACEFILEINFO, wire, &back), n <= kMaxRequestChainDepth);
    xdr_free(Proc(&xdr_SetIscsiIFaceFileInfoRequest), &back);
  }
}

TEST(DecodeLimits, ARequestRefusesMoreBytesThanItsAllowance) {
  // 800 entries of 5016 bytes stay under 4 MiB, 900 do not; both lists are
  // shorter than the nesting limit.
  for (size_t n : {size_t(800), size_t(900)}) {
    SCOPED_TRACE(n);
    Chain<GeneralConfigEntry> entries(n);
    SetIscsiGeneralConfigRequest request{};
    request.cfg.CfgEntry = entries.head();
    Bytes wire;
    ASSERT_TRUE(wiretest::Encode(Proc(&xdr_SetIscsiGeneralConfigRequest), &request, wire, 8 << 20));
    EXPECT_EQ(wire.size() <= kMaxRequestBytes, n == 800);

    SetIscsiGeneralConfigRequest back{};
    EXPECT_EQ(DecodeAs(SETISCSIGENERALCONFIG, wire, &back), n == 800);
    xdr_free(Proc(&xdr_SetIscsiGeneralConfigRequest), &back);
  }
}

TEST(DecodeLimits, TheAllowanceCountsEveryByteWhicheverPathTheCodecTakes) {
  // GetLinkStateRequest is one run of 577 units, read in one piece when the
  // stream can hand it out; with four bytes too few the codec falls back to
  // single reads, which then stop at the allowance.
  GetLinkStateRequest request{};
  request.iHandleCount = 3;
  request.iHandles[2] = 77;
  Bytes wire;
  ASSERT_TRUE(wiretest::Encode(Proc(&xdr_GetLinkStateRequest), &request, wire));
  ASSERT_EQ(wire.size(), 2308u);

  GetLinkStateRequest back{};
  EXPECT_TRUE(DecodeWith(wire, Proc(&xdr_GetLinkStateRequest), &back, {2308, 1}));
  EXPECT_EQ(back.iHandles[2], 77);
  GetLinkStateRequest cut{};
  EXPECT_FALSE(DecodeWith(wire, Proc(&xdr_GetLinkStateRequest), &cut, {2304, 1}));

  // Opaque blocks are counted too.
  DMIData dmi{};
  ASSERT_TRUE(wiretest::Encode(Proc(&xdr_DMIData), &dmi, wire));
  DMIData dmiBack{};
  EXPECT_TRUE(DecodeWith(wire, Proc(&xdr_DMIData), &dmiBack, {784, 1}));
  EXPECT_FALSE(DecodeWith(wire, Proc(&xdr_DMIData), &dmiBack, {783, 1}));
}

TEST(DecodeLimits, FirmwareImagesMayExceedTheGeneralAllowance) {
  // 65 pieces: a little over 4 MiB on the wire.
  std::vector<unsigned char> image(64 * kPieceBytes + 10, 0x5A);
  FWUpgRequest request{};
  request.FlashData = SplitFlashData(image.data(), image.size());
  ASSERT_NE(request.FlashData, nullptr);
  Bytes wire;
  ASSERT_TRUE(wiretest::Encode(Proc(&xdr_FWUpgRequest), &request, wire, 8 << 20));
  FreeFlashData(request.FlashData);
  ASSERT_GT(wire.size(), kMaxRequestBytes);

  FWUpgRequest back{};
  EXPECT_TRUE(DecodeAs(FWUPG, wire, &back));
  std::vector<unsigned char> joined;
  EXPECT_TRUE(JoinFlashData(back.FlashData, joined));
  EXPECT_EQ(joined, image);
  xdr_free(Proc(&xdr_FWUpgRequest), &back);

  FWUpgRequest general{};
  EXPECT_FALSE(DecodeWith(wire, Proc(&xdr_FWUpgRequest), &general, kRequestLimits));
  xdr_free(Proc(&xdr_FWUpgRequest), &general);
}

TEST(DecodeLimits, LimitsApplyOnlyToTheDecodeTheyWereGivenFor) {
  // After a bounded decode under a tighter nesting limit the thread's
  // default limit is back.
  Chain<IscsiIFaceFileInfo> names(kMaxChainDepth);
  GetIscsiIFaceFileInfoResponse response{};
  response.fileInfos = names.head();
  Bytes wire;
  ASSERT_TRUE(wiretest::Encode(Proc(&xdr_GetIscsiIFaceFileInfoResponse), &response, wire, 1 << 22));

  GenericRequest generic{};
  Bytes request;
  ASSERT_TRUE(wiretest::Encode(Proc(&xdr_GenericRequest), &generic, request));
  GenericRequest decoded{};
  ASSERT_TRUE(DecodeWith(request, Proc(&xdr_GenericRequest), &decoded, DecodeLimits{kMaxRequestBytes, 1}));

  GetIscsiIFaceFileInfoResponse back{};
  EXPECT_TRUE(wiretest::Decode(Proc(&xdr_GetIscsiIFaceFileInfoResponse), wire, &back));
  xdr_free(Proc(&xdr_GetIscsiIFaceFileInfoResponse), &back);
}

}  // namespace
