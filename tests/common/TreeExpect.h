// The expected wire form of the host tree, written from the conversion rules
// of the agent's records and checked against the management C API's own
// records for the same handles: every record of a GETADAPTERS response, field
// by field. The library must be started on the root the response came from.
#ifndef VTLX_TESTS_COMMON_TREE_EXPECT_H
#define VTLX_TESTS_COMMON_TREE_EXPECT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "VtDMAPI.h"
#include "vtlxremote.h"

#include "RequestFrame.h"

namespace vtlx_test {

// The agent's global critical section, created once per test process as the
// agent's start-up does.
inline void StartRequestFrame() {
  static const int created = OSSInitCriticalSection();
  (void)created;
}

// A fixed text field as a string: up to its terminator or its width.
template <class C, size_t N>
std::string Text(const C (&field)[N]) {
  const char* p = reinterpret_cast<const char*>(field);
  return std::string(p, strnlen(p, N));
}

// The expected text of a management field copied into a wire field of width W.
template <size_t W, class C, size_t N>
std::string Cut(const C (&field)[N]) {
  const std::string t = Text(field);
  return t.substr(0, W);
}

// An 8-byte wire counter read as the 64-bit value of the host's memory order.
inline uint64_t Counter(const char (&field)[8]) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(field[i]);
  return v;
}

inline void ExpectMac(const MACAddress& wire, const VtDM_UINT8* mac, const std::string& what) {
  for (int i = 0; i < 6; ++i) EXPECT_EQ(mac[i], wire.acbytes[i]) << what << " byte " << i;
  EXPECT_EQ(0, wire.iReserved) << what;
  EXPECT_EQ(0, wire.iReserved1) << what;
}

inline void ExpectWwn(const WWN& wire, const VtDM_WWN& wwn, const std::string& what) {
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(wwn.WWN[i], static_cast<uint8_t>(wire.acWWN[i])) << what << " byte " << i;
}

// The children of a handle, in the library's order.
template <class List>
std::vector<VtDM_UINT32> Kids(List list, VtDM_UINT32 parent) {
  VtDM_UINT32 n = 0;
  if (list(parent, &n, nullptr) != VtDM_eOk || n == 0) return {};
  std::vector<VtDM_UINT32> out(n);
  if (list(parent, &n, out.data()) != VtDM_eOk) return {};
  out.resize(n);
  return out;
}

// Records of a counted list (the two-call protocol), Version as given.
template <class Rec, class Call>
std::vector<Rec> CountedRecords(Call call, uint64_t version) {
  VtDM_UINT32 n = 0;
  if (call(&n, static_cast<Rec**>(nullptr)) != VtDM_eOk || n == 0) return {};
  std::vector<Rec> recs(n);
  std::vector<Rec*> ptrs;
  for (Rec& r : recs) {
    memset(&r, 0, sizeof r);
    if (version != 0) r.Version = version;
    ptrs.push_back(&r);
  }
  if (call(&n, ptrs.data()) != VtDM_eOk) return {};
  recs.resize(n);
  return recs;
}

template <class T>
std::vector<const T*> Chain(const T* head) {
  std::vector<const T*> out;
  for (; head != nullptr; head = head->next) out.push_back(head);
  return out;
}

// The parameter chain of a function or NIC device against the library's list,
// with the values of each enumerated parameter taken from the object's value
// table (its first run named like the parameter) or, without a table, from the
// parameter's own value list.
void ExpectParams(const FunctionParameter* head, VtDM_UINT32 handle, const std::string& where);

// The NIC devices of a function with their statistics; only the first carries
// advanced parameters.
void ExpectNics(const NicFunction* head, VtDM_UINT32 function, const std::string& where);

// The iSCSI devices of a function with everything below them.
void ExpectIscsi(const IscsiFunction* head, VtDM_UINT32 function, const std::string& where);
// The sessions of an iSCSI device; withStats: with their counters as the
// tree carries them.
void ExpectSessions(const IscsiSessionInfo* head, VtDM_UINT32 device, bool withConnections, bool withStats,
                    const std::string& where);
void ExpectIscsiStats(const IscsiStats& wire, const VtDM_ISCSI_STATS_R_INFO& m, const std::string& at);
// A target read with handle; host level: with its alias and persistency.
void ExpectTarget(const VtTarget& wire, const VtDM_TARGET_R_INFO& m, VtDM_UINT32 handle, bool hostLevel,
                  const std::string& at);
// The targets of a portal with their LUNs, the LUNs' sessions and volumes.
void ExpectPortalTargets(const VtTarget* head, VtDM_UINT32 portal, const std::string& where);
// The targets a VN port sees with their LUNs and the LUNs' volumes.
void ExpectFCoETargets(const VtTarget* head, VtDM_UINT32 vnPort, const std::string& where);

void ExpectFunction(const Function& wire, VtDM_UINT32 handle, bool nic);
void ExpectPort(const PortInfo& wire, VtDM_UINT32 handle, bool nic);
void ExpectAdapter(const AdapterEntry& wire, VtDM_UINT32 handle, bool nic);

// The whole response: the adapters whose first port has a function, in the
// library's order, each record as the rules make it. nic: whether the request
// asked for NIC devices.
void ExpectAdapterTree(const GetAdaptersResponse& response, bool nic = true);

}  // namespace vtlx_test

#endif
