// The single procedures of a NIC (NDIS) device: its L2 statistics, the
// maker-specific counters, its IP addresses, the NDIS general statistics and
// the named counters of the second statistics form. Each takes the device's
// handle from the request's hash and answers what its converter filled with
// the library's status. All are rows of the procedure table
// (VtlxProcedures.def), whose hooks are here.
#include <cstdlib>
#include <cstring>

#include "ProcedureFrame.h"  // the C API before the wire protocol

#include "RpcConverters.h"

namespace {

// The temporary-record getters: the converter fills a temporary record for
// the one handle; the response's member takes it only on success. No reply
// when the temporary cannot be allocated.
template <class Record, class Converter>
int StatsOfOneDevice(const GenericRequest& request, const char* tag, GetStatsResponse& response,
                     Record GetStatsResponse::*member, Converter converter) {
  auto* temporary = static_cast<Record*>(calloc(1, sizeof(Record)));
  if (temporary == nullptr) return vtlx::kNoReply;
  VtDM_UINT32 handle = static_cast<VtDM_UINT32>(request.hash);
  Log(VTLX_INFO, "%s : hash code :  [%u]", tag, static_cast<unsigned>(handle));
  const VtDM_Status status = converter(&handle, 1, temporary);
  Log(VTLX_INFO, "%s : status received :  [%d]", tag, static_cast<int>(status));
  if (status == VtDM_eOk) {
    response.*member = *temporary;
  } else {
    Log(VTLX_ERROR, "%s:%d %s failed with status %d", __FILE__, __LINE__, tag, static_cast<int>(status));
  }
  free(temporary);
  return status;
}

}  // namespace

int NicStatsOf(GenericRequest& in, GetStatsResponse& out) {
  return StatsOfOneDevice(in, "GETNICSTATS", out, &GetStatsResponse::nicStats, VTLX_RPC_GetNdisStatsInfo);
}

int NicVltnStatsOf(GenericRequest& in, GetStatsResponse& out) {
  return StatsOfOneDevice(in, "GETNICVLTNSTATS", out, &GetStatsResponse::nicVltnStats, VTLX_RPC_GetNdisVltnStatsInfo);
}

int IscsiStatsOf(GenericRequest& in, GetStatsResponse& out) {
  return StatsOfOneDevice(in, "GETISCSISTATS", out, &GetStatsResponse::iSCSIStats, VTLX_RPC_GetISCSIStatsInfo);
}

int NdisIpAddressesOf(GenericRequest& in, GetNDISIPAddressesResponse& out) {
  int count = 0;
  const int status = VTLX_RPC_GetNDISIPAddresses(vtlx::WireHandle(in.hash), &out.ipAddresses, &count);
  if (status == VtDM_eOk) out.iCount = count;
  return status;
}

int NdisStatsV2Of(GenericRequest& in, GetNDISStatsV2Response& out) {
  const auto handle = vtlx::WireHandle(in.hash);
  Log(VTLX_INFO, "GETNDISSTATS_V2 : hash code :  [%u]", static_cast<unsigned>(handle));
  NameValuePair* chain = nullptr;
  const VtDM_Status status = VTLX_RPC_GetNdisStatsV2(handle, &chain);
  Log(VTLX_INFO, "GETNDISSTATS_V2 : status received :  [%d]", static_cast<int>(status));
  if (status == VtDM_eOk) {
    out.Stats = chain;
  } else {
    Log(VTLX_ERROR, "%s:%d GETNDISSTATS_V2 failed with status %d", __FILE__, __LINE__, static_cast<int>(status));
    // A partial chain goes nowhere: it is released here.
    if (chain != nullptr) {
      xdr_free(reinterpret_cast<xdrproc_t>(xdr_NameValuePair), reinterpret_cast<char*>(chain));
      free(chain);
    }
  }
  return status;
}
