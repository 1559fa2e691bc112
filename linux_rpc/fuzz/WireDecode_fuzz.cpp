// Fuzz target over the decoders of every argument and result record and over
// the checks of count and length fields. Beyond the sanitizers' findings it
// asserts that whatever decodes also encodes, and that one encode-decode pass
// reaches a fixed point (a second pass gives the same bytes).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "WireFuzzInput.h"
#include "WireLimits.h"
#include "WirePieces.h"
#include "WireValidate.h"

namespace {

using namespace vtdm::wire;

const std::vector<const Procedure*>& Requests() {
  static const std::vector<const Procedure*> requests = wirefuzz::RequestProcedures();
  return requests;
}

const std::vector<const Procedure*>& Results() {
  static const std::vector<const Procedure*> results = wirefuzz::ResultProcedures();
  return results;
}

bool Encode(xdrproc_t codec, void* record, std::vector<char>& out, size_t capacity) {
  out.assign(capacity, 0);
  XDR x;
  xdrmem_create(&x, out.data(), static_cast<u_int>(out.size()), XDR_ENCODE);
  const bool ok = codec(&x, record) != FALSE;
  out.resize(ok ? xdr_getpos(&x) : 0);
  xdr_destroy(&x);
  return ok;
}

// record holds a successful decode of at most capacity bytes.
void CheckFixedPoint(xdrproc_t codec, void* record, size_t recordSize, size_t capacity) {
  std::vector<char> once;
  if (!Encode(codec, record, once, capacity)) abort();  // a decoded record must encode
  void* again = calloc(1, recordSize);
  XDR x;
  xdrmem_create(&x, once.data(), static_cast<u_int>(once.size()), XDR_DECODE);
  const bool decoded = codec(&x, again) != FALSE;
  xdr_destroy(&x);
  if (!decoded) abort();
  std::vector<char> twice;
  if (!Encode(codec, again, twice, capacity) || twice != once) abort();
  xdr_free(codec, again);
  free(again);
}

// The receiver's join of an image or package that a request carries.
void JoinPieces(unsigned long number, const void* argument) {
  std::vector<unsigned char> joined;
  switch (number) {
    case FWUPG:
      (void)JoinFlashData(static_cast<const FWUpgRequest*>(argument)->FlashData, joined);
      break;
    case GETAGENTVERSION:
    case UPDATEAGENT:
      (void)JoinAgentData(static_cast<const AgentUpdateRequest*>(argument)->agentData, joined);
      break;
    default:
      break;
  }
}

void FuzzRequest(const Procedure& p, std::vector<char>& bytes) {
  void* argument = calloc(1, p.argSize);
  XDR x;
  xdrmem_create(&x, bytes.data(), static_cast<u_int>(bytes.size()), XDR_DECODE);
  const bool decoded = DecodeRequest(&x, p, argument);
  xdr_destroy(&x);
  if (decoded) {
    (void)ValidateRequest(p.number, argument);
    JoinPieces(p.number, argument);
    CheckFixedPoint(p.argCodec, argument, p.argSize, bytes.size() + 16);
  }
  xdr_free(p.argCodec, argument);
  free(argument);
}

void ValidateResult(unsigned long number, const void* response) {
  if (response == nullptr) return;
  switch (number) {
    case GETISNSSERVERS:
      (void)Validate(*static_cast<const GetISNSServerResponse*>(response));
      break;
    case GETNDISIPADDRESSES:
      (void)Validate(*static_cast<const GetNDISIPAddressesResponse*>(response));
      break;
    case GETTEAMINFO:
      (void)Validate(*static_cast<const GetTeamInfoResponse*>(response));
      break;
    default:
      break;
  }
}

void FuzzResult(const Procedure& p, std::vector<char>& bytes) {
  void* response = nullptr;  // every result is an optional pointer to its record
  XDR x;
  xdrmem_create(&x, bytes.data(), static_cast<u_int>(bytes.size()), XDR_DECODE);
  const bool decoded = p.resultCodec(&x, &response) != FALSE;
  xdr_destroy(&x);
  if (decoded) {
    ValidateResult(p.number, response);
    CheckFixedPoint(p.resultCodec, &response, sizeof response, bytes.size() + 16);
  }
  xdr_free(p.resultCodec, &response);
  if (response != nullptr) abort();  // the release direction clears the pointer
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::vector<char> bytes(data + 1, data + size);  // xdrmem wants a writable buffer
  if (data[0] < wirefuzz::kResponseBase) {
    FuzzRequest(*Requests()[data[0] % Requests().size()], bytes);
  } else {
    FuzzResult(*Results()[(data[0] - wirefuzz::kResponseBase) % Results().size()], bytes);
  }
  return 0;
}
