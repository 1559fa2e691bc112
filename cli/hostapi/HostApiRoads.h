// The steps every GAM_ entry point shares: which road a host record takes,
// its host by ID, the trace lines of a failed library call, a missing
// argument and the exit; and the one frame of a member that asks one host,
// written once (GamRoads), with the rows that expand members from it
// (GAM_ROAD).
#ifndef VTDM_CLI_HOST_API_ROADS_H
#define VTDM_CLI_HOST_API_ROADS_H

#include "GamStatus.h"
#include "GamTrace.h"
#include "HandleMaps.h"
#include "HostApiRows.h"
#include "HostList.h"
#include "RemoteDispatch.h"

#include <array>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <vector>

// The library road: the library switch and the record's LocalActive.
bool LocalRoad(const GAM_HOST_RECORD* record);
// The agent road; a live road also needs the client object connected.
bool RemoteRoad(const GAM_HOST_RECORD* record, bool live);
// A failed library call: its own text at level 100, then its GAM status.
GAM_STATUS LocalFailure(const char* name, const char* word, VtDM_Status status);
// A failed agent call at level 100; the status is returned unchanged.
GAM_STATUS RemoteFailure(const char* name, const char* word, GAM_STATUS status);
// "<name> - Exit rc=0x..(text)": the host API's text of the status, or the
// library's (libraryText).
void TraceExit(const char* name, GAM_STATUS status, bool libraryText = false);
GAM_STATUS NullParameter(const char* name, const char* what = "parameter");
// A handle list without its count: its exit line with the library's text.
GAM_STATUS GamNoCount(const char* name);
// An unknown host: "<name> - Exit, Host not found 0x..(text), hostID=0x..
// InputID=0x..", and its status; what names the object not found.
GAM_STATUS HostNotFound(const char* name, uint32_t hostId, uint32_t input, const char* what = "Host");

// The Version word a record must carry for the library: set when the caller
// left it 0, kept otherwise; the records that spell it in lower case too.
template <class R, class = void>
struct GamUpperVersion : std::false_type {};
template <class R>
struct GamUpperVersion<R, std::void_t<decltype(&R::Version)>> : std::true_type {};
template <class R>
void SetVersion(R* record, uint64_t version) {
  if constexpr (GamUpperVersion<R>::value) {
    if (record != nullptr && record->Version == 0) record->Version = version;
  } else if (record != nullptr && record->version == 0) {
    record->version = static_cast<decltype(record->version)>(version);
  }
}

// The Version word of each record of a counted list (records may be null,
// so may each record).
template <class R>
void SetVersions(R** records, uint32_t count) {
  for (uint32_t i = 0; records != nullptr && i < count; ++i) SetVersion(records[i], 1);
}

// A member of the library's switch alone: the library's call when it is
// enabled, "not implemented" whenever the agent's switch is on, whatever
// host the handle belongs to.
GAM_STATUS GamSwitchCall(const char* name, VtDM_Status (*call)(VtDM_UINT32), uint32_t handle);

// ---- The frame of a member -------------------------------------------------

// The line a member writes when its host is not listed, and whether it
// stops there.
struct GamLost {
  enum Kind : uint8_t {
    kFull,    // "<name> - Exit, Host not found 0x..(text), hostID=0x.. InputID=0x..", the host's ID
              // (with a word, the word in place of Host)
    kNoId,    // the same line with hostID=0x0
    kShort,   // "<name> - Exit, Host not found 0x..(text)"
    kParen,   // "<name> - Exit (Host not found, HostID=0x..; InputID=0x.."
    kWord,    // "<name> - Exit (Host not found, <word>=0x<handle>; HostID=0x.."
    kSilent,  // no line: neither road is taken, the member goes on to its exit line
    kQuiet,   // no line: the member answers 0 at once
  } kind;
  const char* word;
};
constexpr GamLost kLostFull{GamLost::kFull, nullptr};
constexpr GamLost kLostNoId{GamLost::kNoId, nullptr};
constexpr GamLost kLostShort{GamLost::kShort, nullptr};
constexpr GamLost kLostParen{GamLost::kParen, nullptr};
constexpr GamLost kLostSilent{GamLost::kSilent, nullptr};
constexpr GamLost kLostQuiet{GamLost::kQuiet, nullptr};
constexpr GamLost LostWord(const char* word) { return {GamLost::kWord, word}; }
constexpr GamLost LostFull(const char* word) { return {GamLost::kFull, word}; }

// The text of the status on a member's exit line.
enum GamExitText : uint8_t {
  kExitGamText,      // the host API's text
  kExitLibraryText,  // the library's text
  kExitBare,         // none: "<name> - Exit rc=0x.."
};

// The order of a member's steps before the roads: its entry line, its
// arguments' check and its host look-up (a member without a check has none).
enum GamOrder : uint8_t {
  kEntryCheckHost,  // the entry line, the arguments' check, the host
  kEntryHostCheck,  // the entry line, the host, the arguments' check
  kEntryHost,       // the entry line, the host
  kCheckEntryHost,  // the arguments' check, the entry line, the host
  kCheckHostEntry,  // the arguments' check, the host, the entry line
  kHostCheckEntry,  // the host, the arguments' check, the entry line
  kHostEntry,       // the host, the entry line
};

// One step of an order; kGamNoStep fills an order of two steps.
enum GamStep : uint8_t { kGamNoStep, kGamEntryStep, kGamCheckStep, kGamHostStep };

constexpr std::array<GamStep, 3> GamStepsOf(GamOrder order) {
  switch (order) {
    case kEntryCheckHost: return {kGamEntryStep, kGamCheckStep, kGamHostStep};
    case kEntryHostCheck: return {kGamEntryStep, kGamHostStep, kGamCheckStep};
    case kEntryHost: return {kGamEntryStep, kGamHostStep, kGamNoStep};
    case kCheckEntryHost: return {kGamCheckStep, kGamEntryStep, kGamHostStep};
    case kCheckHostEntry: return {kGamCheckStep, kGamHostStep, kGamEntryStep};
    case kHostCheckEntry: return {kGamHostStep, kGamCheckStep, kGamEntryStep};
    case kHostEntry: return {kGamHostStep, kGamEntryStep, kGamNoStep};
  }
  return {kGamNoStep, kGamNoStep, kGamNoStep};
}

// A member's own texts and rules: its name; the order of its steps before
// the roads; its host-not-found line; the word of its library failure line; whether
// the agent road needs a connected client; whether the library's status is
// answered as the library's own number; the status when neither road is
// taken; the text of its exit line.
struct GamFrame {
  const char* name;
  GamOrder order;
  GamLost lost;
  const char* word;
  bool live;
  bool libraryNumber = false;
  GAM_STATUS initial = 0;
  GamExitText exitText = kExitGamText;
};

// The entry line: a format of the name and two numbers; a line of the name
// more (then) when given.
struct GamEntry {
  const char* text;
  int first = 0;
  int second = 0;
  const char* more = nullptr;
};

// A road's answer that may end the member at once, without its exit line.
struct GamOutcome {
  GAM_STATUS status;
  bool exit;
};
// The status of the library road: its failure line and the status the
// member gives for a library call, the road's own status otherwise.
GamOutcome GamLibraryOutcome(const GamFrame& frame, VtDM_Status rc);
inline GamOutcome GamLibraryOutcome(const GamFrame&, GAM_STATUS status) { return {status, true}; }
inline GamOutcome GamLibraryOutcome(const GamFrame&, GamOutcome outcome) { return outcome; }
// The agent road's status is the member's.
inline GamOutcome GamAgentOutcome(GAM_STATUS status) { return {status, true}; }
inline GamOutcome GamAgentOutcome(GamOutcome outcome) { return outcome; }

// The object a member names: a handle filed in maps (searched in order, the
// first that files it decides; with eachMap, each map in turn until one
// names a listed host; with a host, the handle as that host files it), or a
// host ID when no map is given.
struct GamKey {
  uint32_t id;
  std::initializer_list<HandleMap*> maps = {};
  bool eachMap = false;
  uint32_t host = 0;
};

// The host of the key; false when the member stops (after its line).
bool GamFindHost(const GamFrame& frame, const GamKey& key, GAM_HOST_RECORD** host);

// The frame: the steps in the member's order, the library road (library()
// answers a VtDM_Status, the member's status itself, or a GamOutcome), the
// agent road (agent(host) answers the member's status or a GamOutcome) and
// the exit line.
template <class Library, class Agent>
GAM_STATUS GamRoads(const GamFrame& frame, const GamEntry& entry, const GamKey& key, const char* missing,
                    Library library, Agent agent) {
  GAM_HOST_RECORD* host = nullptr;
  for (GamStep step : GamStepsOf(frame.order)) {
    if (step == kGamEntryStep) {
      OSSLogMessage(GAM_LOG_TRACE, entry.text, frame.name, entry.first, entry.second);
      if (entry.more != nullptr) OSSLogMessage(GAM_LOG_TRACE, entry.more, frame.name);
    } else if (step == kGamCheckStep) {
      if (missing != nullptr) return NullParameter(frame.name, missing);
    } else if (step == kGamHostStep && !GamFindHost(frame, key, &host)) {
      return frame.lost.kind == GamLost::kQuiet ? 0 : GAM_STATUS_HOST_NOT_FOUND;
    }
  }
  GamOutcome outcome{frame.initial, true};
  if (LocalRoad(host)) outcome = GamLibraryOutcome(frame, library());
  if (outcome.exit && RemoteRoad(host, frame.live)) outcome = GamAgentOutcome(agent(host));
  if (!outcome.exit) return outcome.status;
  if (frame.exitText == kExitBare)
    OSSLogMessage(GAM_LOG_TRACE, "%s - Exit rc=0x%x", frame.name, outcome.status);
  else
    TraceExit(frame.name, outcome.status, frame.exitText == kExitLibraryText);
  return outcome.status;
}

// The text of a missing argument's line, or nullptr when all are there.
inline const char* GamMissing(bool missing, const char* what = "parameter") { return missing ? what : nullptr; }
// A record list's check: both arrays, then every record among the first count.
template <class R>
const char* GamMissingRecords(const uint32_t* handles, R* const* records, uint32_t count, const char* elements) {
  if (handles == nullptr || records == nullptr) return "parameter";
  for (uint32_t i = 0; i < count; ++i)
    if (records[i] == nullptr) return elements;
  return nullptr;
}

// One row of a member: its name and parameters, its frame's columns after
// the name (order, host-not-found line, library failure word, live, ...), its
// entry line (format, numbers), its key (handle, maps / host ID), the text of
// a missing argument (nullptr: none), its library call and its agent step
// (an expression of host and the parameters; `gam` is the member's frame).
#define GAM_ROAD(api, parameters, frame, entry, key, missing, library, agent) \
  GAM_ROAD_NAMED(api, #api, parameters, frame, entry, key, missing, library, agent)
// A row whose trace lines name another member.
#define GAM_ROAD_NAMED(api, trace, parameters, frame, entry, key, missing, library, agent)                     \
  GAM_STATUS api parameters {                                                                                \
    const GamFrame gam{trace, GAM_ROAD_UNPAREN frame};                                                       \
    return GamRoads(gam, GamEntry{GAM_ROAD_UNPAREN entry}, GamKey{GAM_ROAD_UNPAREN key}, missing,            \
                    [&]() { return library; },                                                               \
                    [&](GAM_HOST_RECORD* host) { static_cast<void>(host); return agent; });                  \
  }
#define GAM_ROAD_UNPAREN(...) __VA_ARGS__

// ---- The agent's answers ---------------------------------------------------

// A request that carries a reply Status: its "RPC Error Status" line when
// the client's call failed; the client's own failure (negative) as it is,
// else the reply's status translated, with the member's "<name>-<what>" line
// (what nullptr: none).
GAM_STATUS GamReply(const char* name, const char* what, GAM_STATUS rc, int replyStatus);
// A request whose status is the call's: the client's own failure with its
// "RPC Error Status" line, else the reply's status translated with the
// member's "<name>-Error" line.
GAM_STATUS GamAnswer(const char* name, GAM_STATUS rc);

// A failed agent step's line "<name>-<what>: 0x<status> (<text>) ", and
// the shorter line of a failed client call "<name>-<what>: 0x<rc> ".
void GamFailureLine(const char* name, const char* what, GAM_STATUS status);
void GamCallLine(const char* name, const char* what, GAM_STATUS rc);

// A cleared wire record.
template <class R>
R GamCleared() {
  R r;
  memset(&r, 0, sizeof r);
  return r;
}

// The request of most get-form procedures: the object's handle and a
// version word.
GenericRequest GamHashRequest(uint32_t handle, int version = 0);

// One request of the set form: the procedure answers a Status, read by
// GamReply with the member's what.
template <class Request>
GAM_STATUS GamSend(const char* name, const char* what, int32_t (*procedure)(int32_t*, Status*, Request),
                   GAM_HOST_RECORD* host, const Request& request) {
  Status response = GamCleared<Status>();
  const GAM_STATUS rc = procedure(host->AgentSlot, &response, request);
  return GamReply(name, what, rc, response.iStatus);
}

// One request of the set form whose status is the call's, read by
// GamAnswer.
template <class Request>
GAM_STATUS GamAsk(const char* name, int32_t (*procedure)(int32_t*, Status*, Request), GAM_HOST_RECORD* host,
                  const Request& request) {
  Status response = GamCleared<Status>();
  return GamAnswer(name, procedure(host->AgentSlot, &response, request));
}

// One record of the agent's cached tree: the wire record that lookup finds
// for the handle, converted whatever the lookup's result; the lookup's
// status.
template <class W, class R>
GAM_STATUS GamCached(int32_t (*lookup)(int32_t*, int32_t, W*), void (*xform)(R*, W*, int), GAM_HOST_RECORD* host,
                     uint32_t handle, R* record) {
  W wire = GamCleared<W>();
  const GAM_STATUS status = lookup(host->AgentSlot, static_cast<int32_t>(handle), &wire);
  xform(record, &wire, 1);
  return status;
}

// One request of the get form: take(reply) reads the reply, cleared before
// the call, whatever the call answered; the call's status.
template <class Request, class Response, class Take>
GAM_STATUS GamTake(int32_t (*procedure)(int32_t*, Response*, Request), GAM_HOST_RECORD* host, const Request& request,
                   Take take) {
  Response response = GamCleared<Response>();
  const GAM_STATUS rc = procedure(host->AgentSlot, &response, request);
  take(response);
  return rc;
}

// The same with the reply's part converted into the caller's record.
template <class Request, class Response, class W, class R>
GAM_STATUS GamFetch(int32_t (*procedure)(int32_t*, Response*, Request), W Response::*part,
                    void (*xform)(R*, W*, int), GAM_HOST_RECORD* host, const Request& request, R* record) {
  return GamTake(procedure, host, request, [&](Response& reply) { xform(record, &(reply.*part), 1); });
}

// GamTake of a reply that carries a Status, read by GamReply with the
// member's what once take(reply) has read the reply.
template <class Request, class Response, class Take>
GAM_STATUS GamTakeReply(const char* name, const char* what, int32_t (*procedure)(int32_t*, Response*, Request),
                        GAM_HOST_RECORD* host, const Request& request, Take take) {
  int replyStatus = 0;
  const GAM_STATUS rc = GamTake(procedure, host, request, [&](Response& reply) {
    take(reply);
    replyStatus = reply.status.iStatus;
  });
  return GamReply(name, what, rc, replyStatus);
}

// The same with the reply's part converted into the caller's record.
template <class Request, class Response, class W, class R>
GAM_STATUS GamFetchReply(const char* name, const char* what, int32_t (*procedure)(int32_t*, Response*, Request),
                         W Response::*part, void (*xform)(R*, W*, int), GAM_HOST_RECORD* host,
                         const Request& request, R* record) {
  return GamTakeReply(name, what, procedure, host, request, [&](Response& reply) { xform(record, &(reply.*part), 1); });
}

// The status of an agent's answer in the host API's space: the library's
// status it carries translated, the client's own failure (negative) as it is.
inline GAM_STATUS GamAgentStatus(GAM_STATUS rc) { return rc > 0 ? GAM_TranslateErrorCode_VtDM_TO_GAMAPI(rc) : rc; }

// The step of one record per handle (host, handle, record) -> status: the
// wire record of the agent's cached tree (GamCached), a part of it, or a
// part of the reply to the handle's get-form request (GamFetch).
template <class W, class R>
auto GamCachedStep(int32_t (*lookup)(int32_t*, int32_t, W*), void (*xform)(R*, W*, int)) {
  return [lookup, xform](GAM_HOST_RECORD* host, uint32_t handle, R* record) {
    return GamCached(lookup, xform, host, handle, record);
  };
}
template <class W, class P, class R>
GAM_STATUS GamCachedPart(int32_t (*lookup)(int32_t*, int32_t, W*), P W::*part, void (*xform)(R*, P*, int),
                         GAM_HOST_RECORD* host, uint32_t handle, R* record) {
  W wire = GamCleared<W>();
  const GAM_STATUS rc = lookup(host->AgentSlot, static_cast<int32_t>(handle), &wire);
  xform(record, &(wire.*part), 1);
  return rc;
}
template <class W, class P, class R>
auto GamCachedStep(int32_t (*lookup)(int32_t*, int32_t, W*), P W::*part, void (*xform)(R*, P*, int)) {
  return [lookup, part, xform](GAM_HOST_RECORD* host, uint32_t handle, R* record) {
    return GamCachedPart(lookup, part, xform, host, handle, record);
  };
}
template <class Response, class W, class R>
auto GamFetchStep(int32_t (*procedure)(int32_t*, Response*, GenericRequest), W Response::*part,
                  void (*xform)(R*, W*, int)) {
  return [procedure, part, xform](GAM_HOST_RECORD* host, uint32_t handle, R* record) {
    return GamFetch(procedure, part, xform, host, GamHashRequest(handle), record);
  };
}

// A set-form request that carries one record: the object's handle in its
// handle field, the caller's record converted into its record field, and
// what more(request) sets besides.
struct GamNoMore {
  template <class Request>
  void operator()(Request&) const {}
};
template <class Request, class W, class R, class More = GamNoMore>
Request GamRecordRequest(int Request::*hash, uint32_t handle, W Request::*field, void (*xform)(R*, W*, int),
                         R* record, More more = {}) {
  Request request = GamCleared<Request>();
  request.*hash = static_cast<int>(handle);
  xform(record, &(request.*field), 0);
  more(request);
  return request;
}

// Callers' texts into a request's fields (field, text, field, text, ...):
// each at most its field's width (a text that long fills it without a
// terminator); a null text leaves its field empty.
template <class Request>
void GamPutTexts(Request&) {}
template <class Request, size_t N, class... Rest>
void GamPutTexts(Request& request, char (Request::*field)[N], const char* text, Rest... rest) {
  if (text != nullptr) memcpy(request.*field, text, strnlen(text, N));
  GamPutTexts(request, rest...);
}

// GamSend of a request whose fields named last carry a secret: they are
// wiped once the call is over.
template <class Request, class... Field>
GAM_STATUS GamSendWiped(const char* name, const char* what, int32_t (*procedure)(int32_t*, Status*, Request),
                        GAM_HOST_RECORD* host, Request request, Field Request::*... secrets) {
  const GAM_STATUS status = GamSend(name, what, procedure, host, request);
  (explicit_bzero(&(request.*secrets), sizeof(request.*secrets)), ...);
  return status;
}

// A wire list into the caller's counted array: count in is the array's
// room, count out the number of nodes; fill(record, node) writes each node
// the array holds a record for (GamListInto: the node's converter).
template <class R, class Node, class Fill>
void GamListEach(Node* head, uint32_t* count, R** records, Fill fill) {
  const uint32_t room = *count;
  *count = 0;
  for (Node* node = head; node != nullptr; node = node->next, ++*count)
    if (records != nullptr && *count < room && records[*count] != nullptr) fill(records[*count], node);
}
template <class R, class Node>
void GamListInto(Node* head, uint32_t* count, R** records, void (*xform)(R*, Node*, int)) {
  GamListEach(head, count, records, [xform](R* record, Node* node) { xform(record, node, 1); });
}

// Cleared records side by side with the array of their addresses, which a
// counted list's call fills.
template <class T>
struct GamRecordArray {
  std::vector<T> records;
  std::vector<T*> pointers;
  explicit GamRecordArray(int64_t n) : records(n > 0 ? static_cast<size_t>(n) : 0), pointers(records.size()) {
    for (size_t i = 0; i < records.size(); ++i) pointers[i] = &records[i];
  }
  // The first n records converted into the caller's records present.
  template <class R>
  void Into(R** out, uint64_t n, void (*xform)(R*, T*, int)) {
    for (uint64_t i = 0; i < n && i < records.size(); ++i)
      if (out[i] != nullptr) xform(out[i], &records[i], 1);
  }
};

// The agent road of a record list: step(handle, record) for each element in
// turn; the last element's status is the member's.
template <class R, class Step>
GAM_STATUS GamEachRecord(uint32_t count, const uint32_t* handles, R** records, Step step) {
  GAM_STATUS status = 0;
  for (uint32_t i = 0; i < count; ++i) status = step(handles[i], records[i]);
  return status;
}
// The same in a row over (count, handles, records): step an expression of
// handle and record.
#define GAM_EACH_RECORD(step) \
  GamEachRecord(count, handles, records, [&](uint32_t handle, auto* record) { return step; })

// One record through the agent: cleared first when clear, filled by
// step(host, handle, record), the step's failure written by line (what, the
// line's word).
template <class R, class Step>
GAM_STATUS GamStepLine(void (*line)(const char*, const char*, GAM_STATUS), const char* name, const char* what,
                       GAM_HOST_RECORD* host, uint32_t handle, R* record, Step step, bool clear = true) {
  if (clear) memset(record, 0, sizeof *record);
  const GAM_STATUS status = step(host, handle, record);
  line(name, what, status);
  return status;
}

#endif
