// The procedure table, expanded from vtlxremote_procs.h (generated from the
// program block of vtlxremote.x).
#include "WireProcedures.h"

#include <cstdlib>
#include <type_traits>
#include <utility>

#include "vtlxremote.h"

namespace vtdm {
namespace wire {
namespace {

// The record a codec takes: xdr_GenericRequest -> GenericRequest, xdr_void -> void.
template <class F>
struct ArgOf;
template <class T>
struct ArgOf<bool_t (*)(XDR*, T*)> {
  using type = T;
};
template <>
struct ArgOf<bool_t (*)()> {
  using type = void;
};

// Codecs of every signature travel as xdrproc_t (through void (*)(), the
// conversion the compiler accepts between unrelated function types).
template <class F>
xdrproc_t AsXdrProc(F codec) {
  return reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(codec));
}

template <class T>
constexpr size_t kSizeOf = sizeof(T);
template <>
constexpr size_t kSizeOf<void> = 0;

// Requests that carry an image or a package may be larger than the rest.
template <class T>
constexpr DecodeLimits kLimitsOf = kRequestLimits;
template <>
constexpr DecodeLimits kLimitsOf<FWUpgRequest> = {kMaxFWUpgRequestBytes, kMaxRequestChainDepth};
template <>
constexpr DecodeLimits kLimitsOf<AgentUpdateRequest> = {kMaxAgentUpdateRequestBytes, kMaxRequestChainDepth};

template <auto Codec>
bool_t RequestCodec(XDR* xdrs, void* argument) {
  using T = typename ArgOf<decltype(Codec)>::type;
  return DecodeBounded(xdrs, AsXdrProc(Codec), argument, kLimitsOf<T>) ? TRUE : FALSE;
}

// Argument records with a Validate overload (WireValidate.h) are checked.
template <class T, class = void>
struct ValidatorOf {
  static constexpr RequestValidator fn = nullptr;
};
template <class T>
struct ValidatorOf<T, std::void_t<decltype(Validate(std::declval<const T&>()))>> {
  static Verdict Call(const void* argument) { return Validate(*static_cast<const T*>(argument)); }
  static constexpr RequestValidator fn = &Call;
};

// Records without a pointer, a counted array or a string anywhere in them
// (generated from vtlxremote.x).
template <class T>
constexpr bool kFlat = false;
#define VTLX_FLAT_RECORD(Record) \
  template <>                    \
  constexpr bool kFlat<Record> = true;
#include "vtlxremote_flat.h"
#undef VTLX_FLAT_RECORD

// A result is an optional pointer to its response record.
template <class R>
constexpr bool kFlatResult = std::is_pointer_v<R> && kFlat<std::remove_cv_t<std::remove_pointer_t<R>>>;

template <auto Codec>
Procedure Entry(unsigned long number, const char* name, bool served, xdrproc_t result, bool flatResult) {
  using T = typename ArgOf<decltype(Codec)>::type;
  return Procedure{number,
                   name,
                   served,
                   AsXdrProc(Codec),
                   AsXdrProc(&RequestCodec<Codec>),
                   result,
                   kSizeOf<T>,
                   kLimitsOf<T>,
                   ValidatorOf<T>::fn,
                   flatResult};
}

constexpr size_t kProcedureCount = 0
#define VTLX_PROCEDURE(number, NAME, lower, Arg, Result, served) +1
#include "vtlxremote_procs.h"
#undef VTLX_PROCEDURE
    ;

struct Table {
  Procedure all[kProcedureCount];
  const Procedure* byNumber[kLastProcedure + 1] = {};
  size_t maxArgSize = 0;

  Table()
      : all{
#define VTLX_PROCEDURE(number, NAME, lower, Arg, Result, served) \
  Entry<&xdr_##Arg>(number, #NAME, (served) != 0, AsXdrProc(&xdr_##Result), kFlatResult<Result>),
#include "vtlxremote_procs.h"
#undef VTLX_PROCEDURE
        } {
    for (const Procedure& p : all) {
      if (p.number <= kLastProcedure) byNumber[p.number] = &p;
      if (p.argSize > maxArgSize) maxArgSize = p.argSize;
    }
  }
};

const Table& TheTable() {
  static const Table table;
  return table;
}

}  // namespace

const Procedure* FindProcedure(unsigned long number) {
  return number <= kLastProcedure ? TheTable().byNumber[number] : nullptr;
}

const Procedure* AllProcedures(size_t* count) {
  const Table& t = TheTable();
  *count = kProcedureCount;
  return t.all;
}

size_t MaxArgumentSize() { return TheTable().maxArgSize; }

void ReleaseResult(const Procedure& p, void* result) {
  void** response = static_cast<void**>(result);
  if (*response == nullptr) return;
  if (p.flatResult) {
    // What the result codec's release comes to for such a record, without
    // its walk through every character of every text.
    free(*response);
    *response = nullptr;
    return;
  }
  xdr_free(p.resultCodec, static_cast<char*>(result));
}

bool DecodeRequest(XDR* xdrs, const Procedure& p, void* argument) {
  return DecodeBounded(xdrs, p.argCodec, argument, p.limits);
}

}  // namespace wire
}  // namespace vtdm
